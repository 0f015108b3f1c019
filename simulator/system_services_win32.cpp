#include <windows.h>

#include <cwchar>

#include "simulator/system_services.h"

namespace pextor::simulator {
namespace {

// Environment values up to this many characters are read; the log's path is the longest.
constexpr DWORD kValueCapacity = 4096;

// The process environment itself, not the C runtime's copy taken at start-up, so a
// variable set later by the host process is seen. Into a fixed buffer: the library uses
// nothing of the C++ runtime that could throw, so it links no unwinder.
bool ReadEnvironment(const wchar_t* name, wchar_t (&value)[kValueCapacity]) {
  const DWORD length = ::GetEnvironmentVariableW(name, value, kValueCapacity);
  return length > 0 && length < kValueCapacity;
}

// The window mode's window and the thread it belongs to; made once, never destroyed (it goes
// with its thread). user32 is loaded only in that mode, so the library imports no more.
constexpr UINT kCallMessage = WM_APP + 0x50;
SRWLOCK g_windowLock = SRWLOCK_INIT;
bool g_modeRead = false;
bool g_windowMode = false;
HWND g_window = nullptr;
DWORD g_windowThread = 0;
// No function-local statics: their guards would link the unwinder into a 32-bit library.
using MessageEntry = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);
MessageEntry g_send = nullptr;
MessageEntry g_default = nullptr;

struct CallRequest {
  int (*call)(void*);
  void* context;
};

LRESULT CALLBACK CallsWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == kCallMessage) {
    const auto* request = reinterpret_cast<const CallRequest*>(l);
    return request->call(request->context);
  }
  return g_default(window, message, w, l);
}

// Under g_windowLock: the window of this thread, or nothing when user32 fails.
void MakeCallsWindow() {
  const HMODULE user32 = ::LoadLibraryW(L"user32.dll");
  if (user32 == nullptr) return;
  using RegisterEntry = ATOM(WINAPI*)(const WNDCLASSW*);
  using CreateEntry = HWND(WINAPI*)(DWORD, LPCWSTR, LPCWSTR, DWORD, int, int, int, int, HWND, HMENU,
                                    HINSTANCE, LPVOID);
  const auto registerClass = reinterpret_cast<RegisterEntry>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "RegisterClassW")));
  const auto create = reinterpret_cast<CreateEntry>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "CreateWindowExW")));
  g_send = reinterpret_cast<MessageEntry>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "SendMessageW")));
  g_default = reinterpret_cast<MessageEntry>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "DefWindowProcW")));
  if (registerClass == nullptr || create == nullptr || g_send == nullptr || g_default == nullptr) {
    return;
  }
  HMODULE self = nullptr;
  ::GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&CallsWindowProc), &self);
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = CallsWindowProc;
  windowClass.hInstance = self;
  windowClass.lpszClassName = L"PellanvordPEXTORSimCalls";
  registerClass(&windowClass);
  g_window = create(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, self,
                    nullptr);
  g_windowThread = ::GetCurrentThreadId();
}

}  // namespace

int RunOnCallsThread(int (*call)(void*), void* context) {
  ::AcquireSRWLockExclusive(&g_windowLock);
  if (!g_modeRead) {
    g_modeRead = true;
    wchar_t value[kValueCapacity];
    g_windowMode = ReadEnvironment(L"PEXTOR_SIM_WINDOW", value) && std::wcscmp(value, L"1") == 0;
    if (g_windowMode) MakeCallsWindow();
  }
  const bool send = g_window != nullptr && ::GetCurrentThreadId() != g_windowThread;
  ::ReleaseSRWLockExclusive(&g_windowLock);
  if (!send) return call(context);
  CallRequest request{call, context};
  return static_cast<int>(g_send(g_window, kCallMessage, 0, reinterpret_cast<LPARAM>(&request)));
}

bool ControllerPresent() {
  wchar_t value[kValueCapacity];
  return !ReadEnvironment(L"PEXTOR_SIM_PRESENT", value) || std::wcscmp(value, L"0") != 0;
}

std::FILE* OpenLogFromEnvironment() {
  wchar_t path[kValueCapacity];
  if (!ReadEnvironment(L"PEXTOR_SIM_LOG", path)) return nullptr;
  // Binary: lines end in '\n' on every platform, so one reader serves all logs.
  return ::_wfopen(path, L"ab");
}

}  // namespace pextor::simulator
