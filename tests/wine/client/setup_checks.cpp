// The setup dialog as client programs use it, with setup_dialog_robot playing the user: a
// SetupDialog re-entered from a second apartment while the dialog is open, and client
// threads that open the dialog, release the driver, leave COM and end (the component goes
// with the last; the controller library stays, pinned for the process).
#include "client_modes.h"

#include <string>

#include "platform/windows/unique_handles.h"
#include "second_apartment.h"
#include "tests/support/focuser_com.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

constexpr wchar_t kDialogTitle[] = L"Pellanvord PEXTOR ASCOM Setup v1.3.0";
// Set when the second apartment is done; the robot waits for it before it closes the dialog.
constexpr wchar_t kDoneEvent[] = L"PextorSecondApartmentDone";
constexpr wchar_t kLibrary[] = L"PellanvordPEXTOR_DLL.dll";

constexpr wchar_t kProfileKey[] = L"SOFTWARE\\ASCOM\\Focuser Drivers\\PEXTOR.Focuser";
constexpr const wchar_t* kSettings[] = {L"Speed", L"Reversed", L"PWMFreq", L"LEDEnabled"};

// The driver's profile key, where the profile lives: in the 32-bit registry view.
class ProfileKey {
 public:
  ProfileKey() {
    ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kProfileKey, 0, nullptr, 0,
                      KEY_SET_VALUE | KEY_QUERY_VALUE | KEY_WOW64_32KEY, nullptr, key_.put(),
                      nullptr);
  }
  ProfileKey(const ProfileKey&) = delete;
  ProfileKey& operator=(const ProfileKey&) = delete;

  // The four settings removed, so that the dialog shows its first values.
  void Clear() {
    for (const wchar_t* name : kSettings) ::RegDeleteValueW(key_.get(), name);
  }
  void Write(const wchar_t* name, const std::wstring& text) {
    ok_that(
        ::RegSetValueExW(key_.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS);
  }
  std::wstring Read(const wchar_t* name) {
    wchar_t text[256] = {};
    DWORD bytes = sizeof(text) - sizeof(wchar_t);
    if (::RegQueryValueExW(key_.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(text),
                           &bytes) != ERROR_SUCCESS) {
      return L"(absent)";
    }
    return text;
  }

 private:
  win::UniqueKey key_;
};

void ClearSettings() { ProfileKey().Clear(); }

bool DialogIsOpen() {
  for (int i = 0; i < 500; ++i) {
    const HWND dialog = ::FindWindowW(L"#32770", kDialogTitle);
    if (dialog != nullptr && ::IsWindowVisible(dialog)) return true;
    ::Sleep(20);
  }
  return false;
}

DWORD WINAPI OpenSetupAndLeave(void*) {
  const Apartment apartment;
  ComPtr<IDispatch> focuser;
  if (FAILED(CreateFocuser(IID_IDispatch, &focuser))) return 1;
  const HRESULT shown = CallByName(*focuser.Get(), L"SetupDialog", DISPATCH_METHOD).hr;
  focuser.Reset();
  return SUCCEEDED(shown) ? 0 : 2;
}

}  // namespace

void RunSetupReentryChecks(int showings) {
  ClearSettings();
  const Apartment apartment;
  ok_hr(S_OK, apartment.Result());
  ComPtr<IDispatch> focuser;
  ok_hr(S_OK, CreateFocuser(IID_IDispatch, &focuser));
  if (!focuser) return;
  const win::UniqueKernelHandle done(::CreateEventW(nullptr, FALSE, FALSE, kDoneEvent));
  if (!ok(static_cast<bool>(done), "the event for the robot is made")) return;

  for (int showing = 0; showing < showings; ++showing) {
    SecondApartment second(
        *focuser.Get(), 0,
        [](IDispatch& other) {
          if (ok_that(DialogIsOpen())) {
            const std::wstring open = L" is refused while the setup dialog is open.";
            CheckRefused(CallByName(other, L"SetupDialog", DISPATCH_METHOD),
                         L"Method SetupDialog" + open);
            CheckRefused(CallByName(other, L"Move", DISPATCH_METHOD, {Int32Argument(100)}),
                         L"Method Move" + open);
            ok_hr(S_OK, CallByName(other, L"Halt", DISPATCH_METHOD).hr);
            Variant moving;
            ok_hr(S_OK, CallByName(other, L"IsMoving", DISPATCH_PROPERTYGET, {}, &moving).hr);
            ok_that((*moving).vt == VT_BOOL && (*moving).boolVal == VARIANT_FALSE);
          }
        },
        done.get());
    // Returns once the robot has closed the dialog, which it does only after the event: the
    // second apartment is gone by then, its proxy released while this thread served it.
    ok_hr(S_OK, CallByName(*focuser.Get(), L"SetupDialog", DISPATCH_METHOD).hr);
    second.Join();
  }
}

void RunSpeedRoundTripChecks() {
  // Neither in the ANSI code page's ASCII nor, for the last one, in Western code pages.
  const std::wstring speed = L"2\u00F60\u03A9";
  ProfileKey profile;
  profile.Clear();
  profile.Write(L"Speed", speed);
  const Apartment apartment;
  ok_hr(S_OK, apartment.Result());
  ComPtr<IDispatch> focuser;
  ok_hr(S_OK, CreateFocuser(IID_IDispatch, &focuser));
  if (!focuser) return;
  // The robot checks what the dialog shows and presses OK, which writes the field back.
  ok_hr(S_OK, CallByName(*focuser.Get(), L"SetupDialog", DISPATCH_METHOD).hr);
  const std::wstring stored = profile.Read(L"Speed");
  if (!ok_that(stored == speed)) std::printf("     Speed stored as \"%ls\"\n", stored.c_str());
  ok_that(profile.Read(L"LEDEnabled") == L" 1");
}

void RunThreadExitChecks(int threads) {
  ClearSettings();
  // This thread stays out of COM: each client thread's CoUninitialize is the process's last,
  // and COM unloads the component then, before the thread ends.
  for (int i = 0; i < threads; ++i) {
    win::UniqueKernelHandle thread(
        ::CreateThread(nullptr, 0, &OpenSetupAndLeave, nullptr, 0, nullptr));
    if (!ok(static_cast<bool>(thread), "the client thread starts")) return;
    ok_that(::WaitForSingleObject(thread.get(), 30000) == WAIT_OBJECT_0);
    DWORD exitCode = 1;
    ok_that(::GetExitCodeThread(thread.get(), &exitCode) && exitCode == 0);
    thread.reset();
    ok_that(::GetModuleHandleW(L"PEXTOR_ASCOM.dll") == nullptr);
    // The controller library stays: it is pinned for the life of the process.
    ok_that(::GetModuleHandleW(kLibrary) != nullptr);
  }
}

}  // namespace pextor::test
