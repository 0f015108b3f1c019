#pragma once
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include "client/com_scope.h"

#include <string>
#include <vector>

// Helpers of the test client: the scopes of client/ and calls that return their HRESULT.
namespace pextor::wine_client {

using Microsoft::WRL::ComPtr;

using client::Apartment;
using client::ExceptionInfo;
using client::Text;
using client::Variant;

// "PEXTOR.Focuser" created the way clients do, by its programmatic id.
HRESULT CreateFocuser(REFIID iid, void** object);

// DISPID of name on object; DISPID_UNKNOWN when it does not resolve.
DISPID DispatchId(IDispatch& object, const wchar_t* name);

// A late-bound call with the arguments given in call order (DispInvoke wants them reversed).
HRESULT InvokeByName(IDispatch& object, const wchar_t* name, WORD flags,
                     std::vector<VARIANT> arguments, VARIANT* result, EXCEPINFO* exception);

}  // namespace pextor::wine_client
