#pragma once
// A driver key of its own for each test, removed again afterwards.
#include <windows.h>

#include <string>

#include "platform/windows/unique_handles.h"

namespace pextor::test {

inline constexpr wchar_t kFocuserDrivers[] = L"SOFTWARE\\ASCOM\\Focuser Drivers";

class ScratchDriver {
 public:
  explicit ScratchDriver(const std::string& name) : id_("PEXTOR.PortsTest." + name) {
    Remove();  // what an earlier, interrupted run left behind
  }
  ~ScratchDriver() { Remove(); }
  ScratchDriver(const ScratchDriver&) = delete;
  ScratchDriver& operator=(const ScratchDriver&) = delete;

  const std::string& Id() const { return id_; }
  std::wstring WideId() const { return std::wstring(id_.begin(), id_.end()); }
  std::wstring KeyPath() const { return std::wstring(kFocuserDrivers) + L"\\" + WideId(); }

 private:
  // From both registry views, so a key in the wrong one cannot survive into the next run.
  void Remove() const {
    for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      win::UniqueKey parent;
      if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFocuserDrivers, 0, KEY_ALL_ACCESS | view,
                          parent.put()) == ERROR_SUCCESS) {
        ::RegDeleteTreeW(parent.get(), WideId().c_str());
      }
    }
  }

  std::string id_;
};

}  // namespace pextor::test
