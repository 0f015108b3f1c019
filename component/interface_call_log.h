#pragma once
#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/diagnostic_log.h"
#include "platform/error_record.h"
#include "platform/windows/option_reader.h"

namespace pextor::component {

// The interface calls' side of the diagnostic log: whether it is on is decided at each call
// from the "DiagnosticLog" option, and each call while on gets one line.
class InterfaceCallLog {
 public:
  // Writes to the process's log, and decides at once (so that with the log on its thread
  // starts with the object). Throws std::bad_alloc.
  InterfaceCallLog();

  // Reads the option, cheaply and without waiting for the profile's mutex (its text through
  // the settings' conversion: 1 = on; absent, any other value or a failed read = off), at
  // most once a second, throws the log's switch for the calls that follow, and answers it.
  bool Decide() noexcept;

  // One call's line: member, arguments, then the result's text when hr succeeded, else the
  // error (failure's number and description, or hr alone).
  void Write(std::string_view member, std::string_view arguments, HRESULT hr,
             const ErrorRecord* failure, std::string_view result,
             std::chrono::nanoseconds took) noexcept;

 private:
  static constexpr ULONGLONG kRereadMs = 1000;

  win::OptionReader option_;
  bool decided_ = false;
  ULONGLONG decidedAt_ = 0;
  bool on_ = false;
  std::string decimalSeparator_;  // the user's, as the object found it
  std::shared_ptr<DiagnosticLog> log_;
};

}  // namespace pextor::component
