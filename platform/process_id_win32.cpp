/*
 * Asks Windows at each call; the call has no failure to report.
 */
#include <windows.h>

#include "platform/process_id.h"

namespace pextor {

std::uint32_t ThisProcessId() noexcept { return GetCurrentProcessId(); }

}  // namespace pextor
