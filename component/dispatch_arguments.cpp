#include "dispatch_arguments.h"

#include <wrl/client.h>

namespace pextor::component {

namespace {

// Whether a caller passes as many arguments as the member takes: the [out, retval] and
// [lcid] parameters are supplied by the dispatch machinery, and optional ones may be left out.
bool AcceptsArgumentCount(const FUNCDESC& function, UINT passed) noexcept {
  UINT required = 0;
  UINT accepted = 0;
  for (SHORT i = 0; i < function.cParams; ++i) {
    const USHORT flags = function.lprgelemdescParam[i].paramdesc.wParamFlags;
    if ((flags & (PARAMFLAG_FRETVAL | PARAMFLAG_FLCID)) != 0) continue;
    ++accepted;
    if ((flags & (PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT)) == 0) ++required;
  }
  return passed >= required && passed <= accepted;
}

class FuncDescHolder {
 public:
  FuncDescHolder(ITypeInfo& info, FUNCDESC* desc) noexcept : info_(info), desc_(desc) {}
  ~FuncDescHolder() { info_.ReleaseFuncDesc(desc_); }
  FuncDescHolder(const FuncDescHolder&) = delete;
  FuncDescHolder& operator=(const FuncDescHolder&) = delete;
  const FUNCDESC& operator*() const noexcept { return *desc_; }

 private:
  ITypeInfo& info_;
  FUNCDESC* desc_;
};

class TypeAttrHolder {
 public:
  TypeAttrHolder(ITypeInfo& info, TYPEATTR* attr) noexcept : info_(info), attr_(attr) {}
  ~TypeAttrHolder() { info_.ReleaseTypeAttr(attr_); }
  TypeAttrHolder(const TypeAttrHolder&) = delete;
  TypeAttrHolder& operator=(const TypeAttrHolder&) = delete;
  const TYPEATTR& operator*() const noexcept { return *attr_; }

 private:
  ITypeInfo& info_;
  TYPEATTR* attr_;
};

}  // namespace

HRESULT CheckArgumentCount(ITypeInfo& vtableInfo, DISPID member, WORD flags,
                           const DISPPARAMS& params) noexcept {
  TYPEATTR* attr = nullptr;
  if (FAILED(vtableInfo.GetTypeAttr(&attr))) return S_OK;
  const TypeAttrHolder typeAttr(vtableInfo, attr);
  for (UINT i = 0; i < (*typeAttr).cFuncs; ++i) {
    FUNCDESC* desc = nullptr;
    if (FAILED(vtableInfo.GetFuncDesc(i, &desc))) continue;
    const FuncDescHolder function(vtableInfo, desc);
    if ((*function).memid != member || ((*function).invkind & flags) == 0) continue;
    return AcceptsArgumentCount(*function, params.cArgs) ? S_OK : DISP_E_BADPARAMCOUNT;
  }
  // Inherited members are described by the base interface's type information.
  HREFTYPE baseType = 0;
  Microsoft::WRL::ComPtr<ITypeInfo> base;
  if ((*typeAttr).cImplTypes == 0 || FAILED(vtableInfo.GetRefTypeOfImplType(0, &baseType)) ||
      FAILED(vtableInfo.GetRefTypeInfo(baseType, &base))) {
    return S_OK;
  }
  return CheckArgumentCount(*base.Get(), member, flags, params);
}

}  // namespace pextor::component
