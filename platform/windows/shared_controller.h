#pragma once
#include <windows.h>

#include <atomic>
#include <memory>

#include "platform/controller.h"
#include "platform/windows/unique_handles.h"

namespace pextor {

// One controller-library binding for many users on any threads. Every handle forwards its
// calls to the binding one at a time under one lock, so the binding (its loading, its cache
// of entry points) and the library behind it never see two calls at once. Nothing is held
// between calls: a Move's wait holds no lock, and a Halt from another thread goes through at
// once. The lock is re-entrant, so a call made from inside a call on the same thread (a
// library that serves messages there) goes through; a Move re-entered there is refused by the
// driver (InCallOnThisThread), since its wait for the stop would hold the lock the stop needs.
// A thread that waits for the lock serves the messages other threads send it, so a library
// that hands the calls of other threads (the motor's stop) to a window of this thread
// finishes the call that holds the lock.
class SharedController {
 public:
  // Fails with an ErrorRecord when the lock's wake-up cannot be made.
  explicit SharedController(std::unique_ptr<Controller> binding);
  ~SharedController();
  SharedController(const SharedController&) = delete;
  SharedController& operator=(const SharedController&) = delete;

  // A Controller for one user; it must not outlive this object.
  std::unique_ptr<Controller> Handle();

 private:
  class OneCall;
  class Forwarder;

  // Blocks while another thread holds the lock, serving messages sent to this thread.
  void Enter() noexcept;
  void Leave() noexcept;
  bool HeldByThisThread() const noexcept;

  CRITICAL_SECTION lock_;
  win::UniqueKernelHandle released_;  // set at each release while a thread waits
  std::atomic<long> waiting_{0};
  std::atomic<DWORD> owner_{0};
  int depth_ = 0;  // the owner's
  std::unique_ptr<Controller> binding_;
};

}  // namespace pextor
