#pragma once
#include "setup/desktop_shell.h"

namespace pextor {

// The desktop shell through ShellExecuteA.
class Win32DesktopShell final : public DesktopShell {
 public:
  int OpenDocument(const std::string& path) override;
};

}  // namespace pextor
