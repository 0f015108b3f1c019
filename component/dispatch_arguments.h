#pragma once
#include <windows.h>
#include <oaidl.h>

namespace pextor::component {

// DISP_E_BADPARAMCOUNT when a late-bound call passes more or fewer arguments than the
// member described by vtableInfo (or one of its bases) takes, S_OK otherwise (also for an
// unknown member, which DispInvoke then reports). Some DispInvoke implementations let
// surplus arguments through.
HRESULT CheckArgumentCount(ITypeInfo& vtableInfo, DISPID member, WORD flags,
                           const DISPPARAMS& params) noexcept;

}  // namespace pextor::component
