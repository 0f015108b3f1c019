/*
 * Ties the window's position controls to the stored settings. Handle turns a click, or the travel
 * field losing focus, into a call on settings_, and Show then reads the settings back, so the
 * controls display what is stored even when an entry was not taken. Before a position is set, the
 * process recorded as having a move under way is checked for being another one that still runs.
 * Results reach the user through say_.
 */
#include "launcher/win32/position_part.h"

#include <string>

#include "launcher/win32/launcher_control_ids.h"
#include "platform/windows/registry_profile_store.h"
#include "platform/windows/unique_handles.h"
#include "platform/windows/wide_text.h"
#include "product_identity.h"

namespace pextor::launcher {

namespace {

std::shared_ptr<ProfileStore> FocuserProfile() {
  auto store = std::make_shared<RegistryProfileStore>();
  store->ProfileDeviceType(ProductIdentity::DeviceType);
  return store;
}

std::string TextOf(HWND window, int control) {
  // The reported length leaves out the terminating null, hence the extra character; the copy's
  // return value leaves it out too, so the resize trims it. "125" gives a buffer of 4 and a text
  // of 3.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(GetDlgItem(window, control))) + 1,
                    L'\0');
  text.resize(static_cast<std::size_t>(
      GetDlgItemTextW(window, control, text.data(), static_cast<int>(text.size()))));
  return win::ToUtf8(text);
}

constexpr int kControls[] = {IDC_POSITION_ABSOLUTE, IDC_POSITION_TRAVEL, IDC_POSITION_VALUE,
                             IDC_POSITION_SET, IDC_POSITION_SET_ZERO};

}  // namespace

PositionPart::PositionPart(Say say) : say_(std::move(say)), settings_(FocuserProfile()) {}

void PositionPart::Show(HWND window) {
  const PositionView view = settings_.Read(say_);
  CheckDlgButton(window, IDC_POSITION_ABSOLUTE, view.absolute ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemTextW(window, IDC_POSITION_TRAVEL,
                  view.travel ? std::to_wstring(*view.travel).c_str() : L"");
  SetDlgItemTextW(window, IDC_POSITION_ESTIMATE, win::ToWide(EstimateText(view)).c_str());
  SetDlgItemTextW(window, IDC_POSITION_CERTAINTY,
                  view.travel ? win::ToWide(CertaintyText(view.certainty)).c_str() : L"");
}

void PositionPart::Enable(HWND window, bool enabled) {
  for (const int control : kControls) EnableWindow(GetDlgItem(window, control), enabled);
}

bool PositionPart::Handle(HWND window, WORD control, WORD notification) {
  switch (control) {
    case IDC_POSITION_ABSOLUTE:
      if (notification == BN_CLICKED) {
        settings_.StoreAbsolute(IsDlgButtonChecked(window, IDC_POSITION_ABSOLUTE) == BST_CHECKED,
                                say_);
        Show(window);
      }
      return true;
    case IDC_POSITION_TRAVEL:
      if (notification == EN_KILLFOCUS) {
        const std::string typed = TextOf(window, IDC_POSITION_TRAVEL);
        // Read with a silent callback, since this read only serves the comparison and Show reads
        // again with say_.
        const PositionView view = settings_.Read([](const std::string&) {});
        // Leaving the field unchanged stores nothing. With 500 stored, "500" is skipped, while
        // "0500" or an emptied field goes to StoreTravel; an empty field with no stored travel is
        // left alone.
        if (!view.travel || typed != std::to_string(*view.travel)) {
          if (!typed.empty() || view.travel) settings_.StoreTravel(typed, say_);
        }
        Show(window);
      }
      return true;
    case IDC_POSITION_SET:
      if (notification == BN_CLICKED) Set(window, TextOf(window, IDC_POSITION_VALUE));
      return true;
    case IDC_POSITION_SET_ZERO:
      if (notification == BN_CLICKED) Set(window, "0");
      return true;
    // Typing here stores nothing; the value is read when IDC_POSITION_SET is clicked.
    case IDC_POSITION_VALUE:
    case IDC_POSITION_ESTIMATE:
    case IDC_POSITION_CERTAINTY:
      return true;
  }
  return false;
}

void PositionPart::Set(HWND window, const std::string& typed) {
  settings_.SetPosition(typed, AnotherProgramMoves(), say_);
  Show(window);
}

bool PositionPart::AnotherProgramMoves() {
  const DWORD id = settings_.MoveUnderWay();
  if (id == 0 || id == GetCurrentProcessId()) return false;
  const win::UniqueKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, id));
  // A process that cannot be opened for lack of rights still lives.
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  // A process handle is signalled once its process ends, so a zero wait that times out means it
  // still runs.
  return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

}  // namespace pextor::launcher
