#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/controller.h"
#include "platform/diagnostic_log.h"

namespace pextor {

// A Controller that writes each call it passes on to the diagnostic log while the log is
// on: the entry point, its argument, its result or error, its time; and each remark of the
// driver's as a line of its own. A line is made after its call, so a stop at the motor's
// deadline sends its command first. The two motor commands are not timed (no clock is read
// between the motor's start and its stop's arming, nor between the stop's deadline and the
// motor-off; the interface call's line has the whole call's time), and a direction command's
// line is held back (its entry point and moment in atomics, nothing formatted; stamped later
// with its call's moment) until the next remark or call, which is the
// "stop armed" remark right after the stop was armed: nothing of the log comes between the
// motor's start and its stop's arming. Whether to write is the log's switch, so nothing here
// reads a setting. Require sends nothing and is not written, nor are IsSimulated, RunAlone and
// InCallOnThisThread, which call nothing of their own. Errors pass through unchanged.
class LoggedController final : public Controller {
 public:
  LoggedController(std::unique_ptr<Controller> inner, std::shared_ptr<DiagnosticLog> log)
      : inner_(std::move(inner)), log_(std::move(log)) {}
  // Writes a line still held back.
  ~LoggedController() override;
  LoggedController(const LoggedController&) = delete;
  LoggedController& operator=(const LoggedController&) = delete;

  void Require(std::initializer_list<EntryPoint> sequence) override;
  bool IsSimulated() const override;
  // The inner controller's: calls made through this one inside still keep others out.
  void RunAlone(const std::function<void()>& calls) override;
  bool InCallOnThisThread() const noexcept override;
  // Passed on, then written (after a direction command's line held back).
  void Remark(std::string_view remark) noexcept override;
  std::int32_t PEXTOR_Open() override;
  void PEXTOR_Reset() override;
  void PEXTOR_Close() override;
  void PEXTOR_FocuserSpeed(std::int16_t speed) override;
  void PEXTOR_PWMFreq(std::int16_t selector) override;
  void PEXTOR_FocuserForward() override;
  void PEXTOR_FocuserReverse() override;
  void PEXTOR_FocuserOff() override;
  void PEXTOR_LEDRed() override;
  void PEXTOR_LEDGreen() override;
  void PEXTOR_LEDOff() override;

 private:
  enum class Held : int { None, Forward, Reverse };

  // Runs call (which returns the result's text, empty for none) and writes its line.
  template <typename Call>
  void Logged(std::string_view entryPoint, std::optional<std::int16_t> argument,
              diagnostics::MotorEffect motor, Call&& call);
  // Runs a direction command and holds its line back.
  template <typename Call>
  void LoggedDirection(Held which, Call&& call);
  void WriteHeld() noexcept;

  std::unique_ptr<Controller> inner_;
  std::shared_ptr<DiagnosticLog> log_;
  std::atomic<Held> held_{Held::None};
  std::atomic<std::chrono::steady_clock::rep> heldCalledAt_{0};  // its call's moment
};

}  // namespace pextor
