#pragma once
#include <chrono>
#include <cstdint>

// The arithmetic of the absolute position estimate: a position is milliseconds of motor run
// from fully in (0) to fully out ("Travel"). Pure functions.
namespace pextor::position {

// "Travel", the run from fully in to fully out, in ms: at least a tenth of a second, at most
// an hour (a 32-bit value).
inline constexpr std::int32_t kTravelLeast = 100;
inline constexpr std::int32_t kTravelMost = 3600000;

// target clamped into 0..travel: the focuser stops at its limits.
std::int32_t Clamped(std::int64_t target, std::int32_t travel) noexcept;

// A Move(target) from start: where it ends (target clamped) and the signed run in ms that
// takes it there (positive outward; 0 is a move to where it is).
struct Leg {
  std::int32_t target;
  std::int32_t steps;
};
Leg LegTo(std::int32_t start, std::int32_t target, std::int32_t travel) noexcept;

// The run in whole ms, to the nearest (half a ms up): the position moves by whole steps.
std::int64_t RoundedMs(std::chrono::microseconds ran) noexcept;

// Where a run of ran from start in that direction left the focuser: start ± the rounded
// run, clamped. A run that ended at its deadline lands exactly on its leg's target.
std::int32_t After(std::int32_t start, bool outward, std::chrono::microseconds ran,
                   std::int32_t travel) noexcept;

}  // namespace pextor::position
