/*
 * Loads a thread's message queue with a slow timer procedure, and drops the load once a move has
 * run past its limit. A timer set without a window belongs to the thread that made it and fires
 * only when that thread dispatches messages, so the counters need no lock.
 */
#include "busy_client.h"

#include <cstdlib>

#include "bench_failure.h"
#include "simulator/monotonic_clock.h"

namespace pextor::bench {
namespace {
// The timer procedure has no context of its own; there is one client at a time.
BusyClient* g_client = nullptr;
}  // namespace

BusyClient::BusyClient() {
  if (g_client != nullptr) throw BenchFailure("a second busy client");
  timer_ = ::SetTimer(nullptr, 0, kPeriodMs, &BusyClient::OnTimer);
  if (timer_ == 0) throw BenchFailure("SetTimer failed");
  g_client = this;
}

BusyClient::~BusyClient() {
  ::KillTimer(nullptr, timer_);
  g_client = nullptr;
}

void BusyClient::MoveStarts(std::int32_t requestedMs) {
  // A request of -200 ms sets the limit (200 + 500) * 1000 microseconds from now.
  relentAtUs_ = simulator::MonotonicMicroseconds() +
                (std::int64_t{std::abs(requestedMs)} + kRelentAfterMs) * 1000;
  relentedThisMove_ = false;
}

void BusyClient::MoveEnded() {
  relentAtUs_ = 0;
  // A move counts once, however many ticks relented during it.
  relented_ += relentedThisMove_ ? 1 : 0;
}

void CALLBACK BusyClient::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  BusyClient& client = *g_client;
  ++client.runs_;
  if (client.relentAtUs_ != 0 && simulator::MonotonicMicroseconds() >= client.relentAtUs_) {
    client.relentedThisMove_ = true;
    return;
  }
  ::Sleep(kWorkMs);
}

}  // namespace pextor::bench
