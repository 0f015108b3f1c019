#include "process_log.h"

#include <windows.h>

#include "platform/windows/unique_handles.h"

#include "platform/windows/diagnostic_file.h"

namespace pextor::component {

namespace {

// Neither has a destructor: the file is closed by FreeProcessDiagnosticLog at the
// component's unload, and at process exit by the system.
SRWLOCK g_lock = SRWLOCK_INIT;
win::DiagnosticFile* g_log = nullptr;

}  // namespace

DiagnosticLog& ProcessDiagnosticLog() {
  const win::ExclusiveLock lock(g_lock);
  if (g_log == nullptr) g_log = new win::DiagnosticFile();
  return *g_log;
}

void FreeProcessDiagnosticLog() noexcept {
  const win::ExclusiveLock lock(g_lock);
  delete g_log;
  g_log = nullptr;
}

}  // namespace pextor::component
