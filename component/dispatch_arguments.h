#pragma once
#include <windows.h>
#include <oaidl.h>

namespace pextor::component {

// The one check of a late-bound call's arguments before DispInvoke sees them, against the
// member described by vtableInfo or one of its bases (an unknown member passes, and
// DispInvoke reports it):
// - E_INVALIDARG for DISPPARAMS whose counts promise arrays that are not there; the
//   system's dispatch code would read through them;
// - DISP_E_BADPARAMCOUNT for more or fewer arguments than the member takes; some
//   DispInvoke implementations let surplus arguments through;
// - DISP_E_OVERFLOW, with *argumentError (when given) the argument's index in rgvarg, for a
//   NaN or infinite floating-point value given for a number or a Boolean: coercion would
//   turn it into an arbitrary integer (a NaN became a move of 24.9 days) or into True.
// S_OK otherwise.
HRESULT CheckArguments(ITypeInfo& vtableInfo, DISPID member, WORD flags, const DISPPARAMS* params,
                       UINT* argumentError) noexcept;

}  // namespace pextor::component
