#include "server/error_numbers.h"

#include <array>

#include "platform/error_constants.h"

namespace pextor::alpaca {
namespace {

namespace ec = ErrorConstants;

constexpr std::int32_t kPlatformBase = static_cast<std::int32_t>(0x80040000u);
constexpr std::int32_t kPlatformFirst = static_cast<std::int32_t>(0x80040400u);
constexpr std::int32_t kPlatformLast = static_cast<std::int32_t>(0x80040FFFu);

// The runtime's numbers keep their value above 0x800, so a user who knows "13" finds 0x80D;
// the profile's time-out (a Win32 error as HRESULT) gets a place of its own.
constexpr std::array kOther{
    MappedNumber{ec::ErrOverflow, 0x800 + ec::ErrOverflow},
    MappedNumber{ec::ErrSubscriptOutOfRange, 0x800 + ec::ErrSubscriptOutOfRange},
    MappedNumber{ec::ErrTypeMismatch, 0x800 + ec::ErrTypeMismatch},
    MappedNumber{ec::ErrDllLoad, 0x800 + ec::ErrDllLoad},
    MappedNumber{ec::ErrFileNotFound, 0x800 + ec::ErrFileNotFound},
    MappedNumber{ec::ErrInvalidPropertyValue, 0x800 + ec::ErrInvalidPropertyValue},
    MappedNumber{ec::ErrDllEntryPoint, 0x800 + ec::ErrDllEntryPoint},
    MappedNumber{ec::ErrProfileBusy, 0xE00},
};

}  // namespace

std::span<const MappedNumber> OtherNumbers() { return kOther; }

std::int32_t ProtocolErrorNumber(std::int32_t driverNumber) {
  if (driverNumber >= kPlatformFirst && driverNumber <= kPlatformLast) {
    return driverNumber - kPlatformBase;
  }
  for (const MappedNumber& mapped : kOther) {
    if (mapped.driver == driverNumber) return mapped.protocol;
  }
  return kUnlistedNumber;
}

}  // namespace pextor::alpaca
