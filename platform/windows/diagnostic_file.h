#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/diagnostic_log.h"
#include "platform/diagnostic_text.h"
#include "platform/windows/unique_handles.h"

namespace pextor::win {

// The diagnostic log as files, the ASCOM way: in <Documents>\ASCOM\Logs <yyyy-mm-dd> the file
// PEXTOR.Focuser.<HHMM.SSmmm>.txt, begun at the first line written and anew on another day
// or once a file holds kFileLimitBytes. Every line is handed to the system as it is written
// (no buffer of ours), so a crash loses nothing written before it.
class DiagnosticFile final : public DiagnosticLog {
 public:
  static constexpr std::uint64_t kFileLimitBytes = 20u * 1024 * 1024;

  // documents: the folder the logs go below; empty for the user's Documents folder.
  explicit DiagnosticFile(std::filesystem::path documents = {}) noexcept;
  DiagnosticFile(const DiagnosticFile&) = delete;
  DiagnosticFile& operator=(const DiagnosticFile&) = delete;

  void Switch(bool on) noexcept override { on_.store(on, std::memory_order_relaxed); }
  bool On() const noexcept override { return on_.load(std::memory_order_relaxed); }
  void Write(std::string_view text) noexcept override;

 private:
  // The file a line written at now goes to, opened when needed; false when there is none.
  bool Ready(const diagnostics::LocalMoment& now) noexcept;

  std::atomic<bool> on_{false};
  SRWLOCK lock_ = SRWLOCK_INIT;
  std::filesystem::path documents_;
  UniqueKernelHandle file_;
  diagnostics::LocalMoment fileDay_;
  std::uint64_t written_ = 0;
};

}  // namespace pextor::win
