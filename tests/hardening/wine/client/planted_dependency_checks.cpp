// The controller library imports a DLL of its own. Planted in the client's current folder or
// in a PATH folder it must never be loaded: connecting fails as for a library that cannot be
// loaded. Put next to the library it is found there and connecting works.
#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <string>

#include "hardening_modes.h"
#include "tests/support/focuser_com.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

namespace fs = std::filesystem;

constexpr HRESULT kDllLoadError = static_cast<HRESULT>(0x800A0030);  // 48

std::wstring Environment(const wchar_t* name) {
  std::wstring value(32767, L'\0');
  value.resize(::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
  return value;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// Where a copy of the dependency is planted.
enum class Place { CurrentFolder, PathFolder };

// The dependency copied into a folder of this process's own, made its current folder or put
// first in its PATH until destroyed; then the old current folder and PATH again.
class PlantedCopy {
 public:
  PlantedCopy(const fs::path& dependency, Place place)
      : folder_(fs::current_path() / L"planted"),
        oldCurrent_(fs::current_path()),
        oldPath_(Environment(L"PATH")) {
    fs::create_directories(folder_);
    ok_that(::CopyFileW(dependency.c_str(), (folder_ / dependency.filename()).c_str(), FALSE));
    if (place == Place::CurrentFolder) {
      ok_that(::SetCurrentDirectoryW(folder_.c_str()));
    } else {
      ok_that(::SetEnvironmentVariableW(L"PATH", (folder_.wstring() + L";" + oldPath_).c_str()));
    }
  }
  ~PlantedCopy() {
    ::SetEnvironmentVariableW(L"PATH", oldPath_.c_str());
    ::SetCurrentDirectoryW(oldCurrent_.c_str());
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  PlantedCopy(const PlantedCopy&) = delete;
  PlantedCopy& operator=(const PlantedCopy&) = delete;

 private:
  fs::path folder_;
  fs::path oldCurrent_;
  std::wstring oldPath_;
};

}  // namespace

void RunPlantedDependencyChecks(const wchar_t* dependencyFile) {
  const fs::path dependency(dependencyFile);
  const fs::path stage(Environment(L"PEXTOR_STAGE_WIN"));
  const Apartment apartment;
  ComPtr<IDispatch> focuser;
  ok_hr(S_OK, CreateFocuser(IID_IDispatch, &focuser));
  if (!focuser) return;

  const struct {
    const char* what;
    Place place;
  } plantings[] = {{"the current folder", Place::CurrentFolder},
                   {"a PATH folder", Place::PathFolder}};
  for (const auto& planting : plantings) {
    const Context context(std::string("Link = True, the dependency only in ") + planting.what);
    const PlantedCopy planted(dependency, planting.place);
    const Outcome refused =
        CallByName(*focuser.Get(), L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(true)});
    std::printf("  %ls\n", refused.description.c_str());
    ok_hr(DISP_E_EXCEPTION, refused.hr);
    ok_hr(kDllLoadError, refused.scode);
    const std::wstring loadError =
        L"Error in loading DLL " + (stage / L"PellanvordPEXTOR_DLL.dll").wstring();
    ok(refused.description.rfind(loadError, 0) == 0,
       "the description " + Show(refused.description) + " begins with " + Show(loadError));
    ok_eq(::GetModuleHandleW(dependency.filename().c_str()), nullptr);
  }

  std::printf("Link = True, the dependency next to the library\n");
  ok_that(::CopyFileW(dependency.c_str(), (stage / dependency.filename()).c_str(), FALSE));
  ok_hr(S_OK, CallByName(*focuser.Get(), L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(true)}).hr);
  const HMODULE loaded = ::GetModuleHandleW(dependency.filename().c_str());
  if (ok_that(loaded != nullptr)) {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(loaded, path, MAX_PATH);
    std::printf("  loaded from %ls\n", path);
    ok_eq(Lower(fs::path(path).parent_path().wstring()), Lower(stage.wstring()));
  }
  ok_hr(S_OK, CallByName(*focuser.Get(), L"Link", DISPATCH_PROPERTYPUT, {BoolArgument(false)}).hr);
}

}  // namespace pextor::test
