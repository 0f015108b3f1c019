#pragma once
#include <windows.h>
#include <unknwn.h>

namespace pextor::component {

// The factory of Focuser objects: one per process, alive as long as the module; holding a
// reference to it keeps the module loaded.
class FocuserFactory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
  STDMETHODIMP LockServer(BOOL lock) override;
};

FocuserFactory& FocuserClassFactory() noexcept;

}  // namespace pextor::component
