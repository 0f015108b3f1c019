#include "platform/windows/diagnostic_log_thread.h"

#include <utility>

#include "platform/windows/diagnostic_log_files.h"
#include "platform/windows/unique_handles.h"

namespace pextor::win {

namespace dt = diagnostics;

// What an object holds: the log, counted as a user while it lives.
class ThreadedDiagnosticLog::UserHandle final : public DiagnosticLog {
 public:
  UserHandle(ThreadedDiagnosticLog& log, bool counted) noexcept : log_(log), counted_(counted) {
    if (counted_) log_.Join();
  }
  ~UserHandle() override {
    if (counted_) log_.Leave();
  }
  UserHandle(const UserHandle&) = delete;
  UserHandle& operator=(const UserHandle&) = delete;

  void Switch(bool on) noexcept override { log_.Switch(on); }
  bool On() const noexcept override { return log_.on_.load(std::memory_order_relaxed); }
  void Write(std::string_view text, dt::MotorEffect motor,
             std::chrono::nanoseconds ago) noexcept override {
    log_.Push(text, motor, ago);
  }

 private:
  ThreadedDiagnosticLog& log_;
  const bool counted_;
};

ThreadedDiagnosticLog::ThreadedDiagnosticLog(std::unique_ptr<dt::LogFiles> files,
                                             std::function<std::vector<std::string>()> header,
                                             std::function<std::string()> library)
    : files_(std::move(files)), writer_(*files_, std::move(header), std::move(library)) {
  taken_.reserve(kQueueCapacity);
}

// Lines of a stop that ran after the last object had gone (and the thread with it) are
// written here, to the file that is open: inside DllMain, where no folder is looked up.
ThreadedDiagnosticLog::~ThreadedDiagnosticLog() {
  writer_.WriteAtExit(queue_.Waiting());
  writer_.Close(LocalNow(), "the driver is unloaded");
}

std::shared_ptr<DiagnosticLog> ThreadedDiagnosticLog::Handle(bool user) {
  return std::make_shared<UserHandle>(*this, user);
}

void ThreadedDiagnosticLog::Join() noexcept {
  const ExclusiveLock lock(queueLock_);
  ++users_;
  if (on_.load(std::memory_order_relaxed) && !running_.load(std::memory_order_relaxed)) {
    StartThread();
  }
}

void ThreadedDiagnosticLog::Leave() noexcept {
  const ExclusiveLock lock(queueLock_);
  if (--users_ != 0) return;
  ::WakeConditionVariable(&queued_);  // a thread with nothing to write may end
  // A program may end right after its last object goes, and its end stops the thread
  // wherever it stands: what the lines say is written first. Bounded, so that a share that
  // does not answer costs the last release no more than that; the wait is for this log's
  // thread only, which never calls into an apartment, so it needs no messages served.
  const ULONGLONG until = ::GetTickCount64() + kLastLinesMs;
  while (running_.load(std::memory_order_relaxed) && (!queue_.Empty() || writing_)) {
    const ULONGLONG now = ::GetTickCount64();
    if (now >= until) break;
    ::SleepConditionVariableSRW(&written_, &queueLock_, static_cast<DWORD>(until - now), 0);
  }
}

void ThreadedDiagnosticLog::Switch(bool on) noexcept {
  on_.store(on, std::memory_order_relaxed);
  // Read at every interface call: the lock only while no thread runs.
  if (on && !running_.load(std::memory_order_acquire)) {
    const ExclusiveLock lock(queueLock_);
    if (!running_.load(std::memory_order_relaxed)) StartThread();
  }
}

void ThreadedDiagnosticLog::Push(std::string_view text, dt::MotorEffect motor,
                                 std::chrono::nanoseconds ago) noexcept {
  if (!on_.load(std::memory_order_relaxed)) return;
  dt::Line line;
  line.at = ago.count() > 0 ? LocalMomentAgo(ago) : LocalNow();
  line.motor = motor;
  try {
    line.text.assign(text);
  } catch (...) {
    return;  // the line is lost; the call goes on
  }
  bool wasEmpty = false;
  {
    const ExclusiveLock lock(queueLock_);
    wasEmpty = queue_.Empty();
    queue_.Push(std::move(line));
  }
  if (wasEmpty) ::WakeConditionVariable(&queued_);
}

void ThreadedDiagnosticLog::StartThread() noexcept {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&ThreadedDiagnosticLog::ThreadMain),
                            &module)) {
    return;  // lines wait in the queue, or are dropped when it is full
  }
  threadModule_ = module;
  running_.store(true, std::memory_order_release);
  const HANDLE thread = ::CreateThread(nullptr, 0, &ThreadMain, this, 0, nullptr);
  if (thread == nullptr) {
    running_.store(false, std::memory_order_release);
    threadModule_ = nullptr;
    ::FreeLibrary(module);
    return;
  }
  ::CloseHandle(thread);
}

DWORD WINAPI ThreadedDiagnosticLog::ThreadMain(void* log) {
  const HMODULE module = static_cast<ThreadedDiagnosticLog*>(log)->RunWriter();
  // Never returns into the module it gives back, which may go with it.
  ::FreeLibraryAndExitThread(module, 0);
}

HMODULE ThreadedDiagnosticLog::RunWriter() noexcept {
  ::AcquireSRWLockExclusive(&queueLock_);
  for (;;) {
    if (queue_.Empty()) {
      if (users_ == 0) break;
      ::SleepConditionVariableSRW(&queued_, &queueLock_, INFINITE, 0);
      continue;
    }
    const std::uint64_t dropped = queue_.TakeAll(taken_);
    writing_ = true;
    ::ReleaseSRWLockExclusive(&queueLock_);
    {
      const ExclusiveLock writing(writingLock_);
      try {
        writer_.Write(taken_, dropped, static_cast<std::int64_t>(::GetTickCount64()));
      } catch (...) {
        // What could not be written is lost; the thread goes on.
      }
      taken_.clear();
    }
    ::AcquireSRWLockExclusive(&queueLock_);
    writing_ = false;
    ::WakeAllConditionVariable(&written_);
  }
  // Taken in the same step as the end is decided: a thread started after it has its own.
  const HMODULE module = std::exchange(threadModule_, nullptr);
  running_.store(false, std::memory_order_release);
  ::WakeAllConditionVariable(&written_);
  ::ReleaseSRWLockExclusive(&queueLock_);
  return module;
}

void ThreadedDiagnosticLog::WriteAtExit() noexcept {
  // A thread ended holding either lock leaves what it guards half done: nothing is written.
  if (!::TryAcquireSRWLockExclusive(&queueLock_)) return;
  if (!::TryAcquireSRWLockExclusive(&writingLock_)) return;
  // The thread's batch first, then what waits in the queue; neither is freed.
  writer_.WriteAtExit(taken_);
  writer_.WriteAtExit(queue_.Waiting());
  writer_.Close(LocalNow(), "the process ends");
}

}  // namespace pextor::win
