#pragma once
#include <string_view>

namespace pextor {

// Where the diagnostic lines go: one line per interface call and per controller call. The
// switch is thrown once per interface call, from the "DiagnosticLog" option, so that a call
// made at the motor's deadline reads no setting. Nothing of it throws or fails a call: a
// line that cannot be written is lost. Safe from any thread.
class DiagnosticLog {
 public:
  virtual ~DiagnosticLog() = default;

  virtual void Switch(bool on) noexcept = 0;
  virtual bool On() const noexcept = 0;
  // Writes text as one line, stamped with the moment it is written, when on.
  virtual void Write(std::string_view text) noexcept = 0;
};

}  // namespace pextor
