#pragma once
#include <windows.h>

#include "platform/windows/unique_handles.h"

namespace pextor::bench {

// The stand-in controller library next to this program, called directly for the baseline.
// It is the file the driver loads, so both share one state and one log.
class StandInController {
 public:
  StandInController();
  StandInController(const StandInController&) = delete;
  StandInController& operator=(const StandInController&) = delete;

  void Forward() const { forward_(); }
  void Reverse() const { reverse_(); }
  void Off() const { off_(); }

 private:
  using Command = int(WINAPI*)();
  Command Find(const char* name) const;

  win::UniqueModule library_;
  Command forward_ = nullptr;
  Command reverse_ = nullptr;
  Command off_ = nullptr;
};

}  // namespace pextor::bench
