#include "tests/dialog/setup_dialog_robot.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "launcher/win32/launcher_control_ids.h"
#include "platform/windows/unique_handles.h"
#include "setup/win32/setup_control_ids.h"
#include "tests/support/build_version.h"

namespace pextor::test {
namespace {

namespace ids = setup_ids;
using namespace std::chrono_literals;

constexpr const wchar_t* kTitle = kSetupDialogTitleW;
constexpr const wchar_t* kErrSource = L"ASCOM Focuser Driver for Pellanvord PEXTOR";
// The system's words, then where the page is, so that it can be opened by hand.
constexpr std::wstring_view kNoBrowser =
    L"It doesn't appear that you have a web browser installed on your system.\n\n"
    L"The help page is the file ";
constexpr std::wstring_view kHelpPage = L"\\PEXTOR_ASCOM.htm";

enum class Kind { PushButton, CheckBox, Option, Frame, Label, Picture, TextBox };

// The dialog as it must look at 96 DPI: the place and size of each control are its twips
// divided by 15, listed in tab order.
struct ExpectedControl {
  const char* name;
  int id;
  Kind kind;
  const wchar_t* text;
  RECT rect;  // left, top, right, bottom in the dialog's client area
  bool tabStop;
  bool group;
};

constexpr std::array<ExpectedControl, 14> kExpected = {{
    {"cmdOK", ids::cmdOK, Kind::PushButton, L"&OK", {96, 104, 169, 129}, true, true},
    {"cmdHelp", ids::cmdHelp, Kind::PushButton, L"Help", {272, 104, 337, 129}, true, false},
    {"CheckReversed", ids::CheckReversed, Kind::CheckBox, L"", {136, 8, 153, 25}, true, false},
    {"LabelCheckReversed",
     ids::LabelCheckReversed,
     Kind::Label,
     L"Reverse In / Out",
     {160, 8, 265, 25},
     false,
     false},
    {"LabelSpeed",
     ids::LabelSpeed,
     Kind::Label,
     L"Motor Speed (0-255)",
     {128, 64, 233, 81},
     false,
     false},
    {"MotorSpeed", ids::MotorSpeed, Kind::TextBox, nullptr, {232, 64, 273, 83}, true, false},
    {"cmdCancel", ids::cmdCancel, Kind::PushButton, L"Cancel", {184, 104, 257, 129}, true, false},
    {"Frame1", ids::Frame1, Kind::Frame, L"PWM Frequency", {288, 8, 385, 81}, false, false},
    {"Option1", ids::Option1, Kind::Option, L"16x", {296, 24, 377, 41}, true, true},
    {"Option2", ids::Option2, Kind::Option, L"4x", {296, 40, 369, 57}, false, false},
    {"Option3", ids::Option3, Kind::Option, L"1x", {296, 56, 361, 73}, false, false},
    {"CheckLEDEnabled", ids::CheckLEDEnabled, Kind::CheckBox, L"", {136, 32, 153, 45}, true, true},
    {"LabelLEDEnabled",
     ids::LabelLEDEnabled,
     Kind::Label,
     L"LED Enabled",
     {160, 32, 241, 49},
     false,
     false},
    {"Image2", ids::Image2, Kind::Picture, L"", {8, 8, 56, 64}, false, false},
}};

// An action's text; "%uXXXX" stands for the UTF-16 unit XXXX (hex), so that a command line
// in any code page can name any character.
std::wstring Widen(const std::string& text) {
  std::wstring wide;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "%u") == 0 && i + 6 <= text.size()) {
      wide.push_back(static_cast<wchar_t>(std::stoul(text.substr(i + 2, 4), nullptr, 16)));
      i += 5;
    } else {
      wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(text[i])));
    }
  }
  return wide;
}

// WM_GETTEXT, which also reads the controls of another process.
std::wstring TextOf(HWND window) {
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                   reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  std::wstring text = name;
  for (wchar_t& c : text) c = static_cast<wchar_t>(towupper(c));
  return text;
}

