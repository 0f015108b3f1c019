#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/diagnostic_text.h"

namespace pextor::diagnostics {

// What a line's call did to the motor, so that the log can tell that a file ends with the
// motor running.
enum class MotorEffect : unsigned char { None, Runs, Off };

// One line as its writer made it: the moment, the text, its call's effect on the motor.
struct Line {
  LocalMoment at;
  std::string text;
  MotorEffect motor = MotorEffect::None;
};

// The lines between the calls that make them and the thread that writes them: bounded, so a
// writer that falls behind (a slow or unreachable disk) costs memory up to the bound and the
// calls nothing; a line that finds it full is dropped and counted. Not synchronized: its
// owner holds a lock around each member, and no member allocates, waits or throws, so the
// lock is held for a few instructions.
class LineQueue {
 public:
  explicit LineQueue(std::size_t capacity);

  std::size_t Capacity() const noexcept { return capacity_; }
  bool Empty() const noexcept { return lines_.empty(); }

  // Keeps the line, or drops it (and counts it) when the queue is full.
  bool Push(Line&& line) noexcept;

  // Hands every waiting line over in taken, whose lines must have been written (it is
  // cleared, and must have room for Capacity() lines: a vector reserved once by the
  // taker and handed back and forth), and answers how many were dropped since the last take.
  std::uint64_t TakeAll(std::vector<Line>& taken) noexcept;

  // The lines waiting, oldest first.
  const std::vector<Line>& Waiting() const noexcept { return lines_; }

 private:
  std::size_t capacity_;
  std::vector<Line> lines_;
  std::uint64_t dropped_ = 0;
};

}  // namespace pextor::diagnostics
