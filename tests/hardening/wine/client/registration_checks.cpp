// DllRegisterServer failing part-way, on a key made unwritable beforehand: it fails naming
// that key, and the component registry is left exactly as it was before the call. Afterwards
// the component is registered again, as the other cases expect it.
#include <windows.h>
#include <sddl.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "hardening_modes.h"
#include "platform/windows/unique_handles.h"
#include "tests/support/focuser_com.h"
#include "tests/support/key_access.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

using RegisterCall = HRESULT(WINAPI*)();

constexpr wchar_t kClsid[] = L"CLSID\\{B5DC8B0C-A129-4962-A3B2-D8824E54DD42}";
constexpr wchar_t kInterface[] = L"Interface\\{9620AE07-1711-4A40-BBB3-14A085F6C3F9}";
constexpr wchar_t kTypeLib[] = L"TypeLib\\{2D983477-5407-4AC9-B3F1-0C8898D39F68}";
constexpr wchar_t kProgId[] = L"PEXTOR.Focuser";

// Every key and value below root\path, as "key|value|type|data" lines.
using Snapshot = std::map<std::wstring, std::wstring>;

void Collect(HKEY root, const std::wstring& path, Snapshot& into) {
  win::UniqueKey key;
  if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return;
  into[path] = L"(key)";
  wchar_t name[512];
  BYTE data[4096];
  for (DWORD i = 0;; ++i) {
    DWORD nameLength = 512, type = 0, bytes = sizeof data;
    if (::RegEnumValueW(key.get(), i, name, &nameLength, nullptr, &type, data, &bytes) !=
        ERROR_SUCCESS) {
      break;
    }
    into[path + L"|" + name] =
        std::to_wstring(type) + L"|" +
        std::wstring(reinterpret_cast<const wchar_t*>(data), bytes / sizeof(wchar_t));
  }
  std::vector<std::wstring> children;
  for (DWORD i = 0;; ++i) {
    DWORD nameLength = 512;
    if (::RegEnumKeyExW(key.get(), i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    children.emplace_back(name);
  }
  key.reset();  // one key open at a time, however deep the tree
  for (const std::wstring& child : children) Collect(root, path + L"\\" + child, into);
}

Snapshot ComponentRegistry() {
  Snapshot snapshot;
  for (const wchar_t* path : {kClsid, kInterface, kTypeLib, kProgId}) {
    Collect(HKEY_CLASSES_ROOT, path, snapshot);
  }
  return snapshot;
}

void PrintDifference(const Snapshot& expected, const Snapshot& actual) {
  for (const auto& [key, value] : actual) {
    const auto found = expected.find(key);
    if (found == expected.end() || found->second != value)
      std::printf("  left: %ls\n", key.c_str());
  }
  for (const auto& [key, value] : expected) {
    if (actual.find(key) == actual.end()) std::printf("  gone: %ls\n", key.c_str());
  }
}

// HKCR\path created (when absent) and made read-only for everyone until destroyed; then
// removed again.
class ReadOnlyKey {
 public:
  explicit ReadOnlyKey(const std::wstring& path) : path_(path) {
    if (!ok_eq(::RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, key_.put(), nullptr),
               ERROR_SUCCESS)) {
      return;
    }
    ok_that(SetKeyAccess(key_.get(), L"D:P(A;;KR;;;WD)"));
  }
  ~ReadOnlyKey() {
    if (!key_) return;
    ok_that(SetKeyAccess(key_.get(), L"D:P(A;;KA;;;WD)"));
    key_.reset();  // no handle of ours left open on the tree it deletes
    ok_eq(::RegDeleteTreeW(HKEY_CLASSES_ROOT, path_.c_str()), ERROR_SUCCESS);
  }
  ReadOnlyKey(const ReadOnlyKey&) = delete;
  ReadOnlyKey& operator=(const ReadOnlyKey&) = delete;

 private:
  std::wstring path_;
  win::UniqueKey key_;
};

}  // namespace

void RunRegistrationChecks(const wchar_t* componentPath) {
  win::UniqueModule component(::LoadLibraryW(componentPath));
  if (!ok_that(component)) return;
  const auto registerServer = reinterpret_cast<RegisterCall>(
      reinterpret_cast<void (*)()>(::GetProcAddress(component.get(), "DllRegisterServer")));
  const auto unregisterServer = reinterpret_cast<RegisterCall>(
      reinterpret_cast<void (*)()>(::GetProcAddress(component.get(), "DllUnregisterServer")));
  if (!ok_that(registerServer && unregisterServer)) return;
  ok_hr(S_OK, unregisterServer());

  // The interface's key comes last: the class and its programmatic id are written before it
  // fails. The class's Version key comes after values written into the class's own key,
  // which is there before the call (as the unwritable key's parent).
  const std::wstring lockedKeys[] = {kInterface, std::wstring(kClsid) + L"\\Version"};
  for (const std::wstring& locked : lockedKeys) {
    const Context context("register with HKEY_CLASSES_ROOT\\" + Show(locked) + " read-only");
    const ReadOnlyKey readOnly(locked);
    const Snapshot before = ComponentRegistry();
    ok_hr(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), registerServer());
    const std::wstring description = TakeErrorDescription();
    std::printf("  %ls\n", description.c_str());
    const std::wstring refusal = L"Registration: cannot write HKEY_CLASSES_ROOT\\" + locked + L": ";
    ok(description.rfind(refusal, 0) == 0,
       "the description " + Show(description) + " begins with " + Show(refusal));
    const Snapshot after = ComponentRegistry();
    if (!ok_that(after == before)) PrintDifference(before, after);
  }

  std::printf("register with every key writable\n");
  ok_hr(S_OK, registerServer());
  component.reset();
  const Apartment apartment;
  ComPtr<IDispatch> focuser;
  ok_hr(S_OK, CreateFocuser(IID_IDispatch, &focuser));
}

}  // namespace pextor::test
