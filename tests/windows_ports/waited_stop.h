#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/driver_util.h"

namespace pextor::test {

// A stop armed together with a signal its function sets once it has run, for a test's
// thread to wait for serving its messages, as a synchronous Move does.
struct WaitedStop {
  std::shared_ptr<MotorStop> stop;
  std::shared_ptr<Signal> ran;

  // Blocks, serving messages, until the stop has run.
  void WaitServingMessages() const { ran->WaitServingMessages(); }
  MotorStop* operator->() const { return stop.get(); }
};

inline WaitedStop ArmWaited(DriverUtil& util, std::int32_t milliseconds,
                            std::function<void()> stop) {
  std::shared_ptr<Signal> ran = util.MakeSignal();
  std::shared_ptr<MotorStop> armed =
      util.ArmStop(milliseconds, [stop = std::move(stop), ran]() noexcept {
        stop();
        ran->Set();
      });
  return {std::move(armed), std::move(ran)};
}

}  // namespace pextor::test
