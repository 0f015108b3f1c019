#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace pextor {

// The controller library's entry points, each named here once: the Controller port names
// the ones the driver calls by this enum, the binding (Module1) looks each up by its name
// below, and the test fakes log and fail calls by the same names.
enum class ControllerEntryPoint : std::size_t {
  // Called by the driver: one Controller member each.
  Open,
  Reset,
  Close,
  FocuserSpeed,
  PWMFreq,
  FocuserForward,
  FocuserReverse,
  FocuserOff,
  LEDRed,
  LEDGreen,
  LEDOff,
  // Bound by Module1 with the others; the driver does not call them.
  LEDOn,
  SetAll,
  FocuserStatus,
  LEDStatus,
  PWMStatus,
  Status,
};

struct ControllerEntryPointName {
  ControllerEntryPoint entry;
  std::string_view name;
};

// One row an entry point, in the order of the enum (checked below).
inline constexpr std::array kControllerEntryPoints = {
    ControllerEntryPointName{ControllerEntryPoint::Open, "PEXTOR_Open"},
    ControllerEntryPointName{ControllerEntryPoint::Reset, "PEXTOR_Reset"},
    ControllerEntryPointName{ControllerEntryPoint::Close, "PEXTOR_Close"},
    ControllerEntryPointName{ControllerEntryPoint::FocuserSpeed, "PEXTOR_FocuserSpeed"},
    ControllerEntryPointName{ControllerEntryPoint::PWMFreq, "PEXTOR_PWMFreq"},
    ControllerEntryPointName{ControllerEntryPoint::FocuserForward, "PEXTOR_FocuserForward"},
    ControllerEntryPointName{ControllerEntryPoint::FocuserReverse, "PEXTOR_FocuserReverse"},
    ControllerEntryPointName{ControllerEntryPoint::FocuserOff, "PEXTOR_FocuserOff"},
    ControllerEntryPointName{ControllerEntryPoint::LEDRed, "PEXTOR_LEDRed"},
    ControllerEntryPointName{ControllerEntryPoint::LEDGreen, "PEXTOR_LEDGreen"},
    ControllerEntryPointName{ControllerEntryPoint::LEDOff, "PEXTOR_LEDOff"},
    ControllerEntryPointName{ControllerEntryPoint::LEDOn, "PEXTOR_LEDOn"},
    ControllerEntryPointName{ControllerEntryPoint::SetAll, "PEXTOR_SetAll"},
    ControllerEntryPointName{ControllerEntryPoint::FocuserStatus, "PEXTOR_FocuserStatus"},
    ControllerEntryPointName{ControllerEntryPoint::LEDStatus, "PEXTOR_LEDStatus"},
    ControllerEntryPointName{ControllerEntryPoint::PWMStatus, "PEXTOR_PWMStatus"},
    ControllerEntryPointName{ControllerEntryPoint::Status, "PEXTOR_Status"},
};

inline constexpr std::size_t kControllerEntryPointCount = kControllerEntryPoints.size();

constexpr std::size_t IndexOf(ControllerEntryPoint entry) {
  return static_cast<std::size_t>(entry);
}

// The exported name of an entry point ("PEXTOR_LEDRed").
constexpr std::string_view EntryPointName(ControllerEntryPoint entry) {
  return kControllerEntryPoints[IndexOf(entry)].name;
}

// Whether name is the exported name of one of the entry points.
constexpr bool IsEntryPointName(std::string_view name) {
  for (const ControllerEntryPointName& row : kControllerEntryPoints) {
    if (row.name == name) return true;
  }
  return false;
}

namespace controller_entry_points_detail {
constexpr bool RowsInEnumOrder() {
  for (std::size_t i = 0; i < kControllerEntryPoints.size(); ++i) {
    if (IndexOf(kControllerEntryPoints[i].entry) != i) return false;
  }
  return IndexOf(ControllerEntryPoint::Status) + 1 == kControllerEntryPoints.size();
}
}  // namespace controller_entry_points_detail
static_assert(controller_entry_points_detail::RowsInEnumOrder(),
              "kControllerEntryPoints has one row an entry point, in the order of the enum");

}  // namespace pextor
