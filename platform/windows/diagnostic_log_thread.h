#pragma once
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/diagnostic_line_queue.h"
#include "platform/diagnostic_log.h"
#include "platform/diagnostic_log_writer.h"

namespace pextor::win {

// The process's diagnostic log: the calls hand their lines to a bounded queue in memory
// (a lock held for a few instructions, no allocation, no wait, a full queue drops the line
// and counts it), and a thread of the log's own writes them to the files. A folder that is
// missing or a share that does not answer costs that thread its time, never a call's.
//
// The thread is started when a user first switches the log on (at the start of an interface
// call, before anything reaches the controller), never by a line, and ends once no user (no
// object) is left and every line is written; the last user's leaving waits (bounded) for
// that, as the program may end next. It holds a reference to the module its code is in,
// given back by FreeLibraryAndExitThread as it ends, so the module cannot be unloaded under it and
// nothing ever waits for it (in DllMain least of all); the object itself goes only at the
// module's unload, which comes after the thread's end.
class ThreadedDiagnosticLog final {
 public:
  static constexpr std::size_t kQueueCapacity = 4096;
  // How long the last user's leaving waits for the lines still queued to be written.
  static constexpr ULONGLONG kLastLinesMs = 1000;

  ThreadedDiagnosticLog(std::unique_ptr<diagnostics::LogFiles> files,
                        std::function<std::vector<std::string>()> header,
                        std::function<std::string()> library);
  // Only once the thread has ended (the module's unload): writes what still waits to the open
  // file and closes it, saying so when the motor was left running.
  ~ThreadedDiagnosticLog();
  ThreadedDiagnosticLog(const ThreadedDiagnosticLog&) = delete;
  ThreadedDiagnosticLog& operator=(const ThreadedDiagnosticLog&) = delete;

  // A handle on the log; the thread stays while a handle of a user (an object) lives. A
  // handle that is no user's (a controller's, which a run of the motor may keep after its
  // object) keeps no thread: its lines wait for the next thread or the module's unload.
  // Throws std::bad_alloc.
  std::shared_ptr<DiagnosticLog> Handle(bool user);

  // For the process's exit, when every other thread was ended wherever it stood: writes the
  // lines not yet written and closes the file, unless the thread was ended holding what
  // that needs. Takes no lock that may be held, allocates nothing, waits for nothing.
  void WriteAtExit() noexcept;

 private:
  class UserHandle;

  void Switch(bool on) noexcept;
  void Push(std::string_view text, diagnostics::MotorEffect motor,
            std::chrono::nanoseconds ago) noexcept;
  void Join() noexcept;
  void Leave() noexcept;
  // Under queueLock_.
  void StartThread() noexcept;
  static DWORD WINAPI ThreadMain(void* log);
  // Writes until no user is left and nothing waits; answers the module reference to give back.
  HMODULE RunWriter() noexcept;

  std::atomic<bool> on_{false};
  std::atomic<bool> running_{false};

  SRWLOCK queueLock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE queued_ = CONDITION_VARIABLE_INIT;
  CONDITION_VARIABLE written_ = CONDITION_VARIABLE_INIT;  // a batch written, or the thread ends
  bool writing_ = false;                                  // the thread writes a batch it took
  diagnostics::LineQueue queue_{kQueueCapacity};
  long users_ = 0;
  HMODULE threadModule_ = nullptr;

  // The writing side: the thread's, and at the exit WriteAtExit's.
  SRWLOCK writingLock_ = SRWLOCK_INIT;
  std::vector<diagnostics::Line> taken_;
  std::unique_ptr<diagnostics::LogFiles> files_;
  diagnostics::LogWriter writer_;
};

}  // namespace pextor::win
