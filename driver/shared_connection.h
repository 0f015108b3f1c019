#pragma once
#include <atomic>

namespace pextor {

// The controller has one connection, held by its library, so the objects of a process share
// it: any object's connect opens it, and it is closed only when no object is linked any
// more. A linked object never finds the controller closed under it by another's disconnect.
//
// Lock-free and trivially destructible, like the motor gate: nothing runs at thread or
// process exit.
class SharedConnection {
 public:
  constexpr SharedConnection() noexcept = default;
  SharedConnection(const SharedConnection&) = delete;
  SharedConnection& operator=(const SharedConnection&) = delete;

  // An object that was not linked has linked.
  void Joined() noexcept { linked_.fetch_add(1, std::memory_order_acq_rel); }
  // An object lets go (wasLinked: whether it had joined). True when no object is linked any
  // more, so the controller is to be closed.
  bool Left(bool wasLinked) noexcept {
    if (!wasLinked) return linked_.load(std::memory_order_acquire) == 0;
    return linked_.fetch_sub(1, std::memory_order_acq_rel) == 1;
  }
  int LinkedObjects() const noexcept { return linked_.load(std::memory_order_acquire); }

  // The connection of this process, shared by every Focuser that is not handed another one.
  static SharedConnection& OfProcess() noexcept;

 private:
  std::atomic<int> linked_{0};
};

}  // namespace pextor
