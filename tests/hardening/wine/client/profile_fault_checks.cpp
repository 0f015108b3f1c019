// The profile store failing under the component: the driver key made unwritable (so the
// registration at construction fails), unreadable (so a member's read fails), and holding a
// setting of the wrong registry type. Each key is put back as it was, however a check ends.
#include <windows.h>
#include <sddl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "hardening_modes.h"
#include "platform/windows/unique_handles.h"
#include "tests/support/focuser_com.h"
#include "tests/support/key_access.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

constexpr wchar_t kDriverKey[] = L"SOFTWARE\\ASCOM\\Focuser Drivers\\PEXTOR.Focuser";
// Win32 error 5 wrapped as an HRESULT: 0x80070005, the same value as E_ACCESSDENIED.
constexpr HRESULT kAccessDenied = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);

// compare clamps the range to the text's length, so a text shorter than start gives false and does
// not throw.
bool StartsWith(const std::wstring& text, const std::wstring& start) {
  return text.compare(0, start.size(), start) == 0;
}

// The driver key with an access list given in SDDL until destroyed; then the old one again.
class KeyAccess {
 public:
  // The handle is opened with WRITE_DAC before the list changes. Windows checks access at opening,
  // so the destructor can restore the old list through it whatever the new one grants. When
  // opening fails, key_ stays empty and nothing is restored.
  explicit KeyAccess(const wchar_t* sddl) {
    if (!ok_eq(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDriverKey, 0,
                               READ_CONTROL | WRITE_DAC | KEY_WOW64_32KEY, key_.put()),
               ERROR_SUCCESS)) {
      return;
    }
    // With no buffer this call fails but stores the size needed, which sizes previous_ for the
    // second call.
    DWORD size = 0;
    ::RegGetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, nullptr, &size);
    previous_.resize(size);
    ok_eq(::RegGetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, previous_.data(), &size),
          ERROR_SUCCESS);
    ok_that(SetKeyAccess(key_.get(), sddl));
  }
  ~KeyAccess() {
    if (!key_) return;
    ok_eq(::RegSetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, previous_.data()),
          ERROR_SUCCESS);
  }
  KeyAccess(const KeyAccess&) = delete;
  KeyAccess& operator=(const KeyAccess&) = delete;

 private:
  win::UniqueKey key_;
  std::vector<BYTE> previous_;
};

// A setting stored as raw registry data until destroyed; then the text again.
class RawSetting {
 public:
  // name is kept as a pointer and must outlive the object; text is copied, and data is read only
  // here.
  RawSetting(const wchar_t* name, DWORD type, const void* data, DWORD bytes, const wchar_t* text)
      : name_(name), text_(text) {
    if (!ok_eq(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDriverKey, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                               key_.put()),
               ERROR_SUCCESS)) {
      return;
    }
    ok_eq(::RegSetValueExW(key_.get(), name_, 0, type, static_cast<const BYTE*>(data), bytes),
          ERROR_SUCCESS);
  }
  ~RawSetting() {
    if (!key_) return;
    // The size counts the terminating null: L" 1" is 3 characters, 6 bytes with Windows' 2-byte
    // wchar_t.
    const auto bytes = static_cast<DWORD>((text_.size() + 1) * sizeof(wchar_t));
    ok_eq(::RegSetValueExW(key_.get(), name_, 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(text_.c_str()), bytes),
          ERROR_SUCCESS);
  }
  RawSetting(const RawSetting&) = delete;
  RawSetting& operator=(const RawSetting&) = delete;

 private:
  win::UniqueKey key_;
  const wchar_t* name_;
  std::wstring text_;
};

// Registration is the construction's last step; when it fails no object is handed out.
void CheckUnwritableKeyFailsConstruction() {
  std::printf("create with the driver key read-only\n");
  {
    // Everyone gets key read plus WRITE_DAC and nothing else, and P keeps inherited entries from
    // adding write access. The first WD is the right, the last one the trustee Everyone.
    const KeyAccess readOnly(L"D:P(A;;KRWD;;;WD)");
    ComPtr<IDispatch> focuser;
    ok_hr(kAccessDenied, CreateFocuser(IID_IDispatch, &focuser));
    ok_that(!focuser);
    const std::wstring description = TakeErrorDescription();
    std::printf("  description: %ls\n", description.c_str());
    ok_that(StartsWith(description,
                       L"Profile store: cannot register Focuser Drivers\\PEXTOR.Focuser: "));
  }
  // The block's end has put the old access list back, so success here also shows that the restore
  // worked.
  std::printf("create with the key writable again\n");
  ComPtr<IDispatch> focuser;
  ok_hr(S_OK, CreateFocuser(IID_IDispatch, &focuser));
}