template <typename Predicate>
bool WaitFor(Predicate&& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(20);
  }
  return true;
}

HWND FindSetupDialog() {
  HWND dialog = FindWindowW(L"#32770", kTitle);
  return dialog != nullptr && IsWindowVisible(dialog) ? dialog : nullptr;
}

HWND FocusOf(HWND dialog) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

bool KindMatches(HWND control, Kind kind) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
  const std::wstring cls = ClassOf(control);
  const DWORD button = style & BS_TYPEMASK;
  switch (kind) {
    case Kind::PushButton:  // the dialog manager makes the focused one the default
      return cls == L"BUTTON" && (button == BS_PUSHBUTTON || button == BS_DEFPUSHBUTTON);
    case Kind::CheckBox:
      return cls == L"BUTTON" && button == BS_AUTOCHECKBOX;
    case Kind::Option:
      return cls == L"BUTTON" && button == BS_AUTORADIOBUTTON;
    case Kind::Frame:
      return cls == L"BUTTON" && button == BS_GROUPBOX;
    case Kind::Label:
      return cls == L"STATIC" && (style & SS_TYPEMASK) == SS_LEFT;
    case Kind::Picture:
      return cls == L"STATIC" && (style & SS_TYPEMASK) == SS_BITMAP;
    case Kind::TextBox:
      return cls == L"EDIT";
  }
  return false;
}

class Robot {
 public:
  bool Run(const std::vector<std::string>& actions) {
    for (std::size_t i = 0; i < actions.size(); ++i) {
      const std::string& action = actions[i];
      auto argument = [&](std::size_t n) -> std::string {
        return i + n < actions.size() ? actions[i + n] : std::string();
      };
      bool passed = true;
      if (action == "find") {
        passed = Find();
      } else if (action == "layout") {
        passed = Layout();
      } else if (action == "values") {
        passed = Values(argument(1), argument(2), argument(3), argument(4));
        i += 4;
      } else if (action == "speed") {
        passed = TypeSpeed(argument(1));
        i += 1;
      } else if (action == "expect-speed") {
        passed = ok_eq(TextOf(Item(ids::MotorSpeed)), Widen(argument(1)), "MotorSpeed text");
        i += 1;
      } else if (action == "click") {
        passed = Click(argument(1));
        i += 1;
      } else if (action == "help-warning") {
        passed = HelpWarning();
      } else if (action == "gone") {
        // This dialog, not any of that title: a client may show the next one at once.
        passed =
            ok(WaitFor([this] { return !IsWindow(m_Dialog) || !IsWindowVisible(m_Dialog); }, 10s),
               "the dialog has closed");
      } else if (action == "await") {
        passed = Await(argument(1));
        i += 1;
      } else if (action == "screenshot") {
        passed = Screenshot(m_Dialog, argument(1));
        i += 1;
      } else if (action == "launcher-test") {
        passed = LauncherTest();
      } else if (action == "launcher-setup") {
        passed = LauncherSetup();
      } else if (action == "launcher-report") {
        passed = LauncherReport();
      } else if (action == "launcher-screenshot") {
        passed = FindLauncher() && Screenshot(m_Launcher, argument(1));
        i += 1;
      } else if (action == "launcher-close") {
        passed = LauncherClose();
      } else if (action == "launcher-position") {
        passed = LauncherPosition();
      } else if (action == "launcher-set-zero") {
        passed = LauncherPress(IDC_POSITION_SET_ZERO);
      } else if (action == "launcher-set-position") {
        passed = LauncherType(IDC_POSITION_VALUE, argument(1)) && LauncherPress(IDC_POSITION_SET);
        i += 1;
      } else if (action == "launcher-travel") {
        passed =
            LauncherType(IDC_POSITION_TRAVEL, argument(1)) && LauncherLeave(IDC_POSITION_TRAVEL);
        i += 1;
      } else if (action == "launcher-options") {
        passed = LauncherOptions();
      } else if (action == "installer-components-screenshot") {
        passed = InstallerComponents(argument(1));
        i += 1;
      } else if (action == "installer-finish") {
        passed = InstallerFinish();
      } else {
        passed = ok(false, "unknown robot action " + action);
      }
      if (!passed) {
        CancelIfOpen();
        return false;
      }
    }
    return true;
  }

