#include "driver/position_run.h"

#include "driver/position_estimate.h"

namespace pextor::position {

std::int32_t PositionRun::After(std::chrono::microseconds ran) const noexcept {
  return position::After(start_, outward_, ran, travel_);
}

void PositionRun::Ended(std::chrono::microseconds ran) noexcept {
  try {
    store_->MoveEnded(After(ran));
  } catch (...) {
    // Nobody to tell on the stop's thread; the marker left in the store tells the next connect.
  }
}

}  // namespace pextor::position
