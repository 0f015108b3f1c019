/*
 * Reads a byte range of the controller's log back into calls and finds motor runs and switch-offs
 * in them. A caller takes End before and after an action and passes both marks to Between, which
 * opens the file afresh; the free functions then work on that slice, in log order.
 */
#include "call_log_file.h"

#include <fstream>
#include <sstream>

#include "bench_failure.h"

namespace pextor::bench {
namespace {

bool IsDirection(const std::string& entryPoint) {
  return entryPoint == "PEXTOR_FocuserForward" || entryPoint == "PEXTOR_FocuserReverse";
}

bool IsOff(const std::string& entryPoint) { return entryPoint == "PEXTOR_FocuserOff"; }

}  // namespace

std::uintmax_t CallLogFile::End() const {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path_, error);
  // A log that does not exist yet counts as empty, so its first mark is 0.
  return error ? 0 : size;
}

std::vector<LoggedCall> CallLogFile::Between(std::uintmax_t from, std::uintmax_t to) const {
  std::ifstream file(path_, std::ios::binary);
  if (!file) throw BenchFailure("cannot read the controller log " + path_.string());
  file.seekg(static_cast<std::streamoff>(from));
  std::string text(static_cast<std::size_t>(to - from), '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Cuts off the null characters left over when fewer bytes were read than asked for.
  text.resize(static_cast<std::size_t>(file.gcount()));

  std::vector<LoggedCall> calls;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    LoggedCall call;
    // Lines that do not start with a number and a name are skipped; whatever follows the name is
    // ignored.
    if (fields >> call.microseconds >> call.entryPoint) calls.push_back(std::move(call));
  }
  return calls;
}

std::vector<MotorRun> MotorRuns(const std::vector<LoggedCall>& calls) {
  std::vector<MotorRun> runs;
  std::int64_t start = -1;
  for (const LoggedCall& call : calls) {
    // A second direction command does not restart an open run: Forward at 100, Reverse at 150 and
    // Off at 300 give one run from 100 to 300. A run without an Off is dropped.
    if (IsDirection(call.entryPoint) && start < 0) start = call.microseconds;
    if (IsOff(call.entryPoint) && start >= 0) {
      runs.push_back({start, call.microseconds});
      start = -1;
    }
  }
  return runs;
}

std::int64_t FirstOffFrom(const std::vector<LoggedCall>& calls, std::int64_t microseconds) {
  for (const LoggedCall& call : calls) {
    if (IsOff(call.entryPoint) && call.microseconds >= microseconds) return call.microseconds;
  }
  return -1;
}

}  // namespace pextor::bench
