#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/controller.h"
#include "platform/diagnostic_log.h"

namespace pextor {

// A Controller that writes each call it passes on to the diagnostic log while the log is
// on: the entry point, its argument, its result or error, its time. The line is made after
// the call, so a stop at the motor's deadline sends its command first; whether to write is
// the log's switch, so nothing here reads a setting. Require sends nothing and is not
// written, nor are IsSimulated and RunAlone, which call nothing of their own. Errors pass
// through unchanged.
class LoggedController final : public Controller {
 public:
  LoggedController(std::unique_ptr<Controller> inner, DiagnosticLog& log)
      : inner_(std::move(inner)), log_(log) {}

  void Require(std::initializer_list<EntryPoint> sequence) override;
  bool IsSimulated() const override;
  // The inner controller's: calls made through this one inside still keep others out.
  void RunAlone(const std::function<void()>& calls) override;
  bool InCallOnThisThread() const noexcept override { return inner_->InCallOnThisThread(); }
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
  // Runs call (which returns the result's text, empty for none) and writes its line.
  template <typename Call>
  void Logged(std::string_view entryPoint, std::optional<std::int16_t> argument, Call&& call);

  std::unique_ptr<Controller> inner_;
  DiagnosticLog& log_;
};

}  // namespace pextor
