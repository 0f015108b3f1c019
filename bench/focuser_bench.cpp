// Timing of PEXTOR.Focuser as a client sees it, measured from the stand-in controller
// library's log: move accuracy against a plain Sleep, Halt latency from a second apartment,
// and the cost of a late-bound property read and of a connect.
//   focuser_bench OUTPUT_FOLDER [MOVES=300] [HALTED_MOVES=5] [busy]
// With "busy" only the moves are measured, while the client's own thread timer keeps the
// moving thread busy (busy_client.h).
// Needs PEXTOR.Focuser registered, its settings in the profile, the stand-in library next
// to this program and PEXTOR_SIM_LOG naming the log file.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>

#include "bench_failure.h"
#include "bench_report.h"
#include "busy_client.h"
#include "call_cost.h"
#include "client/com_scope.h"
#include "halt_latency.h"
#include "log_line_cost.h"
#include "move_accuracy.h"
#include "platform/windows/win32_error.h"

namespace {

using namespace pextor::bench;
namespace client = pextor::client;

constexpr unsigned kSeed = 20240611;
constexpr std::int32_t kHaltedMoveMs = 2000;
// Asynchronous moves are halted once each: per halted synchronous move, this many of each kind.
constexpr int kAsynchronousHaltsPerCaller = 20;
constexpr int kPropertyReads = 20000;
constexpr int kLinkConnects = 500;
constexpr int kLoggedCalls = 1000;

std::filesystem::path LogPath() {
  const wchar_t* path = ::_wgetenv(L"PEXTOR_SIM_LOG");
  if (path == nullptr || *path == L'\0') throw BenchFailure("PEXTOR_SIM_LOG is not set");
  return path;
}

void Run(const std::filesystem::path& folder, int moves, int haltedMoves, bool busy) {
  const client::Apartment apartment;
  pextor::win::ThrowIfFailed(apartment.Result(), "CoInitializeEx");
  const StandInController controller;
  const CallLogReader log(LogPath());
  const LateBoundObject focuser = LateBoundObject::Create(L"PEXTOR.Focuser");
  const DISPID link = focuser.IdOf(L"Link");
  focuser.Put(link, client::BoolArgument(true));

  BenchResults results;
  if (busy) {
    std::printf("%d-bit: %d moves with a busy client...\n", static_cast<int>(sizeof(void*) * 8),
                moves);
    std::fflush(stdout);
    BusyClient client;
    results.moves = MeasureMoves(focuser, controller, log, MovePlan(moves, kSeed), &client);
    results.busyClient = true;
    results.clientRuns = client.Runs();
    results.clientRelented = client.Relented();
    results.logLineCostUs = LogLineCostUs(controller, log, kLoggedCalls);
    focuser.Put(link, client::BoolArgument(false));
    Report(results, folder);
    return;
  }
  std::printf("%d-bit: %d moves, then %d halted moves of %d ms...\n",
              static_cast<int>(sizeof(void*) * 8), moves, haltedMoves, kHaltedMoveMs);
  std::fflush(stdout);
  results.moves = MeasureMoves(focuser, controller, log, MovePlan(moves, kSeed));
  results.haltLatenciesUs = MeasureHaltLatency(focuser, log, haltedMoves, kHaltedMoveMs, kSeed);
  const AsynchronousHaltLatencies asynchronous = MeasureAsynchronousHaltLatency(
      focuser, log, kAsynchronousHaltsPerCaller * haltedMoves, kHaltedMoveMs, kSeed);
  results.asynchronousHaltOwnThreadUs = asynchronous.ownThreadUs;
  results.asynchronousHaltOtherApartmentUs = asynchronous.otherApartmentUs;
  results.callCosts = MeasureCallCosts(focuser, kPropertyReads, kLinkConnects);
  results.logLineCostUs = LogLineCostUs(controller, log, kLoggedCalls);
  focuser.Put(link, client::BoolArgument(false));
  Report(results, folder);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool busy = argc == 5 && std::wcscmp(argv[4], L"busy") == 0;
  if (argc < 2 || argc > 5 || (argc == 5 && !busy)) {
    std::printf("usage: focuser_bench OUTPUT_FOLDER [MOVES=300] [HALTED_MOVES=5] [busy]\n");
    return 2;
  }
  const int moves = argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 300;
  const int haltedMoves = argc > 3 ? std::wcstol(argv[3], nullptr, 10) : 5;
  if (moves < 4 || haltedMoves < 1) return 2;
  try {
    Run(argv[1], moves, haltedMoves, busy);
  } catch (const pextor::ErrorRecord& failure) {
    std::printf("focuser_bench: %s (0x%08lX)\n", failure.what(),
                static_cast<unsigned long>(failure.Number()));
    return 1;
  } catch (const std::runtime_error& failure) {
    std::printf("focuser_bench: %s\n", failure.what());
    return 1;
  }
  return 0;
}
