#include "process_log.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "module.h"
#include "platform/controller_library/module1.h"
#include "platform/controller_library/simulator_mark.h"
#include "platform/diagnostic_text.h"
#include "platform/windows/diagnostic_log_files.h"
#include "platform/windows/diagnostic_log_thread.h"
#include "platform/windows/unique_handles.h"
#include "platform/windows/wide_text.h"
#include "product_identity.h"
#include "settings/settings.h"

namespace pextor::component {

namespace {

namespace dt = diagnostics;

// Neither has a destructor: the log is freed by FreeProcessDiagnosticLog at the component's
// unload, and at process exit by the system.
SRWLOCK g_lock = SRWLOCK_INIT;
win::ThreadedDiagnosticLog* g_log = nullptr;
// The controller library's text once it is loaded: it stays loaded (pinned), so the loader
// is not asked again. Used by the log's writing side only, one batch at a time.
std::string* g_library = nullptr;

std::filesystem::path ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string Utf8(const std::filesystem::path& path) { return win::ToUtf8(path.wstring()); }

// A value of the driver's profile key as stored: its text quoted, a number with its type,
// "absent" or what else it is. Read without the profile's mutex (a value is read whole).
std::string StoredValue(HKEY key, std::string_view name) {
  if (key == nullptr) return "absent";
  const std::wstring wideName = win::ToWide(name);
  DWORD type = 0;
  BYTE data[256] = {};
  DWORD size = sizeof data - sizeof(wchar_t);
  const LSTATUS status = ::RegQueryValueExW(key, wideName.c_str(), nullptr, &type, data, &size);
  if (status == ERROR_FILE_NOT_FOUND) return "absent";
  if (status == ERROR_MORE_DATA) return "a value of more than 256 bytes";
  if (status != ERROR_SUCCESS) return "unreadable (error " + std::to_string(status) + ")";
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    return dt::Quoted(win::ToUtf8(std::wstring(reinterpret_cast<const wchar_t*>(data))));
  }
  if (type == REG_DWORD && size == sizeof(DWORD)) {
    DWORD number = 0;
    std::memcpy(&number, data, sizeof number);
    return "REG_DWORD " + std::to_string(number);
  }
  return "a value of registry type " + std::to_string(type);
}

std::string StoredValues(HKEY key, std::initializer_list<std::string_view> names) {
  std::string text;
  for (const std::string_view name : names) {
    if (!text.empty()) text += ", ";
    text += std::string(name) + " " + StoredValue(key, name);
  }
  return text;
}

// The header of every file: who writes it, with what, under which settings.
std::vector<std::string> Header() {
  namespace st = settings;
  const std::filesystem::path program = ProgramPath();
  std::vector<std::string> lines;
  lines.push_back(std::string(ProductIdentity::DriverID) + " diagnostic log");
  lines.push_back("program: " + Utf8(program) + ", " + std::to_string(sizeof(void*) * 8) +
                  "-bit, process " + std::to_string(::GetCurrentProcessId()));
  lines.push_back("driver: version " + std::to_string(ProductIdentity::Major) + "." +
                  std::to_string(ProductIdentity::Minor) + "." +
                  std::to_string(ProductIdentity::Revision) + ", " + Utf8(ModulePath()));
  win::UniqueKey key;
  const std::wstring path = L"SOFTWARE\\ASCOM\\" + win::ToWide(ProductIdentity::DeviceType) +
                            L" Drivers\\" + win::ToWide(ProductIdentity::DriverID);
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY,
                      key.put()) != ERROR_SUCCESS) {
    key.reset();
  }
  lines.push_back("settings as stored: " +
                  StoredValues(key.get(), {st::SettingReversed, st::SettingSpeed,
                                           st::SettingPWMFreq, st::SettingLEDEnabled}));
  lines.push_back("options as stored: " +
                  StoredValues(key.get(), {st::OptionAsynchronousMove, st::OptionDiagnosticLog,
                                           st::OptionLongestMove}));
  return lines;
}

// The controller library as the process has it: the binding loads it at the first
// controller call and keeps it, so a module of its name is the one.
std::string Library() {
  if (g_library != nullptr) return *g_library;
  const std::wstring name = win::ToWide(Module1::kLibraryFileName);
  const HMODULE library = ::GetModuleHandleW(name.c_str());
  if (library == nullptr) return "not loaded yet";
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = ::GetModuleFileNameW(library, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length < path.size() ? length : 0);
  const bool simulator = ::GetProcAddress(library, kSimulatorMark) != nullptr;
  g_library =
      new std::string(win::ToUtf8(path) + ", the simulator: " + (simulator ? "True" : "False"));
  return *g_library;
}

}  // namespace

namespace {

win::ThreadedDiagnosticLog& TheLog() {
  win::ThreadedDiagnosticLog* log = nullptr;
  {
    const win::ExclusiveLock lock(g_lock);
    if (g_log == nullptr) {
      g_log =
          new win::ThreadedDiagnosticLog(std::make_unique<win::DiagnosticLogFiles>(
                                             std::filesystem::path(), Utf8(ProgramPath().stem())),
                                         &Header, &Library);
    }
    log = g_log;
  }
  return *log;
}

}  // namespace

std::shared_ptr<DiagnosticLog> ProcessDiagnosticLog() { return TheLog().Handle(true); }

std::shared_ptr<DiagnosticLog> ProcessDiagnosticLogOfController() { return TheLog().Handle(false); }

void FreeProcessDiagnosticLog() noexcept {
  const win::ExclusiveLock lock(g_lock);
  delete g_log;
  g_log = nullptr;
  delete g_library;
  g_library = nullptr;
}

void EndProcessDiagnosticLogAtExit() noexcept {
  // Not under g_lock, which a thread ended at the exit may hold; the log is never freed
  // while the process runs on.
  if (g_log != nullptr) g_log->WriteAtExit();
}

}  // namespace pextor::component
