#include "simulator/call_log.h"

#include "simulator/system_services.h"

namespace pextor::simulator {

CallLog::~CallLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void CallLog::Write(std::int64_t microseconds, std::string_view entryPoint,
                    std::initializer_list<std::int32_t> arguments) {
  if (!opened_) {
    opened_ = true;
    file_ = OpenLogFromEnvironment();
  }
  if (file_ == nullptr) return;
  // snprintf rather than std::to_string: the latter's inline statics would be unique
  // symbols on glibc, which keep a library from ever being unloaded.
  char line[160];
  int length = std::snprintf(line, sizeof line, "%lld %.*s", static_cast<long long>(microseconds),
                             static_cast<int>(entryPoint.size()), entryPoint.data());
  for (const std::int32_t argument : arguments) {
    length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length), " %ld",
                            static_cast<long>(argument));
  }
  line[length++] = '\n';
  // One write per line and flushed at once, so lines of several processes do not mix and a
  // reader sees each call as it happens.
  std::fwrite(line, 1, static_cast<std::size_t>(length), file_);
  std::fflush(file_);
}

}  // namespace pextor::simulator
