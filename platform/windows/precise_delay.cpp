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

// Raises the calling thread to the top of its priority class while alive, so the final wait
// wakes and spins ahead of the machine's other work; the thread's own priority comes back
// however the scope ends. A thread already there is left alone.
class RaisedThreadPriority {
 public:
  RaisedThreadPriority()
      : previous_(::GetThreadPriority(::GetCurrentThread())),
        raised_(previous_ != THREAD_PRIORITY_ERROR_RETURN &&
                previous_ < THREAD_PRIORITY_TIME_CRITICAL &&
                ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL)) {}
  ~RaisedThreadPriority() {
    if (raised_) ::SetThreadPriority(::GetCurrentThread(), previous_);
  }
  RaisedThreadPriority(const RaisedThreadPriority&) = delete;
  RaisedThreadPriority& operator=(const RaisedThreadPriority&) = delete;

 private:
  int previous_;
  bool raised_;
};

// Dispatches everything queued for this thread; remembers a WM_QUIT instead of acting on it.
// Tells whether it dispatched anything.
bool PumpMessages(std::optional<WPARAM>& quitCode) {
  bool dispatched = false;
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quitCode = message.wParam;
      continue;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
    dispatched = true;
  }
  return dispatched;
}

}  // namespace

bool RunsUnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Every call here goes through the message server; what each costs beyond what was asked
// of it is what the next waits must leave room for.
void PreciseDelay::ServeMessagesUntil(std::int64_t until, std::int64_t frequency) {
  const auto microseconds = [frequency](std::int64_t ticks) {
    return ticks * 1'000'000 / frequency;
  };
  std::optional<WPARAM> quitCode;
  for (;;) {
    const std::int64_t pumpStart = Ticks();
    if (microseconds(until - pumpStart) <= lateness_.Us()) break;  // no room for a message call
    // A served call's own run time is not the server's lateness.
    if (!PumpMessages(quitCode)) lateness_.Observe(microseconds(Ticks() - pumpStart));

    const std::int64_t waitStart = Ticks();
    const std::int64_t waitMs = NextMessageWaitMs(microseconds(until - waitStart), lateness_.Us(),
                                                  options_.messageWaitCap.count());
    if (waitMs <= 0) break;
    // MWMO_INPUTAVAILABLE also wakes for messages that arrived before the wait began.
    const DWORD woken = ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(waitMs),
                                                      QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_TIMEOUT) {
      lateness_.Observe(microseconds(Ticks() - waitStart) - waitMs * 1000);
    }
  }
  if (quitCode) ::PostQuitMessage(static_cast<int>(*quitCode));
}

void PreciseDelay::UtilDelay(std::int32_t milliseconds) {
  if (milliseconds <= 0) return;

  const std::int64_t frequency = TicksPerSecond();
  const std::int64_t deadline = Ticks() + milliseconds * frequency / 1000;
  const std::int64_t spinTicks = options_.spinMargin.count() * frequency / 1'000'000;
  {
    std::optional<FineTimerPeriod> timerPeriod;
    if (options_.fineTimerPeriod) timerPeriod.emplace();

    ServeMessagesUntil(deadline - spinTicks, frequency);

    std::optional<RaisedThreadPriority> priority;
    if (options_.raisePriority) priority.emplace();
    // Sleep (unlike a message wait) is woken by this process's own timer.
    const std::int64_t sleepMs = (deadline - spinTicks - Ticks()) * 1000 / frequency;
    if (sleepMs > 0) ::Sleep(static_cast<DWORD>(sleepMs));
    // The last stretch: even a sleep's wake-up is too coarse, so watch the clock.
    while (Ticks() < deadline) YieldProcessor();  // a macro on some targets
  }
}

}  // namespace pextor
