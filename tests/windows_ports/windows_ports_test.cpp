#include "platform/windows/windows_ports.h"

#include <windows.h>

#include <cstdint>
#include <filesystem>

#include "platform/error_record.h"
#include "scratch_driver.h"
#include "platform/windows/unique_handles.h"
#include "simulator/monotonic_clock.h"
#include "tests/support/test_report.h"
#include "waited_stop.h"

using pextor::ErrorRecord;
using pextor::WindowsPorts;

namespace pextor::test {

namespace {

// The folder of the stand-in controller library this build made (a Z:\ path under Wine).
std::filesystem::path SimulatorFolder() { return PEXTOR_TEST_SIMULATOR_FOLDER; }

// A folder that holds no controller library.
std::filesystem::path EmptyFolder() {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  std::filesystem::path folder = std::filesystem::path(temp) / L"pextor-ports-empty";
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

PEXTOR_TEST_CASE(ports_load_the_controller_library_from_the_component_folder) {
  WindowsPorts ports(SimulatorFolder());
  const auto controller = ports.CreateController();
  ok_that((controller->PEXTOR_Open() & 0xFFFF) != 0);
  controller->PEXTOR_Close();
  // The full path is asked for, so a library of the same name loaded from elsewhere does not
  // count.
  const std::filesystem::path loaded = SimulatorFolder() / L"PellanvordPEXTOR_DLL.dll";
  ok_that(::GetModuleHandleW(loaded.c_str()) != nullptr);
}

PEXTOR_TEST_CASE(ports_without_a_controller_library_fail_the_call) {
  WindowsPorts ports(EmptyFolder());
  const auto controller = ports.CreateController();  // nothing is loaded yet
  try {
    controller->PEXTOR_Open();
    // A negated string literal is false, so this check fails whenever the call returns normally.
    ok_that(!"PEXTOR_Open without a library did not fail");
  } catch (const ErrorRecord& e) {
    ok_that(!e.Description().empty());
  }
}

PEXTOR_TEST_CASE(ports_hand_out_the_registry_store_and_the_motor_stop) {
  const ScratchDriver driver("Ports");
  WindowsPorts ports(EmptyFolder());
  const auto store = ports.CreateProfileStore();
  store->ProfileDeviceType("Focuser");
  store->ProfileRegister(driver.Id(), "Ports");
  store->ProfileWrite(driver.Id(), "Speed", "42", "");
  win::UniqueKey key;
  // Opening the key directly shows that the store wrote to the machine's registry; the flag
  // selects the 32-bit view whatever the test's own bitness.
  ok_eq(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, driver.KeyPath().c_str(), 0, KEY_READ | KEY_WOW64_32KEY,
                        key.put()),
        ERROR_SUCCESS);
  ok_eq(store->ProfileRead(driver.Id(), "Speed", ""), std::string("42"));

  const auto util = ports.CreateDriverUtil();
  // Taken before the stop is armed, so the span covers the whole delay: 30 ms is 30'000
  // microseconds.
  const std::int64_t start = simulator::MonotonicMicroseconds();
  std::int64_t stoppedAt = 0;
  ArmWaited(*util, 30, [&] {
    stoppedAt = simulator::MonotonicMicroseconds();
  }).WaitServingMessages();
  ok_that(stoppedAt - start >= 30'000);
}

}  // namespace pextor::test
