#include <cstdlib>
#include <cstring>
#include <ctime>

#include "simulator/system_services.h"

namespace pextor::simulator {

std::int64_t MonotonicMicroseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

bool ControllerPresent() {
  const char* value = std::getenv("PEXTOR_SIM_PRESENT");
  return value == nullptr || std::strcmp(value, "0") != 0;
}

std::FILE* OpenLogFromEnvironment() {
  const char* path = std::getenv("PEXTOR_SIM_LOG");
  if (path == nullptr || *path == '\0') return nullptr;
  return std::fopen(path, "a");
}

}  // namespace pextor::simulator
