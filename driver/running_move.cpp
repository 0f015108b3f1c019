#include "driver/running_move.h"

namespace pextor {
void RunningMove::End() noexcept {
  // The gate first: a client that sees IsMoving False may start its next Move at once.
  pass_.Leave();
  moving_.store(false, std::memory_order_release);
}

void RunningMove::Finish(bool switchOff) {
  try {
    if (switchOff) controller_->PEXTOR_FocuserOff();
    if (ledSignals_) controller_->PEXTOR_LEDRed();
  } catch (...) {
    // A move that never ended would refuse every later Move of the process.
    End();
    throw;
  }
  End();
}

void RunningMove::FinishAtDeadline() noexcept {
  try {
    Finish(true);
  } catch (...) {
    // Entry points were made sure of before the motor started; a library that fails here
    // has nobody to tell on the stop's thread.
  }
}

}  // namespace pextor
