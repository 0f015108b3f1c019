// Shows the real setup dialog through RunSetupDialog, with an in-memory profile store, while
// a second thread plays the user; then checks what the dialog stored.
//   setup_dialog_host_test SCENARIO      exit code 0 when every check passed
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/com_scope.h"
#include "platform/error_constants.h"
#include "setup/win32/setup_dialog_runner.h"
#include "setup/win32/setup_resource_ids.h"
#include "tests/support/build_version.h"
#include "tests/support/fakes/fake_ports.h"
#include "tests/dialog/setup_dialog_robot.h"

namespace pextor::test {
namespace {

namespace ec = ErrorConstants;

// Differs from both runtime errors in the table of load failures, so a store's error that was
// replaced on its way would show.
constexpr std::int32_t kStoreFailure = static_cast<std::int32_t>(0x80040002u);

using TestPorts = test::FakePorts;

// The store's writes as "name=value", in order.
std::vector<std::string> Writes(const TestPorts& ports) {
  std::vector<std::string> writes;
  for (const std::string& line : ports.log) {
    if (line.rfind("Write ", 0) != 0) continue;
    // Skips the word after "Write " to reach the setting's name. The value runs from the first
    // quote to the last, so quotes inside it survive. For example, Write a Speed = "2.5" gives
    // Speed=2.5.
    const std::size_t name = line.find(' ', std::string("Write ").size()) + 1;
    const std::size_t value = line.find('"') + 1;
    writes.push_back(line.substr(name, line.find(' ', name) - name) + "=" +
                     line.substr(value, line.rfind('"') - value));
  }
  return writes;
}

// The robot on a thread of its own (the toolchain's threads are Win32 ones).
class RobotThread {
 public:
  // Keeps a reference to the actions, so the vector must outlive the thread; the join in the
  // destructor sees to that. The thread may run before m_Thread is assigned, which is harmless
  // because Main reads only m_Actions, already set by then.
  explicit RobotThread(const std::vector<std::string>& actions) : m_Actions(actions) {
    m_Thread.reset(CreateThread(nullptr, 0, &Main, this, 0, nullptr));
    ok(static_cast<bool>(m_Thread), "the robot thread starts");
  }
  ~RobotThread() { Join(); }
  RobotThread(const RobotThread&) = delete;
  RobotThread& operator=(const RobotThread&) = delete;

  // May be called twice: the reset empties the handle, so the destructor's call returns at once.
  // The wait has no limit and relies on the robot coming to its end.
  void Join() {
    if (!m_Thread) return;
    WaitForSingleObject(m_Thread.get(), INFINITE);
    m_Thread.reset();
  }

 private:
  static DWORD WINAPI Main(void* self) {
    auto* robot = static_cast<RobotThread*>(self);
    RunRobot(robot->m_Actions);
    return 0;
  }

  const std::vector<std::string>& m_Actions;
  win::UniqueKernelHandle m_Thread;
};

AppIdentity Identity(const std::string& folder = "C:\\windows") {
  return {"Pellanvord PEXTOR ASCOM", 1, 3, 0, folder};
}

// One showing: the robot plays the user while this thread runs the dialog's modal loop.
// Returns the number of the error RunSetupDialog raised, or 0.
std::int32_t Show(TestPorts& ports, const AppIdentity& identity,
                  const std::vector<std::string>& actions) {
  // Started before the dialog exists, because RunSetupDialog does not return until the dialog is
  // closed. The scripts therefore begin with "find".
  RobotThread robot(actions);
  std::int32_t raised = 0;
  try {
    RunSetupDialog(GetModuleHandleW(nullptr), identity, ports, ProductIdentity::DriverID);
  } catch (const ErrorRecord& e) {
    raised = e.Number();
  }
  // Joined before returning, so the caller reads the ports and starts the next showing with no
  // robot still at work.
  robot.Join();
  return raised;
}

// The store is empty, so the dialog must show its defaults. The four words after "values" are the
// speed, reversed, the LED and the PWM frequency.
void FirstShowing() {
  TestPorts ports;
  const auto raised = Show(ports, Identity(),
                           {"find", "layout", "values", "255", "0", "1", "16x", "screenshot",
                            "setup-dialog", "click", "cancel", "gone"});
  ok_eq(raised, 0, "error raised");
  ok_eq(Writes(ports).size(), std::size_t{0}, "writes after Cancel");

  // The picture that ships: 48 x 56 pixels, 256 colours.
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(PEXTOR_IDB_FOCUSER),
                              MAKEINTRESOURCEW(2) /* RT_BITMAP */);
  if (!ok(found != nullptr, "the picture is embedded")) return;
  // A bitmap resource starts with the info header itself; the file header of a .bmp is not part of
  // it.
  const auto* info =
      static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(nullptr, found)));
  ok_eq(info->biWidth, 48L, "picture width");
  ok_eq(info->biHeight, 56L, "picture height");
  ok_eq(static_cast<int>(info->biBitCount), 8, "picture bits per pixel");
  // The header must state its 256 colours: a zero there, which in this format also means a full
  // palette, would fail.
  ok_eq(static_cast<int>(info->biClrUsed), 256, "picture colours");
}

