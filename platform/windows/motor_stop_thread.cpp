#include "platform/windows/motor_stop_thread.h"

#include <windows.h>
#include <timeapi.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "platform/windows/message_serving_wait.h"
#include "platform/windows/unique_handles.h"
#include "platform/windows/win32_error.h"

namespace pextor {
namespace {

std::int64_t Ticks() noexcept {
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return now.QuadPart;
}

std::int64_t TicksPerSecond() noexcept {
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

// The finest system timer period, asked for and given back as needed and given back at the
// latest when its owner goes, so timed waits end on time.
class FineTimerPeriod {
 public:
  FineTimerPeriod() = default;
  ~FineTimerPeriod() { GiveBack(); }
  FineTimerPeriod(const FineTimerPeriod&) = delete;
  FineTimerPeriod& operator=(const FineTimerPeriod&) = delete;

  void Ask() noexcept {
    if (!active_) active_ = ::timeBeginPeriod(1) == TIMERR_NOERROR;
  }
  void GiveBack() noexcept {
    if (active_) ::timeEndPeriod(1);
    active_ = false;
  }

 private:
  bool active_ = false;
};

class ArmedStop;
using ArmedStops = std::vector<std::shared_ptr<ArmedStop>>;

// The process's stop thread and what it is to do. None has a destructor: the list exists
// exactly while the thread runs, and the thread holds the module, so the module cannot be
// unloaded with anything in it.
SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_changed = CONDITION_VARIABLE_INIT;
ArmedStops* g_armed = nullptr;
DWORD g_threadId = 0;
// The utility objects alive: the thread waits for their next stop rather than end.
long g_users = 0;
// Counts every arming and taking back, so a spin on one stop notices that the earliest
// deadline may have changed.
std::atomic<unsigned> g_generation{0};

void NoteChange() noexcept {
  ++g_generation;
  ::WakeConditionVariable(&g_changed);
}

class ArmedStop final : public MotorStop {
 public:
  ArmedStop(std::int64_t deadlineTicks, std::int64_t spinMarginTicks, std::function<void()> stop,
            ComponentHold hold, win::UniqueKernelHandle ended)
      : deadline(deadlineTicks),
        spinTicks(spinMarginTicks),
        armedAt_(Ticks()),
        stop_(std::move(stop)),
        hold_(hold),
        ended_(std::move(ended)) {}

  const std::int64_t deadline;
  const std::int64_t spinTicks;

  bool TakeBack() noexcept override {
    State expected = State::Armed;
    if (state_.compare_exchange_strong(expected, State::TakenBack)) {
      stop_ = nullptr;  // the thread touches it only after winning the same exchange
      End();
      const win::ExclusiveLock lock(g_lock);
      NoteChange();  // the thread may have nothing left to do
      return true;
    }
    return expected == State::TakenBack;
  }

  std::chrono::microseconds SinceArmed() const noexcept override {
    return std::chrono::microseconds((Ticks() - armedAt_) * 1'000'000 / TicksPerSecond());
  }

  bool Ended() const noexcept {
    const State state = state_.load();
    return state == State::Ran || state == State::TakenBack;
  }
  bool TakenBack() const noexcept { return state_.load() == State::TakenBack; }

  // The thread's side, at the deadline: false when the stop was taken back first.
  bool Run() noexcept {
    State expected = State::Armed;
    if (!state_.compare_exchange_strong(expected, State::Running)) return false;
    try {
      stop_();
    } catch (...) {  // a stop must not throw; none may end the thread
    }
    stop_ = nullptr;
    state_ = State::Ran;
    End();
    return true;
  }

  // Given back, for the arming call that failed.
  void ReleaseHold() noexcept {
    if (hold_.release != nullptr) hold_.release();
  }

 private:
  enum class State { Armed, Running, Ran, TakenBack };
  const std::int64_t armedAt_;

  // The component is given back first, so a caller the end wakes finds it free.
  void End() noexcept {
    ReleaseHold();
    ::SetEvent(ended_.get());
  }

  std::atomic<State> state_{State::Armed};
  std::function<void()> stop_;
  ComponentHold hold_;
  win::UniqueKernelHandle ended_;
};

// The earliest armed stop; the list is not empty.
std::shared_ptr<ArmedStop> Earliest(const ArmedStops& armed) {
  return *std::min_element(armed.begin(), armed.end(),
                           [](const auto& a, const auto& b) { return a->deadline < b->deadline; });
}

// Runs the armed stops in deadline order until none is left and no utility object is; then
// the list goes, under the lock, so an arming that comes after starts a thread of its own.
void RunArmedStops() noexcept {
  const std::int64_t frequency = TicksPerSecond();
  // Asked for while a stop is armed only: a timed wait ends on the timer's tick.
  FineTimerPeriod timerPeriod;
  ::AcquireSRWLockExclusive(&g_lock);
  for (;;) {
    std::erase_if(*g_armed, [](const auto& stop) { return stop->Ended(); });
    if (g_armed->empty()) {
      timerPeriod.GiveBack();
      if (g_users == 0) break;
      ::SleepConditionVariableSRW(&g_changed, &g_lock, INFINITE, 0);
      continue;
    }
    timerPeriod.Ask();
    const std::shared_ptr<ArmedStop> next = Earliest(*g_armed);
    const std::int64_t untilSpin = next->deadline - next->spinTicks - Ticks();
    const std::int64_t sleepMs = std::min<std::int64_t>(untilSpin * 1000 / frequency, MAXLONG);
    if (sleepMs > 0) {
      // Woken early by an arming or a taking back; either way the list is looked at again.
      ::SleepConditionVariableSRW(&g_changed, &g_lock, static_cast<DWORD>(sleepMs), 0);
      continue;
    }
    const unsigned generation = g_generation;
    ::ReleaseSRWLockExclusive(&g_lock);
    // The last stretch: even a sleep's wake-up is too coarse, so watch the clock.
    while (Ticks() < next->deadline && !next->TakenBack() && g_generation == generation) {
      YieldProcessor();  // a macro on some targets
    }
    if (Ticks() >= next->deadline) next->Run();
    ::AcquireSRWLockExclusive(&g_lock);
  }
  delete std::exchange(g_armed, nullptr);
  g_threadId = 0;
  ::ReleaseSRWLockExclusive(&g_lock);
}

DWORD WINAPI StopThread(void* module) {
  // The whole thread: it does nothing but wait for deadlines and stop the motor.
  if (!RunsUnderWine()) ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  RunArmedStops();
  // Never returns into the module it gives back, which may go with it.
  ::FreeLibraryAndExitThread(static_cast<HMODULE>(module), 0);
}

// A reference to the module this code is in, for the thread: the component stays loaded
// until the thread has ended.
HMODULE ReferenceOwnModule() {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&StopThread), &module)) {
    throw win::LastWin32Error("Cannot hold the driver for the motor's stop");
  }
  return module;
}

