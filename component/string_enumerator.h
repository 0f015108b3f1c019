#pragma once
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <memory>

#include "driver/string_list.h"

namespace pextor::component {

// An IEnumVARIANT over list, at its start: what For Each and an Enumerator walk. Each item
// comes out as a VT_BSTR. Throws std::bad_alloc.
Microsoft::WRL::ComPtr<IUnknown> MakeStringEnumerator(std::shared_ptr<const StringList> list);

}  // namespace pextor::component
