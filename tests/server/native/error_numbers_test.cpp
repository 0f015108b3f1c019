#include <gtest/gtest.h>

#include <set>

#include "platform/error_constants.h"
#include "server/error_numbers.h"

namespace pextor::test {
namespace {

namespace ec = ErrorConstants;
using alpaca::ProtocolErrorNumber;

TEST(ProtocolErrorNumber, ThePlatformsNumbersLoseTheirBase) {
  EXPECT_EQ(ProtocolErrorNumber(ec::ErrNotImplemented), 0x400);
  EXPECT_EQ(ProtocolErrorNumber(ec::ErrNotConnected), 0x401);
  EXPECT_EQ(ProtocolErrorNumber(ec::ErrInvalidOperation), 0x40B);
  EXPECT_EQ(ProtocolErrorNumber(ec::ErrActionNotImplemented), 0x40C);
  EXPECT_EQ(ProtocolErrorNumber(static_cast<std::int32_t>(0x80040407u)), 0x407);
  EXPECT_EQ(ProtocolErrorNumber(ec::ErrMoveOutOfRange), 0x500);
  EXPECT_EQ(ProtocolErrorNumber(static_cast<std::int32_t>(0x80040FFFu)), 0xFFF);
}

TEST(ProtocolErrorNumber, TheDriversOtherNumbersGoIntoTheDriverRangeOnceEach) {
  std::set<std::int32_t> seen;
  for (const alpaca::MappedNumber& mapped : alpaca::OtherNumbers()) {
    SCOPED_TRACE(mapped.driver);
    EXPECT_EQ(ProtocolErrorNumber(mapped.driver), mapped.protocol);
    EXPECT_GE(mapped.protocol, 0x500);
    EXPECT_LE(mapped.protocol, 0xFFF);
    EXPECT_TRUE(seen.insert(mapped.protocol).second);
  }
  for (const std::int32_t number :
       {ec::ErrOverflow, ec::ErrTypeMismatch, ec::ErrDllLoad, ec::ErrFileNotFound,
        ec::ErrDllEntryPoint, ec::ErrInvalidPropertyValue, ec::ErrSubscriptOutOfRange,
        ec::ErrProfileBusy}) {
    SCOPED_TRACE(number);
    EXPECT_NE(ProtocolErrorNumber(number), alpaca::kUnlistedNumber);
  }
  EXPECT_EQ(ProtocolErrorNumber(ec::ErrTypeMismatch), 0x80D);
  EXPECT_EQ(ProtocolErrorNumber(static_cast<std::int32_t>(0x80070005u)), alpaca::kUnlistedNumber);
}

}  // namespace
}  // namespace pextor::test
