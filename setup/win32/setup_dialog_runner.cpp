#include "setup/win32/setup_dialog_runner.h"

#include <exception>

#include "setup/frm_setup.h"
#include "setup/win32/setup_window.h"
#include "setup/win32/win32_desktop_shell.h"

namespace pextor {

SetupDialogResult RunSetupDialog(HINSTANCE module, const AppIdentity& identity,
                                 ProfileStoreFactory& profiles, std::string_view driverId) {
  // The dialog instance of this showing, owned by the call: nothing of it outlives the call
  // (no code of the component runs at thread exit, after COM may have unloaded it), and a
  // dialog shown inside this one's message loop would have an instance of its own.
  frmSetup dialog;
  dialog.m_DriverID = driverId;

  Win32DesktopShell shell;
  const SetupSurroundings surroundings{identity, profiles, shell};
  {
    SetupWindow window(module, dialog, surroundings);
    // Owned by the caller's active window, which stays disabled while the dialog is up.
    window.ShowModal(GetActiveWindow());
  }
  dialog.Unload();
  if (const std::exception_ptr failure = dialog.TakeFailure()) std::rethrow_exception(failure);
  return dialog.Stored() ? SetupDialogResult::Stored : SetupDialogResult::Cancelled;
}

}  // namespace pextor
