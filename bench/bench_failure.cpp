/*
 * Turns failed HRESULTs into BenchFailure exceptions and UTF-16 text into UTF-8.
 */
#include "bench_failure.h"

#include <cstdio>

namespace pextor::bench {

void ThrowIfFailed(HRESULT hr, const std::string& what) {
  if (SUCCEEDED(hr)) return;
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
  throw BenchFailure(what + " failed with " + code);
}

std::string Narrow(const wchar_t* text) {
  if (text == nullptr) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // With a length of -1 the size counts the terminating null, so 1 means an empty string and 0 a
  // failed conversion; both give an empty result.
  if (size <= 1) return {};
  std::string narrow(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
  narrow.resize(static_cast<std::size_t>(size - 1));
  return narrow;
}

}  // namespace pextor::bench
