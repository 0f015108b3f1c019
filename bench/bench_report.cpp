/*
 * Boils the samples of a run down to labelled text rows, sends the same rows to the console and to
 * summary.tsv, and writes the unreduced moves to moves.dat. Each value becomes text once, in Rows,
 * so the table and the file cannot differ. A busy run shows a dash for the Halts and calls it did
 * not measure, and an ordinary run a dash for the busy client's figures, so both kinds give the
 * same number of rows in the same order.
 */
#include "bench_report.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "bench_failure.h"
#include "error_statistics.h"

namespace pextor::bench {
namespace {

using Row = std::pair<std::string, std::string>;

// The format must hold exactly one conversion, for a double; text beyond 63 characters is cut off.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Us(double value) { return Format("%.1f", value); }

// How many times larger the baseline's error is: 150 against 40 gives "3.8x", 920 against 40 gives
// "23x", as the decimal is dropped from 10 up. A driver figure of zero, which a run without moves
// has, gives a dash rather than a division by zero.
std::string Ratio(double baseline, double driver) {
  if (driver <= 0) return "-";
  const double ratio = baseline / driver;
  return Format(ratio < 10 ? "%.1fx" : "%.0fx", ratio);
}

std::vector<Row> Rows(const BenchResults& results) {
  // One list for each way of waiting, because each is sorted by itself later: the medians of the
  // three may come from different moves.
  std::vector<double> driver, sleep, busyWait;
  for (const MoveSample& move : results.moves) {
    driver.push_back(move.driverErrorUs);
    sleep.push_back(move.sleepErrorUs);
    busyWait.push_back(move.floorErrorUs);
  }
  const ErrorFigures d = FiguresOfAbsolute(driver);
  const ErrorFigures s = FiguresOfAbsolute(sleep);
  const ErrorFigures f = FiguresOfAbsolute(busyWait);
  const ErrorFigures halt = FiguresOfAbsolute(results.haltLatenciesUs);
  const ErrorFigures haltOwn = FiguresOfAbsolute(results.asynchronousHaltOwnThreadUs);
  const ErrorFigures haltOther = FiguresOfAbsolute(results.asynchronousHaltOtherApartmentUs);
  // Shown as measured, so it keeps a sign that the figures above have lost.
  const double first = results.moves.empty() ? 0 : results.moves.front().driverErrorUs;
  const int firstMs = results.moves.empty() ? 0 : results.moves.front().requestedMs;
  const CallCosts& calls = results.callCosts;
  const bool busy = results.busyClient;
  // In a busy run the hidden figures are still computed, as zeros from empty lists, and then
  // replaced here.
  const auto unlessBusy = [busy](std::string value) { return busy ? std::string("-") : value; };
  const auto whenBusy = [busy](int value) { return busy ? std::to_string(value) : "-"; };
  // The driver's own share subtracts one figure from another, not move by move, so it can be
  // negative: a driver median of 30 and a floor median of 32 give -2.0.
  return {
      {"moves (1..1000 ms, both directions)", std::to_string(d.count)},
      {"stand-in's cost of one logged call (in every run) us", Us(results.logLineCostUs)},
      {"move error, driver: median |us|", Us(d.median)},
      {"move error, driver: p99 |us|", Us(d.p99)},
      {"move error, driver: worst |us|", Us(d.worst)},
      {"first move, driver: error us (of " + std::to_string(firstMs) + " ms)", Us(first)},
      {"move error, Sleep baseline: median |us|", Us(s.median)},
      {"move error, Sleep baseline: p99 |us|", Us(s.p99)},
      {"move error, Sleep baseline: worst |us|", Us(s.worst)},
      {"move error, busy-wait floor: median |us|", Us(f.median)},
      {"move error, busy-wait floor: p99 |us|", Us(f.p99)},
      {"move error, busy-wait floor: worst |us|", Us(f.worst)},
      {"driver's own share (driver - floor): median us", Us(d.median - f.median)},
      {"driver's own share (driver - floor): p99 us", Us(d.p99 - f.p99)},
      {"driver's own share (driver - floor): worst us", Us(d.worst - f.worst)},
      {"baseline / driver: median", Ratio(s.median, d.median)},
      {"baseline / driver: p99", Ratio(s.p99, d.p99)},
      {"baseline / driver: worst", Ratio(s.worst, d.worst)},
      {"busy client: timer procedure runs (40 ms every 15 ms)", whenBusy(results.clientRuns)},
      {"busy client: moves it let go (motor on 500 ms over)", whenBusy(results.clientRelented)},
      {"Halts from a second apartment", unlessBusy(std::to_string(halt.count))},
      {"Halt to motor off: median us", unlessBusy(Us(halt.median))},
      {"Halt to motor off: p99 us", unlessBusy(Us(halt.p99))},
      {"Halt to motor off: worst us", unlessBusy(Us(halt.worst))},
      {"async Move, Halts from the object's own thread", unlessBusy(std::to_string(haltOwn.count))},
      {"async, own thread: Halt to motor off: median us", unlessBusy(Us(haltOwn.median))},
      {"async, own thread: Halt to motor off: p99 us", unlessBusy(Us(haltOwn.p99))},
      {"async, own thread: Halt to motor off: worst us", unlessBusy(Us(haltOwn.worst))},
      {"async Move, Halts from a second apartment", unlessBusy(std::to_string(haltOther.count))},
      {"async, second apartment: Halt to motor off: median us", unlessBusy(Us(haltOther.median))},
      {"async, second apartment: Halt to motor off: p99 us", unlessBusy(Us(haltOther.p99))},
      {"async, second apartment: Halt to motor off: worst us", unlessBusy(Us(haltOther.worst))},
      {"IsMoving read, late-bound: us/call (n=" + std::to_string(calls.propertyReads) + ")",
       unlessBusy(Us(calls.propertyReadUs))},
      {"Link connect, late-bound: us/call (n=" + std::to_string(calls.linkConnects) + ")",
       unlessBusy(Us(calls.linkConnectUs))},
  };
}

std::ofstream OpenForWriting(const std::filesystem::path& path) {
  // Binary mode keeps line ends as a bare newline on Windows. The folder must exist already, since
  // opening a file does not create it.
  std::ofstream file(path, std::ios::binary);
  if (!file) throw BenchFailure("cannot write " + path.string());
  return file;
}

}  // namespace

void Report(const BenchResults& results, const std::filesystem::path& folder) {
  const std::vector<Row> rows = Rows(results);
  // Opened before anything is printed, so a folder that cannot be written to ends the report
  // without a table.
  std::ofstream summary = OpenForWriting(folder / "summary.tsv");
  for (const auto& [label, value] : rows) {
    std::printf("%-56s %10s\n", label.c_str(), value.c_str());
    summary << label << '\t' << value << '\n';
  }
  // Opened only after the table is out, so a failure here still leaves the printed figures and
  // summary.tsv.
  std::ofstream moves = OpenForWriting(folder / "moves.dat");
  moves << "# requested_ms driver_error_us sleep_error_us busy_wait_error_us\n";
  for (const MoveSample& move : results.moves) {
    moves << move.requestedMs << ' ' << move.driverErrorUs << ' ' << move.sleepErrorUs << ' '
          << move.floorErrorUs << '\n';
  }
  std::fflush(stdout);
}

}  // namespace pextor::bench
