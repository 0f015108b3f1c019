/*
 * Reduces timing errors to a few figures by sorting their absolute values and picking ranks,
 * without interpolating between neighbours.
 */
#include "error_statistics.h"

#include <algorithm>
#include <cmath>

namespace pextor::bench {

double Percentile(const std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return 0;
  // For the median, 5 values give rank 3 (2.5 rounded up) and 4 values give rank 2, the lower
  // middle one. The clamp keeps a fraction of 0 at the smallest value.
  const auto rank =
      static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

ErrorFigures FiguresOfAbsolute(std::vector<double> values) {
  for (double& value : values) value = std::fabs(value);
  std::sort(values.begin(), values.end());
  ErrorFigures figures;
  figures.count = values.size();
  if (values.empty()) return figures;
  figures.median = Percentile(values, 0.5);
  figures.p99 = Percentile(values, 0.99);
  figures.worst = values.back();
  return figures;
}

}  // namespace pextor::bench
