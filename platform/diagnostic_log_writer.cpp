/*
 * Turns batches of queued lines into stamped log files. Write takes a line through Ready, which
 * opens or changes the file, then NoteLosses, Put and Track. The members open_, written_ and
 * failedAtMs_ carry the file's state from one batch to the next, while motorSince_ outlives a
 * file, so the next one can repeat it. CloseFile and WriteAtExit go through PutPlain instead,
 * which builds no string.
 */
#include "platform/diagnostic_log_writer.h"

#include <utility>

namespace pextor::diagnostics {

namespace {
constexpr std::string_view kLibraryPrefix = "controller library: ";
}  // namespace

LogWriter::LogWriter(LogFiles& files, std::function<std::vector<std::string>()> header,
                     std::function<std::string()> library)
    : files_(files), header_(std::move(header)), library_(std::move(library)) {}

void LogWriter::Write(const std::vector<Line>& lines, std::uint64_t dropped, std::int64_t nowMs) {
  // Kept first, because Put has no time parameter and needs it to start the retry wait when an
  // append fails.
  lastNowMs_ = nowMs;
  dropped_ += dropped;
  for (const Line& line : lines) {
    if (Ready(line.at, nowMs)) {
      NoteLosses(line.at);
      Put(line.at, line.text);
    }
    // Counts a line that found no file and also one whose own Put failed, since Put clears open_.
    if (!open_) ++lost_;
    // Tracked after the writing, so a file begun for a motor-on line does not claim in its header
    // that the motor already runs. Lost lines are tracked too.
    Track(line);
  }
  if (open_ && !lines.empty()) {
    const std::string library = library_();
    if (library != libraryShown_) {
      Put(lines.back().at, std::string(kLibraryPrefix) + library);
      libraryShown_ = library;
    }
  }
}

bool LogWriter::Ready(const LocalMoment& at, std::int64_t nowMs) {
  // The size is checked before a line is added, so a file may pass the limit by what is written
  // last.
  if (open_ && SameDay(at, fileDay_) && written_ < kFileLimitBytes) return true;
  if (open_) CloseFile(at, "a new file begins");
  // A failure at 100000 blocks attempts until 160000. Lines of one batch share nowMs, so the rest
  // of a batch is lost after a failure.
  if (failedAtMs_ && nowMs - *failedAtMs_ < kRetryMs) return false;
  if (!files_.Open(at)) {
    failedAtMs_ = nowMs;
    return false;
  }
  failedAtMs_.reset();
  Begin(at);
  // Not simply true: a header line that fails to be written closes the file again.
  return open_;
}

void LogWriter::Begin(const LocalMoment& at) {
  // Set before the header, since Put does nothing while open_ is false.
  open_ = true;
  fileDay_ = at;
  written_ = 0;
  for (const std::string& line : header_()) Put(at, line);
  libraryShown_ = library_();
  Put(at, std::string(kLibraryPrefix) + libraryShown_);
  if (motorSince_) {
    char since[kStampLength + 1];
    WriteStamp(*motorSince_, since);
    Put(at, "the motor runs, since " + std::string(since, kStampLength - 1));
  }
}

void LogWriter::NoteLosses(const LocalMoment& at) {
  if (lost_ > 0) {
    Put(at, std::to_string(std::exchange(lost_, 0)) +
                " lines before this one are missing: no log file could be opened (tried "
                "again once a minute)");
  }
  if (dropped_ > 0) {
    Put(at, std::to_string(std::exchange(dropped_, 0)) +
                " lines before this one are missing: calls came faster than they could be "
                "written");
  }
}

void LogWriter::Put(const LocalMoment& at, std::string_view text) {
  if (!open_) return;
  const std::string line = StampedLine(at, text);
  if (!files_.Append(line)) {
    // A disk that is full or a share that went: tried again like a folder that is missing.
    files_.Close();
    open_ = false;
    failedAtMs_ = lastNowMs_;
    return;
  }
  written_ += line.size();
}

void LogWriter::PutPlain(const LocalMoment& at, std::string_view text) noexcept {
  if (!open_) return;
  char stamp[kStampLength + 1];
  WriteStamp(at, stamp);
  bool done = files_.Append(std::string_view(stamp, kStampLength));
  // Line breaks inside the text become blanks, as in StampedLine.
  std::size_t begin = 0;
  // With <= an empty text, or one ending in a break, gets a last empty piece and leaves by the
  // break below.
  while (done && begin <= text.size()) {
    const std::size_t end = text.find_first_of("\r\n", begin);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    done = files_.Append(text.substr(begin, stop - begin));
    if (end == std::string_view::npos) break;
    done = done && files_.Append(" ");
    begin = end + 1;
  }
  if (done) files_.Append("\r\n");
}

void LogWriter::Track(const Line& line) noexcept {
  if (line.motor == MotorEffect::Runs) motorSince_ = line.at;
  if (line.motor == MotorEffect::Off) motorSince_.reset();
}

void LogWriter::CloseFile(const LocalMoment& at, std::string_view why) noexcept {
  if (!open_) return;
  if (motorSince_) {
    // Put together in place: at the process's exit nothing may be allocated.
    char since[kStampLength + 1];
    WriteStamp(*motorSince_, since);
    // Holds the longest case: 20 + 100 + 27 + 12 = 159 characters.
    char text[200];
    std::size_t length = 0;
    for (const std::string_view part :
         {std::string_view("the file is closed ("), why.substr(0, 100),
          std::string_view(") with the motor on, since "),
          std::string_view(since, kStampLength - 1)}) {
      for (const char c : part) text[length++] = c;
    }
    PutPlain(at, std::string_view(text, length));
  }
  files_.Close();
  open_ = false;
}

void LogWriter::Close(const LocalMoment& at, std::string_view why) noexcept { CloseFile(at, why); }

void LogWriter::WriteAtExit(const std::vector<Line>& lines) noexcept {
  for (const Line& line : lines) {
    // A line of another day is skipped, as no new file is opened here, but its motor effect still
    // counts.
    if (open_ && SameDay(line.at, fileDay_)) PutPlain(line.at, line.text);
    Track(line);
  }
}

}  // namespace pextor::diagnostics
