#pragma once
// A bound on a call that may never return (a move whose wait never ends): armed for the scope
// of the call. When the call outlasts `limit`, that is a failed check and `relent` runs (from
// the watchdog's thread: it must only set something the client's own code looks at, so the
// call can still end and its log be judged); when it outlasts `limit` plus `grace` as well,
// the client is ended with exit status 1, so no test run waits for it.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

#include "platform/windows/unique_handles.h"

namespace pextor::test {

class MoveWatchdog {
 public:
  MoveWatchdog(std::string what, DWORD limitMilliseconds, DWORD graceMilliseconds,
               std::function<void()> relent = {});
  ~MoveWatchdog();
  MoveWatchdog(const MoveWatchdog&) = delete;
  MoveWatchdog& operator=(const MoveWatchdog&) = delete;

  // Whether the limit passed before the scope ended.
  bool Fired() const { return fired_; }

 private:
  static DWORD WINAPI Main(void* self);

  std::string what_;
  DWORD limit_;
  DWORD grace_;
  std::function<void()> relent_;
  std::atomic<bool> fired_{false};
  win::UniqueKernelHandle disarmed_;
  win::UniqueKernelHandle thread_;
};

}  // namespace pextor::test
