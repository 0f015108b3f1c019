#pragma once
#include <cstdint>
#include <span>

namespace pextor::alpaca {

// The protocol's error number for a driver error number. The platform's numbers
// (0x80040400 to 0x80040FFF) lose their 0x80040000; the driver's other numbers, which have no
// place in the protocol's ranges, get one of the driver-specific range 0x500 to 0xFFF by
// kOtherNumbers, and any number not listed there gets kUnlistedNumber.
std::int32_t ProtocolErrorNumber(std::int32_t driverNumber);

struct MappedNumber {
  std::int32_t driver;
  std::int32_t protocol;
};
// The driver's numbers outside the platform's range and what they become (the user guide
// has the same table).
std::span<const MappedNumber> OtherNumbers();
inline constexpr std::int32_t kUnlistedNumber = 0xFFF;

}  // namespace pextor::alpaca
