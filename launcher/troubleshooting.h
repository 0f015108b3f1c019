#pragma once
#include <cstdint>
#include <string>

namespace pextor::launcher {

// What the user can do about a failed call, in the words of the user guide's troubleshooting
// table (docs/user-guide.md); code is the HRESULT the call reported.
std::string RemedyFor(std::int32_t code);

}  // namespace pextor::launcher
