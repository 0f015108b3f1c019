#include <windows.h>
#include <objbase.h>

#include "client/com_scope.h"
#include "tests/support/test_report.h"

// The cases run in a single-threaded apartment, as the component's objects do.
int main() {
  const pextor::client::Apartment apartment;
  pextor::test::RunCases();
  return pextor::test::Summary("windows_ports_tests");
}
