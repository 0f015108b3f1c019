/*
 * Turns byte ranges of the call log into LoggedCall records: a caller takes a mark with End, lets
 * calls happen, then passes the mark to Since or Between, which splits the range into lines.
 */
#include "simulator/call_log_reader.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace pextor::simulator {

LoggedCall ParseLoggedCall(const std::string& line) {
  std::string text = line;
  if (!text.empty() && text.back() == '\r') text.pop_back();
  LoggedCall call;
  std::istringstream fields(text);
  fields >> call.microseconds >> call.entryPoint;
  if (!fields) throw std::runtime_error("malformed log line: " + line);
  // Several arguments stay together in one string: "12 PEXTOR_SetAll 200 4" gives "200 4".
  std::getline(fields >> std::ws, call.argument);
  return call;
}

std::uintmax_t CallLogReader::End() const {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path_, error);
  return error ? 0 : size;
}

std::vector<LoggedCall> CallLogReader::Between(std::uintmax_t from, std::uintmax_t to) const {
  std::ifstream file(path_, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read the controller log " + path_.string());
  file.seekg(static_cast<std::streamoff>(from));
  // Requires to >= from, which Since checks before it calls.
  std::string text(static_cast<std::size_t>(to - from), '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));

  std::vector<LoggedCall> calls;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // End of file is reached while reading a line only if its '\n' is absent, so a half-written
    // line is refused.
    if (lines.eof()) throw std::runtime_error("log line without end: " + line);
    calls.push_back(ParseLoggedCall(line));
  }
  return calls;
}

std::vector<LoggedCall> CallLogReader::Since(std::uintmax_t from) const {
  const std::uintmax_t to = End();
  if (to <= from) return {};
  return Between(from, to);
}

}  // namespace pextor::simulator
