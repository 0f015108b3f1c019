#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace pextor::alpaca {

// The requests of the last minutes and the errors, for the window. For the server's thread
// only; the window gets copies.
class RecentRequests {
 public:
  struct Line {
    std::chrono::system_clock::time_point when;
    std::string text;
  };
  void Request(std::string text);
  void Error(std::string text);
  std::vector<Line> Requests() const { return {requests_.begin(), requests_.end()}; }
  std::vector<Line> Errors() const { return {errors_.begin(), errors_.end()}; }

  static constexpr std::chrono::minutes kKept{5};
  static constexpr std::size_t kMostKept = 200;

 private:
  void Forget(std::deque<Line>& lines);
  std::deque<Line> requests_;
  std::deque<Line> errors_;
};

}  // namespace pextor::alpaca
