#pragma once
#include <windows.h>
#include <unknwn.h>

namespace pextor::component {

// Focuser objects live in their creator's single-threaded apartment and are called only from
// it (COM marshals calls from other apartments); registration states this for the class.
inline constexpr wchar_t kThreadingModel[] = L"Apartment";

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
