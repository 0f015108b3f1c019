// PEXTOR Focuser Setup: the first step after installing, and a check of the controller.
#include <windows.h>

#include "client/com_scope.h"
#include "launcher/win32/late_bound_session.h"
#include "launcher/win32/launcher_window.h"

int WINAPI wWinMain(HINSTANCE module, HINSTANCE, PWSTR, int) {
  const pextor::client::Apartment apartment;
  if (FAILED(apartment.Result())) return 1;
  // Released before the apartment is left.
  pextor::launcher::LateBoundSession driver;
  pextor::launcher::LauncherWindow(module, driver).Run();
  return 0;
}
