#pragma once
#include <windows.h>
#include <oaidl.h>

#include <string>

#include "platform/windows/unique_handles.h"

// Scopes for what a COM client must give back: its apartment, a VARIANT, an EXCEPINFO.
namespace pextor::client {

// A single-threaded apartment for the calling thread, left at the end of the scope.
using Apartment = win::ComApartment;
using Variant = win::UniqueVariant;
// An EXCEPINFO whose strings are freed with it.
using ExceptionInfo = win::UniqueExcepInfo;

// The text of a BSTR the driver handed back; a null BSTR is the empty text.
inline std::wstring WideText(BSTR text) { return text ? std::wstring(text) : std::wstring(); }

}  // namespace pextor::client
