#pragma once
#include <algorithm>
#include <cstdint>

namespace pextor {

// How late the delay's waits have come back lately, in microseconds: the worst seen, which
// decays by the given factor at every new observation and is held between least and most.
// A late wake-up raises it at once, so the delay leaves more room from then on; on a quiet
// machine it sinks back to least.
class WakeLateness {
 public:
  WakeLateness(std::int64_t initialUs, std::int64_t leastUs, std::int64_t mostUs, double decay)
      : decay_(decay),
        least_(static_cast<double>(leastUs)),
        most_(static_cast<double>(std::max(leastUs, mostUs))),
        worst_(std::clamp(static_cast<double>(initialUs), least_, most_)) {}

  void Observe(std::int64_t lateUs) {
    worst_ = std::clamp(std::max(worst_ * decay_, static_cast<double>(lateUs)), least_, most_);
  }
  std::int64_t Us() const { return static_cast<std::int64_t>(worst_); }

 private:
  double decay_;
  double least_;
  double most_;
  double worst_;
};

// The length of the next message wait in whole milliseconds, at most capMs, or 0 when the
// message phase is over: a wait is begun only if it ends before serveUntil even when it comes
// back as late as latenessUs.
inline std::int64_t NextMessageWaitMs(std::int64_t untilServeEndUs, std::int64_t latenessUs,
                                      std::int64_t capMs) {
  const std::int64_t budgetMs = (untilServeEndUs - latenessUs) / 1000;
  return budgetMs <= 0 ? 0 : std::min(budgetMs, capMs);
}

}  // namespace pextor
