#pragma once
#include <cstdint>

namespace pextor {

// The interface's Boolean: a signed 16-bit integer, -1 for true and 0 for false.
using Bool16 = std::int16_t;
inline constexpr Bool16 kTrue16 = -1;
inline constexpr Bool16 kFalse16 = 0;

constexpr Bool16 ToBool16(bool value) { return value ? kTrue16 : kFalse16; }

}  // namespace pextor
