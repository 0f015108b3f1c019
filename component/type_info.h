#pragma once
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

// The type library embedded in this component file (resource 1 TYPELIB).
namespace pextor::component {

// Loads it from the component's own path without touching the registry. Throws ErrorRecord.
Microsoft::WRL::ComPtr<ITypeLib> LoadComponentTypeLib();

// A dual interface of the type library as seen through IDispatch (the dispinterface) and as
// the vtable interface that DispInvoke calls into.
struct DualTypeInfo {
  Microsoft::WRL::ComPtr<ITypeInfo> dispatch;
  Microsoft::WRL::ComPtr<ITypeInfo> vtable;
};
DualTypeInfo LoadDualTypeInfo(REFIID iid);

}  // namespace pextor::component
