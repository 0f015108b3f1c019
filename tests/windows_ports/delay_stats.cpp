// Measures how late PreciseDelay returns: runs N delays of 1..1000 ms (log-uniform, fixed
// seed) and prints the error (elapsed - asked) in microseconds: median, 99th percentile,
// worst and earliest, with and without the 1 ms timer period, and the five worst delays.
//   wine-run.sh PREFIX WINE delay_stats.exe [N=300] [fine|coarse|both=both] [spin margin us=2000]
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "platform/windows/precise_delay.h"
#include "simulator/monotonic_clock.h"

namespace {

double NowUs() { return static_cast<double>(pextor::simulator::MonotonicMicroseconds()); }

// Expects ascending, non-empty values and p from 0 to 1, and rounds to the nearest index. With 300
// values, p = 0.99 gives 0.99 * 299 + 0.5 = 296.51, so index 296.
double Percentile(const std::vector<double>& sorted, double p) {
  const auto index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[index];
}

struct Sample {
  double errorUs;
  std::int32_t askedMs;
};

// The generator is seeded afresh on each call, so the fine and coarse runs ask for the same
// sequence of delays and can be compared.
void Measure(const char* label, bool fineTimerPeriod, int count, int spinMarginUs) {
  pextor::PreciseDelay delay(pextor::PreciseDelay::Options{
      .fineTimerPeriod = fineTimerPeriod, .spinMargin = std::chrono::microseconds(spinMarginUs)});
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> exponent(0.0, 3.0);
  std::vector<double> errors;
  std::vector<Sample> samples;
  double asked = 0;
  for (int i = 0; i < count; ++i) {
    // An exponent of 1.5 gives 31.6, rounded to 32 ms. Each factor of ten, such as 1 to 10 or 100
    // to 1000, gets about the same share of the delays.
    const auto ms = static_cast<std::int32_t>(std::lround(std::pow(10.0, exponent(random))));
    const double start = NowUs();
    delay.UtilDelay(ms);
    // Positive means late and negative means early: 32 ms asked and 32150 us elapsed gives 150.
    errors.push_back(NowUs() - start - ms * 1000.0);
    samples.push_back({errors.back(), ms});
    asked += ms;
  }
  std::sort(errors.begin(), errors.end());
  std::printf(
      "%-7s %2d-bit spin %d us, n=%d (%.0f s asked): error us  median %7.1f  p99 %7.1f"
      "  worst %7.1f  earliest %7.1f\n",
      label, static_cast<int>(sizeof(void*) * 8), spinMarginUs, count, asked / 1000,
      Percentile(errors, 0.5), Percentile(errors, 0.99), errors.back(), errors.front());
  // Sorting the errors alone loses which delay each belongs to, so the pairs are sorted
  // separately, latest first.
  std::sort(samples.begin(), samples.end(),
            [](const Sample& a, const Sample& b) { return a.errorUs > b.errorUs; });
  std::printf("        worst five (asked ms: error us):");
  for (std::size_t i = 0; i < 5 && i < samples.size(); ++i) {
    std::printf(" %d: %.0f", samples[i].askedMs, samples[i].errorUs);
  }
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 300;
  const char* mode = argc > 2 ? argv[2] : "both";
  const int spinMarginUs = argc > 3 ? std::atoi(argv[3]) : 2000;
  // Text that is not a number becomes 0 in atoi, so such a count is refused here. This also
  // ensures that Percentile gets at least one value.
  if (count < 1 || spinMarginUs < 0) return 2;
  // Each run is skipped only when the other mode is named, so any other word runs both.
  if (std::strcmp(mode, "coarse") != 0) Measure("fine", true, count, spinMarginUs);
  if (std::strcmp(mode, "fine") != 0) Measure("coarse", false, count, spinMarginUs);
  return 0;
}
