// PEXTOR Alpaca Server: focuser 0 over the platform's HTTP device protocol. The window (or,
// with --no-window, a hidden one) runs on this thread; the server runs on a thread of its
// own, and everything it does happens there.
#include <windows.h>

#include <shellapi.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/error_record.h"
#include "platform/windows/unique_handles.h"
#include "platform/windows/wide_text.h"
#include "product_identity.h"
#include "server/alpaca_server.h"
#include "server/win32/server_ports.h"
#include "server/win32/server_window.h"

namespace pa = pextor::alpaca;
namespace id = pextor::ProductIdentity;

namespace {

constexpr const wchar_t* kTitle = L"PEXTOR Alpaca Server";
HWND g_window = nullptr;

// Text for whoever started the program: its console or standard error, when it has one.
void Tell(const std::string& text, bool error) {
  HANDLE out = ::GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  const std::string line = text + "\r\n";
  DWORD written = 0;
  ::WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

void Fail(const std::string& text, bool window) {
  Tell(text, true);
  if (window)
    ::MessageBoxW(nullptr, pextor::win::ToWide(text).c_str(), kTitle, MB_OK | MB_ICONERROR);
}

// Ctrl+C, Ctrl+Break, the console closing, logoff and shutdown: the same as closing the window.
BOOL WINAPI OnConsoleEvent(DWORD) {
  if (g_window != nullptr) ::PostMessageW(g_window, WM_CLOSE, 0, 0);
  return TRUE;
}

DWORD WINAPI RunServer(void* io) {
  static_cast<boost::asio::io_context*>(io)->run();
  return 0;
}

std::vector<std::string> Arguments() {
  int count = 0;
  LPWSTR* list = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(pextor::win::ToUtf8(list[i]));
  ::LocalFree(list);
  return arguments;
}

}  // namespace

// A console program, so that Ctrl+C reaches it from the console (or terminal) that started
// it; started from the Start menu, it lets go of the console Windows made for it alone.
int wmain() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  std::string error;
  const std::vector<std::string> arguments = Arguments();
  const std::optional<pa::CommandLine> line = pa::ParseCommandLine(arguments, error);
  if (!line) {
    Fail(error, std::find(arguments.begin(), arguments.end(), "--no-window") == arguments.end());
    return 2;
  }
  const bool window = !line->noWindow;
  DWORD consoleUsers[2];
  if (window && ::GetConsoleProcessList(consoleUsers, 2) == 1) ::FreeConsole();
  // The ports live until the process ends: a motor's stop may still hold the binding.
  auto* ports = new pa::ServerPorts(pa::ProgramFolder());
  pa::ServerChoices choices;
  try {
    choices = pa::ReadChoices(*ports->CreateProfileStore());
  } catch (const pextor::ErrorRecord&) {
  }
  if (line->port) choices.port = *line->port;
  if (line->discoveryPort) choices.discoveryPort = *line->discoveryPort;
  if (line->network) choices.networkAccess = true;

  boost::asio::io_context io(1);
  std::unique_ptr<pa::AlpacaServer> server;
  try {
    server = std::make_unique<pa::AlpacaServer>(
        io,
        pa::AlpacaServer::Surroundings{
            *ports,
            pextor::AppIdentity{std::string(id::Title), id::Major, id::Minor, id::Revision,
                                pa::ProgramFolder()},
            &pa::LoadedControllerLibrary, pa::HttpLimits{}},
        choices);
  } catch (const pextor::ErrorRecord& failure) {
    Fail("PEXTOR Alpaca Server cannot start: " + failure.Description(), window);
    return 1;
  }
  if (const std::optional<std::string> failure = server->Start()) {
    Fail(*failure, window);
    return 1;
  }
  const pa::ServingInfo serving = server->Serving();
  Tell("PEXTOR Alpaca Server " + std::to_string(id::Major) + "." + std::to_string(id::Minor) + "." +
           std::to_string(id::Revision) + " serves the focuser on " + serving.address + " port " +
           std::to_string(server->Port()) + ", discovery on UDP port " +
           std::to_string(serving.discoveryPort) + ".",
       false);

  pa::AlpacaServer* running = server.get();
  pa::ServerWindow shown(
      instance,
      pa::ServerWindow::Calls{[&io, running](HWND to) {
                                boost::asio::post(io, [running, to] {
                                  auto snapshot = std::make_unique<pa::WindowSnapshot>();
                                  snapshot->serving = running->Serving();
                                  const auto stamp = [](const pa::RecentRequests::Line& l) {
                                    const auto t = std::chrono::system_clock::to_time_t(l.when);
                                    std::tm local{};
                                    localtime_s(&local, &t);
                                    char text[16];
                                    std::strftime(text, sizeof text, "%H:%M:%S ", &local);
                                    return text + l.text;
                                  };
                                  for (const auto& l : running->Recent().Requests())
                                    snapshot->requests.push_back(stamp(l));
                                  for (const auto& l : running->Recent().Errors())
                                    snapshot->errors.push_back(stamp(l));
                                  pa::ServerWindow::Deliver(to, snapshot.release());
                                });
                              },
                              [&io, running](bool networkAccess) {
                                boost::asio::post(io, [running, networkAccess] {
                                  pa::ServerChoices changed;
                                  const pa::ServingInfo now = running->Serving();
                                  changed.port = now.port;
                                  changed.discoveryPort = now.discoveryPort;
                                  changed.networkAccess = networkAccess;
                                  changed.allowed = now.allowed;
                                  for (const std::string& said : running->ChangeChoices(changed))
                                    running->Note(said);
                                });
                              }},
      window);
  g_window = shown.Handle();
  if (g_window == nullptr) {
    Fail("PEXTOR Alpaca Server cannot make its window.", window);
    return 1;
  }
  ::SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);

  pextor::win::UniqueKernelHandle thread(::CreateThread(nullptr, 0, &RunServer, &io, 0, nullptr));
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  g_window = nullptr;
  // The server ends on its own thread: a connected focuser is disconnected (motor off).
  boost::asio::post(io, [&io, &server] {
    server.reset();
    io.stop();
  });
  ::WaitForSingleObject(thread.get(), INFINITE);
  Tell("PEXTOR Alpaca Server stopped.", false);
  return 0;
}
