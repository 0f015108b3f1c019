/*
 * Wraps another controller, passes the calls on to it and writes a log line about most of them.
 * Ordinary calls go through Logged, which writes its line once the call has returned or failed. A
 * successful direction command goes through LoggedDirection, which only notes it in held_ and
 * heldCalledAt_, so that no log work delays the arming of the motor's stop. The next logged call,
 * a remark or the destructor then writes the held line through WriteHeld, ahead of its own.
 * Failures are logged and thrown on unchanged.
 */
#include "platform/logged_controller.h"

#include <chrono>
#include <optional>
#include <string>

#include "platform/diagnostic_text.h"
#include "platform/error_record.h"

namespace pextor {

namespace dt = diagnostics;

namespace {

// Writes one controller call's line, with its time when it was timed; a line that cannot be
// made is lost.
void WriteCall(DiagnosticLog& log, std::string_view entryPoint,
               std::optional<std::int16_t> argument, std::string_view outcome,
               std::optional<std::chrono::nanoseconds> took, dt::MotorEffect motor,
               std::chrono::nanoseconds ago = std::chrono::nanoseconds(0)) noexcept {
  // Building the texts may allocate and throw, which must not leave a noexcept function or disturb
  // the controller call being logged.
  try {
    const std::string member = "controller " + std::string(entryPoint);
    const std::string arguments = argument ? dt::Shown(*argument) : std::string();
    log.Write(took ? dt::CallText(member, arguments, outcome, *took)
                   : dt::CallText(member, arguments, outcome),
              motor, ago);
  } catch (...) {
  }
}

std::chrono::nanoseconds Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                              start);
}

}  // namespace

// A direction command with no logged call after it still gets its line.
LoggedController::~LoggedController() { WriteHeld(); }

void LoggedController::WriteHeld() noexcept {
  // The exchange hands the held line to a single caller, even if the stop's thread and another
  // arrive together. Its acquire side pairs with the release store in LoggedDirection, so the time
  // read below belongs to this command.
  const Held which = held_.exchange(Held::None, std::memory_order_acq_rel);
  if (which == Held::None) return;
  const std::chrono::steady_clock::time_point calledAt(
      std::chrono::steady_clock::duration(heldCalledAt_.load(std::memory_order_relaxed)));
  // The line carries no duration. Since(calledAt) tells the log how long ago the command was
  // given, so the line can bear that moment and not the moment of writing.
  WriteCall(*log_, which == Held::Forward ? "PEXTOR_FocuserForward" : "PEXTOR_FocuserReverse",
            std::nullopt, dt::kDone, std::nullopt, dt::MotorEffect::Runs, Since(calledAt));
}

// The call returns its result as text, and an empty text is logged as "ok". Only an ErrorRecord is
// caught for logging; another exception passes through without a line.
template <typename Call>
void LoggedController::Logged(std::string_view entryPoint, std::optional<std::int16_t> argument,
                              dt::MotorEffect motor, Call&& call) {
  if (!log_->On()) {
    call();
    return;
  }
  // The motor-off is not timed: no clock is read between the stop's deadline and the
  // command.
  const bool timed = motor != dt::MotorEffect::Off;
  const auto start =
      timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
  std::string result;
  try {
    result = call();
  } catch (const ErrorRecord& failure) {
    // Read before WriteHeld, so that the time spent writing the held line is not counted as the
    // controller's.
    const auto took = timed ? std::optional(Since(start)) : std::nullopt;
    WriteHeld();
    // A failed call is logged with no motor effect, whatever was asked for: after a failed
    // motor-off the log goes on treating the motor as running.
    WriteCall(*log_, entryPoint, argument,
              dt::ErrorOutcome(failure.Number(), failure.Description()), took,
              dt::MotorEffect::None);
    throw;
  }
  const auto took = timed ? std::optional(Since(start)) : std::nullopt;
  WriteHeld();
  WriteCall(*log_, entryPoint, argument, result.empty() ? dt::kDone : std::string_view(result),
            took, motor);
}

// Not timed either: nothing of the log between the motor's start and its stop's arming. The
// clock read before the call (the motor still off) gives the line its moment.
template <typename Call>
void LoggedController::LoggedDirection(Held which, Call&& call) {
  // Success and failure part ways here: a failure is written at once with its time, as no motor
  // start is reported that a stop must follow, while a success is held back.
  const std::string_view entryPoint =
      which == Held::Forward ? "PEXTOR_FocuserForward" : "PEXTOR_FocuserReverse";
  if (!log_->On()) {
    call();
    return;
  }
  const auto calledAt = std::chrono::steady_clock::now();
  try {
    call();
  } catch (const ErrorRecord& failure) {
    WriteHeld();
    WriteCall(*log_, entryPoint, std::nullopt,
              dt::ErrorOutcome(failure.Number(), failure.Description()), Since(calledAt),
              dt::MotorEffect::None);
    throw;
  }
  WriteHeld();  // an earlier one, if any, at its place
  // The time is stored before held_. The release store below publishes both, so a thread that sees
  // the direction also sees its time; in the other order it could pair it with an older one.
  heldCalledAt_.store(calledAt.time_since_epoch().count(), std::memory_order_relaxed);
  held_.store(which, std::memory_order_release);
}

// This call and the three after it are passed on without a log line and leave a held direction
// line waiting.
void LoggedController::Require(std::initializer_list<EntryPoint> sequence) {
  inner_->Require(sequence);
}

bool LoggedController::IsSimulated() const { return inner_->IsSimulated(); }

void LoggedController::RunAlone(const std::function<void()>& calls) { inner_->RunAlone(calls); }

bool LoggedController::InCallOnThisThread() const noexcept { return inner_->InCallOnThisThread(); }

void LoggedController::Remark(std::string_view remark) noexcept {
  // The inner controller gets the remark whether or not the log is on. The held line goes out
  // before the remark, which keeps the order of events.
  inner_->Remark(remark);
  WriteHeld();
  if (log_->On()) log_->Write(remark, dt::MotorEffect::None);
}

std::int32_t LoggedController::PEXTOR_Open() {
  std::int32_t opened = 0;
  // Logged hands back no value, so the lambda keeps the number in opened and returns its text for
  // the line. If the call throws, the return below is not reached.
  Logged("PEXTOR_Open", std::nullopt, dt::MotorEffect::None, [&] {
    opened = inner_->PEXTOR_Open();
    return dt::Shown(opened);
  });
  return opened;
}

void LoggedController::PEXTOR_Reset() {
  // The comma runs the void call first and then yields an empty string, which Logged shows as
  // "ok".
  Logged("PEXTOR_Reset", std::nullopt, dt::MotorEffect::None,
         [&] { return inner_->PEXTOR_Reset(), std::string(); });
}

void LoggedController::PEXTOR_Close() {
  Logged("PEXTOR_Close", std::nullopt, dt::MotorEffect::None,
         [&] { return inner_->PEXTOR_Close(), std::string(); });
}

void LoggedController::PEXTOR_FocuserSpeed(std::int16_t speed) {
  // The argument appears in parentheses: speed 5 gives "controller PEXTOR_FocuserSpeed(5) -> ok"
  // and the time.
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
  // The motor is switched off before any line is written. The held direction line then comes out
  // ahead of this one, so the log shows start before stop.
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
  // LED calls leave the log's idea of the motor alone, but they too bring out a held direction
  // line.
  Logged("PEXTOR_LEDOff", std::nullopt, dt::MotorEffect::None,
         [&] { return inner_->PEXTOR_LEDOff(), std::string(); });
}

}  // namespace pextor
