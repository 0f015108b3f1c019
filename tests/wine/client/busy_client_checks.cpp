// A client that keeps the moving thread busy with its own work, as real programs do: a
// thread timer whose procedure takes longer than its period (a live preview, a graph
// redrawn), and single messages to its window that arrive during a move and take a while.
// The move's wait serves them; whatever they take, the motor runs the time asked (judged
// from the stand-in's log), Move succeeds and returns, and the handler did run in the move.
#include "client_modes.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "motor_run.h"
#include "move_watchdog.h"
#include "simulator/monotonic_clock.h"
#include "tests/support/focuser_com.h"
#include "tests/support/test_report.h"

namespace pextor::test {

namespace {

using simulator::MonotonicMicroseconds;

constexpr std::int64_t kMotorToleranceUs = 2000;
// Move may take longer than its motor by the handler running when the motor stops; far
// beyond that it has not returned by itself.
constexpr DWORD kMoveReturnLimitMs = 3000;
constexpr DWORD kGraceMs = 10000;
constexpr UINT kWorkMessage = WM_APP + 1;

// The client's handler runs: when each started, on the log's clock.
struct Handler {
  static inline std::atomic<bool> relent{false};
  static inline DWORD takesMs = 0;
  static inline std::vector<std::int64_t> starts;

  static void Run() {
    starts.push_back(MonotonicMicroseconds());
    if (!relent) ::Sleep(takesMs);
  }
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) { Run(); }
  static LRESULT CALLBACK OnWindowMessage(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == kWorkMessage) {
      Run();
      return 0;
    }
    return ::DefWindowProcW(window, message, w, l);
  }
};

// The client's window (message-only), destroyed with its class at the end of the scope.
class ClientWindow {
 public:
  ClientWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &Handler::OnWindowMessage;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    ok_that(::RegisterClassW(&windowClass) != 0);
    window_ = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, nullptr);
    ok_that(window_ != nullptr);
  }
  ~ClientWindow() {
    if (window_ != nullptr) ::DestroyWindow(window_);
    ::UnregisterClassW(kClassName, ::GetModuleHandleW(nullptr));
  }
  ClientWindow(const ClientWindow&) = delete;
  ClientWindow& operator=(const ClientWindow&) = delete;
  HWND Get() const { return window_; }

 private:
  static constexpr wchar_t kClassName[] = L"PextorBusyClientWindow";
  HWND window_ = nullptr;
};

// Posts one message to the window at a given time from a thread of its own (as a worker
// thread of the client reports its progress); joined when it goes.
class DelayedPost {
 public:
  DelayedPost(HWND window, std::int64_t atUs) : window_(window), atUs_(atUs) {
    thread_.reset(::CreateThread(nullptr, 0, &Main, this, 0, nullptr));
    ok(static_cast<bool>(thread_), "the posting thread starts");
  }
  ~DelayedPost() {
    if (thread_) ::WaitForSingleObject(thread_.get(), INFINITE);
  }
  DelayedPost(const DelayedPost&) = delete;
  DelayedPost& operator=(const DelayedPost&) = delete;

 private:
  static DWORD WINAPI Main(void* self) {
    auto& post = *static_cast<DelayedPost*>(self);
    const std::int64_t wait = post.atUs_ - MonotonicMicroseconds();
    if (wait > 0) ::Sleep(static_cast<DWORD>(wait / 1000));
    ok_that(::PostMessageW(post.window_, kWorkMessage, 0, 0));
    return 0;
  }
  HWND window_;
  std::int64_t atUs_;
  win::UniqueKernelHandle thread_;
};

// One behaviour of the client, while Move(askedMs) waits.
struct BusyClient {
  const wchar_t* name;
  const char* what;
  LONG askedMs;
  DWORD handlerTakesMs;
  UINT timerPeriodMs;  // a thread timer of this period; 0: one message instead
  DWORD messageAtMs;   // ... posted this long after Move is called
};

const BusyClient kClients[] = {
    {L"timer", "a thread timer every 15 ms taking 40 ms, during Move(300)", 300, 40, 15, 0},
    {L"message", "a message 250 ms into Move(300), handled in 80 ms", 300, 80, 0, 250},
    {L"long-message", "a message 100 ms into Move(150), handled in 200 ms", 150, 200, 0, 100},
};

void CheckBusyClient(IDispatch& focuser, const BusyClient& client) {
  std::printf("%s\n", client.what);
  Handler::takesMs = client.handlerTakesMs;
  Handler::starts.clear();
  Handler::relent = false;
  const ClientWindow window;
  const simulator::CallLogReader log = CallLogOfThisRun();
  const std::uintmax_t mark = log.End();

  UINT_PTR timer = 0;
  if (client.timerPeriodMs != 0) {
    timer = ::SetTimer(nullptr, 0, client.timerPeriodMs, &Handler::OnTimer);
    ok_that(timer != 0);
  }
  const std::int64_t calledUs = MonotonicMicroseconds();
  HRESULT hr = E_FAIL;
  bool fired = false;
  {
    std::optional<DelayedPost> post;
    if (client.timerPeriodMs == 0) {
      post.emplace(window.Get(), calledUs + std::int64_t{client.messageAtMs} * 1000);
    }
    const MoveWatchdog watchdog("Move(" + std::to_string(client.askedMs) + ")", kMoveReturnLimitMs,
                                kGraceMs, [] { Handler::relent = true; });
    hr = CallByName(focuser, L"Move", DISPATCH_METHOD, {Int32Argument(client.askedMs)}).hr;
    fired = watchdog.Fired();
  }
  const std::int64_t returnedUs = MonotonicMicroseconds();
  if (timer != 0) ::KillTimer(nullptr, timer);
  ok_hr(S_OK, hr);
  ok(!fired, "Move returned by itself");

  const MotorRun run = FirstMotorRun(log.Since(mark));
  CheckMotorRan(run, client.askedMs, kMotorToleranceUs, "Move");
  int during = 0;
  for (const std::int64_t start : Handler::starts) {
    during += start >= run.startUs && start < returnedUs ? 1 : 0;
  }
  std::printf("Move returned after %.1f ms; the handler ran %d times in the move",
              static_cast<double>(returnedUs - calledUs) / 1000.0, during);
  if (!Handler::starts.empty() && run.startUs >= 0) {
    std::printf(", first %.1f ms after the direction command",
                static_cast<double>(Handler::starts.front() - run.startUs) / 1000.0);
  }
  std::printf("\n");
  ok(run.startUs >= 0 && during >= 1, "the client's handler ran during the move");
  if (client.timerPeriodMs == 0) ok_eq(static_cast<int>(Handler::starts.size()), 1, "handler runs");
}

}  // namespace

bool RunBusyClientChecks(const std::wstring& name) {
  for (const BusyClient& client : kClients) {
    if (name != client.name) continue;
    WithFocuser([&](IDispatch& focuser) { CheckBusyClient(focuser, client); });
    return true;
  }
  return false;
}

}  // namespace pextor::test
