/*
 * Plans a move's signed run and estimates where a run ended, within the travel.
 */
#include "driver/position_estimate.h"

#include <algorithm>

namespace pextor::position {

std::int32_t Clamped(std::int64_t target, std::int32_t travel) noexcept {
  // A negative travel counts as 0, since std::clamp needs its low bound not above its high.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, std::max(travel, 0)));
}

Leg LegTo(std::int32_t start, std::int32_t target, std::int32_t travel) noexcept {
  const std::int32_t end = Clamped(target, travel);
  // Both within 0..travel, so the difference fits in 32 bits.
  return Leg{end, end - Clamped(start, travel)};
}

std::int64_t RoundedMs(std::chrono::microseconds ran) noexcept {
  const std::int64_t us = std::max<std::int64_t>(ran.count(), 0);
  // 1499 us gives 1, 1500 us gives 2.
  return (us + 500) / 1000;
}

std::int32_t After(std::int32_t start, bool outward, std::chrono::microseconds ran,
                   std::int32_t travel) noexcept {
  const std::int64_t ms = RoundedMs(ran);
  // Summed in 64 bits, so a long run cannot overflow before the clamp.
  return Clamped(std::int64_t{start} + (outward ? ms : -ms), travel);
}

}  // namespace pextor::position
