#include "platform/logged_controller.h"

#include <chrono>
#include <optional>
#include <string>

#include "platform/diagnostic_text.h"
#include "platform/error_record.h"

namespace pextor {

namespace dt = diagnostics;

namespace {

// Writes one controller call's line; a line that cannot be made is lost.
void WriteCall(DiagnosticLog& log, std::string_view entryPoint,
               std::optional<std::int16_t> argument, std::string_view outcome,
               std::chrono::nanoseconds took, dt::MotorEffect motor) noexcept {
  try {
    log.Write(dt::CallText("controller " + std::string(entryPoint),
                           argument ? dt::Shown(*argument) : std::string(), outcome, took),
              motor);
  } catch (...) {
  }
}

}  // namespace

LoggedController::~LoggedController() { WriteHeld(); }

void LoggedController::WriteHeld() noexcept {
  const Held which = held_.exchange(Held::None, std::memory_order_acq_rel);
  if (which == Held::None) return;
  WriteCall(*log_, which == Held::Forward ? "PEXTOR_FocuserForward" : "PEXTOR_FocuserReverse",
            std::nullopt, dt::kDone,
            std::chrono::nanoseconds(heldTookNs_.load(std::memory_order_relaxed)),
            dt::MotorEffect::Runs);
}

template <typename Call>
void LoggedController::Logged(std::string_view entryPoint, std::optional<std::int16_t> argument,
                              dt::MotorEffect motor, Call&& call) {
  if (!log_->On()) {
    call();
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  std::string result;
  try {
    result = call();
  } catch (const ErrorRecord& failure) {
    const auto took = std::chrono::steady_clock::now() - start;
    WriteHeld();
    WriteCall(*log_, entryPoint, argument,
              dt::ErrorOutcome(failure.Number(), failure.Description()), took,
              dt::MotorEffect::None);
    throw;
  }
  const auto took = std::chrono::steady_clock::now() - start;
  WriteHeld();
  WriteCall(*log_, entryPoint, argument, result.empty() ? dt::kDone : std::string_view(result),
            took, motor);
}

template <typename Call>
void LoggedController::LoggedDirection(Held which, Call&& call) {
  const std::string_view entryPoint =
      which == Held::Forward ? "PEXTOR_FocuserForward" : "PEXTOR_FocuserReverse";
  if (!log_->On()) {
    call();
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  try {
    call();
  } catch (const ErrorRecord& failure) {
    const auto took = std::chrono::steady_clock::now() - start;
    WriteHeld();
    WriteCall(*log_, entryPoint, std::nullopt,
              dt::ErrorOutcome(failure.Number(), failure.Description()), took,
              dt::MotorEffect::None);
    throw;
  }
  const auto took = std::chrono::steady_clock::now() - start;
  WriteHeld();  // an earlier one, if any, in its place
  heldTookNs_.store(std::chrono::duration_cast<std::chrono::nanoseconds>(took).count(),
                    std::memory_order_relaxed);
  held_.store(which, std::memory_order_release);
}

void LoggedController::Require(std::initializer_list<EntryPoint> sequence) {
  inner_->Require(sequence);
}

bool LoggedController::IsSimulated() const { return inner_->IsSimulated(); }

void LoggedController::RunAlone(const std::function<void()>& calls) { inner_->RunAlone(calls); }

bool LoggedController::InCallOnThisThread() const noexcept { return inner_->InCallOnThisThread(); }

void LoggedController::Remark(std::string_view remark) noexcept {
  inner_->Remark(remark);
  WriteHeld();
  if (log_->On()) log_->Write(remark, dt::MotorEffect::None);
}

std::int32_t LoggedController::PEXTOR_Open() {
  std::int32_t opened = 0;
  Logged("PEXTOR_Open", std::nullopt, dt::MotorEffect::None, [&] {
    opened = inner_->PEXTOR_Open();
    return dt::Shown(opened);
  });
  return opened;
}

void LoggedController::PEXTOR_Reset() {
  Logged("PEXTOR_Reset", std::nullopt, dt::MotorEffect::None,
         [&] { return inner_->PEXTOR_Reset(), std::string(); });
}

void LoggedController::PEXTOR_Close() {
  Logged("PEXTOR_Close", std::nullopt, dt::MotorEffect::None,
         [&] { return inner_->PEXTOR_Close(), std::string(); });
}

void LoggedController::PEXTOR_FocuserSpeed(std::int16_t speed) {
  Logged("PEXTOR_FocuserSpeed", speed, dt::MotorEffect::None,
         [&] { return inner_->PEXTOR_FocuserSpeed(speed), std::string(); });
}

void LoggedController::PEXTOR_PWMFreq(std::int16_t selector) {
  Logged("PEXTOR_PWMFreq", selector, dt::MotorEffect::None,
         [&] { return inner_->PEXTOR_PWMFreq(selector), std::string(); });
}

void LoggedController::PEXTOR_FocuserForward() {
  LoggedDirection(Held::Forward, [&] { inner_->PEXTOR_FocuserForward(); });
}

void LoggedController::PEXTOR_FocuserReverse() {
  LoggedDirection(Held::Reverse, [&] { inner_->PEXTOR_FocuserReverse(); });
}

void LoggedController::PEXTOR_FocuserOff() {
  Logged("PEXTOR_FocuserOff", std::nullopt, dt::MotorEffect::Off,
         [&] { return inner_->PEXTOR_FocuserOff(), std::string(); });
}

void LoggedController::PEXTOR_LEDRed() {
  Logged("PEXTOR_LEDRed", std::nullopt, dt::MotorEffect::None,
         [&] { return inner_->PEXTOR_LEDRed(), std::string(); });
}

void LoggedController::PEXTOR_LEDGreen() {
  Logged("PEXTOR_LEDGreen", std::nullopt, dt::MotorEffect::None,
         [&] { return inner_->PEXTOR_LEDGreen(), std::string(); });
}

void LoggedController::PEXTOR_LEDOff() {
  Logged("PEXTOR_LEDOff", std::nullopt, dt::MotorEffect::None,
         [&] { return inner_->PEXTOR_LEDOff(), std::string(); });
}

}  // namespace pextor
