#include "driver/motor_gate.h"

#include <type_traits>

#include "platform/error_constants.h"

namespace pextor {
namespace {

namespace ec = ErrorConstants;

std::string_view InProgress(MotorGate::Activity activity) {
  return activity == MotorGate::Activity::SetupDialog ? ec::MsgSetupDialogOpen
                                                      : ec::MsgMoveInProgress;
}

// Constant-initialised and without a destructor: it exists before the first call and
// leaves nothing to run when a thread ends or the component is unloaded.
static_assert(std::is_trivially_destructible_v<MotorGate>);
constinit MotorGate processGate;

}  // namespace

void MotorGate::Pass::Leave() noexcept {
  if (gate_ == nullptr) return;
  gate_->activity_.store(Activity::None, std::memory_order_release);
  gate_ = nullptr;
}

MotorGate::Pass MotorGate::Enter(Activity activity, std::string_view memberText) {
  Activity expected = Activity::None;
  if (!activity_.compare_exchange_strong(expected, activity, std::memory_order_acquire)) {
    throw ec::Refused(memberText, InProgress(expected));
  }
  return Pass(*this);
}

MotorGate::Activity MotorGate::Current() const noexcept {
  return activity_.load(std::memory_order_acquire);
}

MotorGate& MotorGate::OfProcess() noexcept { return processGate; }

}  // namespace pextor
