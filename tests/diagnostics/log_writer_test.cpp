/*
 * Drives LogWriter with files kept in memory and times passed in as plain values, so retries and
 * day changes need no waiting. Each test hands over batches of lines and compares the text of the
 * resulting files. Two times go in: the moment on a line makes its stamp and decides its day,
 * while nowMs spaces the attempts to open a file. The writer carries the motor's state, the count
 * of lost lines and the last library text from batch to batch, so the order of the writes matters.
 */
#include "platform/diagnostic_log_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pextor::test {
namespace {

namespace dt = diagnostics;

// Files in memory: each one opened is a list of its text; Open fails while blocked (a
// folder that is missing) and counts its tries.
class MemoryFiles final : public dt::LogFiles {
 public:
  bool blocked = false;
  int tries = 0;
  // One string for each successful Open. Close leaves the text here, so closed files can still be
  // checked.
  std::vector<std::string> files;
  bool open = false;

  bool Open(const dt::LocalMoment&) noexcept override {
    ++tries;
    if (blocked) return false;
    files.emplace_back();
    open = true;
    return true;
  }
  bool Append(std::string_view bytes) noexcept override {
    // Append fails without an open file; this also keeps back() from being used on an empty
    // vector.
    if (!open) return false;
    files.back() += bytes;
    return true;
  }
  void Close() noexcept override { open = false; }
};

const dt::LocalMoment kAt{2026, 3, 7, 9, 5, 4, 32};
// One second after midnight is enough to begin another day's file.
const dt::LocalMoment kNextDay{2026, 3, 8, 0, 0, 1, 0};

struct LogWriterTest : ::testing::Test {
  // The files and the library text come before the writer, which is built on them. The second
  // lambda reads library at each call, so a test can change it midway.
  MemoryFiles files;
  std::string library = "not loaded yet";
  dt::LogWriter writer{files,
                       [] {
                         return std::vector<std::string>{"header 1", "header 2"};
                       },
                       [this] { return library; }};

