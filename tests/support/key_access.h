#pragma once
#include <windows.h>
#include <sddl.h>

#include "platform/windows/unique_handles.h"

namespace pextor::test {

// Replaces a registry key's access list by one written in SDDL; false when the text does not
// convert or the key refuses it.
inline bool SetKeyAccess(HKEY key, const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR raw = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &raw,
                                                              nullptr)) {
    return false;
  }
  const win::UniqueLocalMemory<void> descriptor(raw);
  return ::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor.get()) == ERROR_SUCCESS;
}

}  // namespace pextor::test
