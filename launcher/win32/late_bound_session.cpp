/*
 * Carries the launcher's steps to the driver: after Create, the driver calls go through one
 * checked accessor to the late-bound object and end either done or as a DriverCallError.
 * SetupDialog also records which button closed the dialog, and Pause keeps the window alive
 * between two reads of IsMoving.
 */
#include "launcher/win32/late_bound_session.h"

#include <utility>

#include "launcher/win32/ok_button_watch.h"

namespace pextor::launcher {
namespace {

// The client helper's failure as the launcher's steps take it.
template <typename Call>
void Translated(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const client::CallFailed& failed) {
    throw DriverCallError(static_cast<std::int32_t>(failed.Result()), failed.Description());
  }
}

}  // namespace

void LateBoundSession::Create() {
  // The new object is made before emplace touches m_Driver, so a failed creation throws and leaves
  // m_Driver as it was.
  Translated([this] { m_Driver.emplace(client::LateBoundObject::Create(L"PEXTOR.Focuser")); });
}

const client::LateBoundObject& LateBoundSession::Driver() const {
  // The steps create the driver before they call it.
  if (!m_Driver) throw DriverCallError(static_cast<std::int32_t>(E_UNEXPECTED), "");
  return *m_Driver;
}

void LateBoundSession::SetupDialog() {
  // Declared before the call so that its destructor writes m_ClosedWithOk even when SetupDialog
  // throws; OpenSetup reads the flag after catching the failure.
  const OkButtonWatch watch(m_ClosedWithOk);
  Translated([this] { Driver().Call(L"SetupDialog"); });
}

void LateBoundSession::Link(bool connect) {
  Translated([&] { Driver().Put(L"Link", client::BoolArgument(connect)); });
}

void LateBoundSession::Move(std::int32_t steps) {
  Translated([&] { Driver().Call(L"Move", client::Int32Argument(steps)); });
}

bool LateBoundSession::IsMoving() {
  bool moving = false;
  Translated([&] { moving = Driver().GetBool(L"IsMoving"); });
  return moving;
}

void LateBoundSession::Halt() {
  Translated([&] { Driver().Call(L"Halt"); });
}

// Serves the window's messages (its report repaints) until the time has passed.
void LateBoundSession::Pause(int milliseconds) {
  const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  // Testing now < end first keeps the unsigned end - now from wrapping round to a huge wait.
  for (ULONGLONG now = ::GetTickCount64(); now < end; now = ::GetTickCount64()) {
    ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE);
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // WM_QUIT is posted again for the outer message loop, and the pause ends early.
      if (message.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(message.wParam));
        return;
      }
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
}

}  // namespace pextor::launcher
