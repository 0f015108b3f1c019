// PEXTOR Focuser Setup's Position part: what it shows and what it stores, judged by the
// profile it leaves.
#include "launcher/position.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/fakes/memory_profile_store.h"

namespace pextor::test {
namespace {

namespace ln = launcher;
using position::Certainty;

// The part shares ownership of a store that works on world, so world comes first. Tests replace
// world.profile after the part is built, which means the part must read the store at each call and
// keep no copy of its own.
struct PositionPartTest : ::testing::Test {
  FakeWorld world;
  ln::PositionSettings part{std::make_shared<MemoryProfileStore>(world)};
  std::vector<std::string> said;
  ln::Say say = [this](const std::string& line) { said.push_back(line); };
};

TEST_F(PositionPartTest, ShowsTheEstimateAndHowSureItIs) {
  // The text depends on the travel and the certainty on the other keys, whether or not the option
  // is on: the last case has it off and still shows an estimate. There the stored 1234 lies beyond
  // the travel of 1000, so it is shown as 1000. Without a stored estimate the position reads 0 but
  // counts as never set, which keeps it apart from a real 0.
  const struct {
    std::map<std::string, std::string> profile;
    bool absolute;
    std::string estimate;
    Certainty certainty;
  } cases[] = {
      {{}, false, "No travel is set, so there is no position.", Certainty::NeverSet},
      {{{"AbsolutePosition", " 1"}, {"Travel", " 20000"}},
       true,
       "Estimated position: 0 of 20000 ms from fully in.",
       Certainty::NeverSet},
      {{{"AbsolutePosition", " 1"}, {"Travel", " 20000"}, {"EstimatedPosition", " 1234"}},
       true,
       "Estimated position: 1234 of 20000 ms from fully in.",
       Certainty::Sure},
      {{{"Travel", " 1000"}, {"EstimatedPosition", " 1234"}, {"PositionUncertain", " 1"}},
       false,
       "Estimated position: 1000 of 1000 ms from fully in.",
       Certainty::MoveDidNotEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.estimate);
    // Replaces the whole map, so no key of the case before can leak into this one.
    world.profile = c.profile;
    const ln::PositionView view = part.Read(say);
    EXPECT_EQ(view.absolute, c.absolute);
    EXPECT_EQ(ln::EstimateText(view), c.estimate);
    EXPECT_EQ(view.certainty, c.certainty);
  }
  EXPECT_EQ(ln::CertaintyText(Certainty::MoveDidNotEnd),
            "The last move did not end normally: the position is an estimate from before it. "
            "Drive the focuser fully in and set 0, or set the position you read on the "
            "drawtube.");
  // Also covers the four reads above: usable values, and missing ones, are read without a word to
  // the user.
  EXPECT_TRUE(said.empty());
}

TEST_F(PositionPartTest, TheTravelIsStoredInItsRangeAndNotBeyondTheLongestMove) {
  // The range is tested at its upper end and just outside both ends: 3600000 is stored, 99 and
  // 3600001 are not. A longest move of 0 sets no limit, so 5000 passes; a limit of 5000 still
  // allows a travel of 5000, and 5001 is the first one refused.
  const struct {
    const char* longest;
    const char* typed;
    const char* stored;  // nullptr: refused, nothing stored
    std::string said;
  } cases[] = {
      {"", "20000", " 20000",
       "The travel is stored as 20000 ms: programs see it as MaxStep at "
       "their next call."},
      {"", "3600000", " 3600000",
       "The travel is stored as 3600000 ms: programs see it as MaxStep "
       "at their next call."},
      {"", "99", nullptr,
       "The travel is a whole number of milliseconds from 100 to 3600000; the "
       "stored one is shown again."},
      {"", "3600001", nullptr,
       "The travel is a whole number of milliseconds from 100 to 3600000; "
       "the stored one is shown again."},
      {" 0", "5000", " 5000",
       "The travel is stored as 5000 ms: programs see it as MaxStep at "
       "their next call."},
      {" 5000", "5000", " 5000",
       "The travel is stored as 5000 ms: programs see it as MaxStep at "
       "their next call."},
      {" 5000", "5001", nullptr,
       "The travel of 5001 ms is refused: it is longer than the longest move (5000 ms, under "
       "Options), so a move across the whole travel would be refused. Raise or clear Longest "
       "move first."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    world.profile.clear();
    // An empty string in the table means that the key is absent, not that an empty value is
    // stored.
    if (*c.longest != '\0') world.profile["LongestMove"] = c.longest;
    said.clear();
    EXPECT_EQ(part.StoreTravel(c.typed, say), c.stored != nullptr);
    if (c.stored) {
      EXPECT_EQ(world.profile["Travel"], c.stored);
    } else {
      // Uses count because operator[] would itself insert the key it is looking for.
      EXPECT_EQ(world.profile.count("Travel"), 0u);
    }
    EXPECT_EQ(said, std::vector<std::string>{c.said});
  }
}

TEST_F(PositionPartTest, SettingThePositionMakesItSureAndIsRefusedWhileAMoveRuns) {
  // Starts from the state a running move leaves: an uncertain estimate of 700 and a mark with a
  // number that MoveUnderWay returns as it stands.
  world.profile = {{"AbsolutePosition", " 1"},
                   {"Travel", " 1000"},
                   {"EstimatedPosition", " 700"},
                   {"PositionUncertain", " 1"},
                   {"MoveUnderWay", " 4242"}};
  EXPECT_EQ(part.MoveUnderWay(), 4242u);
  // 0 is a valid position, so the refusal can come only from the second argument, which tells the
  // part that a move is running.
  EXPECT_FALSE(part.SetPosition("0", true, say));
  EXPECT_EQ(said.back(), "A move is running: the position can be set once it has ended.");
  EXPECT_EQ(world.profile["EstimatedPosition"], " 700");
  // The mark 4242 is still stored, yet the call gets as far as the range check: the caller's
  // argument decides, not the mark. 1001 is one past the travel of 1000.
  EXPECT_FALSE(part.SetPosition("1001", false, say));
  EXPECT_EQ(said.back(),
            "The position is a whole number from 0 (fully in) to 1000 (fully out, "
            "the travel).");
  EXPECT_TRUE(part.SetPosition("0", false, say));
  EXPECT_EQ(said.back(), "The position is set to 0.");
  const ln::PositionView view = part.Read(say);
  EXPECT_EQ(view.estimate, 0);
  EXPECT_EQ(view.certainty, Certainty::Sure);
  // Setting a position also ends the old move's record: the uncertainty is gone and the mark reads
  // 0 again.
  EXPECT_EQ(part.MoveUnderWay(), 0u);
}

TEST_F(PositionPartTest, TurningTheOptionOnWithoutATravelSaysWhatToDoNext) {
  // The option is stored even though the travel is missing; the second line only warns, and the
  // call still returns true.
  EXPECT_TRUE(part.StoreAbsolute(true, say));
  EXPECT_EQ(world.profile["AbsolutePosition"], " 1");
  EXPECT_EQ(said, (std::vector<std::string>{
                      "Absolute position is on: programs see an absolute focuser whose position "
                      "is the driver's estimate.",
                      "Set the travel (the run from fully in to fully out, in ms) before a "
                      "program connects: until then connecting fails."}));
  // The lines pile up over calls, so they are cleared to show that switching off gives one line
  // and no travel warning.
  said.clear();
  EXPECT_TRUE(part.StoreAbsolute(false, say));
  EXPECT_EQ(world.profile["AbsolutePosition"], " 0");
  EXPECT_EQ(said, std::vector<std::string>{
                      "Absolute position is off: programs see a relative focuser, as before."});
}

}  // namespace
}  // namespace pextor::test
