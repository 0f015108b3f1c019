#include "platform/windows/motor_stop_thread.h"

#include <windows.h>
#include <timeapi.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "platform/windows/early_wake.h"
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

// What the process's stop thread keeps; it exists exactly while the thread runs.
struct StopThreadState {
  MotorStopThread::Options options;
  ArmedStops armed;
  win::UniqueKernelHandle ready;    // set once the thread waits for stops
  win::UniqueKernelHandle changed;  // wakes a sleep on the timer
  bool isReady = false;
  bool sleepsOnTimer = false;
};

// None has a destructor: the state exists exactly while the thread runs, and the thread
// holds the module, so the module cannot be unloaded with anything in it.
SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_changed = CONDITION_VARIABLE_INIT;
StopThreadState* g_state = nullptr;
DWORD g_threadId = 0;
// The utility objects alive: the thread waits for their next stop rather than end.
long g_users = 0;
// Counts every arming and taking back, so a spin on one stop notices that the earliest
// deadline may have changed.
std::atomic<unsigned> g_generation{0};

// Under the lock.
void NoteChange() noexcept {
  ++g_generation;
  if (g_state != nullptr && g_state->sleepsOnTimer) ::SetEvent(g_state->changed.get());
  ::WakeConditionVariable(&g_changed);
}

class ArmedStop final : public MotorStop {
 public:
  ArmedStop(std::int64_t deadlineTicks, std::function<void()> stop, ComponentHold hold,
            win::UniqueKernelHandle ended)
      : deadline(deadlineTicks),
        armedAt_(Ticks()),
        stop_(std::move(stop)),
        hold_(hold),
        ended_(std::move(ended)) {}

  const std::int64_t deadline;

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

// A waitable timer whose wake does not depend on the system timer period; null where the
// system has none (before Windows 10 1803).
win::UniqueKernelHandle HighResolutionTimer() noexcept {
  constexpr DWORD kHighResolution = 0x2;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
  return win::UniqueKernelHandle(
      ::CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS));
}

// The thread's sleep between deadlines: on the high-resolution timer, woken early by the
// state's changed event, or on the condition variable with the fine timer period. Called
// under the lock; the lock is free while it sleeps and held again when it returns.
class StopThreadSleep {
 public:
  StopThreadSleep(StopThreadState& state, std::int64_t frequency) noexcept
      : state_(state),
        frequency_(frequency),
        early_(state.options.spinMargin, state.options.longestSpin) {
    const MotorStopThread::Sleep kind = state.options.sleep;
    const bool timer = kind == MotorStopThread::Sleep::HighResolutionTimer ||
                       (kind == MotorStopThread::Sleep::Best && !RunsUnderWine());
    if (timer) timer_ = HighResolutionTimer();
    state_.sleepsOnTimer = static_cast<bool>(timer_);
  }

  // How long before a deadline to stop sleeping, in ticks.
  std::int64_t MarginTicks() const noexcept {
    return early_.Margin().count() * frequency_ / 1'000'000;
  }

  // Until something is armed or taken back, or no utility object is left.
  void UntilChanged() noexcept {
    timerPeriod_.GiveBack();
    if (timer_) {
      ::ReleaseSRWLockExclusive(&g_lock);
      ::WaitForSingleObject(state_.changed.get(), INFINITE);
      ::AcquireSRWLockExclusive(&g_lock);
    } else {
      ::SleepConditionVariableSRW(&g_changed, &g_lock, INFINITE, 0);
    }
  }

  // Until the clock reads until, or something changed first. False, at once, when until is
  // too near for a sleep to end in time: spin from now.
  bool Until(std::int64_t until) noexcept {
    const std::int64_t now = Ticks();
    if (timer_) {
      const std::int64_t hundredNs = (until - now) * 10'000'000 / frequency_;
      if (hundredNs < kShortestSleep100Ns) return false;
      LARGE_INTEGER due;
      due.QuadPart = -hundredNs;  // relative
      if (!::SetWaitableTimer(timer_.get(), &due, 0, nullptr, nullptr, FALSE)) return false;
      const HANDLE handles[] = {state_.changed.get(), timer_.get()};
      ::ReleaseSRWLockExclusive(&g_lock);
      const DWORD woken = ::WaitForMultipleObjects(2, handles, FALSE, INFINITE);
      ::AcquireSRWLockExclusive(&g_lock);
      if (woken == WAIT_OBJECT_0 + 1) NoteWake(until);
      return true;
    }
    const std::int64_t ms = std::min<std::int64_t>((until - now) * 1000 / frequency_, MAXLONG);
    if (ms <= 0) return false;
    timerPeriod_.Ask();  // without it a timed wait ends on the default 15.6 ms tick
    if (!::SleepConditionVariableSRW(&g_changed, &g_lock, static_cast<DWORD>(ms), 0) &&
        ::GetLastError() == ERROR_TIMEOUT) {
      NoteWake(now + ms * frequency_ / 1000);
    }
    return true;
  }

 private:
  // Below this a timer's wake costs more than it saves.
  static constexpr std::int64_t kShortestSleep100Ns = 2000;