// Needs an object created while the key was accessible, since the faults are set up only around
// its member calls.
void CheckReadFailuresFailTheMember(IDispatch& focuser) {
  struct Case {
    const wchar_t* member;
    VARIANT argument;
    const wchar_t* setting;
  };
  {
    std::printf("members with the driver key write-only\n");
    // Key write without key read: opening the key to query a value is refused.
    const KeyAccess writeOnly(L"D:P(A;;KWWD;;;WD)");
    // Each member is paired with the setting its error text must name. Move follows a Link that
    // has just failed, so it is called on an object that is not connected.
    const Case cases[] = {{L"Link", BoolArgument(true), L"LEDEnabled"},
                          {L"Move", Int32Argument(100), L"Reversed"}};
    for (const Case& c : cases) {
      const Context context(Show(c.member));
      // Comparing with a wstring compares the characters, not the two pointers.
      const WORD flags = c.member == std::wstring(L"Link") ? DISPATCH_PROPERTYPUT : DISPATCH_METHOD;
      const Outcome failed = CallByName(focuser, c.member, flags, {c.argument});
      // Through IDispatch the call itself reports only DISP_E_EXCEPTION; the component's own error
      // code arrives in scode.
      ok_hr(DISP_E_EXCEPTION, failed.hr);
      ok_hr(kAccessDenied, failed.scode);
      std::printf("  %ls: %ls\n", c.member, failed.description.c_str());
      const std::wstring refusal = L"Profile store: cannot read \"" + std::wstring(c.setting) +
                                   L"\" under Focuser Drivers\\PEXTOR.Focuser: ";
      ok(StartsWith(failed.description, refusal),
         "the description " + Show(failed.description) + " begins with " + Show(refusal));
    }
  }
  {
    std::printf("Link with \"LEDEnabled\" stored as a DWORD\n");
    const DWORD one = 1;
    // The destructor writes L" 1" back as REG_SZ, which replaces the type as well as the data.
    const RawSetting dword(L"LEDEnabled", REG_DWORD, &one, sizeof(one), L" 1");
    const Outcome failed = CallByName(focuser, L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(true)});
    ok_hr(DISP_E_EXCEPTION, failed.hr);
    // Here the exact code is left open: a failure is enough, and the text identifies the setting.
    ok_that(FAILED(failed.scode));
    std::printf("  0x%08lX %ls\n", static_cast<unsigned long>(failed.scode),
                failed.description.c_str());
    ok_that(StartsWith(failed.description,
                       L"Profile store: cannot read \"LEDEnabled\" under Focuser Drivers\\"));
  }
  // A text ends at its first null, as the platform reads it.
  const std::wstring withNulls[] = {std::wstring(L" 1\0\0", 4), std::wstring(L" 0\0 7", 5)};
  // The explicit lengths 4 and 5 keep the characters after the first null, which a plain literal
  // would lose. The visible texts are L" 1" and L" 0", so the label counts 4 - 2 - 1 = 1 and 5 - 2
  // - 1 = 2 characters after that null.
  for (const std::wstring& stored : withNulls) {
    const Context context("Link with \"LEDEnabled\" stored as " + Show(stored.c_str()) + " and " +
                          std::to_string(stored.size() - std::wcslen(stored.c_str()) - 1) +
                          " characters after a null");
    // The stored size covers the embedded nulls and one final null: 10 bytes for the first text,
    // 12 for the second.
    const RawSetting text(L"LEDEnabled", REG_SZ, stored.data(),
                          static_cast<DWORD>((stored.size() + 1) * sizeof(wchar_t)), L" 1");
    ok_hr(S_OK, CallByName(focuser, L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(true)}).hr);
    // Disconnecting leaves the object as it was, so the next pass connects anew with its own
    // stored text.
    ok_hr(S_OK, CallByName(focuser, L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(false)}).hr);
  }
  std::printf("Link with the key readable again\n");
  // By now each guard has restored the key, so a failure here means a fault outlasted its block.
  ok_hr(S_OK, CallByName(focuser, L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(true)}).hr);
  ok_hr(S_OK, CallByName(focuser, L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(false)}).hr);
}

}  // namespace

void RunProfileFaultChecks() {
  // Declared before focuser and so destroyed after it: the object is released while the apartment
  // still exists.
  const Apartment apartment;
  CheckUnwritableKeyFailsConstruction();
  ComPtr<IDispatch> focuser;
  ok_hr(S_OK, CreateFocuser(IID_IDispatch, &focuser));
  // Without an object the member checks are skipped, and the failed creation has already been
  // counted.
  if (focuser) CheckReadFailuresFailTheMember(*focuser.Get());
}

}  // namespace pextor::test
