#pragma once
#include <windows.h>

#include <cstdio>

// Plain checks: a failed one is printed and counted; the program's exit code is the count.
namespace pextor::wine_client {

inline int& FailureCount() {
  static int count = 0;
  return count;
}

inline bool Check(bool ok, const char* what, const char* file, int line) {
  if (!ok) {
    std::printf("FAIL %s:%d: %s\n", file, line, what);
    ++FailureCount();
  }
  return ok;
}

}  // namespace pextor::wine_client

#define CHECK(condition) ::pextor::wine_client::Check((condition), #condition, __FILE__, __LINE__)
// An HRESULT compared with the expected one; both printed when they differ.
#define CHECK_HR(expected, actual)                                                               \
  do {                                                                                           \
    const HRESULT expected_ = (expected), actual_ = (actual);                                    \
    if (!CHECK(expected_ == actual_))                                                            \
      std::printf("     expected 0x%08lX, got 0x%08lX\n", static_cast<unsigned long>(expected_), \
                  static_cast<unsigned long>(actual_));                                          \
  } while (false)
