#include "platform/windows/precise_delay.h"

#include <windows.h>
#include <timeapi.h>

#include <optional>

namespace pextor {
namespace {

std::int64_t Ticks() {
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return now.QuadPart;
}

std::int64_t TicksPerSecond() {
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

// Asks for the finest system timer period while alive, so the coarse wait wakes on time.
class FineTimerPeriod {
 public:
  FineTimerPeriod() : active_(::timeBeginPeriod(1) == TIMERR_NOERROR) {}
  ~FineTimerPeriod() {
    if (active_) ::timeEndPeriod(1);
  }
  FineTimerPeriod(const FineTimerPeriod&) = delete;
  FineTimerPeriod& operator=(const FineTimerPeriod&) = delete;

 private:
  bool active_;
};

// Dispatches everything queued for this thread; remembers a WM_QUIT instead of acting on it.
void PumpMessages(std::optional<WPARAM>& quitCode) {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quitCode = message.wParam;
      continue;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace

void PreciseDelay::UtilDelay(std::int32_t milliseconds) {
  if (milliseconds <= 0) return;

  const std::int64_t frequency = TicksPerSecond();
  const std::int64_t deadline = Ticks() + milliseconds * frequency / 1000;
  const std::int64_t spinTicks = options_.spinMargin.count() * frequency / 1'000'000;

  std::optional<FineTimerPeriod> timerPeriod;
  if (options_.fineTimerPeriod) timerPeriod.emplace();

  std::optional<WPARAM> quitCode;
  for (;;) {
    PumpMessages(quitCode);
    // Whole milliseconds until the spin phase; MWMO_INPUTAVAILABLE also wakes for messages
    // that arrived before the wait began.
    const std::int64_t waitMs = (deadline - Ticks() - spinTicks) * 1000 / frequency;
    if (waitMs <= 0) break;
    ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(waitMs), QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE);
  }
  // The last stretch: the wait's wake-up is too coarse, so watch the clock (messages that
  // come now are served by the caller's loop or the next wait).
  while (Ticks() < deadline) YieldProcessor();  // a macro on some targets

  if (quitCode) ::PostQuitMessage(static_cast<int>(*quitCode));
}

}  // namespace pextor
