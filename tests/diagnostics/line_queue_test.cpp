/*
 * Checks a bounded queue that refuses lines when it is full and hands over all its lines at once.
 * Push tells whether the line was kept, and TakeAll returns how many were refused since the last
 * take. The taker's vector is reserved to the queue's capacity first, because the take turns it
 * into the queue's next storage.
 */
#include "platform/diagnostic_line_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pextor::test {
namespace {

namespace dt = diagnostics;

dt::Line LineOf(int n) { return {{}, "line " + std::to_string(n), dt::MotorEffect::None}; }

std::vector<std::string> Texts(const std::vector<dt::Line>& lines) {
  std::vector<std::string> texts;
  for (const dt::Line& line : lines) texts.push_back(line.text);
  return texts;
}

TEST(LineQueueTest, DropsWhatFindsItFullCountsItAndStartsTheCountAnewAtEachTake) {
  dt::LineQueue queue(3);
  std::vector<dt::Line> taken;
  taken.reserve(queue.Capacity());
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(queue.Push(LineOf(n)), n <= 3) << n;
  EXPECT_EQ(queue.TakeAll(taken), 2u);
  EXPECT_EQ(Texts(taken), (std::vector<std::string>{"line 1", "line 2", "line 3"}));
  EXPECT_TRUE(queue.Empty());

  EXPECT_TRUE(queue.Push(LineOf(6)));
  // The vector still holds the three lines of the first take; they must not come back as waiting
  // lines.
  EXPECT_EQ(queue.TakeAll(taken), 0u);
  EXPECT_EQ(Texts(taken), (std::vector<std::string>{"line 6"}));
}

// The taker's vector and the queue's trade places: after a take the queue still has room
// for its capacity without allocating.
TEST(LineQueueTest, KeepsItsRoomThroughTakes) {
  dt::LineQueue queue(4);
  std::vector<dt::Line> taken;
  taken.reserve(queue.Capacity());
  // With two buffers trading places, the third round puts the first one to use again.
  for (int round = 0; round < 3; ++round) {
    for (int n = 0; n < 4; ++n) ASSERT_TRUE(queue.Push(LineOf(n)));
    const dt::Line* before = queue.Waiting().data();
    EXPECT_EQ(queue.TakeAll(taken), 0u);
    EXPECT_EQ(taken.data(), before) << "the lines were handed over, not copied";
    EXPECT_GE(queue.Waiting().capacity(), 4u);
  }
}

}  // namespace
}  // namespace pextor::test
