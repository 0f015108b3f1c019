/*
 * Reads interface descriptions from the type library inside the component's own module.
 * LoadDualTypeInfo finds the dispinterface by its GUID, then follows it to the matching vtable
 * interface; a failing step throws and returns nothing partial.
 */
#include "type_info.h"

#include "module.h"
#include "platform/windows/win32_error.h"

namespace pextor::component {

using Microsoft::WRL::ComPtr;
using win::ThrowIfFailed;

ComPtr<ITypeLib> LoadComponentTypeLib() {
  ComPtr<ITypeLib> library;
  ThrowIfFailed(::LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, &library),
                "Loading the type library of PEXTOR_ASCOM.dll");
  return library;
}

DualTypeInfo LoadDualTypeInfo(REFIID iid) {
  DualTypeInfo info;
  ThrowIfFailed(LoadComponentTypeLib()->GetTypeInfoOfGuid(iid, &info.dispatch),
                "Finding an interface in the type library");
  // For a dual interface the vtable half is the dispinterface's implemented type -1.
  HREFTYPE vtableType = 0;
  ThrowIfFailed(info.dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtableType),
                "Finding the vtable of an interface");
  // vtableType has a meaning only to the type info that issued it, so info.dispatch must resolve
  // it.
  ThrowIfFailed(info.dispatch->GetRefTypeInfo(vtableType, &info.vtable),
                "Loading the vtable of an interface");
  return info;
}

}  // namespace pextor::component
