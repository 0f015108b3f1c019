/*
 * Bounds a blocking call with a helper thread that waits on an event in two stages. The
 * constructor starts the thread, the destructor sets the event and joins it, and Main acts when a
 * wait times out first. Main reads the members through this, so they must outlive the thread.
 */
#include "move_watchdog.h"

#include <cstdio>
#include <utility>

#include "tests/support/test_report.h"

namespace pextor::test {

MoveWatchdog::MoveWatchdog(std::string what, DWORD limitMilliseconds, DWORD graceMilliseconds,
                           std::function<void()> relent)
    : what_(std::move(what)),
      limit_(limitMilliseconds),
      grace_(graceMilliseconds),
      relent_(std::move(relent)),
      disarmed_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (!ok(static_cast<bool>(disarmed_), "the watchdog's event is made")) return;
  // Started last, once the members Main uses are initialised.
  thread_.reset(::CreateThread(nullptr, 0, &Main, this, 0, nullptr));
  ok(static_cast<bool>(thread_), "the watchdog's thread starts");
}

MoveWatchdog::~MoveWatchdog() {
  if (!thread_) return;
  ::SetEvent(disarmed_.get());
  ::WaitForSingleObject(thread_.get(), INFINITE);
}

DWORD WINAPI MoveWatchdog::Main(void* self) {
  auto& watchdog = *static_cast<MoveWatchdog*>(self);
  HANDLE disarmed = watchdog.disarmed_.get();
  if (::WaitForSingleObject(disarmed, watchdog.limit_) == WAIT_OBJECT_0) return 0;
  // Set before relent_ runs, so code released by it already sees Fired() as true.
  watchdog.fired_ = true;
  ok(false, watchdog.what_ + " has not returned after " + std::to_string(watchdog.limit_) + " ms");
  std::fflush(stdout);
  if (watchdog.relent_) watchdog.relent_();
  // The grace period starts when relent_ has returned, and a disarm during relent_ is still seen
  // because the event stays set.
  if (::WaitForSingleObject(disarmed, watchdog.grace_) == WAIT_OBJECT_0) return 0;
  std::printf("%s has not returned %lu ms after that either: the client is ended\n",
              watchdog.what_.c_str(), static_cast<unsigned long>(watchdog.grace_));
  Summary("com_client");
  // TerminateProcess does not flush C runtime buffers, so the summary would be lost without this.
  std::fflush(stdout);
  ::TerminateProcess(::GetCurrentProcess(), 1);
  return 1;
}

}  // namespace pextor::test
