/*
 * Keeps the position as time: finished runs are summed in microseconds, and a run still going is
 * added at each query. Direction changes go through Run, Reset's stop included, so no run is lost.
 * Times must come from one clock that never goes back, or a run would count with the wrong sign.
 */
#include "simulator/virtual_controller.h"

namespace pextor::simulator {

bool VirtualController::Open(bool present) {
  open_ = present;
  return open_;
}

void VirtualController::Close() { open_ = false; }

void VirtualController::Reset(std::int64_t nowMicroseconds) {
  Run(Motor::Off, nowMicroseconds);
  led_ = Led::Red;
}

void VirtualController::SetSpeed(std::int16_t speed) { speed_ = speed; }

void VirtualController::SetPwmSelector(std::int16_t selector) { selector_ = selector; }

void VirtualController::Run(Motor direction, std::int64_t nowMicroseconds) {
  // Must come before the assignments, since it needs the old direction and start.
  bookedMicroseconds_ += RunningMicroseconds(nowMicroseconds);
  motor_ = direction;
  runStart_ = nowMicroseconds;
}

void VirtualController::SetLed(Led colour) { led_ = colour; }

std::int32_t VirtualController::FocuserStatus() const {
  // A speed of -1 gives 0xFF here, so its sign bits cannot spill into bit 16.
  const auto speedByte = static_cast<std::int32_t>(static_cast<std::uint16_t>(speed_) & 0xFFu);
  return static_cast<std::int32_t>(motor_) | (speedByte << 8) | (open_ ? 1 << 16 : 0);
}

std::int32_t VirtualController::LedStatus() const { return static_cast<std::int32_t>(led_); }

std::int32_t VirtualController::PwmStatus() const { return selector_; }

std::int32_t VirtualController::PositionMilliseconds(std::int64_t nowMicroseconds) const {
  // Dividing only the sum keeps sub-millisecond runs; the result truncates towards zero.
  return static_cast<std::int32_t>((bookedMicroseconds_ + RunningMicroseconds(nowMicroseconds)) /
                                   1000);
}

std::int64_t VirtualController::RunningMicroseconds(std::int64_t nowMicroseconds) const {
  const std::int64_t elapsed = nowMicroseconds - runStart_;
  switch (motor_) {
    case Motor::Forward:
      return elapsed;
    case Motor::Reverse:
      return -elapsed;
    case Motor::Off:
      break;
  }
  return 0;
}

}  // namespace pextor::simulator
