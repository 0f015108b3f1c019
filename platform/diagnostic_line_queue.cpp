/*
 * Buffers lines in a vector reserved up front and empties it by trading vectors with the taker.
 */
#include "platform/diagnostic_line_queue.h"

#include <utility>

namespace pextor::diagnostics {

LineQueue::LineQueue(std::size_t capacity) : capacity_(capacity) { lines_.reserve(capacity); }

bool LineQueue::Push(Line&& line) noexcept {
  if (lines_.size() >= capacity_) {
    ++dropped_;
    return false;
  }
  lines_.push_back(std::move(line));  // within the room reserved: no allocation
  return true;
}

std::uint64_t LineQueue::TakeAll(std::vector<Line>& taken) noexcept {
  taken.clear();
  // The taker's vector becomes the next buffer, so its capacity must already reach capacity_.
  lines_.swap(taken);
  return std::exchange(dropped_, 0);
}

}  // namespace pextor::diagnostics
