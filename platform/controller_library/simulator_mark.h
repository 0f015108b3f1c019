#pragma once

namespace pextor {

// The entry point that only the simulated controller exports. Its presence, never a call,
// tells the stand-in from the maker's library, whose entry points stay as they are.
inline constexpr const char* kSimulatorMark = "PEXTORSIM_SimulatedController";

}  // namespace pextor
