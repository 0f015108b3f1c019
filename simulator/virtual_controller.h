#pragma once
#include <cstdint>

namespace pextor::simulator {

// The simulated controller: a motor without feedback whose run time, signed by direction,
// is the virtual position. Not thread-safe; the caller serialises and supplies the time, so
// the state machine stays a pure function of its calls.
class VirtualController {
 public:
  enum class Motor : std::int32_t { Off = 0, Forward = 1, Reverse = 2 };
  enum class Led : std::int32_t { Off = 0, Red = 1, Green = 2 };

  // present: whether a controller answers; an absent one stays closed.
  bool Open(bool present);
  void Close();
  // Starting state: motor off, LED red (idle). Speed, selector and position are kept.
  void Reset(std::int64_t nowMicroseconds);

  void SetSpeed(std::int16_t speed);
  void SetPwmSelector(std::int16_t selector);
  // Starts (or keeps) a run in one direction; the run before it is booked first.
  void Run(Motor direction, std::int64_t nowMicroseconds);
  void SetLed(Led colour);

  // Bits 0-1 motor, bits 8-15 the last speed's low byte, bit 16 open.
  std::int32_t FocuserStatus() const;
  std::int32_t LedStatus() const;
  std::int32_t PwmStatus() const;
  // Milliseconds of forward run minus milliseconds of reverse run, the current run included.
  std::int32_t PositionMilliseconds(std::int64_t nowMicroseconds) const;

 private:
  std::int64_t RunningMicroseconds(std::int64_t nowMicroseconds) const;

  bool open_ = false;
  Motor motor_ = Motor::Off;
  Led led_ = Led::Off;
  std::int16_t speed_ = 0;
  std::int16_t selector_ = 0;
  std::int64_t runStart_ = 0;
  std::int64_t bookedMicroseconds_ = 0;
};

}  // namespace pextor::simulator