void SpeedCheckThenOK() {
  TestPorts ports;
  // Each typed speed is followed by what the field must show after the check: 300 and 40000 fall
  // to 255, -5 rises to 0, and "abc" and an empty field give 255. The texts " 7 " and "2.5" stay
  // as typed, spaces and fraction included.
  const std::vector<std::string> user = {
      "find",  "speed", "300",   "expect-speed", "255", "speed", "-5",       "expect-speed",
      "0",     "speed", "abc",   "expect-speed", "255", "speed", "",         "expect-speed",
      "255",   "speed", "40000", "expect-speed", "255", "speed", " 7 ",      "expect-speed",
      " 7 ",   "speed", "2.5",   "expect-speed", "2.5", "click", "reversed", "click",
      "led",   "click", "4x",    "values",       "2.5", "1",     "0",        "4x",
      "click", "ok",    "gone"};
  ok_eq(Show(ports, Identity(), user), 0, "error raised by OK");
  // One click each turned reversed from 0 to 1 and the LED from 1 to 0, and the choice 4x is
  // stored as 2. These three are written with a leading space, the speed as the text typed.
  const std::vector<std::string> expected = {"Speed=2.5", "Reversed= 1", "PWMFreq= 2",
                                             "LEDEnabled= 0"};
  ok(Writes(ports) == expected, "OK writes the four settings in order");

  // The next showing starts from what OK stored, in an instance (and a store) of its own.
  ok_eq(
      Show(ports, Identity(), {"find", "values", "2.5", "1", "0", "4x", "click", "cancel", "gone"}),
      0, "error raised by the second showing");
  // The ports' log runs on through both showings, so the count must still be the four writes of
  // the first.
  ok_eq(Writes(ports).size(), expected.size(), "writes after Cancel");
  ok_eq(ports.storesCreated, 2, "profile stores created, one a showing");
}

void CancelKeepsTheStore() {
  TestPorts ports;
  ports.profile = {{"Speed", "100"}, {"Reversed", " 0"}, {"LEDEnabled", " 1"}, {"PWMFreq", " 1"}};
  // Changes all four settings before Cancel, so a write made as soon as a control changes would be
  // caught.
  const auto raised = Show(ports, Identity(),
                           {"find", "values", "100", "0", "1", "1x", "speed", "17", "click",
                            "reversed", "click", "led", "click", "16x", "click", "cancel", "gone"});
  ok_eq(raised, 0, "error raised");
  ok_eq(Writes(ports).size(), std::size_t{0}, "writes after Cancel");
}

void HelpWithoutThePage() {
  TestPorts ports;
  // The folder does not exist, so Help must show its warning. The dialog then has to stay usable,
  // with its values unchanged.
  const auto raised = Show(ports, Identity("C:\\pextor-no-such-folder"),
                           {"find", "click", "help", "help-warning", "values", "255", "0", "1",
                            "16x", "click", "cancel", "gone"});
  ok_eq(raised, 0, "error raised");
}

