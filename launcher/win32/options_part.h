#pragma once
#include <windows.h>

#include "launcher/setup_steps.h"
#include "platform/windows/registry_profile_store.h"

namespace pextor::launcher {

// The Options part of the window: a box each for "AsynchronousMove" and "DiagnosticLog",
// a field for "LongestMove", each stored in the profile as soon as it is changed, and a
// button that opens the diagnostic log's folder. What it did is said through say.
class OptionsPart {
 public:
  explicit OptionsPart(Say say);

  // Shows the stored options in the window's controls.
  void Show(HWND window);
  // A command of one of its controls: handled, true; any other, false.
  bool Handle(HWND window, WORD control, WORD notification);

 private:
  void StoreLongestMove(HWND window);
  void OpenLogFolder(HWND window);

  Say say_;
  RegistryProfileStore store_;
};

}  // namespace pextor::launcher
