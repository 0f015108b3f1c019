#include "setup/win32/setup_dialog_runner.h"

#include <exception>
#include <memory>

#include "setup/frm_setup.h"
#include "setup/win32/setup_window.h"
#include "setup/win32/win32_desktop_shell.h"

namespace pextor {

SetupDialogResult RunSetupDialog(HINSTANCE module, const AppIdentity& identity, DriverPorts& ports,
                                 std::string_view driverId) {
  thread_local std::unique_ptr<frmSetup> dialog;
  if (!dialog) dialog = std::make_unique<frmSetup>();
  dialog->m_DriverID = driverId;

  Win32DesktopShell shell;
  const SetupSurroundings surroundings{identity, ports, shell};
  {
    SetupWindow window(module, *dialog, surroundings);
    // Owned by the caller's active window, which stays disabled while the dialog is up.
    window.ShowModal(GetActiveWindow());
  }
  dialog->Unload();
  if (const std::exception_ptr failure = dialog->TakeFailure()) std::rethrow_exception(failure);
  return dialog->Stored() ? SetupDialogResult::Stored : SetupDialogResult::Cancelled;
}

}  // namespace pextor
