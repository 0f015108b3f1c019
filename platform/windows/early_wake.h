#pragma once
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

namespace pextor {

// How long before a deadline the motor's stop thread ends its sleep to spin on the clock for
// the rest: as short as the thread's wakes allow, longer only while recent wakes came late.
// A sleep ends late by the system's wake-up latency (an idle core's, the timer's tick, a
// scheduler's slice); the spin absorbs any lateness shorter than the margin. The thread's
// own, called on it alone.
class EarlyWake {
 public:
  // The margin stays within least and most, whatever the wakes were.
  EarlyWake(std::chrono::microseconds least, std::chrono::microseconds most) noexcept
      : least_(least.count()), most_(std::max(least.count(), most.count())) {}

  // Wide enough for all but the few latest of the remembered wakes: a wake late now and then
  // (a core that was busy at that moment) does not widen the spin for the next moves, wakes
  // late again and again (a coarse timer) do.
  std::chrono::microseconds Margin() const noexcept {
    std::array<std::int64_t, kRemembered> sorted = late_;
    const auto at = sorted.begin() + kIgnoredLatest;
    std::nth_element(sorted.begin(), at, sorted.end(), std::greater<>());
    return std::chrono::microseconds(std::clamp(*at * 3 / 2 + kGuardUs, least_, most_));
  }

  // A sleep that ended by its time, late by late (negative: early); the oldest is forgotten.
  void Woke(std::chrono::microseconds late) noexcept {
    late_[next_] = std::max<std::int64_t>(late.count(), 0);
    next_ = (next_ + 1) % kRemembered;
  }

 private:
  // Wakes remembered: for a few dozen moves a late one keeps the margin up.
  static constexpr std::size_t kRemembered = 32;
  // The latest wakes left out: one in eight.
  static constexpr std::size_t kIgnoredLatest = kRemembered / 8;
  // Beyond the lateness allowed for: the clock's reading and the spin's start.
  static constexpr std::int64_t kGuardUs = 250;

  std::int64_t least_;
  std::int64_t most_;
  std::array<std::int64_t, kRemembered> late_{};
  std::size_t next_ = 0;
};

}  // namespace pextor
