/*
 * Notes where the log ends, makes the calls, then reads back only the lines added since and
 * reduces their gaps to a median.
 */
#include "log_line_cost.h"

#include <algorithm>
#include <vector>

#include "error_statistics.h"

namespace pextor::bench {

double LogLineCostUs(const StandInController& controller, const CallLogReader& log, int calls) {
  const std::uintmax_t from = log.End();
  for (int i = 0; i < calls; ++i) controller.Off();
  const std::vector<LoggedCall> logged = log.Between(from, log.End());
  std::vector<double> gaps;
  // Starts at 1 because n lines give n - 1 gaps.
  for (std::size_t i = 1; i < logged.size(); ++i) {
    gaps.push_back(static_cast<double>(logged[i].microseconds - logged[i - 1].microseconds));
  }
  std::sort(gaps.begin(), gaps.end());
  return Percentile(gaps, 0.5);
}

}  // namespace pextor::bench
