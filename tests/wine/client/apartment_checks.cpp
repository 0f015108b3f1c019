// Calls that come in while a Move waits, as client programs make them: from a second
// apartment (IsMoving and Halt served, Move and SetupDialog refused at once, Link let served)
// and from the client's own timer message on the moving thread (Move and SetupDialog
// refused at once). Whatever comes in, the motor runs for the time asked, with one direction
// command, and the move still ends with its own motor-off.
#include "client_modes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "second_apartment.h"
#include "tests/support/focuser_com.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

const std::wstring kMoveRefused = L"Method Move is refused while a Move is in progress.";
const std::wstring kSetupRefused = L"Method SetupDialog is refused while a Move is in progress.";
// Far beyond the delay's own error, far below the run a served nested call would add.
constexpr std::int64_t kOverrunLimitMilliseconds = 250;

bool IsMoving(IDispatch& focuser) {
  Variant moving;
  ok_hr(S_OK, CallByName(focuser, L"IsMoving", DISPATCH_PROPERTYGET, {}, &moving).hr);
  return (*moving).vt == VT_BOOL && (*moving).boolVal == VARIANT_TRUE;
}

// Refused at once: the move is still running when each refusal has come back.
void CheckMotorAndWindowRefused(IDispatch& focuser) {
  CheckRefused(CallByName(focuser, L"Move", DISPATCH_METHOD, {Int32Argument(600)}), kMoveRefused);
  CheckRefused(CallByName(focuser, L"Move", DISPATCH_METHOD, {Int32Argument(-600)}), kMoveRefused);
  CheckRefused(CallByName(focuser, L"Move", DISPATCH_METHOD, {Int32Argument(0)}), kMoveRefused);
  CheckRefused(CallByName(focuser, L"SetupDialog", DISPATCH_METHOD), kSetupRefused);
  ok_that(IsMoving(focuser));
}

// The calls one move made, from its direction command on: one direction command, then the
// motor-offs (others' first, the move's own last).
void CheckMotorRun(const std::vector<simulator::LoggedCall>& calls, LONG milliseconds,
                   std::size_t expectedOffs) {
  std::int64_t started = -1;
  int directions = 0;
  std::vector<std::int64_t> offs;
  for (const simulator::LoggedCall& call : calls) {
    if (call.entryPoint == "PEXTOR_FocuserForward" || call.entryPoint == "PEXTOR_FocuserReverse") {
      started = call.microseconds;
      ++directions;
    }
    if (call.entryPoint == "PEXTOR_FocuserOff" && started >= 0) offs.push_back(call.microseconds);
  }
  ok_eq(directions, 1);
  if (!ok_that(started >= 0 && offs.size() == expectedOffs)) return;
  const std::int64_t ran = (offs.back() - started) / 1000;
  std::printf("Move(%ld): motor on for %lld ms", static_cast<long>(milliseconds),
              static_cast<long long>(ran));
  if (offs.size() > 1) {
    std::printf(", first switched off after %lld ms", (offs.front() - started) / 1000);
  }
  std::printf("\n");
  const LONG asked = milliseconds < 0 ? -milliseconds : milliseconds;
  ok_that(ran >= asked);
  ok_that(ran < asked + kOverrunLimitMilliseconds);
}

// Runs one Move while `during` comes in; checks the motor run from the log lines it added.
void CheckOneMove(IDispatch& focuser, LONG milliseconds, std::size_t expectedOffs,
                  const std::function<void()>& during) {
  const simulator::CallLogReader log = CallLogOfThisRun();
  const std::uintmax_t before = log.End();
  during();
  CheckMotorRun(log.Since(before), milliseconds, expectedOffs);
  ok_that(!IsMoving(focuser));
}

// The client's own timer, served by the move's wait on the moving thread.
struct TimerCall {
  static inline IDispatch* focuser = nullptr;
  static inline bool fired = false;
  static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    if (std::exchange(fired, true)) return;
    CheckMotorAndWindowRefused(*focuser);
  }
};

}  // namespace

void RunApartmentChecks() {
  WithFocuser([&](IDispatch& f) {
    // IsMoving, the refused calls, then Halt, whose motor-off reaches the controller at once.
    CheckOneMove(f, 1500, 2, [&] {
      SecondApartment second(f, 400, [](IDispatch& other) {
        CheckMotorAndWindowRefused(other);
        ok_hr(S_OK, CallByName(other, L"Halt", DISPATCH_METHOD).hr);
      });
      ok_hr(S_OK, CallByName(f, L"Move", DISPATCH_METHOD, {Int32Argument(1500)}).hr);
      second.Join();
    });

    // Link let is served: motor off, LED red, closed; the move ends as it always does.
    CheckOneMove(f, -600, 2, [&] {
      SecondApartment second(f, 200, [](IDispatch& other) {
        ok_hr(S_OK, CallByName(other, L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(false)}).hr);
      });
      ok_hr(S_OK, CallByName(f, L"Move", DISPATCH_METHOD, {Int32Argument(-600)}).hr);
      second.Join();
    });

    CheckOneMove(f, 300, 1, [&] {
      TimerCall::focuser = &f;
      const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, &TimerCall::Fire);
      ok_that(timer != 0);
      ok_hr(S_OK, CallByName(f, L"Move", DISPATCH_METHOD, {Int32Argument(300)}).hr);
      ::KillTimer(nullptr, timer);
      ok_that(TimerCall::fired);
    });
  });
}

}  // namespace pextor::test
