// The connection as client programs use it: a connect served while a Move waits (clients set
// Connected = True again as a matter of routine), two objects of one process linked at once,
// and a disconnect, the emergency stop among them, while "LEDEnabled" is unusable. Judged from
// the stand-in's log: a connect never reaches the controller during a move, a linked object
// never finds the controller closed under it, and a disconnect always switches the motor off.
#include "client_modes.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "led_setting.h"
#include "motor_run.h"
#include "second_apartment.h"
#include "simulator/monotonic_clock.h"
#include "tests/support/focuser_com.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

using simulator::MonotonicMicroseconds;

// These checks are about a run cut short or let run on; the precision of the stop is the
// busy-client cases' matter.
constexpr std::int64_t kFullRunToleranceUs = 250'000;
// Bit 16, that is 1 << 16 = 65536. ControllerStatus() is masked with it, so the other bits of the
// status do not matter to these checks.
constexpr int kOpenBit = 0x10000;

// The Outcome goes back unjudged, because some callers expect S_OK and CheckConnectDuringMove
// expects a refusal.
Outcome Let(IDispatch& focuser, const std::wstring& property, bool value) {
  return CallByName(focuser, property.c_str(), DISPATCH_PROPERTYPUT, {BoolArgument(value)});
}

// Anything but a VT_BOOL holding VARIANT_TRUE counts as false, so a negated Reads also passes when
// the get fails. The ok_hr in here is what reports such a failure.
bool Reads(IDispatch& focuser, const wchar_t* property) {
  Variant value;
  ok_hr(S_OK, CallByName(focuser, property, DISPATCH_PROPERTYGET, {}, &value).hr);
  return (*value).vt == VT_BOOL && (*value).boolVal == VARIANT_TRUE;
}

// The stand-in's own status, bit 16 set while the controller is open (it logs the call).
int ControllerStatus() {
  // GetModuleHandleW finds the library only if this process has loaded it already, and takes no
  // reference to it. Ask for the status only after something made the driver load the library. The
  // 0 returned on failure looks like a closed controller, but the failed ok_that is on record by
  // then.
  const HMODULE library = ::GetModuleHandleW(L"PellanvordPEXTOR_DLL.dll");
  if (!ok_that(library != nullptr)) return 0;
  using StatusEntry = int(WINAPI*)();
  // The detour through void* keeps compilers quiet that warn about casts between unlike function
  // pointer types.
  const auto status = reinterpret_cast<StatusEntry>(
      reinterpret_cast<void*>(::GetProcAddress(library, "PEXTOR_FocuserStatus")));
  return ok_that(status != nullptr) ? status() : 0;
}

// Move blocks the thread that calls it, so the connect has to come from a second thread through a
// proxy, and be answered while Move still waits. The log of both calls is judged afterwards.
void CheckConnectDuringMove(const std::wstring& property, bool onSecondObject) {
  std::printf("%ls = True from another apartment 300 ms into Move(1000), on the %s object\n",
              property.c_str(), onSecondObject ? "second" : "moving");
  WithFocuser([&](IDispatch& moving) {
    ComPtr<IDispatch> second;
    if (onSecondObject && !ok_hr(S_OK, CreateFocuser(IID_IDispatch, &second))) return;
    IDispatch& target = onSecondObject ? *second.Get() : moving;
    ok_hr(S_OK, Let(moving, L"Link", true).hr);

    const simulator::CallLogReader log = CallLogOfThisRun();
    // The mark is taken after the link, so controller calls made by that link do not count as
    // calls during the move.
    const std::uintmax_t mark = log.End();
    Outcome connect;
    std::int64_t answeredUs = -1;
    bool movingWhenAnswered = false;
    {
      // The other thread has to be started before Move, which does not return until its run is
      // over. The lambda writes to locals captured by reference; they are declared outside this
      // block and read only after Join.
      SecondApartment other(target, 300, [&](IDispatch& proxy) {
        connect = Let(proxy, property, true);
        answeredUs = MonotonicMicroseconds();
        if (!onSecondObject) movingWhenAnswered = Reads(proxy, L"IsMoving");
      });
      ok_hr(S_OK, CallByName(moving, L"Move", DISPATCH_METHOD, {Int32Argument(1000)}).hr);
      other.Join();
    }
    // Read once Move has returned and the other thread has joined, so the slice holds the calls of
    // both.
    const std::vector<simulator::LoggedCall> calls = log.Since(mark);

    CheckRefused(connect,
                 L"Property Let " + property + L" is refused while a Move is in progress.");
    ok_eq(CallsTo(calls, "PEXTOR_Open"), 0, "PEXTOR_Open calls during the move");
    ok_eq(CallsTo(calls, "PEXTOR_Reset"), 0, "PEXTOR_Reset calls during the move");
    const MotorRun run = FirstMotorRun(calls);
    // A run cut short by the connect would last about 300 ms, far outside 1000 ms give or take 250
    // ms.
    CheckMotorRan(run, 1000, kFullRunToleranceUs, "Move(1000)");
    if (run.Complete()) {
      std::printf("the connect was answered %.1f ms after the direction command\n",
                  static_cast<double>(answeredUs - run.startUs) / 1000.0);
    }
    // answeredUs stays -1 if the lambda never got that far. An answer after offUs would mean that
    // the connect was held back until the move was over, instead of being refused during it.
    ok(answeredUs >= 0 && run.Complete() && answeredUs < run.offUs,
       "the connect was answered while the motor ran");
    // Asked of the moving object only; the reading of the second object is not part of this case.
    if (!onSecondObject) ok(movingWhenAnswered, "IsMoving reads True while Move waits");
    ok_hr(S_OK, Let(moving, L"Link", false).hr);
  });
}

