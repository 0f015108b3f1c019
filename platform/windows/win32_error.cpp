#include "platform/windows/win32_error.h"

#include "platform/error_constants.h"
#include "platform/windows/system_message.h"

namespace pextor::win {

ErrorRecord Win32Error(DWORD code, std::string_view what) {
  return ErrorConstants::MakeError(static_cast<std::int32_t>(HRESULT_FROM_WIN32(code)),
                                   std::string(what) + ": " + SystemMessage(code));
}

}  // namespace pextor::win
