// A client process that ends while one of its threads waits in Move: its main returns
// (the C runtime's exit, then ExitProcess), or another thread calls ExitProcess. Nothing can
// be checked from inside a process that is going away: process_exit.sh judges how it ended
// and reads the stand-in's log after it. The moving thread prints when its Move returned,
// which it must not before the process ends.
#include "client_modes.h"

#include <cstdio>

#include "platform/windows/unique_handles.h"
#include "tests/support/focuser_com.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

constexpr LONG kMoveMs = 2000;
constexpr DWORD kEndAfterMs = 300;

// Set by the moving thread just before it calls Move.
HANDLE g_moving = nullptr;

DWORD WINAPI MoveOnItsOwnThread(void*) {
  WithFocuser([](IDispatch& focuser) {
    std::printf("moving thread: Move(%ld)\n", static_cast<long>(kMoveMs));
    std::fflush(stdout);
    ::SetEvent(g_moving);
    const HRESULT hr = CallByName(focuser, L"Move", DISPATCH_METHOD, {Int32Argument(kMoveMs)}).hr;
    std::printf("moving thread: Move returned 0x%08lX\n", static_cast<unsigned long>(hr));
    std::fflush(stdout);
  });
  return 0;
}

DWORD WINAPI EndTheProcess(void*) {
  std::printf("ending thread: ExitProcess(0)\n");
  std::fflush(stdout);
  ::ExitProcess(0);
}

}  // namespace

bool RunProcessExitChecks(const std::wstring& how) {
  const bool mainReturns = how == L"main-returns";
  if (!mainReturns && how != L"exit-process") return false;
  const win::UniqueKernelHandle movingEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  g_moving = movingEvent.get();
  win::UniqueKernelHandle moving(
      ::CreateThread(nullptr, 0, &MoveOnItsOwnThread, nullptr, 0, nullptr));
  if (!ok(static_cast<bool>(moving), "the moving thread starts")) return true;
  if (!ok(::WaitForSingleObject(g_moving, 10000) == WAIT_OBJECT_0, "the moving thread moves")) {
    return true;
  }
  ::Sleep(kEndAfterMs);
  if (mainReturns) {
    std::printf("main: returns\n");
    std::fflush(stdout);
    // The handle is closed; the thread goes on until the process ends.
    return true;
  }
  win::UniqueKernelHandle ending(::CreateThread(nullptr, 0, &EndTheProcess, nullptr, 0, nullptr));
  ok(static_cast<bool>(ending), "the ending thread starts");
  ::WaitForSingleObject(moving.get(), INFINITE);
  return true;
}

}  // namespace pextor::test
