#include <gtest/gtest.h>

#include "server/request_parameters.h"

namespace pextor::test {
namespace {

using alpaca::BadRequest;
using alpaca::RequestParameters;
using Match = RequestParameters::KeyMatch;

TEST(FormDecoding, FollowsTheUrlStandard) {
  const struct {
    const char* text;
    const char* decoded;
  } rows[] = {{"a+b", "a b"}, {"%41%62", "Ab"}, {"%4", "%4"},
              {"%zz", "%zz"}, {"100%", "100%"}, {"%e2%80%a6", "\xE2\x80\xA6"},
              {"", ""},       {"%2B", "+"},     {"a%3Db", "a=b"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(alpaca::FormDecoded(row.text), row.decoded);
  }
}

TEST(RequestParameters, GetKeysInAnyCasePutKeysExactly) {
  const auto query = RequestParameters::Decode("clienttransactionid=5&Position=7", Match::AnyCase);
  EXPECT_EQ(query.TransactionNumber("ClientTransactionID"), 5u);
  EXPECT_EQ(query.RequiredInt32("position"), 7);
  const auto form = RequestParameters::Decode("clienttransactionid=5&pOSITION=7", Match::Exact);
  EXPECT_EQ(form.TransactionNumber("ClientTransactionID"), 0u);
  EXPECT_THROW(form.RequiredInt32("Position"), BadRequest);
}

TEST(RequestParameters, TheFirstOfTwoItemsCountsAndEmptyItemsAreNone) {
  const auto form = RequestParameters::Decode("&&Position=1&Position=2&=x&Flag", Match::Exact);
  EXPECT_EQ(form.RequiredInt32("Position"), 1);
  EXPECT_EQ(form.Find("Flag"), "");
  EXPECT_EQ(form.Find(""), "x");
}

TEST(RequestParameters, ValuesThatAreNotOne) {
  const struct {
    const char* value;
    bool isInt;
    std::int32_t number;
  } ints[] = {{"0", true, 0},
              {"-1", true, -1},
              {"+5", true, 5},
              {"2147483647", true, 2147483647},
              {"-2147483648", true, INT32_MIN},
              {"2147483648", false, 0},
              {"abc", false, 0},
              {"", false, 0},
              {"1.5", false, 0},
              {" 1", false, 0},
              {"1 ", false, 0},
              {"++1", false, 0},
              {"0x10", false, 0},
              {"-", false, 0}};
  for (const auto& row : ints) {
    SCOPED_TRACE(row.value);
    const auto value = alpaca::Int32OfText(row.value);
    EXPECT_EQ(value.has_value(), row.isInt);
    if (value) {
      EXPECT_EQ(*value, row.number);
    }
  }
  EXPECT_EQ(alpaca::BoolOfText("TRUE"), true);
  EXPECT_EQ(alpaca::BoolOfText("fAlSe"), false);
  for (const char* bad : {"", "1", "0", "yes", "true ", "truee"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(alpaca::BoolOfText(bad).has_value());
  }
}

TEST(RequestParameters, TransactionNumbersOutsideTheirRangeAreZero) {
  for (const char* text : {"", "-1", "abc", "4294967296", "1.5", " 7"}) {
    SCOPED_TRACE(text);
    const auto query =
        RequestParameters::Decode(std::string("ClientTransactionID=") + text, Match::AnyCase);
    EXPECT_EQ(query.TransactionNumber("ClientTransactionID"), 0u);
  }
  const auto most = RequestParameters::Decode("ClientTransactionID=4294967295", Match::AnyCase);
  EXPECT_EQ(most.TransactionNumber("ClientTransactionID"), 4294967295u);
}

}  // namespace
}  // namespace pextor::test
