/*
 * Answers the four IDispatch methods from an object's type information. Two descriptions are in
 * use: info.dispatch is handed to clients and resolves names to DISPIDs, and info.vtable describes
 * the interface through which DualInvoke calls the member.
 */
#include "dual_dispatch.h"

#include "dispatch_arguments.h"

namespace pextor::component {

HRESULT DualGetTypeInfoCount(UINT* count) noexcept {
  if (count == nullptr) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT DualGetTypeInfo(const DualTypeInfo& info, UINT index, ITypeInfo** out) noexcept {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // One description exists, so 0 is the only valid index; *out is already null when another is
  // refused.
  if (index != 0) return DISP_E_BADINDEX;
  return info.dispatch.CopyTo(out);
}

HRESULT DualGetIDsOfNames(const DualTypeInfo& info, REFIID iid, LPOLESTR* names, UINT count,
                          DISPID* ids) noexcept {
  if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  // The type library's lookup writes through both without looking.
  if (names == nullptr || ids == nullptr) return E_INVALIDARG;
  return ::DispGetIDsOfNames(info.dispatch.Get(), names, count, ids);
}

HRESULT DualInvoke(const DualTypeInfo& info, void* self, DISPID member, REFIID iid, WORD flags,
                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                   UINT* argumentError) noexcept {
  if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  // Must come before DispInvoke, which would otherwise coerce the arguments and run the member
  // first. A refused call never reaches the object.
  const HRESULT checked = CheckArguments(*info.vtable.Get(), member, flags, params, argumentError);
  if (FAILED(checked)) return checked;
  return ::DispInvoke(self, info.vtable.Get(), member, flags, params, result, exception,
                      argumentError);
}

}  // namespace pextor::component
