/*
 * Walks a shared, constant string list through IEnumVARIANT. The factory starts a cursor at index
 * 0; Next, Skip and Reset move only that cursor, and Clone makes a second one at the same place
 * over the same list.
 */
#include "string_enumerator.h"

#include <atomic>
#include <new>

#include "bstr_text.h"
#include "module.h"

namespace pextor::component {

namespace {

class StringEnumerator final : public IEnumVARIANT {
 public:
  StringEnumerator(std::shared_ptr<const StringList> list, std::int32_t next)
      : list_(std::move(list)), next_(next) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IEnumVARIANT)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IEnumVARIANT*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG remaining = --references_;
    if (remaining == 0) delete this;
    return remaining;
  }

  // S_OK when all count items were delivered, S_FALSE when the list ended before.
  STDMETHODIMP Next(ULONG count, VARIANT* items, ULONG* fetched) override {
    if (fetched != nullptr) *fetched = 0;
    if (count == 0) return S_OK;
    // With one item the return value alone tells whether it came; for more, the caller needs
    // fetched to know how many are filled.
    if (items == nullptr || (count > 1 && fetched == nullptr)) return E_INVALIDARG;
    ULONG delivered = 0;
    try {
      for (; delivered < count && next_ < list_->Count(); ++delivered, ++next_) {
        ::VariantInit(&items[delivered]);
        items[delivered].bstrVal = AllocBstr(list_->Item(next_));
        items[delivered].vt = VT_BSTR;
      }
    } catch (...) {
      // All or nothing: what was filled in is given back.
      for (ULONG i = 0; i < delivered; ++i) ::VariantClear(&items[i]);
      // The loop advanced next_ with each item, so it goes back: from 4, two delivered make 6, and
      // a failure on the third returns it to 4.
      next_ -= static_cast<std::int32_t>(delivered);
      return E_OUTOFMEMORY;
    }
    if (fetched != nullptr) *fetched = delivered;
    return delivered == count ? S_OK : S_FALSE;
  }

  STDMETHODIMP Skip(ULONG count) override {
    const std::int64_t left = list_->Count() - next_;
    // Compared in 64 bits, since a count above 2147483647 would turn negative as an int32. With 5
    // items and next_ at 3, Skip(2) ends at 5 with S_OK and Skip(3) at 5 with S_FALSE.
    if (static_cast<std::int64_t>(count) > left) {
      next_ = list_->Count();
      return S_FALSE;
    }
    next_ += static_cast<std::int32_t>(count);
    return S_OK;
  }

  STDMETHODIMP Reset() override {
    next_ = 0;
    return S_OK;
  }

  STDMETHODIMP Clone(IEnumVARIANT** copy) override {
    if (copy == nullptr) return E_POINTER;
    *copy = new (std::nothrow) StringEnumerator(list_, next_);
    return *copy == nullptr ? E_OUTOFMEMORY : S_OK;
  }

 private:
  ~StringEnumerator() = default;

  ModuleLock moduleLock_;
  // Starts at 1 for the creator: the factory attaches that reference and Clone passes it to its
  // caller, neither calling AddRef.
  std::atomic<ULONG> references_{1};
  std::shared_ptr<const StringList> list_;
  std::int32_t next_;
};

}  // namespace

Microsoft::WRL::ComPtr<IUnknown> MakeStringEnumerator(std::shared_ptr<const StringList> list) {
  Microsoft::WRL::ComPtr<IUnknown> made;
  made.Attach(static_cast<IEnumVARIANT*>(new StringEnumerator(std::move(list), 0)));
  return made;
}

}  // namespace pextor::component
