#include "platform/windows/shared_controller.h"

#include <utility>

namespace pextor {

// Holds the binding's lock for one call.
class SharedController::OneCall {
 public:
  explicit OneCall(SharedController& shared) noexcept : shared_(shared) {
    ::EnterCriticalSection(&shared_.lock_);
  }
  ~OneCall() { ::LeaveCriticalSection(&shared_.lock_); }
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
    const OneCall alone(shared_);
    calls();
  }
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
    : binding_(std::move(binding)) {
  ::InitializeCriticalSection(&lock_);
}

SharedController::~SharedController() { ::DeleteCriticalSection(&lock_); }

std::unique_ptr<Controller> SharedController::Handle() {
  return std::make_unique<Forwarder>(*this);
}

}  // namespace pextor
