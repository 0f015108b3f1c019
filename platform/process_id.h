#pragma once
#include <cstdint>

namespace pextor {

// The id the system gives this process: what marks a move as this process's in the store.
std::uint32_t ThisProcessId() noexcept;

}  // namespace pextor
