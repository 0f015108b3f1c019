#pragma once
#include <windows.h>
#include <unknwn.h>

#include <atomic>

#include "module.h"

namespace pextor::component {

// AddRef and Release of a heap-allocated COM object of this component that implements
// Interfaces: its count starts at one (the creator's) and the last Release deletes it. The
// object holds the module while it lives.
template <typename... Interfaces>
class RefCounted : public Interfaces... {
 public:
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG remaining = --references_;
    if (remaining == 0) delete this;
    return remaining;
  }

 protected:
  RefCounted() = default;
  virtual ~RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

 private:
  ModuleLock moduleLock_;
  std::atomic<ULONG> references_{1};
};

}  // namespace pextor::component
