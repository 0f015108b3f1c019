/*
 * Runs the setup dialog as a modal window: ShowModal opens an empty template built in memory, the
 * controls are made from a table during WM_INITDIALOG, and the presenter is then loaded against
 * them. After that, button clicks and the speed field's loss of focus go to the presenter, which
 * reads and writes the controls through the SetupView overrides. Those overrides need m_Window, so
 * they work only from WM_INITDIALOG on. Hide sets m_Ended, which silences later commands, and ends
 * the modal loop so that ShowModal returns.
 */
#include "setup/win32/setup_window.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows/win32_error.h"
#include "platform/windows/wide_text.h"
#include "setup/win32/setup_control_ids.h"
#include "setup/win32/setup_resource_ids.h"

namespace pextor {
namespace {

namespace ids = setup_ids;

// Places and sizes are in twips (1/1440 inch) and turned into pixels at the display's DPI.
struct ControlLayout {
  int id;
  const wchar_t* className;
  const wchar_t* text;
  DWORD style;
  DWORD exStyle;
  int left, top, width, height;
  bool inFrame;  // left and top are offsets from Frame1's origin
};

// Client area without caption and borders: at 96 DPI, 6255 x 2055 twips give 417 x 137 pixels.
constexpr int kClientWidth = 6255;
constexpr int kClientHeight = 2055;
// Used for the frame's own entry and added to the options' offsets, so moving the frame takes its
// options along.
constexpr int kFrameLeft = 4320;
constexpr int kFrameTop = 120;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
// The auto styles let the system toggle boxes and options itself, so OnCommand has no case for
// them.
constexpr DWORD kCheck = kChild | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kOption = kChild | BS_AUTORADIOBUTTON;
constexpr DWORD kLabel = kChild | SS_LEFT;

// In tab order: the dialog manager follows the order of creation.
constexpr std::array<ControlLayout, 14> kControls = {{
    {ids::cmdOK, L"BUTTON", L"&OK", kButton | WS_GROUP, 0, 1440, 1560, 1095, 375, false},
    {ids::cmdHelp, L"BUTTON", L"Help", kButton, 0, 4080, 1560, 975, 375, false},
    {ids::CheckReversed, L"BUTTON", L"", kCheck, 0, 2040, 120, 255, 255, false},
    {ids::LabelCheckReversed, L"STATIC", L"Reverse In / Out", kLabel, 0, 2400, 120, 1575, 255,
     false},
    {ids::LabelSpeed, L"STATIC", L"Motor Speed (0-255)", kLabel, 0, 1920, 960, 1575, 255, false},
    {ids::MotorSpeed, L"EDIT", L"255", kChild | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
     WS_EX_CLIENTEDGE, 3480, 960, 615, 285, false},
    {ids::cmdCancel, L"BUTTON", L"Cancel", kButton, 0, 2760, 1560, 1095, 375, false},
    {ids::Frame1, L"BUTTON", L"PWM Frequency", kChild | BS_GROUPBOX | WS_CLIPSIBLINGS, 0,
     kFrameLeft, kFrameTop, 1455, 1095, false},
    // One group of options: WS_GROUP on the first, and on the control after the last.
    {ids::Option1, L"BUTTON", L"16x", kOption | WS_GROUP | WS_TABSTOP, 0, 120, 240, 1215, 255,
     true},
    {ids::Option2, L"BUTTON", L"4x", kOption, 0, 120, 480, 1095, 255, true},
    {ids::Option3, L"BUTTON", L"1x", kOption, 0, 120, 720, 975, 255, true},
    {ids::CheckLEDEnabled, L"BUTTON", L"", kCheck | WS_GROUP, 0, 2040, 480, 255, 195, false},
    {ids::LabelLEDEnabled, L"STATIC", L"LED Enabled", kLabel, 0, 2400, 480, 1215, 255, false},
    {ids::Image2, L"STATIC", L"", kChild | SS_BITMAP | SS_CENTERIMAGE, 0, 120, 120, 720, 840,
     false},
}};

// An empty dialog: the controls are made in WM_INITDIALOG, in pixels. No WS_SYSMENU, so
// there is no control box; x = CW_USEDEFAULT16 lets the window system place it.
std::vector<WORD> DialogTemplate() {
  // The words follow the DLGTEMPLATE layout: fixed header, then menu, class, title and font. Their
  // order must not change.
  std::vector<WORD> words;
  auto dword = [&words](DWORD value) {
    words.push_back(LOWORD(value));
    words.push_back(HIWORD(value));
  };
  auto text = [&words](const wchar_t* value) {
    for (; *value != L'\0'; ++value) words.push_back(static_cast<WORD>(*value));
    words.push_back(0);
  };
  // DS_SETFONT makes the system expect a point size and a face name after the title, so the flag
  // and those two entries belong together.
  dword(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT);
  dword(0);
  words.push_back(0);       // no controls in the template
  words.push_back(0x8000);  // x: CW_USEDEFAULT16
  words.push_back(0);       // y
  words.push_back(280);     // cx, cy in dialog units: replaced by the pixel size at init
  words.push_back(90);
  words.push_back(0);  // no menu
  words.push_back(0);  // standard dialog class
  text(L"");
  words.push_back(8);
  text(L"MS Shell Dlg");
  return words;
}

// MulDiv rounds to the nearest pixel: 255 twips are 17 pixels at 96 DPI, and 21 (from 21.25) at
// 120 DPI.
int ToPixels(int twips, int dpi) { return MulDiv(twips, dpi, 1440); }

int BoxId(SetupCheckBox box) {
  return box == SetupCheckBox::CheckReversed ? ids::CheckReversed : ids::CheckLEDEnabled;
}

}  // namespace

// Keeps references only, so presenter and surroundings must outlive this object. No window exists
// until ShowModal.
SetupWindow::SetupWindow(HINSTANCE module, frmSetup& presenter,
                         const SetupSurroundings& surroundings)
    : m_Module(module), m_Presenter(presenter), m_Surroundings(surroundings) {}

void SetupWindow::ShowModal(HWND owner) {
  const std::vector<WORD> dialog = DialogTemplate();
  const INT_PTR result =
      DialogBoxIndirectParamW(m_Module, reinterpret_cast<LPCDLGTEMPLATEW>(dialog.data()), owner,
                              &DialogProc, reinterpret_cast<LPARAM>(this));
  if (result == -1) {
    // Fetched before the message is built, since later calls may overwrite the thread's last
    // error.
    const DWORD error = GetLastError();
    throw win::HresultError(HRESULT_FROM_WIN32(error),
                            "SetupDialog The setup dialog could not be opened (Windows error " +
                                std::to_string(error) + ").");
  }
}

// With noexcept, an exception reaching this point ends the process instead of unwinding through
// the window system's frames.
INT_PTR CALLBACK SetupWindow::DialogProc(HWND window, UINT message, WPARAM wParam,
                                         LPARAM lParam) noexcept {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<SetupWindow*>(lParam);
    // Stored before OnInitDialog, so that messages sent while the controls are being made already
    // find the object.
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    self->OnInitDialog(window);
    return FALSE;  // the focus was set to cmdOK
  }
  auto* self = reinterpret_cast<SetupWindow*>(GetWindowLongPtrW(window, DWLP_USER));
  // Some messages, WM_SETFONT for one, arrive before WM_INITDIALOG, when no object is stored yet.
  if (self == nullptr) return FALSE;
  if (message == WM_COMMAND) {
    self->OnCommand(LOWORD(wParam), HIWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// The order matters: Control and the overrides need m_Window, and Form_Load needs the controls. If
// the presenter hides the dialog while loading, the focus is left alone.
void SetupWindow::OnInitDialog(HWND window) {
  m_Window = window;
  CreateControls();
  m_Presenter.Form_Load(*this, m_Surroundings);
  if (!m_Ended) SetFocus(Control(ids::cmdOK));
}

void SetupWindow::CreateControls() {
  int dpiX = 0;
  int dpiY = 0;
  {
    const win::WindowDC screen(m_Window);
    dpiX = GetDeviceCaps(screen.get(), LOGPIXELSX);
    dpiY = GetDeviceCaps(screen.get(), LOGPIXELSY);
  }

  RECT frame = {0, 0, ToPixels(kClientWidth, dpiX), ToPixels(kClientHeight, dpiY)};
  // Grows the rectangle outwards by caption and borders. Left and top turn negative, hence the
  // differences taken for the window size.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(m_Window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(m_Window, GWL_EXSTYLE)));
  SetWindowPos(m_Window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  // Controls made by CreateWindowExW do not take over the dialog's font, so each is given it by
  // message.
  const auto font = static_cast<WPARAM>(SendMessageW(m_Window, WM_GETFONT, 0, 0));
  for (const ControlLayout& c : kControls) {
    // Options are children of the dialog, not of the group box, so their offsets are made
    // absolute: Option2 at (120, 480) lands at (4440, 600) twips, pixel (296, 40) at 96 DPI.
    const int left = c.inFrame ? kFrameLeft + c.left : c.left;
    const int top = c.inFrame ? kFrameTop + c.top : c.top;
    HWND control = CreateWindowExW(
        c.exStyle, c.className, c.text, c.style, ToPixels(left, dpiX), ToPixels(top, dpiY),
        ToPixels(c.width, dpiX), ToPixels(c.height, dpiY), m_Window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), m_Module, nullptr);
    SendMessageW(control, WM_SETFONT, font, FALSE);
  }

  // Light grey in the picture becomes the dialog's face colour.
  m_Picture.reset(static_cast<HBITMAP>(LoadImageW(m_Module, MAKEINTRESOURCEW(PEXTOR_IDB_FOCUSER),
                                                  IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS)));
  // m_Picture holds the bitmap for as long as this object lives, because the control is only
  // handed its handle. If loading failed, the handle is null and no picture shows.
  SendMessageW(Control(ids::Image2), STM_SETIMAGE, IMAGE_BITMAP,
               reinterpret_cast<LPARAM>(m_Picture.get()));
}

void SetupWindow::OnCommand(int id, int code) {
  // Once hidden, the window is only being torn down: its focus changes are no events.
  if (m_Ended) return;
  // A mouse click on OK first takes the focus from the speed field, so MotorSpeed_LostFocus runs
  // before cmdOK_Click.
  if (id == ids::MotorSpeed && code == EN_KILLFOCUS) {
    m_Presenter.MotorSpeed_LostFocus();
  } else if (code == BN_CLICKED) {
    if (id == ids::cmdOK) m_Presenter.cmdOK_Click();
    if (id == ids::cmdCancel) m_Presenter.cmdCancel_Click();
    if (id == ids::cmdHelp) m_Presenter.cmdHelp_Click();
  }
}

HWND SetupWindow::Control(int id) const { return GetDlgItem(m_Window, id); }

void SetupWindow::SetCaption(std::string_view caption) {
  SetWindowTextW(m_Window, win::ToWide(caption).c_str());
}

void SetupWindow::MakeTopmost() {
  SetWindowPos(m_Window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

std::string SetupWindow::MotorSpeedText() const {
  HWND edit = Control(ids::MotorSpeed);
  // The reported length leaves out the terminator, so one more character is reserved, and the
  // resize to the copied count drops it again: "255" needs a buffer of 4 and ends as 3.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
  return win::ToUtf8(text);
}

void SetupWindow::SetMotorSpeedText(std::string_view text) {
  SetWindowTextW(Control(ids::MotorSpeed), win::ToWide(text).c_str());
}

int SetupWindow::CheckValue(SetupCheckBox box) const {
  return IsDlgButtonChecked(m_Window, BoxId(box)) == BST_CHECKED ? 1 : 0;
}

void SetupWindow::SetCheckValue(SetupCheckBox box, int value) {
  // Any value other than 1 clears the box.
  CheckDlgButton(m_Window, BoxId(box), value == 1 ? BST_CHECKED : BST_UNCHECKED);
}

PwmOption SetupWindow::SelectedOption() const {
  if (IsDlgButtonChecked(m_Window, ids::Option1) == BST_CHECKED) return PwmOption::Option1;
  if (IsDlgButtonChecked(m_Window, ids::Option2) == BST_CHECKED) return PwmOption::Option2;
  if (IsDlgButtonChecked(m_Window, ids::Option3) == BST_CHECKED) return PwmOption::Option3;
  return PwmOption::None;
}

// None maps to 0, which matches no option, so all three are cleared. CheckDlgButton does not clear
// the other buttons of a group, so each one is set explicitly.
void SetupWindow::SelectOption(PwmOption option) {
  const int selected = option == PwmOption::Option1   ? ids::Option1
                       : option == PwmOption::Option2 ? ids::Option2
                       : option == PwmOption::Option3 ? ids::Option3
                                                      : 0;
  for (const int id : {ids::Option1, ids::Option2, ids::Option3}) {
    CheckDlgButton(m_Window, id, id == selected ? BST_CHECKED : BST_UNCHECKED);
  }
}

void SetupWindow::Hide() {
  // Set before EndDialog, whose hiding of the window can move the focus and send EN_KILLFOCUS. The
  // IDOK result carries no meaning: ShowModal tests only for -1, and Cancel may end here too.
  m_Ended = true;
  EndDialog(m_Window, IDOK);
}

// The dialog owns the box and is disabled until it is answered. Icons other than Warning are shown
// as no icon.
void SetupWindow::ShowMessageBox(const MessageBoxRequest& request) {
  UINT style = MB_OK;
  if (request.icon == MessageBoxIcon::Warning) style |= MB_ICONWARNING;
  if (request.foreground) style |= MB_SETFOREGROUND;
  MessageBoxW(m_Window, win::ToWide(request.text).c_str(), win::ToWide(request.title).c_str(),
              style);
}

}  // namespace pextor
