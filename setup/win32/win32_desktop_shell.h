#pragma once
#include "setup/desktop_shell.h"

namespace pextor {

// The desktop shell through ShellExecuteW; the path comes as UTF-8.
class Win32DesktopShell final : public DesktopShell {
 public:
  int OpenDocument(const std::string& path) override;
};

}  // namespace pextor
