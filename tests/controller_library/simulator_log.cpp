#include "simulator_log.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace pextor::test {
namespace {

// The process's log file, named once and removed at exit.
class LogFile {
 public:
  LogFile()
      : path_(std::filesystem::temp_directory_path() /
              ("pextor-sim-log-" + std::to_string(::getpid()) + ".txt")) {
    std::filesystem::remove(path_);
    ::setenv("PEXTOR_SIM_LOG", path_.c_str(), 1);
  }
  ~LogFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const std::filesystem::path& LogPath() {
  static const LogFile file;
  return file.Path();
}

std::uintmax_t SizeOf(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

LogLine Parse(const std::string& text) {
  LogLine line;
  std::istringstream fields(text);
  fields >> line.microseconds >> line.entryPoint;
  if (!fields) throw std::runtime_error("malformed log line: " + text);
  std::getline(fields >> std::ws, line.argument);
  return line;
}

}  // namespace

SimulatorLog::SimulatorLog() : position_(SizeOf(LogPath())) {}

std::vector<LogLine> SimulatorLog::Take() {
  std::ifstream file(LogPath(), std::ios::binary);
  std::vector<LogLine> lines;
  if (!file) return lines;
  file.seekg(static_cast<std::streamoff>(position_));
  std::string text;
  while (std::getline(file, text)) {
    if (file.eof()) throw std::runtime_error("log line without end: " + text);
    lines.push_back(Parse(text));
  }
  position_ = SizeOf(LogPath());
  return lines;
}

}  // namespace pextor::test
