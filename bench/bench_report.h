#pragma once
#include <filesystem>
#include <vector>

#include "call_cost.h"
#include "move_accuracy.h"

namespace pextor::bench {

struct BenchResults {
  std::vector<MoveSample> moves;
  // The moves ran with a busy client (its figures below); the Halts and calls were not
  // measured then.
  bool busyClient = false;
  int clientRuns = 0;
  int clientRelented = 0;
  std::vector<double> haltLatenciesUs;
  std::vector<double> asynchronousHaltOwnThreadUs;
  std::vector<double> asynchronousHaltOtherApartmentUs;
  CallCosts callCosts;
  double logLineCostUs = 0;
};

// Prints the figures as a table and writes them to <folder>/summary.tsv ("label<TAB>value"
// a line, for combining runs) and the single moves to <folder>/moves.dat (for the plot).
void Report(const BenchResults& results, const std::filesystem::path& folder);

}  // namespace pextor::bench
