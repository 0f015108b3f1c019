#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "server/setup_pages.h"

namespace pextor::alpaca {

// What the window shows, copied on the server's thread.
struct WindowSnapshot {
  ServingInfo serving;
  std::vector<std::string> requests;
  std::vector<std::string> errors;
};

// The server's small window: where it serves, whether other computers may connect (a check
// box that changes it), the requests of the last minutes and the errors. Closing it stops
// the server. With --no-window it is made hidden, so WM_CLOSE to it still ends the server.
// It asks for snapshots twice a second; the answer comes back as a posted message.
class ServerWindow {
 public:
  struct Calls {
    // Runs on the server's thread: returns what to show.
    std::function<void(HWND window)> requestSnapshot;
    std::function<void(bool networkAccess)> setNetworkAccess;
  };
  static constexpr const wchar_t* kClassName = L"PEXTORAlpacaServer";
  static constexpr UINT kSnapshotMessage = WM_APP + 1;

  ServerWindow(HINSTANCE instance, Calls calls, bool visible);
  ~ServerWindow();
  ServerWindow(const ServerWindow&) = delete;
  ServerWindow& operator=(const ServerWindow&) = delete;

  HWND Handle() const { return window_; }
  // Delivers a snapshot made on the server's thread (owned by the window from here).
  static void Deliver(HWND window, WindowSnapshot* snapshot);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Create();
  void Show(const WindowSnapshot& snapshot);
  void Layout(int width, int height);

  HINSTANCE instance_;
  Calls calls_;
  HWND window_ = nullptr;
  HWND where_ = nullptr, network_ = nullptr, openSetup_ = nullptr, requestsLabel_ = nullptr,
       requests_ = nullptr, errorsLabel_ = nullptr, errors_ = nullptr;
  HFONT font_ = nullptr;
  std::string setupUrl_;
  bool networkShown_ = false;
  std::size_t requestsShown_ = static_cast<std::size_t>(-1);
  std::size_t errorsShown_ = static_cast<std::size_t>(-1);
};

}  // namespace pextor::alpaca
