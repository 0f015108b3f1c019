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

// Asks for the finest system timer period while alive, so waits and sleeps wake on time.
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

// Serves messages until `until`, waking whenever one arrives.
void PumpUntil(std::int64_t until, std::int64_t frequency) {
  std::optional<WPARAM> quitCode;
  for (;;) {
    PumpMessages(quitCode);
    // Whole milliseconds, so the wait never ends past `until`; MWMO_INPUTAVAILABLE also wakes
    // for messages that arrived before the wait began.
    const std::int64_t waitMs = (until - Ticks()) * 1000 / frequency;
    if (waitMs <= 0) break;
    ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(waitMs), QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE);
  }
  if (quitCode) ::PostQuitMessage(static_cast<int>(*quitCode));
}

}  // namespace

void PreciseDelay::UtilDelay(std::int32_t milliseconds) {
  if (milliseconds <= 0) return;

  const std::int64_t frequency = TicksPerSecond();
  const std::int64_t deadline = Ticks() + milliseconds * frequency / 1000;
  const std::int64_t pumpTicks = options_.pumpMargin.count() * frequency / 1'000'000;
  const std::int64_t spinTicks = options_.spinMargin.count() * frequency / 1'000'000;
  {
    std::optional<FineTimerPeriod> timerPeriod;
    if (options_.fineTimerPeriod) timerPeriod.emplace();

    if (deadline - Ticks() > pumpTicks) PumpUntil(deadline - pumpTicks, frequency);
    // Sleep (unlike a message wait) is woken by this process's own timer.
    const std::int64_t sleepMs = (deadline - spinTicks - Ticks()) * 1000 / frequency;
    if (sleepMs > 0) ::Sleep(static_cast<DWORD>(sleepMs));
  }
  // The last stretch: even a sleep's wake-up is too coarse, so watch the clock.
  while (Ticks() < deadline) YieldProcessor();  // a macro on some targets
}

}  // namespace pextor
