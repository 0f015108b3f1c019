#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/controller_entry_points.h"
#include "platform/error_record.h"

namespace pextor::test {

// A call of the fakes that can be made to fail: a controller entry point, named by the one
// table of them, or one of the other fakes' calls below, named as the interface names it. A
// name is checked when the program is compiled, so a fault cannot name a call that does not
// exist (and so never fire).
class FakeCall {
 public:
  // The fakes' own calls, and each fake's name, which stands for every call of that fake.
  static constexpr std::array<std::string_view, 14> kNames = {
      "ProfileStore",        "ProfileDeviceType", "ProfileRegister", "ProfileRead",
      "ProfileWrite",        "Controller",        "Require",         "DriverUtil",
      "WaitServingMessages", "ArmStop",           "DriverPorts",     "CreateDriverUtil",
      "CreateProfileStore",  "CreateController"};

  constexpr FakeCall(ControllerEntryPoint entry) : name_(EntryPointName(entry)) {}
  // A literal name; one that is neither an entry point nor in kNames does not compile.
  consteval FakeCall(const char* name) : name_(name) {
    if (!IsEntryPointName(name_) && !IsFakeName(name_)) throw "no such call of the fakes";
  }

  constexpr std::string_view Name() const { return name_; }

 private:
  static constexpr bool IsFakeName(std::string_view name) {
    for (const std::string_view known : kNames) {
      if (known == name) return true;
    }
    return false;
  }

  std::string_view name_;
};

// Which calls of the fakes fail, and with what error.
class Faults {
 public:
  // From now on the call raises error.
  void Fail(FakeCall call, ErrorRecord error);
  void Clear(FakeCall call);
  void ClearAll();

  // Raises what was set for call, or else what was set for every call of fake.
  void RaiseFor(FakeCall fake, FakeCall call) const;

 private:
  std::map<std::string, ErrorRecord, std::less<>> failing_;
};

inline constexpr FakeCall kProfileStoreCalls{"ProfileStore"};
inline constexpr FakeCall kControllerCalls{"Controller"};
inline constexpr FakeCall kDriverUtilCalls{"DriverUtil"};
inline constexpr FakeCall kDriverPortsCalls{"DriverPorts"};

}  // namespace pextor::test
