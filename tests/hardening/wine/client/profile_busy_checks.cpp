// Another process holding the profile's mutex: creating the driver and a member that reads a
// setting fail after a bounded wait with the profile-busy error, and work again once the
// holder lets go, or once it has died holding the mutex (abandoned, taken over). The holder
// is this program in its hold-profile-mutex mode, stopped however a check ends.
#include <windows.h>

#include <cstdio>
#include <string>

#include "hardening_modes.h"
#include "platform/windows/unique_handles.h"
#include "tests/support/focuser_com.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

constexpr wchar_t kMutexName[] = L"ASCOMProfileMutex";
constexpr HRESULT kProfileBusy = HRESULT_FROM_WIN32(ERROR_TIMEOUT);
constexpr wchar_t kBusyText[] =
    L"Profile store: the ASCOM profile is busy: another user of the profile has held "
    L"ASCOMProfileMutex for more than 5 s. Try again later.";
constexpr DWORD kHolderStepMs = 20000;  // for the holder to start, take or let go

std::wstring EventName(const wchar_t* what) {
  return L"PEXTORTest" + std::wstring(what) + std::to_wstring(::GetCurrentProcessId());
}

// A second process that holds the mutex from construction until Release (or, abandoning,
// exits holding it); ended by its handle if it has not ended by destruction.
class MutexHolder {
 public:
  explicit MutexHolder(bool abandon)
      : held_(::CreateEventW(nullptr, TRUE, FALSE, EventName(L"Held").c_str())),
        release_(::CreateEventW(nullptr, TRUE, FALSE, EventName(L"Release").c_str())) {
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" hold-profile-mutex " +
                           EventName(L"Held") + L" " + EventName(L"Release") +
                           (abandon ? L" abandon" : L"");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!ok_that(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &started))) {
      return;
    }
    const win::UniqueKernelHandle thread(started.hThread);
    process_.reset(started.hProcess);
    const HANDLE either[] = {held_.get(), process_.get()};
    ok_eq(::WaitForMultipleObjects(2, either, FALSE, kHolderStepMs), WAIT_OBJECT_0);
  }
  ~MutexHolder() {
    if (!process_) return;
    Release();
    if (::WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) {
      ::TerminateProcess(process_.get(), 3);
      ::WaitForSingleObject(process_.get(), kHolderStepMs);
    }
  }
  MutexHolder(const MutexHolder&) = delete;
  MutexHolder& operator=(const MutexHolder&) = delete;

  // Lets go of the mutex and waits until the holder has ended; true when it ended cleanly.
  bool Release() {
    ::SetEvent(release_.get());
    DWORD code = 1;
    return ::WaitForSingleObject(process_.get(), kHolderStepMs) == WAIT_OBJECT_0 &&
           ::GetExitCodeProcess(process_.get(), &code) && code == 0;
  }

 private:
  win::UniqueKernelHandle held_;
  win::UniqueKernelHandle release_;
  win::UniqueKernelHandle process_;
};

void CheckBusyLink(IDispatch& focuser) {
  const DWORD start = ::GetTickCount();
  const Outcome busy = CallByName(focuser, L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(true)});
  std::printf("  Link = True failed after %lu ms: %ls\n",
              static_cast<unsigned long>(::GetTickCount() - start), busy.description.c_str());
  ok_hr(DISP_E_EXCEPTION, busy.hr);
  ok_hr(kProfileBusy, busy.scode);
  ok_eq(busy.description, kBusyText);
}

// Link as read late-bound; 1 when it cannot be read.
VARIANT_BOOL LinkOf(IDispatch& focuser) {
  Variant link;
  CallByName(focuser, L"Link", DISPATCH_PROPERTYGET, {}, &link);
  return (*link).vt == VT_BOOL ? (*link).boolVal : VARIANT_BOOL{1};
}

}  // namespace

void RunProfileBusyChecks() {
  WithFocuser([&](IDispatch& focuser) {
    {
      std::printf("another process holds %ls\n", kMutexName);
      MutexHolder holder(false);
      const DWORD start = ::GetTickCount();
      ComPtr<IDispatch> second;
      ok_hr(kProfileBusy, CreateFocuser(IID_IDispatch, &second));
      ok_that(!second);
      const std::wstring description = TakeErrorDescription();
      std::printf("  creation failed after %lu ms: %ls\n",
                  static_cast<unsigned long>(::GetTickCount() - start), description.c_str());
      ok_eq(description, kBusyText);
      CheckBusyLink(focuser);
      ok_eq(LinkOf(focuser), VARIANT_FALSE);
      // InterfaceVersion, read first by programs as they connect, never waits for the mutex.
      const DWORD asked = ::GetTickCount();
      Variant version;
      ok_hr(S_OK, CallByName(focuser, L"InterfaceVersion", DISPATCH_PROPERTYGET, {}, &version).hr);
      const DWORD answeredAfter = ::GetTickCount() - asked;
      std::printf("  InterfaceVersion answered after %lu ms\n",
                  static_cast<unsigned long>(answeredAfter));
      ok(answeredAfter < 1000, "InterfaceVersion does not wait for the profile's mutex");
      ok_that((*version).vt == VT_I2 && (*version).iVal == 3);

      std::printf("the holder lets go\n");
      ok_that(holder.Release());
      ok_hr(S_OK, CallByName(focuser, L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(true)}).hr);
      ok_eq(LinkOf(focuser), VARIANT_TRUE);
      ok_hr(S_OK, CreateFocuser(IID_IDispatch, &second));
    }
    {
      std::printf("another process dies holding %ls\n", kMutexName);
      MutexHolder holder(true);
      ok_that(holder.Release());
      ok_hr(S_OK, CallByName(focuser, L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(false)}).hr);
      ok_eq(LinkOf(focuser), VARIANT_FALSE);
    }
  });
}

int RunProfileMutexHolder(const wchar_t* heldEvent, const wchar_t* releaseEvent, bool abandon) {
  const win::UniqueKernelHandle mutex(::CreateMutexW(nullptr, FALSE, kMutexName));
  const win::UniqueKernelHandle held(::OpenEventW(EVENT_MODIFY_STATE, FALSE, heldEvent));
  const win::UniqueKernelHandle release(::OpenEventW(SYNCHRONIZE, FALSE, releaseEvent));
  if (!mutex || !held || !release) return 1;
  const DWORD taken = ::WaitForSingleObject(mutex.get(), kHolderStepMs);
  if (taken != WAIT_OBJECT_0 && taken != WAIT_ABANDONED) return 1;
  ::SetEvent(held.get());
  // Abandoning: the process ends holding the mutex, which the system then marks abandoned.
  if (abandon) return 0;
  const DWORD told = ::WaitForSingleObject(release.get(), 2 * kHolderStepMs);
  ::ReleaseMutex(mutex.get());
  return told == WAIT_OBJECT_0 ? 0 : 1;
}

}  // namespace pextor::test
