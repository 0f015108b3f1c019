#pragma once
#include <stdexcept>

namespace pextor::bench {

// Anything that keeps the benchmark from measuring: reported by main, which then gives up.
// A failure the OS reports comes as the driver's ErrorRecord instead (win32_error.h).
class BenchFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pextor::bench
