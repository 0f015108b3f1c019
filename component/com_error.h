#pragma once
#include <windows.h>

#include <cstdint>

// The one place where the core's failures become COM failures.
namespace pextor::component {

// The HRESULT of an error number: runtime error numbers (1..0xFFFF) become 0x800A0000|n, the
// way a script host reports them; any other failing number already is an HRESULT, and a
// number that would read as success becomes E_FAIL.
HRESULT HResultOfErrorNumber(std::int32_t number) noexcept;

// Converts the exception in flight into the call's HRESULT and the thread's rich error info
// (source, description, iid). Call only from a catch block.
HRESULT FailureOfCurrentException(REFIID iid) noexcept;

// The HRESULT of running body: S_OK, or whatever it throws converted for iid.
template <typename Body>
HRESULT HResultOf(REFIID iid, Body&& body) noexcept {
  try {
    body();
    return S_OK;
  } catch (...) {
    return FailureOfCurrentException(iid);
  }
}

// A failure that carries no rich error info (a null out-pointer, say): clears whatever an
// earlier call left, so that a client does not read it as this call's.
HRESULT PlainFailure(HRESULT hr) noexcept;

}  // namespace pextor::component
