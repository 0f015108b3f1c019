#pragma once
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/windows/unique_handles.h"

namespace demo {

// What the stand-in controller library says about its virtual motor. It is loaded by full
// path from the component's folder, so it is the very module the driver loaded, with the
// same state.
class SimulatedController {
 public:
  explicit SimulatedController(const std::filesystem::path& componentFolder);
  SimulatedController(const SimulatedController&) = delete;
  SimulatedController& operator=(const SimulatedController&) = delete;

  // "motor forward, LED green, position 250 ms"
  std::string Describe() const;

 private:
  using StatusFunction = int(WINAPI*)();
  StatusFunction Find(const char* name) const;

  pextor::win::UniqueModule library_;
  StatusFunction position_;
  StatusFunction focuserStatus_;
  StatusFunction ledStatus_;
};

}  // namespace demo
