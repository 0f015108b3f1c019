#pragma once
#include <windows.h>

#include <string>

#include "launcher/driver_session.h"
#include "launcher/win32/options_part.h"
#include "launcher/win32/position_part.h"

namespace pextor::launcher {

// The launcher's window: a report of every step in plain words and three buttons. On
// opening it creates the driver and opens its setup dialog; the motor runs only when the
// user presses Run motor test. Returns when the user closes the window.
class LauncherWindow {
 public:
  LauncherWindow(HINSTANCE module, DriverSession& driver)
      : m_Module(module),
        m_Driver(driver),
        m_Options([this](const std::string& l) { Say(l); }),
        m_Position([this](const std::string& l) { Say(l); }) {}
  void Run();

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam);
  void Start();
  // Runs one user request with the buttons disabled: the driver's dialog and its delay let
  // this window's messages through, and a second request must not start inside the first.
  template <typename Request>
  void Busy(Request&& request);
  void Say(const std::string& line);
  void EnableButtons(bool enabled);

  HINSTANCE m_Module;
  DriverSession& m_Driver;
  HWND m_Window = nullptr;
  bool m_Created = false;
  bool m_Busy = false;
  OptionsPart m_Options;
  PositionPart m_Position;
};

}  // namespace pextor::launcher
