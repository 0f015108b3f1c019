#include "platform/windows/controller_claim_win32.h"

#include <windows.h>
#include <sddl.h>

#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/error_constants.h"
#include "platform/windows/unique_handles.h"
#include "platform/windows/wide_text.h"

namespace pextor::win {

namespace {

constexpr const wchar_t* kMutexName = L"PEXTOR.Focuser.ControllerClaim";
constexpr const wchar_t* kRecordName = L"PEXTOR.Focuser.ControllerHolder";
// The record's lock is held for a few instructions; a longer wait means a holder that hangs.
constexpr DWORD kLockWaitMs = 2000;

struct HolderRecord {
  DWORD processId;  // 0: nobody
  FILETIME started;
  wchar_t program[128];
};

struct UnmapTraits {
  static void* Invalid() noexcept { return nullptr; }
  static void Close(void* view) noexcept { ::UnmapViewOfFile(view); }
};
using UniqueView = UniqueHandle<void*, UnmapTraits>;

// Every program of the computer may read and write the record and take the lock; only the
// system and administrators may change what others may do with them.
struct OpenToEveryUser {
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  UniqueLocalMemory<void> descriptor;
  OpenToEveryUser() {
    PSECURITY_DESCRIPTOR made = nullptr;
    if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;GRGWGX;;;AU)", SDDL_REVISION_1, &made, nullptr)) {
      descriptor.reset(made);
      attributes.lpSecurityDescriptor = made;
    }
  }
};

FILETIME StartOf(HANDLE process) {
  FILETIME created{}, ended{}, kernel{}, user{};
  ::GetProcessTimes(process, &created, &ended, &kernel, &user);
  return created;
}

bool SameTime(const FILETIME& a, const FILETIME& b) {
  return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Whether the process the record names still runs: the same id and the same start.
bool StillRuns(const HolderRecord& record) {
  const UniqueKernelHandle process(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, record.processId));
  // Another user's or an elevated program's process: it runs, we may not look closer.
  if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED;
  DWORD exitCode = 0;
  if (!::GetExitCodeProcess(process.get(), &exitCode) || exitCode != STILL_ACTIVE) return false;
  return SameTime(StartOf(process.get()), record.started);
}

// The name users know the running program by: its version block's description
// ("PEXTOR Focuser Setup"), else its file name.
std::wstring ProgramName() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size > 0) {
    std::vector<unsigned char> block(size);
    struct Translation {
      WORD language;
      WORD codePage;
    }* translation = nullptr;
    UINT bytes = 0;
    if (::GetFileVersionInfoW(path.c_str(), 0, size, block.data()) &&
        ::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                         reinterpret_cast<void**>(&translation), &bytes) &&
        bytes >= sizeof(Translation)) {
      wchar_t query[64];
      std::swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\FileDescription",
                    translation->language, translation->codePage);
      wchar_t* description = nullptr;
      if (::VerQueryValueW(block.data(), query, reinterpret_cast<void**>(&description), &bytes) &&
          bytes > 1 && description != nullptr && description[0] != L'\0') {
        return description;
      }
    }
  }
  return std::filesystem::path(path).filename().wstring();
}

class WindowsControllerClaim final : public ControllerClaim {
 public:
  WindowsControllerClaim() {
    OpenToEveryUser everyone;
    for (const wchar_t* space : {L"Global\\", L"Local\\"}) {
      mutex_.reset(
          ::CreateMutexW(&everyone.attributes, FALSE, (std::wstring(space) + kMutexName).c_str()));
      mapping_.reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, &everyone.attributes,
                                          PAGE_READWRITE, 0, sizeof(HolderRecord),
                                          (std::wstring(space) + kRecordName).c_str()));
      if (mutex_ && mapping_) break;
    }
    if (mapping_) {
      view_.reset(::MapViewOfFile(mapping_.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0,
                                  sizeof(HolderRecord)));
    }
    self_.processId = ::GetCurrentProcessId();
    self_.started = StartOf(::GetCurrentProcess());
    const std::wstring name = ProgramName();
    name.copy(self_.program, std::size(self_.program) - 1);
  }

  void Take(std::string_view memberText) override {
    HolderRecord holder{};
    {
      const Lock lock(*this);
      if (!lock.Held()) return;
      HolderRecord& record = Record();
      if (record.processId != 0 && record.processId != self_.processId && StillRuns(record)) {
        holder = record;
      } else {
        record = self_;
        return;
      }
    }
    holder.program[std::size(holder.program) - 1] = L'\0';
    throw ErrorConstants::ControllerClaimed(memberText, ToUtf8(holder.program), holder.processId);
  }

  void Give() noexcept override {
    const Lock lock(*this);
    if (!lock.Held()) return;
    HolderRecord& record = Record();
    if (record.processId == self_.processId) record = HolderRecord{};
  }

 private:
  // The record's lock; not held when the named objects could not be had or the wait failed.
  class Lock {
   public:
    explicit Lock(WindowsControllerClaim& claim) noexcept : claim_(claim) {
      if (!claim_.mutex_ || !claim_.view_) return;
      const DWORD waited = ::WaitForSingleObject(claim_.mutex_.get(), kLockWaitMs);
      // Abandoned: a program ended inside its few instructions; the record is still whole
      // enough to read (its holder is checked for life anyway).
      held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    ~Lock() {
      if (held_) ::ReleaseMutex(claim_.mutex_.get());
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    bool Held() const noexcept { return held_; }

   private:
    WindowsControllerClaim& claim_;
    bool held_ = false;
  };

  HolderRecord& Record() { return *static_cast<HolderRecord*>(view_.get()); }

  UniqueKernelHandle mutex_;
  UniqueKernelHandle mapping_;
  UniqueView view_;
  HolderRecord self_{};
};

}  // namespace

ControllerClaim& ProcessControllerClaim() {
  // Made at the first connect, never destroyed: the handles go with the process.
  static WindowsControllerClaim* const claim = new WindowsControllerClaim();
  return *claim;
}

}  // namespace pextor::win
