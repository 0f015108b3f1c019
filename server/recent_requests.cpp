/*
 * Keeps two separate histories, requests and errors, each trimmed by age and count when a line is
 * added to it.
 */
#include "server/recent_requests.h"

namespace pextor::alpaca {

void RecentRequests::Request(std::string text) {
  requests_.push_back({std::chrono::system_clock::now(), std::move(text)});
  Forget(requests_);
}

void RecentRequests::Error(std::string text) {
  errors_.push_back({std::chrono::system_clock::now(), std::move(text)});
  Forget(errors_);
}

void RecentRequests::Forget(std::deque<Line>& lines) {
  const auto oldest = std::chrono::system_clock::now() - kKept;
  // Lines are appended in time order, so the oldest is in front and the loop can stop at the first
  // one to keep.
  while (!lines.empty() && (lines.size() > kMostKept || lines.front().when < oldest)) {
    lines.pop_front();
  }
}

}  // namespace pextor::alpaca
