#include <windows.h>
#include <objbase.h>

#include "check.h"

// The cases run in a single-threaded apartment, as the component's objects do.
int main() {
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const int failed = check::RunAll();
  ::CoUninitialize();
  return failed;
}
