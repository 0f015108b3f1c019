// Measures how late the motor's stop runs: arms N stops of 1..1000 ms (log-uniform, fixed
// seed) and prints the lateness (run - deadline) in microseconds, median, 99th percentile,
// worst and earliest, and the five latest stops; with the arming thread waiting for each stop
// while serving its messages ("serving"), or blocked in a sleep past the deadline ("blocked").
//   wine-run.sh PREFIX WINE stop_stats.exe [N=300] [serving|blocked|both=both] [spin margin us]
//                                          [best|condition|timer=best] [longest spin us]
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "platform/windows/motor_stop_thread.h"
#include "simulator/monotonic_clock.h"
#include "waited_stop.h"

namespace {

double NowUs() { return static_cast<double>(pextor::simulator::MonotonicMicroseconds()); }

double Percentile(const std::vector<double>& sorted, double p) {
  const auto index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[index];
}

struct Sample {
  double latenessUs;
  std::int32_t askedMs;
};

void Measure(const char* label, bool blocked, int count, pextor::MotorStopThread::Options options) {
  pextor::MotorStopThread util({}, options);
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> exponent(0.0, 3.0);
  std::vector<double> lateness;
  std::vector<Sample> samples;
  double asked = 0;
  for (int i = 0; i < count; ++i) {
    const auto ms = static_cast<std::int32_t>(std::lround(std::pow(10.0, exponent(random))));
    double ranAt = 0;
    const double start = NowUs();
    const auto stop = pextor::test::ArmWaited(util, ms, [&ranAt] { ranAt = NowUs(); });
    if (blocked) ::Sleep(static_cast<DWORD>(ms + 5));
    stop.WaitServingMessages();
    lateness.push_back(ranAt - start - ms * 1000.0);
    samples.push_back({lateness.back(), ms});
    asked += ms;
  }
  std::sort(lateness.begin(), lateness.end());
  std::printf(
      "%-8s %2d-bit %s, spin %lld..%lld us, n=%d (%.0f s asked): lateness us  median %7.1f  p99 "
      "%7.1f"
      "  worst %7.1f  earliest %7.1f\n",
      label, static_cast<int>(sizeof(void*) * 8),
      pextor::MotorStopThread::SleepsOnTimer() ? "timer" : "condition variable",
      static_cast<long long>(options.spinMargin.count()),
      static_cast<long long>(options.longestSpin.count()), count, asked / 1000,
      Percentile(lateness, 0.5), Percentile(lateness, 0.99), lateness.back(), lateness.front());
  std::sort(samples.begin(), samples.end(),
            [](const Sample& a, const Sample& b) { return a.latenessUs > b.latenessUs; });
  std::printf("         latest five (asked ms: lateness us):");
  for (std::size_t i = 0; i < 5 && i < samples.size(); ++i) {
    std::printf(" %d: %.0f", samples[i].askedMs, samples[i].latenessUs);
  }
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 300;
  const char* mode = argc > 2 ? argv[2] : "both";
  pextor::MotorStopThread::Options options;
  if (argc > 3) options.spinMargin = std::chrono::microseconds(std::atoi(argv[3]));
  if (argc > 4 && std::strcmp(argv[4], "condition") == 0) {
    options.sleep = pextor::MotorStopThread::Sleep::ConditionVariable;
  } else if (argc > 4 && std::strcmp(argv[4], "timer") == 0) {
    options.sleep = pextor::MotorStopThread::Sleep::HighResolutionTimer;
  }
  if (argc > 5) options.longestSpin = std::chrono::microseconds(std::atoi(argv[5]));
  if (count < 1 || options.spinMargin.count() < 0) return 2;
  if (std::strcmp(mode, "blocked") != 0) Measure("serving", false, count, options);
  if (std::strcmp(mode, "serving") != 0) Measure("blocked", true, count, options);
  return 0;
}
