#include "process_controller.h"

#include <windows.h>

#include "platform/windows/unique_handles.h"

#include "platform/windows/shared_controller.h"

namespace pextor::component {

namespace {

// Neither has a destructor: what the binding holds is freed by FreeProcessController at the
// component's unload, and at process exit by the system.
SRWLOCK g_lock = SRWLOCK_INIT;
SharedController* g_shared = nullptr;

}  // namespace

std::unique_ptr<Controller> ShareProcessController(
    const std::function<std::unique_ptr<Controller>()>& makeBinding) {
  const win::ExclusiveLock lock(g_lock);
  if (g_shared == nullptr) g_shared = new SharedController(makeBinding());
  return g_shared->Handle();
}

void FreeProcessController() noexcept {
  const win::ExclusiveLock lock(g_lock);
  delete g_shared;
  g_shared = nullptr;
}

}  // namespace pextor::component
