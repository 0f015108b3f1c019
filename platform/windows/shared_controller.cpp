/*
 * Shares one Controller among many users by giving each a Forwarder that takes a common lock
 * around the calls it passes on. A forwarded call makes a temporary OneCall, which enters the
 * lock, hands the call to the binding and leaves once the statement ends, also on an exception.
 * Enter and Leave pair a critical section with an event, so that a blocked thread can serve sent
 * messages while it waits.
 */
#include "platform/windows/shared_controller.h"

#include <utility>

#include "platform/windows/message_serving_wait.h"
#include "platform/windows/win32_error.h"

namespace pextor {

// Holds the binding's lock for one call.
class SharedController::OneCall {
 public:
  explicit OneCall(SharedController& shared) noexcept : shared_(shared) { shared_.Enter(); }
  ~OneCall() { shared_.Leave(); }
  OneCall(const OneCall&) = delete;
  OneCall& operator=(const OneCall&) = delete;

  Controller* operator->() const noexcept { return shared_.binding_.get(); }

 private:
  SharedController& shared_;
};

class SharedController::Forwarder final : public Controller {
 public:
  explicit Forwarder(SharedController& shared) noexcept : shared_(shared) {}

  void Require(std::initializer_list<EntryPoint> sequence) override {
    OneCall(shared_)->Require(sequence);
  }
  bool IsSimulated() const override { return OneCall(shared_)->IsSimulated(); }
  // The lock is re-entrant: the calls inside take it again.
  void RunAlone(const std::function<void()>& calls) override {
    // Named, unlike the temporaries elsewhere, so the lock stays held until calls returns or
    // throws.
    const OneCall alone(shared_);
    calls();
  }
  // Every call is made under the lock, and only its holder is inside one.
  bool InCallOnThisThread() const noexcept override { return shared_.HeldByThisThread(); }
  std::int32_t PEXTOR_Open() override { return OneCall(shared_)->PEXTOR_Open(); }
  void PEXTOR_Reset() override { OneCall(shared_)->PEXTOR_Reset(); }
  void PEXTOR_Close() override { OneCall(shared_)->PEXTOR_Close(); }
  void PEXTOR_FocuserSpeed(std::int16_t speed) override {
    OneCall(shared_)->PEXTOR_FocuserSpeed(speed);
  }
  void PEXTOR_PWMFreq(std::int16_t selector) override {
    OneCall(shared_)->PEXTOR_PWMFreq(selector);
  }
  void PEXTOR_FocuserForward() override { OneCall(shared_)->PEXTOR_FocuserForward(); }
  void PEXTOR_FocuserReverse() override { OneCall(shared_)->PEXTOR_FocuserReverse(); }
  void PEXTOR_FocuserOff() override { OneCall(shared_)->PEXTOR_FocuserOff(); }
  void PEXTOR_LEDRed() override { OneCall(shared_)->PEXTOR_LEDRed(); }
  void PEXTOR_LEDGreen() override { OneCall(shared_)->PEXTOR_LEDGreen(); }
  void PEXTOR_LEDOff() override { OneCall(shared_)->PEXTOR_LEDOff(); }

 private:
  SharedController& shared_;
};

SharedController::SharedController(std::unique_ptr<Controller> binding)
    : released_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)), binding_(std::move(binding)) {
  if (!released_) throw win::LastWin32Error("Cannot share the controller library");
  ::InitializeCriticalSection(&lock_);
}

SharedController::~SharedController() { ::DeleteCriticalSection(&lock_); }

std::unique_ptr<Controller> SharedController::Handle() {
  return std::make_unique<Forwarder>(*this);
}

void SharedController::Enter() noexcept {
  // Succeeds at once when the lock is free or already this thread's.
  if (!::TryEnterCriticalSection(&lock_)) {
    // Counted before the next try, so a release after it sets the event for this wait.
    ++waiting_;
    // The event wakes one thread per signal, and a signal may be stale, so a wake-up only leads to
    // another try.
    while (!::TryEnterCriticalSection(&lock_)) {
      try {
        ServeSentMessagesUntilSignalled(released_.get());
      } catch (...) {
        ::EnterCriticalSection(&lock_);  // the wait itself failed: wait as a plain lock does
        break;
      }
    }
    --waiting_;
  }
  // Only the outermost entry records the owner: RunAlone with one call inside takes depth_ to 1,
  // 2, 1 and 0.
  if (depth_++ == 0) owner_ = ::GetCurrentThreadId();
}

void SharedController::Leave() noexcept {
  // Cleared while the lock is still held; afterwards it could wipe out the next owner's id.
  if (--depth_ == 0) owner_ = 0;
  ::LeaveCriticalSection(&lock_);
  if (waiting_ > 0) ::SetEvent(released_.get());
}

bool SharedController::HeldByThisThread() const noexcept {
  // Needs no lock: only this thread stores its own id, and the 0 of a free lock is no thread's id.
  return owner_ == ::GetCurrentThreadId();
}

}  // namespace pextor
