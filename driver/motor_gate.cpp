#include "driver/motor_gate.h"

#include <memory>
#include <type_traits>
#include <utility>

#include "driver/motor_run.h"

#include "platform/error_constants.h"

namespace pextor {
namespace {

namespace ec = ErrorConstants;

std::string_view InProgress(MotorGate::Activity activity) {
  return activity == MotorGate::Activity::SetupDialog ? ec::MsgSetupDialogOpen
                                                      : ec::MsgMoveInProgress;
}

// Constant-initialised: it exists before the first call. The process's gate is never destroyed: at
// thread or process exit, or the component's unload, nothing of it runs (the unload lets go of its
// run by Forget).
union ProcessGate {
  MotorGate gate;
  constexpr ProcessGate() : gate() {}
  ~ProcessGate() {}
};
constinit ProcessGate processGate;

}  // namespace

void MotorGate::Pass::Leave() noexcept {
  if (gate_ == nullptr) return;
  gate_->state_.fetch_sub(held_, std::memory_order_acq_rel);
  gate_ = nullptr;
}

MotorGate::Pass MotorGate::Enter(Activity activity, std::string_view memberText) {
  const int held = static_cast<int>(activity);
  int state = state_.load(std::memory_order_acquire);
  for (;;) {
    const auto current = static_cast<Activity>(state & kActivityBits);
    if (current != Activity::None) throw ec::Refused(memberText, InProgress(current));
    if (activity == Activity::Move && state >= kOneConnect) {
      throw ec::Refused(memberText, ec::MsgConnectInProgress);
    }
    if (state_.compare_exchange_weak(state, state | held, std::memory_order_acq_rel)) break;
  }
  return Pass(*this, held);
}

MotorGate::Pass MotorGate::EnterConnect(std::string_view memberText) {
  int state = state_.load(std::memory_order_acquire);
  for (;;) {
    if (static_cast<Activity>(state & kActivityBits) == Activity::Move) {
      throw ec::Refused(memberText, ec::MsgMoveInProgress);
    }
    if (state_.compare_exchange_weak(state, state + kOneConnect, std::memory_order_acq_rel)) break;
  }
  return Pass(*this, kOneConnect);
}

MotorGate::Activity MotorGate::Current() const noexcept {
  return static_cast<Activity>(state_.load(std::memory_order_acquire) & kActivityBits);
}

namespace {
// The run's lock: held for a copy or a swap of a pointer, by client threads only.
class RunLock {
 public:
  explicit RunLock(std::atomic<bool>& lock) noexcept : lock_(lock) {
    while (lock_.exchange(true, std::memory_order_acquire)) {
    }
  }
  ~RunLock() { lock_.store(false, std::memory_order_release); }
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

 private:
  std::atomic<bool>& lock_;
};
}  // namespace

std::shared_ptr<MotorRun> MotorGate::Running() const {
  const RunLock lock(runLock_);
  return run_ != nullptr ? *run_ : nullptr;
}

void MotorGate::Started(const std::shared_ptr<MotorRun>& run) {
  auto kept = std::make_unique<std::shared_ptr<MotorRun>>(run);
  std::shared_ptr<MotorRun>* previous = nullptr;
  {
    const RunLock lock(runLock_);
    previous = std::exchange(run_, kept.release());
    motorRunning_.store(true, std::memory_order_release);
  }
  delete previous;  // outside the lock: the last reference to an ended run may go here
}

void MotorGate::Forget() noexcept {
  std::shared_ptr<MotorRun>* previous = nullptr;
  {
    const RunLock lock(runLock_);
    previous = std::exchange(run_, nullptr);
  }
  delete previous;
}

bool MotorGate::WaitForRunAtLastRelease() {
  const std::shared_ptr<MotorRun> run = Running();
  if (!run || !run->Planned().asynchronous || !run->Moving()) return false;
  run->Remark("a move is still running at the last release: waiting for its stop");
  run->WaitEnded();
  return true;
}

MotorGate& MotorGate::OfProcess() noexcept { return processGate.gate; }

MotorGate::~MotorGate() { Forget(); }

}  // namespace pextor
