#pragma once
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/diagnostic_log_writer.h"
#include "platform/windows/unique_handles.h"

namespace pextor::win {

// The diagnostic log's files, the ASCOM way: in <Documents>\ASCOM\Logs <yyyy-mm-dd> the file
// PEXTOR.Focuser.<program>.<HHMM.SSmmm>.txt. The Documents folder is never made (a user
// without one has a reason); the two below it are. Every line is handed to the system as it
// is written (no buffer of ours), so a crash of the program loses nothing written before it.
// Used by the log's writing thread only.
class DiagnosticLogFiles final : public diagnostics::LogFiles {
 public:
  // documents: the folder the logs go below, empty for the user's Documents folder;
  // program: the program's name for the file names.
  DiagnosticLogFiles(std::filesystem::path documents, std::string program);

  bool Open(const diagnostics::LocalMoment& at) noexcept override;
  bool Append(std::string_view bytes) noexcept override;
  void Close() noexcept override { file_.reset(); }

 private:
  std::filesystem::path documents_;
  std::string program_;
  UniqueKernelHandle file_;
};

// The moment as the local clock shows it now, and as it showed it ago.
diagnostics::LocalMoment LocalNow() noexcept;
diagnostics::LocalMoment LocalMomentAgo(std::chrono::nanoseconds ago) noexcept;

}  // namespace pextor::win
