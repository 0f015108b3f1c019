#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "platform/diagnostic_log.h"
#include "tests/support/fakes/fake_world.h"

namespace pextor::test {

// A log that keeps its lines, each with the world's log as it stood when the line was
// handed over (the calls made and stops armed before it) and its effect on the motor; the
// time at the end of a call's line is cut off.
class RecordingLog final : public DiagnosticLog {
 public:
  explicit RecordingLog(const FakeWorld& world) : world_(world) {}
  void Switch(bool on) noexcept override { on_ = on; }
  bool On() const noexcept override { return on_; }
  void Write(std::string_view text, diagnostics::MotorEffect motor,
             std::chrono::nanoseconds ago) noexcept override {
    agos.push_back(ago);
    if (!on_) return;
    const std::string line(text);
    const std::size_t time = line.rfind(" (");
    lines.push_back(time == std::string::npos ? line : line.substr(0, time));
    worldBefore.push_back(world_.log);
    motors.push_back(motor);
  }

  std::vector<std::string> lines;
  std::vector<std::vector<std::string>> worldBefore;
  std::vector<diagnostics::MotorEffect> motors;
  std::vector<std::chrono::nanoseconds> agos;

 private:
  const FakeWorld& world_;
  bool on_ = false;
};

}  // namespace pextor::test
