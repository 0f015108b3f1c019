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
               std::chrono::nanoseconds took) noexcept {
  try {
    log.Write(dt::CallText("controller " + std::string(entryPoint),
                           argument ? dt::Shown(*argument) : std::string(), outcome, took));
  } catch (...) {
  }
}

}  // namespace

template <typename Call>
void LoggedController::Logged(std::string_view entryPoint, std::optional<std::int16_t> argument,
                              Call&& call) {
  if (!log_.On()) {
    call();
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  std::string result;
  try {
    result = call();
  } catch (const ErrorRecord& failure) {
    WriteCall(log_, entryPoint, argument, dt::ErrorOutcome(failure.Number(), failure.Description()),
              std::chrono::steady_clock::now() - start);
    throw;
  }
  WriteCall(log_, entryPoint, argument, result.empty() ? dt::kDone : std::string_view(result),
            std::chrono::steady_clock::now() - start);
}

void LoggedController::Require(std::initializer_list<EntryPoint> sequence) {
  inner_->Require(sequence);
}

bool LoggedController::IsSimulated() const { return inner_->IsSimulated(); }

void LoggedController::RunAlone(const std::function<void()>& calls) { inner_->RunAlone(calls); }

std::int32_t LoggedController::PEXTOR_Open() {
  std::int32_t opened = 0;
  Logged("PEXTOR_Open", std::nullopt, [&] {
    opened = inner_->PEXTOR_Open();
    return dt::Shown(opened);
  });
  return opened;
}

void LoggedController::PEXTOR_Reset() {
  Logged("PEXTOR_Reset", std::nullopt, [&] { return inner_->PEXTOR_Reset(), std::string(); });
}

void LoggedController::PEXTOR_Close() {
  Logged("PEXTOR_Close", std::nullopt, [&] { return inner_->PEXTOR_Close(), std::string(); });
}

void LoggedController::PEXTOR_FocuserSpeed(std::int16_t speed) {
  Logged("PEXTOR_FocuserSpeed", speed,
         [&] { return inner_->PEXTOR_FocuserSpeed(speed), std::string(); });
}

void LoggedController::PEXTOR_PWMFreq(std::int16_t selector) {
  Logged("PEXTOR_PWMFreq", selector,
         [&] { return inner_->PEXTOR_PWMFreq(selector), std::string(); });
}

void LoggedController::PEXTOR_FocuserForward() {
  Logged("PEXTOR_FocuserForward", std::nullopt,
         [&] { return inner_->PEXTOR_FocuserForward(), std::string(); });
}

void LoggedController::PEXTOR_FocuserReverse() {
  Logged("PEXTOR_FocuserReverse", std::nullopt,
         [&] { return inner_->PEXTOR_FocuserReverse(), std::string(); });
}

void LoggedController::PEXTOR_FocuserOff() {
  Logged("PEXTOR_FocuserOff", std::nullopt,
         [&] { return inner_->PEXTOR_FocuserOff(), std::string(); });
}

void LoggedController::PEXTOR_LEDRed() {
  Logged("PEXTOR_LEDRed", std::nullopt, [&] { return inner_->PEXTOR_LEDRed(), std::string(); });
}

void LoggedController::PEXTOR_LEDGreen() {
  Logged("PEXTOR_LEDGreen", std::nullopt, [&] { return inner_->PEXTOR_LEDGreen(), std::string(); });
}

void LoggedController::PEXTOR_LEDOff() {
  Logged("PEXTOR_LEDOff", std::nullopt, [&] { return inner_->PEXTOR_LEDOff(), std::string(); });
}

}  // namespace pextor
