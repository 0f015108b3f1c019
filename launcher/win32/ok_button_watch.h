#pragma once
#include <windows.h>

namespace pextor::launcher {

// Sees which button closes the driver's setup dialog, which the call itself does not say:
// while it lives, every click on this thread's windows passes by, and the last one on the
// dialog's OK or Cancel decides. The dialog runs modally on the calling thread. One at a time.
class OkButtonWatch {
 public:
  // okPressed is set when the watch ends: true when OK was the last of the two clicked.
  explicit OkButtonWatch(bool& okPressed) noexcept;
  ~OkButtonWatch();
  OkButtonWatch(const OkButtonWatch&) = delete;
  OkButtonWatch& operator=(const OkButtonWatch&) = delete;

 private:
  static LRESULT CALLBACK SeeMessage(int code, WPARAM wParam, LPARAM lParam);

  bool& okPressed_;
  bool lastWasOk_ = false;
  HHOOK hook_ = nullptr;
};

}  // namespace pextor::launcher
