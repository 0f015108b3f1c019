#pragma once
#include <windows.h>
#include <oaidl.h>

#include "type_info.h"

// The IDispatch half of this component's dual interfaces, driven by the type library: the
// objects' IDispatch methods hand over to these.
namespace pextor::component {

HRESULT DualGetTypeInfoCount(UINT* count) noexcept;
HRESULT DualGetTypeInfo(const DualTypeInfo& info, UINT index, ITypeInfo** out) noexcept;
HRESULT DualGetIDsOfNames(const DualTypeInfo& info, REFIID iid, LPOLESTR* names, UINT count,
                          DISPID* ids) noexcept;
// self: the object's vtable interface described by info.vtable.
HRESULT DualInvoke(const DualTypeInfo& info, void* self, DISPID member, REFIID iid, WORD flags,
                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                   UINT* argumentError) noexcept;

}  // namespace pextor::component
