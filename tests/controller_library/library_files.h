#pragma once
#include <filesystem>

#include "platform/controller_library/module1.h"
#include "platform/error_record.h"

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

// The error a call raised; a failed expectation (and an empty record) when it raised none.
template <typename Call>
ErrorRecord ErrorOf(Call call) {
  try {
    call();
  } catch (const ErrorRecord& error) {
    return error;
  }
  ADD_FAILURE() << "the call raised no error";
  return ErrorRecord(0, "", "");
}

}  // namespace pextor::test
