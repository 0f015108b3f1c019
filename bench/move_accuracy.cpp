#include "move_accuracy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "bench_failure.h"
#include "simulator/monotonic_clock.h"

namespace pextor::bench {
namespace {

// The three ways a planned move is run, and the log's slice of each run.
enum Run { kDriver, kSleep, kBusyWait, kRuns };
struct Slice {
  std::uintmax_t from = 0, to = 0;
};

void StartMotor(const StandInController& controller, std::int32_t ms) {
  if (ms > 0) {
    controller.Forward();
  } else {
    controller.Reverse();
  }
}

void BusyWait(std::int32_t ms) {
  const std::int64_t end = simulator::MonotonicMicroseconds() + std::int64_t{std::abs(ms)} * 1000;
  while (simulator::MonotonicMicroseconds() < end) {
  }
}

double RunError(const CallLogReader& log, std::uintmax_t from, std::uintmax_t to,
                std::int32_t requestedMs) {
  const std::vector<MotorRun> runs = MotorRuns(log.Between(from, to));
  if (runs.size() != 1) {
    throw BenchFailure("a move of " + std::to_string(requestedMs) + " ms logged " +
                       std::to_string(runs.size()) + " motor runs, expected 1");
  }
  const double asked = std::abs(static_cast<double>(requestedMs)) * 1000.0;
  return static_cast<double>(runs[0].offMicroseconds - runs[0].startMicroseconds) - asked;
}

}  // namespace

std::vector<std::int32_t> MovePlan(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> decades(0.0, 3.0);
  std::bernoulli_distribution inward(0.5);
  std::vector<std::int32_t> plan = {1, -1, 1000, -1000};
  while (static_cast<int>(plan.size()) < count) {
    const auto ms = static_cast<std::int32_t>(std::lround(std::pow(10.0, decades(random))));
    plan.push_back(inward(random) ? -ms : ms);
  }
  plan.resize(static_cast<std::size_t>(count));
  std::shuffle(plan.begin(), plan.end(), random);
  return plan;
}

std::vector<MoveSample> MeasureMoves(const LateBoundObject& focuser,
                                     const StandInController& controller, const CallLogReader& log,
                                     const std::vector<std::int32_t>& plan, BusyClient* busy) {
  const DISPID move = focuser.IdOf(L"Move");
  const auto runOnce = [&](Run run, std::int32_t ms) {
    if (run == kDriver) {
      if (busy != nullptr) busy->MoveStarts(ms);
      focuser.Call(move, client::Int32Argument(ms));
      if (busy != nullptr) busy->MoveEnded();
      return;
    }
    StartMotor(controller, ms);
    if (run == kSleep) {
      ::Sleep(static_cast<DWORD>(std::abs(ms)));
    } else {
      BusyWait(ms);
    }
    controller.Off();
  };

  std::vector<std::array<Slice, kRuns>> slices(plan.size());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    // The busy wait comes first, and the driver and the Sleep take turns right after it: on a
    // busy machine the scheduler takes a thread that has just spun off its core soon after,
    // and this way that falls on the driver and on the Sleep as often.
    const std::array<Run, kRuns> order = i % 2 == 0 ? std::array{kBusyWait, kDriver, kSleep}
                                                    : std::array{kBusyWait, kSleep, kDriver};
    for (const Run run : order) {
      slices[i][run].from = log.End();
      runOnce(run, plan[i]);
      slices[i][run].to = log.End();
    }
  }

  std::vector<MoveSample> samples;
  samples.reserve(plan.size());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const auto error = [&](Run run) {
      return RunError(log, slices[i][run].from, slices[i][run].to, plan[i]);
    };
    samples.push_back({plan[i], error(kDriver), error(kSleep), error(kBusyWait)});
  }
  return samples;
}

}  // namespace pextor::bench
