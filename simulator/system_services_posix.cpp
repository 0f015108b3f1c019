/*
 * Answers from the environment, read at each call, and runs calls directly on the calling thread.
 */
#include <cstdlib>
#include <cstring>

#include "simulator/system_services.h"

namespace pextor::simulator {

bool ControllerPresent() {
  const char* value = std::getenv("PEXTOR_SIM_PRESENT");
  // Only exactly "0" means absent; an unset or empty variable means present.
  return value == nullptr || std::strcmp(value, "0") != 0;
}

std::FILE* OpenLogFromEnvironment() {
  const char* path = std::getenv("PEXTOR_SIM_LOG");
  if (path == nullptr || *path == '\0') return nullptr;
  return std::fopen(path, "a");
}

int RunOnCallsThread(int (*call)(void*), void* context) { return call(context); }

}  // namespace pextor::simulator