  void NoteWake(std::int64_t asked) noexcept {
    early_.Woke(std::chrono::microseconds((Ticks() - asked) * 1'000'000 / frequency_));
  }

  StopThreadState& state_;
  const std::int64_t frequency_;
  EarlyWake early_;
  win::UniqueKernelHandle timer_;
  // Asked for while the condition variable sleeps towards a deadline only.
  FineTimerPeriod timerPeriod_;
};

// Runs the armed stops in deadline order until none is left and no utility object is; then
// the state goes, under the lock, so the next utility object starts a thread of its own.
void RunArmedStops() noexcept {
  const std::int64_t frequency = TicksPerSecond();
  ::AcquireSRWLockExclusive(&g_lock);
  StopThreadState& state = *g_state;
  StopThreadSleep sleep(state, frequency);
  state.isReady = true;
  ::SetEvent(state.ready.get());
  for (;;) {
    std::erase_if(state.armed, [](const auto& stop) { return stop->Ended(); });
    if (state.armed.empty()) {
      if (g_users == 0) break;
      sleep.UntilChanged();
      continue;
    }
    const std::shared_ptr<ArmedStop> next = Earliest(state.armed);
    // Woken early by an arming or a taking back; either way the list is looked at again.
    if (sleep.Until(next->deadline - sleep.MarginTicks())) continue;
    const unsigned generation = g_generation;
    ::ReleaseSRWLockExclusive(&g_lock);
    // The last stretch: even a sleep's wake-up is too coarse, so watch the clock.
    while (Ticks() < next->deadline && !next->TakenBack() && g_generation == generation) {
      YieldProcessor();  // a macro on some targets
    }
    if (Ticks() >= next->deadline) next->Run();
    ::AcquireSRWLockExclusive(&g_lock);
  }
  delete std::exchange(g_state, nullptr);
  g_threadId = 0;
  ::ReleaseSRWLockExclusive(&g_lock);
}

DWORD WINAPI StopThread(void* module) {
  // The whole thread: it does nothing but wait for deadlines and stop the motor.
  if (!RunsUnderWine()) ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  // Its message queue made now, not at a deadline: a stop that waits for the controller's
  // lock waits as every thread does, serving sent messages (it has no window to get any).
  MSG none;
  ::PeekMessageW(&none, nullptr, 0, 0, PM_NOREMOVE);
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

win::UniqueKernelHandle NewEvent(const char* failure) {
  win::UniqueKernelHandle event(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!event) throw win::LastWin32Error(failure);
  return event;
}

// Starts the thread with its state. Under the lock.
void StartThread(const MotorStopThread::Options& options) {
  auto state = std::make_unique<StopThreadState>();
  state->options = options;
  state->ready.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!state->ready) throw win::LastWin32Error("Cannot start the motor's stop");
  state->changed = NewEvent("Cannot start the motor's stop");
  win::UniqueModule module(ReferenceOwnModule());
  DWORD id = 0;
  const win::UniqueKernelHandle thread(
      ::CreateThread(nullptr, 0, &StopThread, module.get(), 0, &id));
  if (!thread) throw win::LastWin32Error("Cannot start the motor's stop");
  module.release();  // the thread's now
  g_state = state.release();
  g_threadId = id;
}

// The running thread's ready event for this caller to wait on, or null once it is ready.
// Under the lock.
win::UniqueKernelHandle ReadyToWaitFor() {
  if (g_state->isReady) return {};
  HANDLE copy = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), g_state->ready.get(), ::GetCurrentProcess(), &copy,
                         SYNCHRONIZE, FALSE, 0)) {
    throw win::LastWin32Error("Cannot start the motor's stop");
  }
  return win::UniqueKernelHandle(copy);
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

// One user of the thread less. Under the lock.
void LeaveThread() noexcept {
  if (--g_users == 0) NoteChange();  // a thread with nothing armed may end now
}

}  // namespace

bool RunsUnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

MotorStopThread::MotorStopThread(ComponentHold hold, Options options) : hold_(hold) {
  win::UniqueKernelHandle ready;
  {
    const win::ExclusiveLock lock(g_lock);
    if (g_state == nullptr) StartThread(options);
    ready = ReadyToWaitFor();
    ++g_users;
  }
  if (!ready) return;
  try {
    ServeSentMessagesUntilSignalled(ready.get());
  } catch (...) {
    const win::ExclusiveLock lock(g_lock);
    LeaveThread();
    throw;
  }
}

MotorStopThread::~MotorStopThread() {
  const win::ExclusiveLock lock(g_lock);
  LeaveThread();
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
  auto armed = std::make_shared<ArmedStop>(deadline, std::move(stop), hold_, std::move(ended));
  if (hold_.acquire != nullptr) hold_.acquire();
  const win::ExclusiveLock lock(g_lock);
  // The thread runs while this object lives.
  g_state->armed.push_back(armed);
  NoteChange();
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

bool MotorStopThread::SleepsOnTimer() noexcept {
  const win::ExclusiveLock lock(g_lock);
  return g_state != nullptr && g_state->sleepsOnTimer;
}

}  // namespace pextor
