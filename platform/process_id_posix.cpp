/*
 * Asks getpid() at each call, so a forked child gets its own id.
 */
#include <unistd.h>

#include "platform/process_id.h"

namespace pextor {

std::uint32_t ThisProcessId() noexcept { return static_cast<std::uint32_t>(getpid()); }

}  // namespace pextor
