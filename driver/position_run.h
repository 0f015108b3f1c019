#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "driver/position_store.h"

namespace pextor::position {

// What a run of the motor of an absolute Move knows of the position: where it began, which
// way it runs, the travel; so that any object of the process reads the position during the
// run, and the run's end leaves the estimate in the store, whoever ends it and on whichever
// thread.
class PositionRun {
 public:
  PositionRun(std::shared_ptr<PositionStore> store, std::int32_t start, bool outward,
              std::int32_t travel) noexcept
      : store_(std::move(store)), start_(start), outward_(outward), travel_(travel) {}

  // The position after a run of ran: start ± ran to the ms, clamped.
  std::int32_t After(std::chrono::microseconds ran) const noexcept;
  // The run is over (motor off), having run ran: its estimate is stored. Never throws: a
  // store that fails keeps the move under way there, so the next connect calls the estimate
  // uncertain rather than sure.
  void Ended(std::chrono::microseconds ran) noexcept;

 private:
  std::shared_ptr<PositionStore> store_;
  const std::int32_t start_;
  const bool outward_;
  const std::int32_t travel_;
};

}  // namespace pextor::position
