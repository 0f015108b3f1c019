/*
 * Loads the controller library, looks up three status functions and words their answers as one
 * line. A missing library or function throws in the constructor, so Describe can call the pointers
 * without a null check; library_ keeps them valid.
 */
#include "simulated_controller.h"

#include <stdexcept>

#include "platform/windows/win32_error.h"

namespace demo {

SimulatedController::SimulatedController(const std::filesystem::path& componentFolder)
    : library_(::LoadLibraryW((componentFolder / L"PellanvordPEXTOR_DLL.dll").c_str())) {
  if (!library_) {
    throw pextor::win::LastWin32Error(
        "cannot load PellanvordPEXTOR_DLL.dll from the component's folder");
  }
  position_ = Find("PEXTOR_Status");
  focuserStatus_ = Find("PEXTOR_FocuserStatus");
  ledStatus_ = Find("PEXTOR_LEDStatus");
}

SimulatedController::StatusFunction SimulatedController::Find(const char* name) const {
  const FARPROC function = ::GetProcAddress(library_.get(), name);
  if (!function) throw std::runtime_error(std::string("the stand-in has no ") + name);
  return reinterpret_cast<StatusFunction>(reinterpret_cast<void*>(function));
}

std::string SimulatedController::Describe() const {
  static const char* const motors[] = {"off", "forward", "reverse", "?"};
  static const char* const leds[] = {"off", "red", "green"};
  const int led = ledStatus_();
  // The mask keeps the index within the four names: 1 gives forward, 5 gives forward too, -1 gives
  // the question mark. An LED value outside 0 to 2 is also shown as a question mark.
  return std::string("motor ") + motors[focuserStatus_() & 3] + ", LED " +
         (led >= 0 && led <= 2 ? leds[led] : "?") + ", position " + std::to_string(position_()) +
         " ms";
}

}  // namespace demo
