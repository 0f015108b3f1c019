#include "move_accuracy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "simulator/monotonic_clock.h"
#include "bench_failure.h"

namespace pextor::bench {
namespace {

struct Marks {
  std::uintmax_t beforeMove, afterMove, afterSleep, afterBusyWait;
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

double RunError(const CallLogFile& log, std::uintmax_t from, std::uintmax_t to,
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
                                     const StandInController& controller, const CallLogFile& log,
                                     const std::vector<std::int32_t>& plan) {
  const DISPID move = focuser.IdOf(L"Move");
  std::vector<Marks> marks;
  marks.reserve(plan.size());
  for (const std::int32_t ms : plan) {
    Marks mark{};
    mark.beforeMove = log.End();
    focuser.Call(move, client::Int32Argument(ms));
    mark.afterMove = log.End();
    StartMotor(controller, ms);
    ::Sleep(static_cast<DWORD>(std::abs(ms)));
    controller.Off();
    mark.afterSleep = log.End();
    StartMotor(controller, ms);
    BusyWait(ms);
    controller.Off();
    mark.afterBusyWait = log.End();
    marks.push_back(mark);
  }

  std::vector<MoveSample> samples;
  samples.reserve(plan.size());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    samples.push_back({plan[i], RunError(log, marks[i].beforeMove, marks[i].afterMove, plan[i]),
                       RunError(log, marks[i].afterMove, marks[i].afterSleep, plan[i]),
                       RunError(log, marks[i].afterSleep, marks[i].afterBusyWait, plan[i])});
  }
  return samples;
}

}  // namespace pextor::bench
