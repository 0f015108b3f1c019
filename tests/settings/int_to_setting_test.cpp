#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string_view>

#include "settings/settings.h"

namespace pextor::test {
namespace {

using namespace pextor::settings;

struct Written {
  std::int32_t n;
  std::string_view expected;
};

void PrintTo(const Written& c, std::ostream* os) { *os << c.n << " -> \"" << c.expected << '"'; }

class IntToSettingWrites : public ::testing::TestWithParam<Written> {};

TEST_P(IntToSettingWrites, DigitsAfterASpaceOrAMinus) {
  EXPECT_EQ(IntToSetting(GetParam().n), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, IntToSettingWrites,
                         ::testing::Values(Written{0, " 0"}, Written{1, " 1"}, Written{-5, "-5"},
                                           Written{32767, " 32767"}, Written{-32768, "-32768"},
                                           Written{std::numeric_limits<std::int32_t>::min(),
                                                   "-2147483648"}));

TEST(IntToSetting, ReadsBackThroughSettingToInt) {
  for (const std::int32_t n : {-32768, -1, 0, 1, 2, 3, 255, 32767}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(SettingToInt(IntToSetting(n), ","), n);
  }
}

}  // namespace
}  // namespace pextor::test
