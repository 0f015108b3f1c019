#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pextor::bench {

// One line of the stand-in controller library's log: "<microseconds> <EntryPoint>[ ...]".
struct LoggedCall {
  std::int64_t microseconds = 0;
  std::string entryPoint;
};

// The stand-in's log, read back in slices. The library flushes every line as it is made, so
// the file's size between two calls marks exactly where the earlier call's lines end.
class CallLogFile {
 public:
  explicit CallLogFile(std::filesystem::path path) : path_(std::move(path)) {}

  // Where the next line will start.
  std::uintmax_t End() const;
  // The calls logged between two marks from End().
  std::vector<LoggedCall> Between(std::uintmax_t from, std::uintmax_t to) const;

 private:
  std::filesystem::path path_;
};

// The motor's runs in a slice: each direction command paired with the first motor-off after it.
struct MotorRun {
  std::int64_t startMicroseconds = 0;
  std::int64_t offMicroseconds = 0;
};
std::vector<MotorRun> MotorRuns(const std::vector<LoggedCall>& calls);

// The time of the first motor-off logged at or after the given time; -1 when there is none.
std::int64_t FirstOffFrom(const std::vector<LoggedCall>& calls, std::int64_t microseconds);

}  // namespace pextor::bench
