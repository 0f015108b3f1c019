#pragma once
#include <windows.h>

#include <memory>

#include "launcher/position.h"
#include "launcher/setup_steps.h"

namespace pextor::launcher {

// The Position part of the window: a box for "AbsolutePosition", a field for "Travel", the
// estimate the driver keeps and whether it is sure, a field to set it and Set to 0 (fully
// in). Setting is refused while a move runs: this program's own motor test (the part is
// disabled then) or another program's (marked under way in the profile by a live process).
class PositionPart {
 public:
  explicit PositionPart(Say say);

  // Shows the stored values in the window's controls.
  void Show(HWND window);
  // Enables or disables its controls (disabled while this program runs a request).
  void Enable(HWND window, bool enabled);
  // A command of one of its controls: handled, true; any other, false.
  bool Handle(HWND window, WORD control, WORD notification);

 private:
  void Set(HWND window, const std::string& typed);
  // Whether a process other than this one has a move under way.
  bool AnotherProgramMoves();

  Say say_;
  PositionSettings settings_;
};

}  // namespace pextor::launcher