// Starts the thread with a list of the one stop. Under the lock.
void StartThread(std::shared_ptr<ArmedStop> stop) {
  auto armed = std::make_unique<ArmedStops>();
  armed->push_back(std::move(stop));
  win::UniqueModule module(ReferenceOwnModule());
  DWORD id = 0;
  const win::UniqueKernelHandle thread(
      ::CreateThread(nullptr, 0, &StopThread, module.get(), 0, &id));
  if (!thread) throw win::LastWin32Error("Cannot start the motor's stop");
  module.release();  // the thread's now
  g_armed = armed.release();
  g_threadId = id;
}

// A manual-reset event that a client's thread waits for serving its messages.
class EventSignal final : public Signal {
 public:
  explicit EventSignal(win::UniqueKernelHandle event) : event_(std::move(event)) {}
  void Set() noexcept override { ::SetEvent(event_.get()); }
  bool IsSet() const noexcept override {
    return ::WaitForSingleObject(event_.get(), 0) == WAIT_OBJECT_0;
  }
  void WaitServingMessages() override { ServeMessagesUntilSignalled(event_.get()); }

 private:
  win::UniqueKernelHandle event_;
};

}  // namespace

bool RunsUnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

MotorStopThread::MotorStopThread(ComponentHold hold, Options options)
    : hold_(hold), options_(options) {
  const win::ExclusiveLock lock(g_lock);
  ++g_users;
}

MotorStopThread::~MotorStopThread() {
  const win::ExclusiveLock lock(g_lock);
  if (--g_users == 0) NoteChange();  // a thread with nothing armed may end now
}

std::shared_ptr<MotorStop> MotorStopThread::ArmStop(std::int32_t milliseconds,
                                                    std::function<void()> stop) {
  const std::int64_t frequency = TicksPerSecond();
  const std::int64_t deadline = Ticks() + milliseconds * frequency / 1000;
  if (milliseconds <= 0) {
    throw win::Win32Error(ERROR_INVALID_PARAMETER, "A motor's stop needs a time after now");
  }
  win::UniqueKernelHandle ended(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!ended) throw win::LastWin32Error("Cannot arm the motor's stop");
  auto armed =
      std::make_shared<ArmedStop>(deadline, options_.spinMargin.count() * frequency / 1'000'000,
                                  std::move(stop), hold_, std::move(ended));
  if (hold_.acquire != nullptr) hold_.acquire();
  try {
    const win::ExclusiveLock lock(g_lock);
    if (g_armed == nullptr) {
      StartThread(armed);
    } else {
      g_armed->push_back(armed);
    }
    NoteChange();
  } catch (...) {
    armed->ReleaseHold();
    throw;
  }
  return armed;
}

std::shared_ptr<Signal> MotorStopThread::MakeSignal() {
  win::UniqueKernelHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event) throw win::LastWin32Error("Cannot make a signal for the motor's stop");
  return std::make_shared<EventSignal>(std::move(event));
}

unsigned long MotorStopThread::ThreadId() noexcept {
  const win::ExclusiveLock lock(g_lock);
  return g_threadId;
}

}  // namespace pextor
