/*
 * Opens the log's files, appends bytes to them and turns clock readings into local moments. Open
 * lets go of the old file before it tries for the next, so after a failed Open there is none, and
 * Append returns false until an Open succeeds. Nothing here takes a lock.
 */
#include "platform/windows/diagnostic_log_files.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <system_error>

#include "platform/windows/wide_text.h"

namespace pextor::win {

namespace dt = diagnostics;

namespace {

std::filesystem::path DocumentsFolder() {
  UniqueCoTaskMemory<wchar_t> path;
  // The flag gives the path without checking that the folder exists; Open checks that itself.
  if (FAILED(
          ::SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DONT_VERIFY, nullptr, path.put()))) {
    return {};
  }
  return std::filesystem::path(path.get());
}

}  // namespace

dt::LocalMoment LocalNow() noexcept {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

// Counts back in UTC and converts last, so a moment before a daylight-saving change shows the
// local time that held then.
dt::LocalMoment LocalMomentAgo(std::chrono::nanoseconds ago) noexcept {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks{};  // 100 ns
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  // A tick is 100 ns: 1,500,000 ns take off 15,000 ticks, and a remainder below one tick is
  // dropped.
  ticks.QuadPart -= static_cast<ULONGLONG>(ago.count() / 100);
  const FILETIME then{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME utc{}, local{};
  if (!::FileTimeToSystemTime(&then, &utc) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return LocalNow();
  }
  return {local.wYear,   local.wMonth,  local.wDay,         local.wHour,
          local.wMinute, local.wSecond, local.wMilliseconds};
}

DiagnosticLogFiles::DiagnosticLogFiles(std::filesystem::path documents, std::string program)
    : documents_(std::move(documents)), program_(std::move(program)) {}

bool DiagnosticLogFiles::Open(const dt::LocalMoment& at) noexcept {
  file_.reset();
  try {
    const std::filesystem::path documents = documents_.empty() ? DocumentsFolder() : documents_;
    std::error_code failed;
    // Must come before create_directories, which would make a missing Documents folder along with
    // the two below it.
    if (documents.empty() || !std::filesystem::is_directory(documents, failed)) return false;
    const std::filesystem::path folder = documents / L"ASCOM" / ToWide(dt::LogFolderName(at));
    std::filesystem::create_directories(folder, failed);
    const std::wstring path = (folder / ToWide(dt::LogFileName(program_, at))).wstring();
    // Others may read the file while it is written (a user sending it, say).
    const HANDLE opened =
        ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return false;
    file_.reset(opened);
  } catch (...) {
    return false;
  }
  return true;
}

bool DiagnosticLogFiles::Append(std::string_view bytes) noexcept {
  if (!file_) return false;
  DWORD done = 0;
  // A short write counts as a failure, though its bytes are in the file by then.
  return ::WriteFile(file_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
         done == bytes.size();
}

}  // namespace pextor::win