// Each step takes a new mark, so its counts cover that step alone. The apartment is declared
// before the two pointers, which are therefore released before it is left.
void CheckSharedConnection() {
  std::printf("A links, B links, B unlinks; A moves, then unlinks\n");
  const Apartment apartment;
  ok_hr(S_OK, apartment.Result());
  ComPtr<IDispatch> a;
  ComPtr<IDispatch> b;
  if (!ok_hr(S_OK, CreateFocuser(IID_IDispatch, &a)) ||
      !ok_hr(S_OK, CreateFocuser(IID_IDispatch, &b))) {
    return;
  }
  const simulator::CallLogReader log = CallLogOfThisRun();
  ok_hr(S_OK, Let(*a.Get(), L"Link", true).hr);
  ok_hr(S_OK, Let(*b.Get(), L"Link", true).hr);

  std::uintmax_t mark = log.End();
  ok_hr(S_OK, Let(*b.Get(), L"Link", false).hr);
  std::vector<simulator::LoggedCall> calls = log.Since(mark);
  // B's disconnect sends motor off and LED red although A is still linked; only the close is held
  // back, for the last linked object.
  ok_eq(CallsTo(calls, "PEXTOR_FocuserOff"), 1, "B's disconnect: PEXTOR_FocuserOff calls");
  ok_eq(CallsTo(calls, "PEXTOR_LEDRed"), 1, "B's disconnect: PEXTOR_LEDRed calls");
  ok_eq(CallsTo(calls, "PEXTOR_Close"), 0, "B's disconnect: PEXTOR_Close calls");
  // The status call is logged too. It stands after the slice was read and before the next mark, so
  // it falls into no step's counts.
  ok((ControllerStatus() & kOpenBit) != 0, "the controller is open after B's disconnect");
  ok(!Reads(*b.Get(), L"Link"), "B's Link reads False");
  ok(Reads(*a.Get(), L"Link"), "A's Link reads True");
  ok(Reads(*a.Get(), L"Connected"), "A's Connected reads True");

  mark = log.End();
  ok_hr(S_OK, CallByName(*a.Get(), L"Move", DISPATCH_METHOD, {Int32Argument(100)}).hr);
  calls = log.Since(mark);
  ok_eq(CallsTo(calls, "PEXTOR_Close"), 0, "A's move: PEXTOR_Close calls");
  CheckMotorRan(FirstMotorRun(calls), 100, kFullRunToleranceUs, "A's Move(100)");
  ok((ControllerStatus() & kOpenBit) != 0, "the controller is open after A's move");

  mark = log.End();
  ok_hr(S_OK, Let(*a.Get(), L"Link", false).hr);
  calls = log.Since(mark);
  // Exactly one close for two links: A was the last linked object.
  ok_eq(CallsTo(calls, "PEXTOR_Close"), 1, "A's disconnect, the last one: PEXTOR_Close calls");
  ok((ControllerStatus() & kOpenBit) == 0, "the controller is closed after A's disconnect");
}

// The disconnect's three calls, in order, and nothing else.
void CheckDisconnectCalls(const std::vector<simulator::LoggedCall>& calls, const char* what) {
  // Whole lists are compared, so a missing, an extra and a misplaced call all fail. The names sent
  // are printed, because the check alone does not tell which of these it was.
  std::vector<std::string> names;
  for (const simulator::LoggedCall& call : calls) names.push_back(call.entryPoint);
  const std::vector<std::string> expected = {"PEXTOR_FocuserOff", "PEXTOR_LEDRed", "PEXTOR_Close"};
  if (!ok(names == expected, std::string(what) + ": not motor off, LED red, close")) {
    for (const std::string& name : names) std::printf("     sent %s\n", name.c_str());
  }
}