// The page viewer of this test: the program itself, started by the shell as
// "setup_dialog_host_test opened <path>", notes the path it was given and sets kOpenedEvent.
constexpr wchar_t kOpenedEvent[] = L"PextorHelpPageOpened";
// Tells the viewer, a separate process, where to note the path. It goes through the environment
// because the viewer's arguments are fixed by the registered command.
constexpr wchar_t kOpenedLogVariable[] = L"PEXTOR_OPENED_LOG";

std::wstring ThisProgram() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

// Makes this program the viewer of .htm files while alive; the prefix's own association
// comes back afterwards.
class HtmViewer {
 public:
  HtmViewer() {
    wchar_t old[256] = {};
    // RegQueryValueW counts this size in bytes, not characters.
    LONG size = sizeof(old);
    m_Had = RegQueryValueW(HKEY_CLASSES_ROOT, L".htm", old, &size) == ERROR_SUCCESS;
    m_Old = old;
    SetDefault(L".htm", kClass);
    // The quotes around %1 keep a path with spaces in one argument; main accepts the "opened" form
    // with exactly three.
    SetDefault(std::wstring(kClass) + L"\\shell\\open\\command",
               L"\"" + ThisProgram() + L"\" opened \"%1\"");
  }
  ~HtmViewer() {
    // A former default is put back. If there was none, the .htm key came from this class and is
    // removed whole.
    if (m_Had) {
      SetDefault(L".htm", m_Old);
    } else {
      RegDeleteTreeW(HKEY_CLASSES_ROOT, L".htm");
    }
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kClass);
  }
  HtmViewer(const HtmViewer&) = delete;
  HtmViewer& operator=(const HtmViewer&) = delete;

 private:
  static constexpr const wchar_t* kClass = L"PextorTest.HelpPage";
  static void SetDefault(const std::wstring& key, const std::wstring& text) {
    RegSetValueW(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, text.c_str(),
                 static_cast<DWORD>(text.size() * sizeof(wchar_t)));
  }
  bool m_Had = false;
  std::wstring m_Old;
};

int NoteOpenedPage(const wchar_t* path) {
  // Asked without a buffer, the call returns the length with its terminating null, or 0 when the
  // variable is not set. A value of 10 characters gives 11, and the resize below cuts the null off
  // again.
  const DWORD length = GetEnvironmentVariableW(kOpenedLogVariable, nullptr, 0);
  std::wstring log(length, L'\0');
  GetEnvironmentVariableW(kOpenedLogVariable, log.data(), length);
  log.resize(length > 0 ? length - 1 : 0);
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // event is set.
  std::ofstream(std::filesystem::path(log), std::ios::binary)
      << reinterpret_cast<const char*>(std::filesystem::path(path).u8string().c_str());
  // Opens the event if one of this name exists already, so setting it wakes whoever waits on it in
  // another process.
  const win::UniqueKernelHandle opened(CreateEventW(nullptr, FALSE, FALSE, kOpenedEvent));
  SetEvent(opened.get());
  return 0;
}

// A component folder whose name the ANSI code page cannot spell: Help must still hand the
// shell the page's true path.
void HelpFromAFolderBeyondAscii() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // The space in the name also tests the quoting in the viewer's command.
  const std::filesystem::path folder = std::filesystem::path(temp) / L"PEXTOR J\u00F6rg \u03A9";
  const std::filesystem::path page = folder / L"PEXTOR_ASCOM.htm";
  const std::filesystem::path log = std::filesystem::path(temp) / L"pextor-opened-page.txt";
  std::filesystem::create_directories(folder);
  std::ofstream(page) << "<html></html>\n";
  // A note left by an earlier run would otherwise let the test pass without the viewer being
  // started.
  std::filesystem::remove(log);
  SetEnvironmentVariableW(kOpenedLogVariable, log.c_str());

  {
    // Lives just for this block, so the old association is back before the result is checked. The
    // robot awaits the viewer's event before it clicks Cancel, so the note is written by then.
    const HtmViewer viewer;
    TestPorts ports;
    AppIdentity identity = Identity();
    identity.folder = folder;
    const auto raised =
        Show(ports, identity,
             {"find", "click", "help", "await", "PextorHelpPageOpened", "click", "cancel", "gone"});
    ok_eq(raised, 0, "error raised");
  }
  std::ifstream noted(log, std::ios::binary);
  const std::string opened((std::istreambuf_iterator<char>(noted)),
                           std::istreambuf_iterator<char>());
  // The viewer noted the path as UTF-8, so the expected one is compared in the same bytes, with no
  // ANSI conversion on either side.
  const std::u8string expected = page.u8string();
  ok_eq(opened, std::string(expected.begin(), expected.end()), "the path the viewer was given");
}

