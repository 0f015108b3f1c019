#include "process_log.h"

#include <windows.h>

#include "platform/windows/diagnostic_file.h"

namespace pextor::component {

namespace {

// Neither has a destructor: the file is closed by FreeProcessDiagnosticLog at the
// component's unload, and at process exit by the system.
SRWLOCK g_lock = SRWLOCK_INIT;
win::DiagnosticFile* g_log = nullptr;

class Exclusive {
 public:
  Exclusive() noexcept { ::AcquireSRWLockExclusive(&g_lock); }
  ~Exclusive() { ::ReleaseSRWLockExclusive(&g_lock); }
  Exclusive(const Exclusive&) = delete;
  Exclusive& operator=(const Exclusive&) = delete;
};

}  // namespace

DiagnosticLog& ProcessDiagnosticLog() {
  const Exclusive lock;
  if (g_log == nullptr) g_log = new win::DiagnosticFile();
  return *g_log;
}

void FreeProcessDiagnosticLog() noexcept {
  const Exclusive lock;
  delete g_log;
  g_log = nullptr;
}

}  // namespace pextor::component
