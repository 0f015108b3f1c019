#pragma once
#include <cstdint>

namespace pextor {

// The driver helper's utility object.
class DriverUtil {
 public:
  virtual ~DriverUtil() = default;

  // Returns after that many milliseconds. May serve calls queued for the caller's
  // apartment while it waits. Reports failure as an ErrorRecord.
  virtual void UtilDelay(std::int32_t milliseconds) = 0;
};

}  // namespace pextor
