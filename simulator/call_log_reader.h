#pragma once
// The stand-in's call log read back: "<microseconds> <EntryPoint>[ <argument>]" a line, as
// call_log.cpp writes it. The stand-in flushes every line as it is made, so the file's size
// between two calls marks exactly where the earlier call's lines end.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pextor::simulator {

struct LoggedCall {
  std::int64_t microseconds = 0;
  std::string entryPoint;
  std::string argument;  // empty when the call had none
};

// One line without its end; std::runtime_error when it is not a log line.
LoggedCall ParseLoggedCall(const std::string& line);

class CallLogReader {
 public:
  explicit CallLogReader(std::filesystem::path path) : path_(std::move(path)) {}

  // Where the next line will start (0 while there is no file).
  std::uintmax_t End() const;
  // The calls logged between two marks from End(); std::runtime_error when the file cannot
  // be read or a line is malformed or unfinished.
  std::vector<LoggedCall> Between(std::uintmax_t from, std::uintmax_t to) const;
  // The calls logged from a mark to the present end; none while there is no file.
  std::vector<LoggedCall> Since(std::uintmax_t from) const;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace pextor::simulator
