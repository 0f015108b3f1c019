#pragma once
#include <windows.h>

#include <chrono>
#include <string_view>

#include "platform/diagnostic_log.h"
#include "platform/error_record.h"
#include "platform/windows/registry_profile_store.h"

namespace pextor::component {

// The interface calls' side of the diagnostic log: whether it is on is decided at each call
// from the "DiagnosticLog" option, and each call while on gets one line.
class InterfaceCallLog {
 public:
  // Writes to the process's log. Throws std::bad_alloc.
  InterfaceCallLog();

  // Reads the option without waiting for the profile's mutex (1 = on; absent, any other
  // value or a failed read = off), throws the log's switch for the calls that follow, and
  // answers it.
  bool Decide() noexcept;

  // One call's line: member, arguments, then the result's text when hr succeeded, else the
  // error (failure's number and description, or hr alone).
  void Write(std::string_view member, std::string_view arguments, HRESULT hr,
             const ErrorRecord* failure, std::string_view result,
             std::chrono::nanoseconds took) noexcept;

 private:
  RegistryProfileStore options_{RegistryProfileStore::ReadLocking::None};
  DiagnosticLog& log_;
};

}  // namespace pextor::component
