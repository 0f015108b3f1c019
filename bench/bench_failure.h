#pragma once
#include <windows.h>

#include <stdexcept>
#include <string>

namespace pextor::bench {

// Anything that keeps the benchmark from measuring: reported by main, which then gives up.
class BenchFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws a BenchFailure naming what failed and its HRESULT when hr is a failure.
void ThrowIfFailed(HRESULT hr, const std::string& what);

// A wide text as UTF-8, for messages.
std::string Narrow(const wchar_t* text);

}  // namespace pextor::bench
