/*
 * Gives each SimulatorLog its own read position in one log file shared by the process. The first
 * use of Log() names the file and sets the variable.
 */
#include "simulator_log.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace pextor::test {
namespace {

// The process's log file, named once and removed at exit.
class LogFile {
 public:
  LogFile()
      : reader_(std::filesystem::temp_directory_path() /
                ("pextor-sim-log-" + std::to_string(::getpid()) + ".txt")) {
    // An earlier process with the same id may have left a file.
    std::filesystem::remove(reader_.Path());
    ::setenv("PEXTOR_SIM_LOG", reader_.Path().c_str(), 1);
  }
  ~LogFile() {
    std::error_code ignored;
    std::filesystem::remove(reader_.Path(), ignored);
  }
  const simulator::CallLogReader& Reader() const { return reader_; }

 private:
  simulator::CallLogReader reader_;
};

const simulator::CallLogReader& Log() {
  static const LogFile file;
  return file.Reader();
}

}  // namespace

SimulatorLog::SimulatorLog() : position_(Log().End()) {}

std::vector<simulator::LoggedCall> SimulatorLog::Take() {
  // Taken before reading, so a line written in between is not skipped by the next Take.
  const std::uintmax_t end = Log().End();
  std::vector<simulator::LoggedCall> calls = Log().Since(position_);
  position_ = end;
  return calls;
}

}  // namespace pextor::test
