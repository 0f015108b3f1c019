#pragma once
#include <windows.h>

#include "launcher/options.h"
#include "launcher/setup_steps.h"
#include "platform/windows/registry_profile_store.h"

namespace pextor::launcher {

// The Options part of the window: a box for each switch of the options' table and a field
// for each number, with the table's text under it, each stored in the profile as soon as it
// is changed, and a button that opens the diagnostic log's folder. What it did is said
// through say.
class OptionsPart {
 public:
  explicit OptionsPart(Say say);

  // Shows the stored options in the window's controls.
  void Show(HWND window);
  // A command of one of its controls: handled, true; any other, false.
  bool Handle(HWND window, WORD control, WORD notification);
  // The options' controls take changes, or not (while the setup dialog is open or a motor
  // test runs, so that no option changes in the middle of either).
  void Enable(HWND window, bool enabled);
  // The stored options, as the motor test takes them; what cannot be used is said.
  DriverOptions Stored();

 private:
  void StoreNumber(HWND window, const settings::OptionRow& row, int control);
  void OpenLogFolder(HWND window);

  Say say_;
  RegistryProfileStore store_;
};

}  // namespace pextor::launcher
