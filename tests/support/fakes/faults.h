#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error_record.h"

namespace pextor::test {

// Which calls of the fakes fail, and with what error. A call is named as the interface
// names it ("ProfileRead", "PEXTOR_LEDRed", "CreateController", "ArmStop"); a fake's own
// name (kProfileStoreCalls, ...) stands for every call of that fake.
class Faults {
 public:
  // From now on the call named call raises error.
  void Fail(std::string_view call, ErrorRecord error);
  void Clear(std::string_view call);
  void ClearAll();

  // Raises what was set for call, or else what was set for every call of fake.
  void RaiseFor(std::string_view fake, std::string_view call) const;

 private:
  std::map<std::string, ErrorRecord, std::less<>> failing_;
};

inline constexpr std::string_view kProfileStoreCalls = "ProfileStore";
inline constexpr std::string_view kControllerCalls = "Controller";
inline constexpr std::string_view kDriverUtilCalls = "DriverUtil";
inline constexpr std::string_view kDriverPortsCalls = "DriverPorts";

}  // namespace pextor::test
