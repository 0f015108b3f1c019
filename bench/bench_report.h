#pragma once
#include <filesystem>
#include <vector>

#include "call_cost.h"
#include "move_accuracy.h"

namespace pextor::bench {

struct BenchResults {
  std::vector<MoveSample> moves;
  std::vector<double> haltLatenciesUs;
  CallCosts callCosts;
  double logLineCostUs = 0;
};

// Prints the figures as a table and writes them to <folder>/summary.tsv ("label<TAB>value"
// a line, for combining runs) and the single moves to <folder>/moves.dat (for the plot).
void Report(const BenchResults& results, const std::filesystem::path& folder);

}  // namespace pextor::bench
