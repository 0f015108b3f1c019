#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/diagnostic_line_queue.h"
#include "platform/diagnostic_text.h"

namespace pextor::diagnostics {

// Where the log's files go: a folder of the day on a disk, or a test's record.
class LogFiles {
 public:
  virtual ~LogFiles() = default;
  // Makes the day's folder when missing and opens a new file there for a log begun at at;
  // false when either cannot be done. May take long (a share that does not answer).
  virtual bool Open(const LocalMoment& at) noexcept = 0;
  // Appends to the open file; false when it could not. Allocates nothing.
  virtual bool Append(std::string_view bytes) noexcept = 0;
  virtual void Close() noexcept = 0;
};

// The writing side of the log, on the thread of its own: puts the lines taken from the queue
// into files, a file begun with a header (what program, what driver, what controller library,
// what settings) and anew on another day or once it holds kFileLimitBytes. A file that cannot
// be opened is tried again at most once every kRetryMs, and the lines meanwhile are counted
// and said at the top of the next file that opens; so are the lines the queue dropped. A file
// closed while the last motor command written made the motor run says so in a last line.
class LogWriter {
 public:
  static constexpr std::uint64_t kFileLimitBytes = 20u * 1024 * 1024;
  static constexpr std::int64_t kRetryMs = 60'000;

  // header: the header's lines, asked for as a file opens; library: the controller library
  // as the process has it now, asked for as a file opens and after every batch of lines, so
  // a library loaded after the header was written gets a line too.
  LogWriter(LogFiles& files, std::function<std::vector<std::string>()> header,
            std::function<std::string()> library);

  // Writes a batch in order; dropped: the lines the queue dropped before it; nowMs: a
  // steady clock's milliseconds, for the retry.
  void Write(const std::vector<Line>& lines, std::uint64_t dropped, std::int64_t nowMs);

  // Closes the file (a later line opens a new one), with a last line when the motor runs:
  // why says why it is closed ("the driver is unloaded"). Allocates nothing.
  void Close(const LocalMoment& at, std::string_view why) noexcept;

  // For the process's last moments, when the heap may be held by a thread that was ended:
  // writes the lines to the file that is open (none is opened), allocating nothing. Close,
  // which allocates nothing either, comes after.
  void WriteAtExit(const std::vector<Line>& lines) noexcept;

  bool MotorRunning() const noexcept { return motorSince_.has_value(); }

 private:
  bool Ready(const LocalMoment& at, std::int64_t nowMs);
  void Begin(const LocalMoment& at);
  // One stamped line; a file that fails a write is closed and tried again later.
  void Put(const LocalMoment& at, std::string_view text);
  // The same, allocating nothing.
  void PutPlain(const LocalMoment& at, std::string_view text) noexcept;
  void Track(const Line& line) noexcept;
  void NoteLosses(const LocalMoment& at);
  void CloseFile(const LocalMoment& at, std::string_view why) noexcept;

  LogFiles& files_;
  std::function<std::vector<std::string>()> header_;
  std::function<std::string()> library_;
  bool open_ = false;
  LocalMoment fileDay_;
  std::uint64_t written_ = 0;
  std::optional<std::int64_t> failedAtMs_;
  std::int64_t lastNowMs_ = 0;
  std::uint64_t lost_ = 0;
  std::uint64_t dropped_ = 0;
  std::string libraryShown_;
  std::optional<LocalMoment> motorSince_;
};

}  // namespace pextor::diagnostics
