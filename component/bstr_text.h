#pragma once
#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>

#include "platform/windows/unique_handles.h"

// Texts across the COM boundary: the core speaks UTF-8, automation speaks BSTR.
namespace pextor::component {

// A new BSTR; release() it into the out-parameter that hands it to the client.
// std::bad_alloc when none can be had.
win::UniqueBstr AllocBstr(std::string_view utf8);
// The text of a BSTR a client passed; a null BSTR is the empty text.
std::string TextOfBstr(BSTR text);

}  // namespace pextor::component