void LoadFailuresCloseThenRaise() {
  // Each row spoils the loading in one way. "abc" is no number and gives a type mismatch; 5 is a
  // number but not an allowed value, hence another error; the last row makes the store itself
  // fail.
  const struct {
    const char* what;
    std::map<std::string, std::string> values;
    std::optional<FakeCall> failOn;
    std::int32_t number;
  } cases[] = {
      {"Reversed not a number", {{"Reversed", "abc"}}, std::nullopt, ec::ErrTypeMismatch},
      {"LEDEnabled 5", {{"LEDEnabled", " 5"}}, std::nullopt, ec::ErrInvalidPropertyValue},
      {"store fails", {}, FakeCall("ProfileRead"), kStoreFailure},
  };
  for (const auto& c : cases) {
    TestPorts ports;
    ports.profile = c.values;
    if (c.failOn) ports.faults.Fail(*c.failOn, ec::MakeError(kStoreFailure, "store unavailable"));
    std::int32_t raised = 0;
    try {
      // No robot plays here: the dialog has to end by itself when loading fails, or this call
      // would not return.
      RunSetupDialog(GetModuleHandleW(nullptr), Identity(), ports, ProductIdentity::DriverID);
    } catch (const ErrorRecord& e) {
      raised = e.Number();
    }
    ok_eq(raised, c.number, std::string(c.what) + ": error raised");
    // #32770 is the window class of Windows dialogs; together with the title it would find a
    // dialog left open.
    ok(FindWindowW(L"#32770", kSetupDialogTitleW) == nullptr,
       std::string(c.what) + ": the dialog is closed when the error is raised");
  }
}

}  // namespace
}  // namespace pextor::test

int main(int argc, char** argv) {
  using namespace pextor::test;
  const std::map<std::string, std::function<void()>> scenarios = {
      {"first-showing", FirstShowing},
      {"speed-check-then-ok", SpeedCheckThenOK},
      {"cancel-keeps-the-store", CancelKeepsTheStore},
      {"help-without-the-page", HelpWithoutThePage},
      {"load-failures", LoadFailuresCloseThenRaise},
      {"help-from-a-folder-beyond-ascii", HelpFromAFolderBeyondAscii},
  };
  // The shell starts this same program as the page viewer, so that form is handled before any
  // scenario is looked up.
  if (argc == 3 && std::string(argv[1]) == "opened") {
    int count = 0;
    // Taken from the wide command line because argv is in the ANSI code page, which cannot hold
    // the test folder's name.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    return count == 3 ? NoteOpenedPage(wide[2]) : 2;
  }
  // A wrong number of arguments and an unknown name both end in the usage text and exit code 2.
  const auto scenario = argc == 2 ? scenarios.find(argv[1]) : scenarios.end();
  if (scenario == scenarios.end()) {
    std::fprintf(stderr, "usage: setup_dialog_host_test SCENARIO\n");
    return 2;
  }
  // Also written to a file: a program started by Wine's desktop shell has no console.
  if (const char* folder = std::getenv("PEXTOR_SHOT_DIR"); folder != nullptr && *folder != '\0') {
    AlsoReportTo((std::filesystem::path(folder) / (scenario->first + ".result")).string());
  }
  {
    // COM is set up for this thread while the scenario runs and left again before the summary.
    const pextor::client::Apartment apartment;
    scenario->second();
  }
  return Summary("setup_dialog_host_test");
}
