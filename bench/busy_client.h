#pragma once
#include <windows.h>

#include <cstdint>

namespace pextor::bench {

// The client's own work on the moving thread, as a live preview or a graph redrawn does it: a
// thread timer every 15 ms whose procedure takes 40 ms, so the thread's queue never empties
// while the driver serves it. Lives on the thread that moves; one at a time.
//
// A driver that waits for the queue to empty would run the motor for ever: once a move has
// run kRelentAfterMs beyond its request, the procedure stops working (and counts that), so
// the benchmark still ends and that move's error shows what happened.
class BusyClient {
 public:
  static constexpr UINT kPeriodMs = 15;
  static constexpr DWORD kWorkMs = 40;
  static constexpr std::int64_t kRelentAfterMs = 500;

  BusyClient();
  ~BusyClient();
  BusyClient(const BusyClient&) = delete;
  BusyClient& operator=(const BusyClient&) = delete;

  // Around each Move of the driver: the move's request, for the relenting.
  void MoveStarts(std::int32_t requestedMs);
  void MoveEnded();

  int Runs() const { return runs_; }
  int Relented() const { return relented_; }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);

  UINT_PTR timer_ = 0;
  std::int64_t relentAtUs_ = 0;  // 0: no move running
  bool relentedThisMove_ = false;
  int runs_ = 0;
  int relented_ = 0;
};

}  // namespace pextor::bench
