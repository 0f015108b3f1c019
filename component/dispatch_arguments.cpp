#include "dispatch_arguments.h"

#include <wrl/client.h>

#include <cmath>
#include <optional>

#include "platform/windows/unique_handles.h"

namespace pextor::component {

namespace {

bool IsCallerParameter(const ELEMDESC& parameter) noexcept {
  // The [out, retval] and [lcid] parameters are supplied by the dispatch machinery.
  return (parameter.paramdesc.wParamFlags & (PARAMFLAG_FRETVAL | PARAMFLAG_FLCID)) == 0;
}

UINT CallerArgumentCount(const FUNCDESC& function) noexcept {
  UINT count = 0;
  for (SHORT i = 0; i < function.cParams; ++i) {
    if (IsCallerParameter(function.lprgelemdescParam[i])) ++count;
  }
  return count;
}

// Whether a caller passes as many arguments as the member takes; optional ones may be left
// out.
bool AcceptsArgumentCount(const FUNCDESC& function, UINT passed) noexcept {
  UINT required = 0;
  for (SHORT i = 0; i < function.cParams; ++i) {
    const ELEMDESC& parameter = function.lprgelemdescParam[i];
    const USHORT flags = parameter.paramdesc.wParamFlags;
    if (IsCallerParameter(parameter) && (flags & (PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT)) == 0) {
      ++required;
    }
  }
  return passed >= required && passed <= CallerArgumentCount(function);
}

// The type of the caller's parameter number position (0 = first), VT_EMPTY when none.
VARTYPE CallerParameterType(const FUNCDESC& function, UINT position) noexcept {
  UINT seen = 0;
  for (SHORT i = 0; i < function.cParams; ++i) {
    const ELEMDESC& parameter = function.lprgelemdescParam[i];
    if (!IsCallerParameter(parameter)) continue;
    if (seen++ == position) return parameter.tdesc.vt;
  }
  return VT_EMPTY;
}

// The caller's parameter that rgvarg[index] is for: named arguments come first in rgvarg,
// the positional ones follow in reverse order; a property's new value is the last one.
std::optional<UINT> ParameterOf(const FUNCDESC& function, const DISPPARAMS& params,
                                UINT index) noexcept {
  if (index >= params.cNamedArgs) return params.cArgs - 1 - index;
  const DISPID named = params.rgdispidNamedArgs[index];
  if (named == DISPID_PROPERTYPUT) {
    const UINT count = CallerArgumentCount(function);
    return count > 0 ? std::optional<UINT>(count - 1) : std::nullopt;
  }
  return named >= 0 ? std::optional<UINT>(static_cast<UINT>(named)) : std::nullopt;
}

bool TakesNumberOrBoolean(VARTYPE type) noexcept {
  switch (type) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DECIMAL:
    case VT_DATE:
    case VT_BOOL:
      return true;
    default:
      return false;
  }
}

// A floating-point value, also behind a reference or a referenced VARIANT, that is NaN or
// infinite.
bool IsNonFinite(const VARIANT& value) noexcept {
  switch (value.vt) {
    case VT_R8:
      return !std::isfinite(value.dblVal);
    case VT_R4:
      return !std::isfinite(value.fltVal);
    case VT_DATE:
      return !std::isfinite(value.date);
    case VT_R8 | VT_BYREF:
      return value.pdblVal != nullptr && !std::isfinite(*value.pdblVal);
    case VT_R4 | VT_BYREF:
      return value.pfltVal != nullptr && !std::isfinite(*value.pfltVal);
    case VT_DATE | VT_BYREF:
      return value.pdate != nullptr && !std::isfinite(*value.pdate);
    case VT_VARIANT | VT_BYREF:
      return value.pvarVal != nullptr && value.pvarVal->vt != (VT_VARIANT | VT_BYREF) &&
             IsNonFinite(*value.pvarVal);
    default:
      return false;
  }
}

bool IsWellFormed(const DISPPARAMS& params) noexcept {
  if (params.cArgs > 0 && params.rgvarg == nullptr) return false;
  if (params.cNamedArgs > 0 && params.rgdispidNamedArgs == nullptr) return false;
  return params.cNamedArgs <= params.cArgs;
}

HRESULT CheckAgainst(const FUNCDESC& function, const DISPPARAMS& params,
                     UINT* argumentError) noexcept {
  if (!AcceptsArgumentCount(function, params.cArgs)) return DISP_E_BADPARAMCOUNT;
  for (UINT i = 0; i < params.cArgs; ++i) {
    if (!IsNonFinite(params.rgvarg[i])) continue;
    const std::optional<UINT> parameter = ParameterOf(function, params, i);
    if (!parameter || !TakesNumberOrBoolean(CallerParameterType(function, *parameter))) continue;
    if (argumentError != nullptr) *argumentError = i;
    return DISP_E_OVERFLOW;
  }
  return S_OK;
}

// The member's checks, looked up in vtableInfo and then in its bases.
HRESULT CheckMember(ITypeInfo& vtableInfo, DISPID member, WORD flags, const DISPPARAMS& params,
                    UINT* argumentError) noexcept {
  win::UniqueTypeAttr typeAttr;
  if (FAILED(vtableInfo.GetTypeAttr(typeAttr.put(vtableInfo)))) return S_OK;
  for (UINT i = 0; i < typeAttr->cFuncs; ++i) {
    win::UniqueFuncDesc function;
    if (FAILED(vtableInfo.GetFuncDesc(i, function.put(vtableInfo)))) continue;
    if (function->memid != member || (function->invkind & flags) == 0) continue;
    return CheckAgainst(*function, params, argumentError);
  }
  // Inherited members are described by the base interface's type information.
  HREFTYPE baseType = 0;
  Microsoft::WRL::ComPtr<ITypeInfo> base;
  if (typeAttr->cImplTypes == 0 || FAILED(vtableInfo.GetRefTypeOfImplType(0, &baseType)) ||
      FAILED(vtableInfo.GetRefTypeInfo(baseType, &base))) {
    return S_OK;
  }
  return CheckMember(*base.Get(), member, flags, params, argumentError);
}

}  // namespace

HRESULT CheckArguments(ITypeInfo& vtableInfo, DISPID member, WORD flags, const DISPPARAMS* params,
                       UINT* argumentError) noexcept {
  if (params == nullptr || !IsWellFormed(*params)) return E_INVALIDARG;
  return CheckMember(vtableInfo, member, flags, *params, argumentError);
}

}  // namespace pextor::component
