#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "test_support.h"
#include "settings/settings.h"

namespace pextor::test {
namespace {

using namespace pextor::settings;

namespace ec = ErrorConstants;

// A setting text and the decimal separator it is read with; for a text that converts, the
// number it gives. Named in failure messages by the text and the separator.
struct TextCase {
  std::string_view text;
  std::string_view separator;
  std::int16_t expected = 0;
};
using Converts = TextCase;
using Fails = TextCase;

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << Quoted(c.text) << " with " << Quoted(c.separator);
}

class SettingToIntConverts : public ::testing::TestWithParam<TextCase> {};

TEST_P(SettingToIntConverts, ToTheNearestIntegerHalvesToEven) {
  const TextCase& c = GetParam();
  EXPECT_EQ(SettingToInt(c.text, c.separator), c.expected) << Quoted(c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, SettingToIntConverts,
    ::testing::Values(
        // As the dialog writes them, with the leading space, and as typed.
        Converts{" 1", ".", 1}, Converts{" 0", ".", 0}, Converts{"-1", ".", -1},
        Converts{"200", ".", 200}, Converts{"\t 7 \t", ".", 7}, Converts{"+5", ".", 5},
        Converts{"007", ".", 7}, Converts{"-0", ".", 0},
        // Halves go to the even neighbour, everything else to the nearest.
        Converts{"2.5", ".", 2}, Converts{"3.5", ".", 4}, Converts{"-2.5", ".", -2},
        Converts{"-3.5", ".", -4}, Converts{"0.5", ".", 0}, Converts{"2.9", ".", 3},
        Converts{"2.49999999999999999999", ".", 2}, Converts{"2.50000000000000000001", ".", 3},
        Converts{"-0.4", ".", 0}, Converts{"0.09", ".", 0},
        // Shapes of the mantissa and the exponent.
        Converts{"5.", ".", 5}, Converts{".5", ".", 0}, Converts{".51", ".", 1},
        Converts{"1e3", ".", 1000}, Converts{"1E+3", ".", 1000}, Converts{"25e-1", ".", 2},
        Converts{"35E-1", ".", 4}, Converts{"0.0001e4", ".", 1}, Converts{"0e99999", ".", 0},
        Converts{"1e-400", ".", 0}, Converts{"1e-99999999999999999999", ".", 0},
        Converts{"100000000000000000000e-19", ".", 10},
        // The locale's separator, also one of more than one character.
        Converts{"2,5", ",", 2}, Converts{"3,5", ",", 4}, Converts{"1,5e1", ",", 15},
        Converts{"7<>5", "<>", 8},
        // The 16-bit bounds.
        Converts{"32767", ".", 32767}, Converts{"-32768", ".", -32768},
        Converts{"32767.4", ".", 32767}, Converts{"-32768.5", ".", -32768},
        Converts{"3.2767e4", ".", 32767}));

class SettingToIntTypeMismatch : public ::testing::TestWithParam<TextCase> {};

TEST_P(SettingToIntTypeMismatch, ForTextThatIsNoNumber) {
  const TextCase& c = GetParam();
  EXPECT_TRUE(FailsWith([&] { SettingToInt(c.text, c.separator); }, ec::TypeMismatch()))
      << Quoted(c.text);
}

INSTANTIATE_TEST_SUITE_P(
    NotNumbers, SettingToIntTypeMismatch,
    ::testing::Values(Fails{"", "."}, Fails{"   ", "."}, Fails{"abc", "."}, Fails{"1a", "."},
                      Fails{"-", "."}, Fails{"+", "."}, Fails{".", "."}, Fails{"e5", "."},
                      Fails{"1e", "."}, Fails{"1e+", "."}, Fails{"- 5", "."}, Fails{"1 2", "."},
                      Fails{"&H10", "."}, Fails{"1,000", "."}, Fails{"--5", "."},
                      Fails{"1.2.3", "."}, Fails{"\n1", "."},
                      // With ',' as the separator the point is just another character.
                      Fails{"2.5", ","}, Fails{"1e400x", "."}));

class SettingToIntOverflow : public ::testing::TestWithParam<std::string_view> {};

TEST_P(SettingToIntOverflow, ForNumbersOutsideSixteenBitsAfterRounding) {
  const std::string_view text = GetParam();
  EXPECT_TRUE(FailsWith([&] { SettingToInt(text, "."); }, ec::Overflow())) << Quoted(text);
}

INSTANTIATE_TEST_SUITE_P(TooLarge, SettingToIntOverflow,
                         ::testing::Values("32768", "-32769", "32767.5", "-32768.51", "1e5",
                                           "1e400", "1e99999999999999999999",
                                           "99999999999999999999999", "-1e10",
                                           "0.00000000000000000001e30"));

}  // namespace
}  // namespace pextor::test
