/*
 * Writes a line by checking the switch, then, under the lock, taking the time, making sure a file
 * is open for it and appending the stamped text. The time is read once, so the file's day and the
 * line's stamp agree. A failure loses the line without telling the caller; while no file is open,
 * each later line tries again to open one.
 */
#include "platform/windows/diagnostic_file.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <string>
#include <system_error>

#include "platform/windows/wide_text.h"

namespace pextor::win {

namespace dt = diagnostics;

namespace {

dt::LocalMoment LocalNow() noexcept {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

std::filesystem::path DocumentsFolder() {
  UniqueCoTaskMemory<wchar_t> path;
  if (FAILED(::SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, path.put()))) return {};
  return std::filesystem::path(path.get());
}

}  // namespace

DiagnosticFile::DiagnosticFile(std::filesystem::path documents) noexcept
    : documents_(std::move(documents)) {}

bool DiagnosticFile::Ready(const dt::LocalMoment& now) noexcept {
  // Checked before the line is added: a file of 20,971,519 bytes still takes a whole line, and the
  // line after it begins a new file.
  if (file_ && dt::SameDay(now, fileDay_) && written_ < kFileLimitBytes) return true;
  file_.reset();
  try {
    if (documents_.empty()) documents_ = DocumentsFolder();
    if (documents_.empty()) return false;
    const std::filesystem::path folder = documents_ / L"ASCOM" / ToWide(dt::LogFolderName(now));
    std::error_code failed;
    // An error here is left to CreateFileW, which fails when the folder is missing.
    std::filesystem::create_directories(folder, failed);
    const std::wstring path = (folder / ToWide(dt::LogFileName(now))).wstring();
    // Others may read the file while it is written (a user sending it, say).
    const HANDLE opened =
        ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return false;
    file_.reset(opened);
  } catch (...) {
    return false;
  }
  fileDay_ = now;
  written_ = 0;
  return true;
}

void DiagnosticFile::Write(std::string_view text) noexcept {
  if (!On()) return;
  const ExclusiveLock lock(lock_);
  // Taken under the lock, so stamps follow the order of the lines unless the clock is set back.
  const dt::LocalMoment now = LocalNow();
  if (!Ready(now)) return;
  try {
    const std::string line = dt::StampedLine(now, text);
    DWORD done = 0;
    if (::WriteFile(file_.get(), line.data(), static_cast<DWORD>(line.size()), &done, nullptr)) {
      written_ += done;
    }
  } catch (...) {
    // The line is lost; the call it describes goes on.
  }
}

}  // namespace pextor::win