 private:
  HWND Item(int id) const { return GetDlgItem(m_Dialog, id); }

  bool Find() {
    // The client starts its script host and loads the component first: on a loaded two-core
    // machine under 32-bit Wine the window was seen to take more than 10 s.
    const bool found = WaitFor([this] { return (m_Dialog = FindSetupDialog()) != nullptr; }, 30s);
    return ok(found, std::string("a visible window titled ") + kSetupDialogTitle);
  }

  bool Layout() {
    const int failedBefore = test::ChecksFailed();
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(m_Dialog, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(m_Dialog, GWL_EXSTYLE));
    ok_eq(TextOf(m_Dialog), std::wstring(kTitle), "title");
    ok((exStyle & WS_EX_TOPMOST) != 0, "dialog is topmost");
    ok((style & WS_SYSMENU) == 0, "no control box (WS_SYSMENU)");
    ok((style & WS_CAPTION) == WS_CAPTION, "dialog has a title bar");
    RECT client = {};
    GetClientRect(m_Dialog, &client);
    ok_eq(client.right, 417L, "client width");
    ok_eq(client.bottom, 137L, "client height");

    // Child windows in creation order are the tab order.
    HWND child = GetWindow(m_Dialog, GW_CHILD);
    for (const ExpectedControl& e : kExpected) {
      const std::string name = e.name;
      if (!ok(child != nullptr, name + " exists in tab order")) break;
      ok_eq(GetDlgCtrlID(child), e.id, name + " at its tab position");
      ok(KindMatches(child, e.kind), name + " is of its kind");
      if (e.text != nullptr) ok_eq(TextOf(child), std::wstring(e.text), name);
      RECT r = {};
      GetWindowRect(child, &r);
      MapWindowPoints(HWND_DESKTOP, m_Dialog, reinterpret_cast<POINT*>(&r), 2);
      ok_eq(r.left, e.rect.left, name + " left");
      ok_eq(r.top, e.rect.top, name + " top");
      ok_eq(r.right - r.left, e.rect.right - e.rect.left, name + " width");
      ok_eq(r.bottom - r.top, e.rect.bottom - e.rect.top, name + " height");
      const auto childStyle = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
      if (e.kind != Kind::Option) {
        ok_eq((childStyle & WS_TABSTOP) != 0, e.tabStop, name + " tab stop");
      }
      ok_eq((childStyle & WS_GROUP) != 0, e.group, name + " WS_GROUP");
      child = GetWindow(child, GW_HWNDNEXT);
    }
    ok(child == nullptr, "no controls beyond the table");
    ok(SendMessageW(Item(ids::Image2), STM_GETIMAGE, IMAGE_BITMAP, 0) != 0,
       "Image2 shows a bitmap");
    ok(FocusOf(m_Dialog) == Item(ids::cmdOK), "cmdOK has the focus");
    return test::ChecksFailed() == failedBefore;
  }

  bool Values(const std::string& speed, const std::string& reversed, const std::string& led,
              const std::string& pwm) {
    auto checked = [this](int id) {
      return static_cast<int>(SendMessageW(Item(id), BM_GETCHECK, 0, 0));
    };
    bool passed = ok_eq(TextOf(Item(ids::MotorSpeed)), Widen(speed), "MotorSpeed");
    passed &= ok_eq(checked(ids::CheckReversed), std::atoi(reversed.c_str()), "CheckReversed");
    passed &= ok_eq(checked(ids::CheckLEDEnabled), std::atoi(led.c_str()), "CheckLEDEnabled");
    passed &= ok_eq(checked(ids::Option1), pwm == "16x" ? 1 : 0, "Option1 (16x)");
    passed &= ok_eq(checked(ids::Option2), pwm == "4x" ? 1 : 0, "Option2 (4x)");
    passed &= ok_eq(checked(ids::Option3), pwm == "1x" ? 1 : 0, "Option3 (1x)");
    return passed;
  }