// Three disconnects with the setting spoilt: on an object never linked, on a connected one, and
// during a move. Each connect needs the usable setting first, so the setting is spoilt only
// between connect and disconnect.
void CheckDisconnectWithUnusableLed(LedSetting spoilt) {
  WithFocuser([&](IDispatch& focuser) {
    const simulator::CallLogReader log = CallLogOfThisRun();
    std::printf("Link = False on an object never linked\n");
    StoreLedSetting(spoilt);
    std::uintmax_t mark = log.End();
    ok_hr(S_OK, Let(focuser, L"Link", false).hr);
    // Even an object that was never linked sends all three calls.
    CheckDisconnectCalls(log.Since(mark), "Link = False");
    ok(!Reads(focuser, L"Link"), "Link reads False");

    std::printf("Connected = False on a connected object\n");
    StoreLedSetting(LedSetting::Usable);
    ok_hr(S_OK, Let(focuser, L"Connected", true).hr);
    StoreLedSetting(spoilt);
    mark = log.End();
    ok_hr(S_OK, Let(focuser, L"Connected", false).hr);
    CheckDisconnectCalls(log.Since(mark), "Connected = False");
    ok(!Reads(focuser, L"Connected"), "Connected reads False");

    for (const std::wstring property : {L"Link", L"Connected"}) {
      std::printf(
          "%ls = False from another apartment 300 ms into Move(2000), the setting spoilt "
          "just before\n",
          property.c_str());
      // The step before, or the round before, left the setting spoilt, and the connect below would
      // fail on it.
      StoreLedSetting(LedSetting::Usable);
      ok_hr(S_OK, Let(focuser, property, true).hr);
      mark = log.End();
      Outcome disconnect;
      std::int64_t calledUs = -1;
      std::int64_t answeredUs = -1;
      {
        SecondApartment other(focuser, 300, [&](IDispatch& proxy) {
          // Spoilt on the other thread, while Move waits, so that Move itself starts with a usable
          // setting.
          StoreLedSetting(spoilt);
          calledUs = MonotonicMicroseconds();
          disconnect = Let(proxy, property, false);
          answeredUs = MonotonicMicroseconds();
        });
        // Move returns S_OK even though the disconnect ends its run early.
        ok_hr(S_OK, CallByName(focuser, L"Move", DISPATCH_METHOD, {Int32Argument(2000)}).hr);
        other.Join();
      }
      const std::vector<simulator::LoggedCall> calls = log.Since(mark);
      ok_hr(S_OK, disconnect.hr);
      const MotorRun run = FirstMotorRun(calls);
      if (run.Complete()) {
        std::printf("the motor ran %.1f ms; the disconnect took %.1f ms\n",
                    static_cast<double>(run.RanUs()) / 1000.0,
                    static_cast<double>(answeredUs - calledUs) / 1000.0);
      }
      // The motor has to go off between the call and the answer of the disconnect. With the call
      // at about 300 ms, a motor left to Move would go off near 2000 ms, after the answer, and
      // fail here.
      ok(run.Complete() && run.offUs >= calledUs && run.offUs <= answeredUs,
         "the disconnect switched the motor off");
      // Calls of the move and the disconnect mix in this slice, so only the closes are counted and
      // the order is not compared.
      ok_eq(CallsTo(calls, "PEXTOR_Close"), 1, "PEXTOR_Close calls");
    }
    StoreLedSetting(LedSetting::Usable);
  });
}

}  // namespace

// True means that the arguments named a case and it ran, not that it passed; failures go to the
// test report. False tells the caller that nothing ran.
bool RunConnectionChecks(const std::wstring& mode, const std::wstring& first,
                         const std::wstring& second) {
  if (mode == L"connect-during-move" && (first == L"Link" || first == L"Connected") &&
      (second == L"moving" || second == L"second")) {
    CheckConnectDuringMove(first, second == L"second");
    return true;
  }
  if (mode == L"shared-connection" && first.empty()) {
    CheckSharedConnection();
    return true;
  }
  LedSetting spoilt{};
  // LedSettingNamed is asked only when the mode fits; it fills in spoilt, which is used only if it
  // returned true.
  if (mode == L"disconnect-led-unusable" && LedSettingNamed(first, spoilt) && second.empty()) {
    CheckDisconnectWithUnusableLed(spoilt);
    return true;
  }
  return false;
}

}  // namespace pextor::test
