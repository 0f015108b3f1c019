/*
 * Hands COM the one factory that makes focuser objects. It keeps no count of its own: AddRef,
 * Release and LockServer all feed the module's lock count, so each reference or lock taken must be
 * given back once.
 */
#include "class_factory.h"

#include "focuser_object.h"
#include "module.h"

namespace pextor::component {

STDMETHODIMP FocuserFactory::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
    *object = static_cast<IClassFactory*>(this);
    // The pointer handed out is a reference, so it holds a module lock until the client's Release.
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// The factory itself is static; its references count as module locks.
STDMETHODIMP_(ULONG) FocuserFactory::AddRef() {
  LockModule();
  // A fixed number, as is Release's 1; neither tells how many references exist.
  return 2;
}

STDMETHODIMP_(ULONG) FocuserFactory::Release() {
  UnlockModule();
  return 1;
}

STDMETHODIMP FocuserFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  return FocuserObject::Create(iid, object);
}

STDMETHODIMP FocuserFactory::LockServer(BOOL lock) {
  if (lock) {
    LockModule();
  } else {
    UnlockModule();
  }
  return S_OK;
}

FocuserFactory& FocuserClassFactory() noexcept {
  static FocuserFactory factory;
  return factory;
}

}  // namespace pextor::component
