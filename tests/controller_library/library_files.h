#pragma once
#include <filesystem>

#include "platform/controller_library/module1.h"
#include "platform/error_record.h"
#include "tests/support/error_of.h"

namespace pextor::test {

// The stand-in library and the one that lacks PEXTOR_LEDGreen, as built.
inline const std::filesystem::path kSimulatorFile = PEXTOR_SIMULATOR_FILE;
inline const std::filesystem::path kIncompleteLibraryFile = PEXTOR_INCOMPLETE_LIBRARY_FILE;

// A copy of the simulator at a new path is a separate instance, with its own fresh state.
inline std::filesystem::path CopySimulatorInto(const std::filesystem::path& folder) {
  const std::filesystem::path copy = folder / Module1::kLibraryFileName;
  std::filesystem::copy_file(kSimulatorFile, copy,
                             std::filesystem::copy_options::overwrite_existing);
  return copy;
}

}  // namespace pextor::test
