// The motor's stop against what else the client's process does, judged from the stand-in's
// log: another thread holding the loader lock (a library whose DllMain runs long) during the
// first move after every object was released, and a controller library that hands the calls
// of other threads to a window of the client's thread while the client is busy.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "client_modes.h"
#include "motor_run.h"
#include "move_watchdog.h"
#include "platform/windows/unique_handles.h"
#include "simulator/monotonic_clock.h"
#include "tests/support/focuser_com.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

using simulator::MonotonicMicroseconds;

Outcome Let(IDispatch& focuser, const wchar_t* property, bool value) {
  return CallByName(focuser, property, DISPATCH_PROPERTYPUT, {BoolArgument(value)});
}

Outcome MoveBy(IDispatch& focuser, LONG steps) {
  return CallByName(focuser, L"Move", DISPATCH_METHOD, {Int32Argument(steps)});
}

bool IsMoving(IDispatch& focuser) {
  Variant value;
  ok_hr(S_OK, CallByName(focuser, L"IsMoving", DISPATCH_PROPERTYGET, {}, &value).hr);
  return (*value).vt == VT_BOOL && (*value).boolVal == VARIANT_TRUE;
}

// A thread that loads PextorSlowDllMain.dll, whose DllMain holds the loader lock for 800 ms.
class SlowLoader {
 public:
  SlowLoader()
      : begun_(::CreateEventW(nullptr, TRUE, FALSE, L"PextorSlowDllMainBegun")),
        thread_(::CreateThread(nullptr, 0, &SlowLoader::Load, this, 0, nullptr)) {}
  ~SlowLoader() { Join(); }
  SlowLoader(const SlowLoader&) = delete;
  SlowLoader& operator=(const SlowLoader&) = delete;

  // Whether its DllMain has begun within 10 s.
  bool Begun() const { return begun_ && ::WaitForSingleObject(begun_.get(), 10000) == 0; }
  // When LoadLibrary returned (the log's clock); -1 when it failed.
  std::int64_t Join() {
    if (thread_) ::WaitForSingleObject(thread_.get(), INFINITE);
    thread_.reset();
    return loadedUs_;
  }

 private:
  static DWORD WINAPI Load(void* self) {
    auto& loader = *static_cast<SlowLoader*>(self);
    const HMODULE library = ::LoadLibraryW(L"PextorSlowDllMain.dll");
    if (library != nullptr) {
      loader.loadedUs_ = MonotonicMicroseconds();
      ::FreeLibrary(library);
    }
    return 0;
  }

  win::UniqueKernelHandle begun_;
  win::UniqueKernelHandle thread_;
  std::atomic<std::int64_t> loadedUs_{-1};
};

void CheckFirstMoveWhileLoaderLockHeld() {
  std::printf(
      "Move(100), the first after every object was released, while another thread's\n"
      "library runs an 800 ms DllMain\n");
  const Apartment apartment;
  ok_hr(S_OK, apartment.Result());
  {
    ComPtr<IDispatch> first;
    if (!ok_hr(S_OK, CreateFocuser(IID_IDispatch, &first))) return;
    ok_hr(S_OK, Let(*first.Get(), L"Link", true).hr);
    ok_hr(S_OK, MoveBy(*first.Get(), 20).hr);
    ok_hr(S_OK, Let(*first.Get(), L"Link", false).hr);
  }
  ::Sleep(200);  // the driver's own thread, if it has one, ends with its last object
  ComPtr<IDispatch> focuser;
  if (!ok_hr(S_OK, CreateFocuser(IID_IDispatch, &focuser))) return;
  ok_hr(S_OK, Let(*focuser.Get(), L"Link", true).hr);
  const simulator::CallLogReader log = CallLogOfThisRun();
  const std::uintmax_t mark = log.End();
  SlowLoader loader;
  if (!ok(loader.Begun(), "the slow DllMain began")) return;
  ok_hr(S_OK, MoveBy(*focuser.Get(), 100).hr);
  const std::int64_t loadedUs = loader.Join();
  const MotorRun run = FirstMotorRun(log.Since(mark));
  if (!ok(run.Complete() && loadedUs >= 0, "a motor run, and the slow library loaded")) return;
  std::printf(
      "the motor ran %.1f ms; the slow DllMain returned %.1f ms after the direction "
      "command\n",
      static_cast<double>(run.RanUs()) / 1000.0,
      static_cast<double>(loadedUs - run.startUs) / 1000.0);
  ok(run.offUs < loadedUs, "the motor was off before the other thread's DllMain returned");
  ok_hr(S_OK, Let(*focuser.Get(), L"Link", false).hr);
}

// With the stand-in in its window mode: every call from another thread is sent to a window
// of this thread, so the stop's motor-off waits until this thread serves it. The client is
// busy 200 ms without serving anything, then calls Halt and disconnects; both must finish.
void CheckHaltWhileStopSentToThisThread() {
  std::printf(
      "asynchronous Move(50), the client busy 200 ms, Halt, Link = False; the library\n"
      "hands every call of another thread to a window of the client's thread\n");
  WithFocuser([](IDispatch& focuser) {
    ok_hr(S_OK, Let(focuser, L"Link", true).hr);
    const simulator::CallLogReader log = CallLogOfThisRun();
    const std::uintmax_t mark = log.End();
    ok_hr(S_OK, MoveBy(focuser, 50).hr);
    ::Sleep(200);  // serving nothing: the stop's motor-off waits for this thread
    {
      const MoveWatchdog watchdog("Halt", 10000, 5000);  // a Halt that never returns
      ok_hr(S_OK, CallByName(focuser, L"Halt", DISPATCH_METHOD, {}).hr);
    }
    const std::vector<simulator::LoggedCall> halted = log.Since(mark);
    ok_eq(CallsTo(halted, "PEXTOR_FocuserOff"), 2,
          "motor-offs when Halt returned (stop's, Halt's)");
    // The stop that had begun finishes the move on its own thread, right after its call.
    bool moving = true;
    for (int i = 0; i < 200 && moving; ++i) {
      moving = IsMoving(focuser);
      if (moving) ::Sleep(10);
    }
    ok(!moving, "IsMoving reads False once the stop has finished");
    ok_hr(S_OK, Let(focuser, L"Link", false).hr);
    const std::vector<simulator::LoggedCall> calls = log.Since(mark);
    const MotorRun run = FirstMotorRun(calls);
    ok(run.Complete(), "the motor was switched off");
    if (run.Complete()) {
      std::printf(
          "the motor ran %.1f ms of 50 (switched off once this thread served the "
          "stop's call)\n",
          static_cast<double>(run.RanUs()) / 1000.0);
    }
  });
}

}  // namespace

bool RunStopHazardChecks(const std::wstring& name) {
  if (name == L"loader-lock") {
    CheckFirstMoveWhileLoaderLockHeld();
  } else if (name == L"calls-to-window") {
    CheckHaltWhileStopSentToThisThread();
  } else {
    return false;
  }
  return true;
}

}  // namespace pextor::test
