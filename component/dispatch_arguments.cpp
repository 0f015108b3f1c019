#include "dispatch_arguments.h"

namespace pextor::component {

namespace {

// The arguments a caller passes: the [out, retval] and [lcid] parameters are supplied by
// the dispatch machinery, not by the caller.
UINT CallerArgumentCount(const FUNCDESC& function) noexcept {
  UINT count = 0;
  for (SHORT i = 0; i < function.cParams; ++i) {
    const USHORT flags = function.lprgelemdescParam[i].paramdesc.wParamFlags;
    if ((flags & (PARAMFLAG_FRETVAL | PARAMFLAG_FLCID)) == 0) ++count;
  }
  return count;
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
    return params.cArgs == CallerArgumentCount(*function) ? S_OK : DISP_E_BADPARAMCOUNT;
  }
  return S_OK;
}

}  // namespace pextor::component
