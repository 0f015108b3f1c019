#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string_view>

#include "test_support.h"
#include "settings/settings.h"

namespace pextor::test {
namespace {

using namespace pextor::settings;

struct Reads {
  std::string_view text;
  std::int16_t expected;
};

void PrintTo(const Reads& c, std::ostream* os) { *os << Quoted(c.text) << " -> " << c.expected; }

class LeadingNumberReads : public ::testing::TestWithParam<Reads> {};

TEST_P(LeadingNumberReads, TheLongestNumericPrefixRoundedDown) {
  const Reads& c = GetParam();
  EXPECT_EQ(LeadingNumber(c.text), c.expected) << Quoted(c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, LeadingNumberReads,
    ::testing::Values(Reads{"7", 7}, Reads{"0", 0}, Reads{" 3", 3}, Reads{"2.9", 2},
                      Reads{"-0.5", -1}, Reads{"-2", -2}, Reads{"-2.0001", -3},
                      Reads{"-1e-400", -1}, Reads{"1e-400", 0},
                      // Blanks, tabs and line feeds vanish wherever they stand.
                      Reads{" 2 . 9", 2}, Reads{"\t3\n", 3}, Reads{"1 2", 12}, Reads{"- 4", -4},
                      Reads{"1 e 2", 100},
                      // No number at the start reads as 0; the number ends where its grammar does.
                      Reads{"", 0}, Reads{"abc", 0}, Reads{"-", 0}, Reads{".", 0}, Reads{"\r3", 0},
                      Reads{"12abc", 12}, Reads{"1e3", 1000}, Reads{"1e", 1}, Reads{"1e+", 1},
                      Reads{"1ex", 1}, Reads{"5.x", 5}, Reads{".5", 0}, Reads{"3,7", 3},
                      Reads{"2.5.7", 2}, Reads{"&H10", 0}, Reads{"32767.9", 32767},
                      Reads{"-32768", -32768}));

class LeadingNumberOverflow : public ::testing::TestWithParam<std::string_view> {};

TEST_P(LeadingNumberOverflow, OutsideSixteenBits) {
  const std::string_view text = GetParam();
  EXPECT_TRUE(FailsWith([&] { LeadingNumber(text); }, ErrorConstants::Overflow())) << Quoted(text);
}

INSTANTIATE_TEST_SUITE_P(TooLarge, LeadingNumberOverflow,
                         ::testing::Values("32768", "-32768.5", "1e5x", "1e99999999999999999"));

}  // namespace
}  // namespace pextor::test