  // Gives every text of the batch the same moment and motor effect and hands them over in a single
  // Write.
  void Write(std::vector<std::string> texts, std::int64_t nowMs, std::uint64_t dropped = 0,
             dt::LocalMoment at = kAt, dt::MotorEffect motor = dt::MotorEffect::None) {
    std::vector<dt::Line> lines;
    for (std::string& text : texts) lines.push_back({at, std::move(text), motor});
    writer.Write(lines, dropped, nowMs);
  }
};

TEST_F(LogWriterTest, BeginsEachFileWithTheHeaderAndTellsALibraryLoadedAfterIt) {
  Write({"controller PEXTOR_Open -> 1 (0.10 ms)"}, 0);
  // The file has already begun with "not loaded yet". The new text must appear once, after the
  // line of the next batch and before the one that follows.
  library = "C:\\x\\PellanvordPEXTOR_DLL.dll, the simulator: True";
  Write({"Property Let Link(True) -> ok (0.20 ms)"}, 1);
  Write({"Property Get Link -> True (0.01 ms)"}, 2);
  ASSERT_EQ(files.files.size(), 1u);
  EXPECT_EQ(files.files[0],
            "09:05:04.032 header 1\r\n"
            "09:05:04.032 header 2\r\n"
            "09:05:04.032 controller library: not loaded yet\r\n"
            "09:05:04.032 controller PEXTOR_Open -> 1 (0.10 ms)\r\n"
            "09:05:04.032 Property Let Link(True) -> ok (0.20 ms)\r\n"
            "09:05:04.032 controller library: C:\\x\\PellanvordPEXTOR_DLL.dll, the simulator: "
            "True\r\n"
            "09:05:04.032 Property Get Link -> True (0.01 ms)\r\n");
}

// A folder that cannot be made is tried at the first line, then not again for a minute
// however many lines come; what was lost meanwhile is said in the file that opens at last.
TEST_F(LogWriterTest, TriesAMissingFolderAgainAtMostOnceAMinuteAndCountsWhatWasLost) {
  files.blocked = true;
  // The steps run from 0 to just short of kRetryMs: the batch at 0 makes the one try, and all
  // later ones fall within the wait.
  for (std::int64_t ms = 0; ms < dt::LogWriter::kRetryMs; ms += 100) Write({"a", "b"}, ms);
  EXPECT_EQ(files.tries, 1);
  Write({"c"}, dt::LogWriter::kRetryMs);
  EXPECT_EQ(files.tries, 2);
  Write({"d"}, dt::LogWriter::kRetryMs + 1);
  EXPECT_EQ(files.tries, 2);
  files.blocked = false;
  // The wait counts from the last try, made at kRetryMs, so one millisecond before twice that is
  // still too early.
  Write({"e"}, 2 * dt::LogWriter::kRetryMs - 1);
  EXPECT_EQ(files.tries, 2);
  Write({"f"}, 2 * dt::LogWriter::kRetryMs);
  EXPECT_EQ(files.tries, 3);
  ASSERT_EQ(files.files.size(), 1u);
  // The loop loses two lines in each of its kRetryMs / 100 batches, and c, d and e make three
  // more. With a wait of 60000 ms that is 600 batches, 1200 lines and 1203 in all. The line f is
  // written, so it does not count.
  const std::size_t lost = 2 * (dt::LogWriter::kRetryMs / 100) + 3;
  EXPECT_NE(files.files[0].find(std::to_string(lost) +
                                " lines before this one are missing: no log file could be "
                                "opened (tried again once a minute)\r\n09:05:04.032 f\r\n"),
            std::string::npos)
      << files.files[0];
}

TEST_F(LogWriterTest, SaysHowManyLinesTheQueueDroppedBeforeTheNextOne) {
  Write({"a"}, 0);
  // The queue's count of 7 is reported ahead of b and stamped with b's moment, at the place in the
  // file where the lines are missing.
  Write({"b"}, 1, 7);
  EXPECT_NE(files.files[0].find("a\r\n09:05:04.032 7 lines before this one are missing: calls "
                                "came faster than they could be written\r\n09:05:04.032 b\r\n"),
            std::string::npos)
      << files.files[0];
}

// The motor's state carries over from file to file and is said when a file closes.
TEST_F(LogWriterTest, SaysWhenAFileIsClosedWithTheMotorOn) {
  Write({"controller PEXTOR_FocuserForward -> ok (0.01 ms)"}, 0, 0, kAt, dt::MotorEffect::Runs);
  // The first line of another day closes the old file and begins a new one, with the motor still
  // on.
  Write({"next day"}, 1, 0, kNextDay);
  Write({"controller PEXTOR_FocuserOff -> ok (0.01 ms)"}, 2, 0, kNextDay, dt::MotorEffect::Off);
  writer.Close(kNextDay, "the driver is unloaded");
  // After Close the next line opens a third file, although the day is the same.
  Write({"controller PEXTOR_FocuserReverse -> ok (0.01 ms)"}, 3, 0, kNextDay,
        dt::MotorEffect::Runs);
  writer.Close(kNextDay, "the driver is unloaded");
  ASSERT_EQ(files.files.size(), 3u);
  EXPECT_NE(files.files[0].find("00:00:01.000 the file is closed (a new file begins) with the "
                                "motor on, since 09:05:04.032\r\n"),
            std::string::npos)
      << files.files[0];
  // The new file repeats the moment the motor started, the day before, so it can be understood
  // without the old file.
  EXPECT_NE(files.files[1].find("the motor runs, since 09:05:04.032\r\n"), std::string::npos);
  // The motor was off when this file was closed, so its closing leaves no note.
  EXPECT_EQ(files.files[1].find("closed"), std::string::npos) << files.files[1];
  EXPECT_NE(files.files[2].find("the file is closed (the driver is unloaded) with the motor on, "
                                "since 00:00:01.000\r\n"),
            std::string::npos)
      << files.files[2];
}

TEST_F(LogWriterTest, WritesWhatIsLeftAtTheExitIntoTheOpenFileOnly) {
  // No file is open yet, and writing at the exit must not try to open one.
  writer.WriteAtExit({{kAt, "never opened", dt::MotorEffect::None}});
  EXPECT_EQ(files.tries, 0);
  Write({"a"}, 0);
  // The line break inside the text becomes two spaces here too, and the Runs effect is taken in,
  // so the Close that follows reports the motor as on.
  writer.WriteAtExit(
      {{kAt, "controller PEXTOR_FocuserForward -> ok\r\n(0.01 ms)", dt::MotorEffect::Runs}});
  writer.Close(kAt, "the process ends");
  EXPECT_NE(files.files[0].find("a\r\n09:05:04.032 controller PEXTOR_FocuserForward -> ok  "
                                "(0.01 ms)\r\n09:05:04.032 the file is closed (the process ends) "
                                "with the motor on, since 09:05:04.032\r\n"),
            std::string::npos)
      << files.files[0];
}

}  // namespace
}  // namespace pextor::test
