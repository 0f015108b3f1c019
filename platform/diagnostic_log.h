#pragma once
#include <chrono>
#include <string_view>

#include "platform/diagnostic_line_queue.h"

namespace pextor {

// Where the diagnostic lines go: one line per interface call, per controller call and per
// remark of the driver's on the calls (why a motor-off was sent). The switch is thrown once
// per interface call, from the "DiagnosticLog" option, so that a call made at the motor's
// deadline reads no setting. Nothing of it throws, fails or holds up a call: a line is handed
// over in memory and written later by a thread of the log's own; a line that cannot be
// written is lost. Safe from any thread.
class DiagnosticLog {
 public:
  virtual ~DiagnosticLog() = default;

  virtual void Switch(bool on) noexcept = 0;
  virtual bool On() const noexcept = 0;
  // Hands text over as one line when on, stamped with the moment it is handed over less ago
  // (a line held back is stamped with its call's moment); motor: what the call it tells of
  // did to the motor.
  virtual void Write(std::string_view text,
                     diagnostics::MotorEffect motor = diagnostics::MotorEffect::None,
                     std::chrono::nanoseconds ago = std::chrono::nanoseconds(0)) noexcept = 0;
};

}  // namespace pextor