  // Types into the field, then moves the focus to cmdCancel, as a user tabbing away.
  bool TypeSpeed(const std::string& text) {
    HWND edit = Item(ids::MotorSpeed);
    const std::wstring wide = Widen(text);
    SendMessageW(m_Dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
    if (!ok(FocusOf(m_Dialog) == edit, "MotorSpeed takes the focus")) return false;
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    SendMessageW(m_Dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(ids::cmdCancel)), TRUE);
    return ok(FocusOf(m_Dialog) == Item(ids::cmdCancel), "the focus moved away");
  }

  bool Click(const std::string& name) {
    const struct {
      const char* name;
      int id;
    } targets[] = {{"ok", ids::cmdOK},
                   {"cancel", ids::cmdCancel},
                   {"help", ids::cmdHelp},
                   {"reversed", ids::CheckReversed},
                   {"led", ids::CheckLEDEnabled},
                   {"16x", ids::Option1},
                   {"4x", ids::Option2},
                   {"1x", ids::Option3}};
    for (const auto& t : targets) {
      if (name != t.name) continue;
      // Help may open a modal message box, so its click must not wait for the handler.
      if (t.id == ids::cmdHelp) {
        PostMessageW(Item(t.id), BM_CLICK, 0, 0);
      } else {
        SendMessageW(Item(t.id), BM_CLICK, 0, 0);
      }
      return true;
    }
    return ok(false, "unknown control to click: " + name);
  }

