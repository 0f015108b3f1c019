#pragma once
#include <cstddef>
#include <vector>

namespace pextor::bench {

// Figures of a set of timing errors, all of their absolute values, in microseconds.
struct ErrorFigures {
  std::size_t count = 0;
  double median = 0;
  double p99 = 0;
  double worst = 0;
};

ErrorFigures FiguresOfAbsolute(std::vector<double> values);

// The value below which the given fraction of the sorted values lies (nearest rank).
double Percentile(const std::vector<double>& sorted, double fraction);

}  // namespace pextor::bench
