#pragma once
#include <string>

namespace pextor {

// The desktop shell, for opening the help page with the user's default viewer.
class DesktopShell {
 public:
  virtual ~DesktopShell() = default;

  // Opens the document at path (UTF-8; operation "Open", no parameters, no working directory,
  // normal window, no owner). The shell's answer: above 32 is success, 0 to 32 a failure.
  virtual int OpenDocument(const std::string& path) = 0;
};

}  // namespace pextor