  bool HelpWarning() {
    HWND box = nullptr;
    const bool shown = WaitFor(
        [&] {
          box = FindWindowW(L"#32770", kErrSource);
          return box != nullptr && IsWindowVisible(box);
        },
        10s);
    if (!ok(shown, "a message box titled with ErrSource")) return false;
    bool text = false, icon = false;
    HWND okButton = nullptr;
    for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
      const auto style = static_cast<DWORD>(GetWindowLongPtrW(c, GWL_STYLE));
      if (ClassOf(c) == L"STATIC" && (style & SS_TYPEMASK) == SS_ICON) icon = true;
      if (ClassOf(c) == L"STATIC" && TextOf(c).starts_with(kNoBrowser) &&
          TextOf(c).ends_with(kHelpPage) &&
          TextOf(c).size() > kNoBrowser.size() + kHelpPage.size()) {
        text = true;
      }
      if (ClassOf(c) == L"BUTTON" && IsWindowVisible(c)) {
        ok(okButton == nullptr, "the message box has one button");
        okButton = c;
      }
    }
    ok(text, "the message box says there is no web browser and names the page");
    ok(icon, "the message box shows an icon");
    ok(GetWindow(box, GW_OWNER) == m_Dialog, "the message box is the dialog's");
    if (!ok(okButton != nullptr && GetDlgCtrlID(okButton) == IDOK,
            "the message box has an OK button")) {
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      return false;
    }
    SendMessageW(okButton, BM_CLICK, 0, 0);
    const bool closed = WaitFor([&] { return !IsWindow(box); }, 5s);
    ok(closed, "the message box closes with OK");
    return ok(IsWindowVisible(m_Dialog) != FALSE, "the dialog stays open") && closed;
  }

  // The program that shows the dialog sets the named event when it is ready for the user.
  bool Await(const std::string& name) {
    const win::UniqueKernelHandle event(CreateEventW(nullptr, FALSE, FALSE, Widen(name).c_str()));
    const bool set = event && WaitForSingleObject(event.get(), 20000) == WAIT_OBJECT_0;
    return ok(set, "the program set the event " + name);
  }

  bool FindLauncher() {
    const bool found = WaitFor(
        [this] {
          m_Launcher = FindWindowW(L"#32770", L"" PEXTOR_LAUNCHER_TITLE);
          return m_Launcher != nullptr && IsWindowVisible(m_Launcher);
        },
        10s);
    return ok(found, "a visible window titled " PEXTOR_LAUNCHER_TITLE);
  }

  HWND LauncherItem(int id) const { return GetDlgItem(m_Launcher, id); }
  bool Enabled(int id) const { return IsWindowEnabled(LauncherItem(id)) != FALSE; }

  // Presses Run motor test once the launcher offers it, and waits for the test's last word.
  bool LauncherTest() {
    if (!FindLauncher()) return false;
    const bool offered = WaitFor([this] { return Enabled(IDC_LAUNCHER_RUN_MOTOR_TEST); }, 10s);
    if (!ok(offered, "Run motor test is enabled")) return false;
    PostMessageW(LauncherItem(IDC_LAUNCHER_RUN_MOTOR_TEST), BM_CLICK, 0, 0);
    const bool ended = WaitFor(
        [this] {
          const std::wstring report = TextOf(LauncherItem(IDC_LAUNCHER_REPORT));
          return (report.find(L"The motor test passed") != std::wstring::npos ||
                  report.find(L"The motor test ran on the simulated controller") !=
                      std::wstring::npos ||
                  report.find(L"The motor test failed") != std::wstring::npos ||
                  report.find(L"The motor test stopped") != std::wstring::npos) &&
                 Enabled(IDC_LAUNCHER_RUN_MOTOR_TEST);
        },
        15s);
    return ok(ended, "the motor test ends and the buttons come back");
  }

  // Prints whether the Options part takes changes ("launcher options: enabled", "disabled",
  // "mixed") and, the first time, the text under each option. While a dialog this robot
  // found is open it looks at once; otherwise once the launcher is idle.
  bool LauncherOptions() {
    const bool dialogOpen = m_Dialog != nullptr && IsWindow(m_Dialog) && IsWindowVisible(m_Dialog);
    // The launcher's window may not be on the screen yet while the dialog it opened first is.
    if (dialogOpen) {
      m_Launcher = FindWindowW(L"#32770", L"" PEXTOR_LAUNCHER_TITLE);
      if (!ok(m_Launcher != nullptr, "a window titled " PEXTOR_LAUNCHER_TITLE)) return false;
    } else if (!FindLauncher()) {
      return false;
    }
    if (!dialogOpen &&
        !ok(WaitFor([this] { return Enabled(IDCANCEL); }, 10s), "the launcher is idle")) {
      return false;
    }
    const int controls[] = {IDC_OPTION_ASYNCHRONOUS_MOVE, IDC_OPTION_DIAGNOSTIC_LOG,
                            IDC_OPTION_LONGEST_MOVE};
    int enabled = 0;
    for (const int control : controls) enabled += Enabled(control) ? 1 : 0;
    std::printf("launcher options: %s\n", enabled == 3   ? "enabled"
                                          : enabled == 0 ? "disabled"
                                                         : "mixed");
    if (!m_OptionTextsShown) {
      m_OptionTextsShown = true;
      for (const int text : {IDC_OPTION_ASYNCHRONOUS_MOVE_TEXT, IDC_OPTION_DIAGNOSTIC_LOG_TEXT,
                             IDC_OPTION_LONGEST_MOVE_TEXT}) {
        std::printf("launcher option text: %ls\n", TextOf(LauncherItem(text)).c_str());
      }
    }
    std::fflush(stdout);
    return true;
  }

  // Presses Setup... once the launcher offers it; the dialog it opens is the next find's.
  bool LauncherSetup() {
    if (!FindLauncher()) return false;
    const bool offered = WaitFor([this] { return Enabled(IDC_LAUNCHER_SETUP); }, 10s);
    if (!ok(offered, "Setup... is enabled")) return false;
    PostMessageW(LauncherItem(IDC_LAUNCHER_SETUP), BM_CLICK, 0, 0);
    return true;
  }

  // The Position part: prints "position: <estimate> | <certainty> | set <enabled>" once the
  // launcher is idle.
  bool LauncherPosition() {
    if (!FindLauncher()) return false;
    if (!ok(WaitFor([this] { return Enabled(IDCANCEL); }, 10s), "the launcher is idle")) {
      return false;
    }
    std::printf("position: %ls | %ls | set %s\n",
                TextOf(LauncherItem(IDC_POSITION_ESTIMATE)).c_str(),
                TextOf(LauncherItem(IDC_POSITION_CERTAINTY)).c_str(),
                Enabled(IDC_POSITION_SET_ZERO) ? "enabled" : "disabled");
    std::fflush(stdout);
    return true;
  }
  // A button of the launcher pressed, once it is enabled; returns when it has been handled.
  bool LauncherPress(int id) {
    if (!FindLauncher()) return false;
    if (!ok(WaitFor([this, id] { return Enabled(id); }, 10s), "the button is enabled"))
      return false;
    SendMessageW(LauncherItem(id), BM_CLICK, 0, 0);
    return true;
  }
  // A field of the launcher given text, as typed.
  bool LauncherType(int id, const std::string& text) {
    if (!FindLauncher()) return false;
    const std::wstring wide = Widen(text);
    SendMessageW(LauncherItem(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    return true;
  }
  // The focus leaves a field of the launcher, which stores what was typed there.
  bool LauncherLeave(int id) {
    SendMessageW(m_Launcher, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(LauncherItem(id)));
    return true;
  }

  // Prints the launcher's report, one "launcher: LINE" a line, for the test to compare, once
  // the launcher has finished its request (Close is enabled again).
  bool LauncherReport() {
    if (!FindLauncher()) return false;
    if (!ok(WaitFor([this] { return Enabled(IDCANCEL); }, 10s), "the launcher is idle")) {
      return false;
    }
    std::wstring report = TextOf(LauncherItem(IDC_LAUNCHER_REPORT));
    std::size_t start = 0;
    while (start < report.size()) {
      std::size_t end = report.find(L"\r\n", start);
      if (end == std::wstring::npos) end = report.size();
      std::printf("launcher: %ls\n", report.substr(start, end - start).c_str());
      start = end + 2;
    }
    std::fflush(stdout);
    return true;
  }

  // The installer's window; its caption changes from page to page ("... Setup", "... Setup:
  // Installing").
  static HWND InstallerWindow() {
    DescendantSearch search{L"Pellanvord PEXTOR Focus Motor Controller Setup", nullptr};
    EnumWindows(&Robot::MatchDescendant, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr && IsWindowVisible(search.found) ? search.found : nullptr;
  }

  // Presses Next, once a page. Posted, not sent: the installer may be busy for long with
  // what the page starts. The next press is made once the button's text changed. The last
  // page comes by itself and must not be passed over with Finish.
  void NextPage(HWND wizard) {
    HWND next = GetDlgItem(wizard, 1);
    const std::wstring label = next != nullptr ? TextOf(next) : L"";
    if (next != nullptr && IsWindowEnabled(next) && label != L"&Finish" &&
        label != m_PressedLabel) {
      m_PressedLabel = label;
      PostMessageW(next, BM_CLICK, 0, 0);
    } else if (label != m_PressedLabel) {
      m_PressedLabel.clear();
    }
  }

  // Walks the installer's pages with Next up to the components page, as they come, and
  // takes the screenshot there; the components are left as the installer shows them.
  bool InstallerComponents(const std::string& name) {
    HWND wizard = nullptr;
    const bool componentsPage = WaitFor(
        [&] {
          wizard = InstallerWindow();
          if (wizard == nullptr) return false;
          HWND intro = FindDescendant(wizard, L"Check the components you want to install");
          if (intro != nullptr && IsWindowVisible(intro)) return true;
          NextPage(wizard);
          return false;
        },
        60s);
    return ok(componentsPage, "the installer shows its components page") &&
           Screenshot(wizard, name);
  }

  // Walks the installer's pages with Next up to the finish page, checks its two options
  // (the launcher ticked, the help page not) and presses Finish.
  bool InstallerFinish() {
    HWND wizard = nullptr;
    HWND run = nullptr;
    HWND readme = nullptr;
    const bool finishPage = WaitFor(
        [&] {
          wizard = InstallerWindow();
          if (wizard == nullptr) return false;
          run = FindDescendant(wizard, L"Start PEXTOR Focuser Setup");
          readme = FindDescendant(wizard, L"Show the driver's help page");
          if (run != nullptr && IsWindowVisible(run)) return true;
          NextPage(wizard);
          return false;
        },
        60s);
    if (!ok(finishPage, "the installer reaches its finish page")) return false;
    ok(SendMessageW(run, BM_GETCHECK, 0, 0) == BST_CHECKED,
       "the finish page offers PEXTOR Focuser Setup, ticked");
    ok(readme != nullptr && SendMessageW(readme, BM_GETCHECK, 0, 0) == BST_UNCHECKED,
       "the help page is offered unticked");
    PostMessageW(GetDlgItem(wizard, 1), BM_CLICK, 0, 0);
    return ok(WaitFor([&] { return !IsWindow(wizard); }, 10s), "the installer closes with Finish");
  }

  // The first window below parent (or on the desktop) whose text starts with prefix.
  struct DescendantSearch {
    std::wstring_view prefix;
    HWND found;
  };
  static BOOL CALLBACK MatchDescendant(HWND child, LPARAM data) {
    auto* search = reinterpret_cast<DescendantSearch*>(data);
    if (!TextOf(child).starts_with(search->prefix)) return TRUE;
    search->found = child;
    return FALSE;
  }
  static HWND FindDescendant(HWND parent, std::wstring_view prefix) {
    DescendantSearch search{prefix, nullptr};
    EnumChildWindows(parent, &Robot::MatchDescendant, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  bool LauncherClose() {
    if (!FindLauncher()) return false;
    PostMessageW(LauncherItem(IDCANCEL), BM_CLICK, 0, 0);
    return ok(WaitFor([this] { return !IsWindow(m_Launcher); }, 10s), "the launcher closes");
  }

  // The test script watches PEXTOR_SHOT_DIR for NAME.request ("left top width height" on the
  // screen), takes the picture and removes the request.
  bool Screenshot(HWND window, const std::string& name) {
    const char* folder = std::getenv("PEXTOR_SHOT_DIR");
    if (folder == nullptr || *folder == '\0') return true;
    Sleep(300);  // let the window finish painting
    RECT r = {};
    GetWindowRect(window, &r);
    const std::filesystem::path request = std::filesystem::path(folder) / (name + ".request");
    {
      std::ofstream out(request.string() + ".part");
      out << r.left << ' ' << r.top << ' ' << (r.right - r.left) << ' ' << (r.bottom - r.top)
          << '\n';
    }
    std::filesystem::rename(request.string() + ".part", request);
    const bool taken = WaitFor([&] { return !std::filesystem::exists(request); }, 20s);
    return ok(taken, "screenshot " + name + " was taken");
  }

  // A message box of the dialog (Help's warning) disables it: that goes first.
  void CancelIfOpen() {
    if (m_Dialog != nullptr && IsWindow(m_Dialog)) {
      const HWND box = FindWindowW(L"#32770", kErrSource);
      if (box != nullptr && GetWindow(box, GW_OWNER) == m_Dialog) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        WaitFor([&] { return !IsWindow(box); }, 5s);
      }
      PostMessageW(Item(ids::cmdCancel), BM_CLICK, 0, 0);
    }
    // The launcher takes Close only between its steps.
    HWND launcher = FindWindowW(L"#32770", L"" PEXTOR_LAUNCHER_TITLE);
    if (launcher != nullptr) {
      WaitFor([&] { return IsWindowEnabled(GetDlgItem(launcher, IDCANCEL)) != FALSE; }, 5s);
      PostMessageW(launcher, WM_COMMAND, IDCANCEL, 0);
    }
  }

  HWND m_Dialog = nullptr;
  bool m_OptionTextsShown = false;
  HWND m_Launcher = nullptr;
  std::wstring m_PressedLabel;  // of the installer's Next button when the robot pressed it
};

}  // namespace

bool RunRobot(const std::vector<std::string>& actions) { return Robot().Run(actions); }

}  // namespace pextor::test
