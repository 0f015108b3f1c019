/*
 * Walks any EnumeratedItems through IEnumVARIANT. The enumerator shares ownership of the items and
 * keeps only an index of its own, so clones and other enumerators over the same items move
 * independently and can outlive the collection object. Next asks for its items afresh through
 * ItemAt.
 */
#include "variant_enumerator.h"

#include <new>
#include <vector>

#include "platform/windows/unique_handles.h"
#include "ref_counted.h"

namespace pextor::component {

namespace {

class VariantEnumerator final : public RefCounted<IEnumVARIANT> {
 public:
  VariantEnumerator(std::shared_ptr<const EnumeratedItems> list, std::int32_t next)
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

  // S_OK when all count items were delivered, S_FALSE when the list ended before.
  STDMETHODIMP Next(ULONG count, VARIANT* items, ULONG* fetched) override {
    if (fetched != nullptr) *fetched = 0;
    if (count == 0) return S_OK;
    if (items == nullptr || (count > 1 && fetched == nullptr)) return E_INVALIDARG;
    // All or nothing: the items are made first and handed out only when all could be.
    std::vector<win::UniqueVariant> made;
    try {
      // at runs ahead while next_ stays put. With 5 items, next_ at 3 and count 4, two items are
      // made, next_ becomes 5 and the answer is S_FALSE.
      for (std::int32_t at = next_; made.size() < count && at < list_->Count(); ++at) {
        made.push_back(list_->ItemAt(at));
      }
    } catch (...) {
      // Any exception is reported as this code; the caller's array and next_ are still untouched,
      // so the same call can be repeated.
      return E_OUTOFMEMORY;
    }
    const auto delivered = static_cast<ULONG>(made.size());
    // Ownership passes to the caller here; what the array held before is overwritten, not cleared.
    for (ULONG i = 0; i < delivered; ++i) items[i] = made[i].release();
    next_ += static_cast<std::int32_t>(delivered);
    if (fetched != nullptr) *fetched = delivered;
    return delivered == count ? S_OK : S_FALSE;
  }

  STDMETHODIMP Skip(ULONG count) override {
    const std::int64_t left = list_->Count() - next_;
    if (static_cast<std::int64_t>(count) > left) {
      next_ = list_->Count();
      return S_FALSE;
    }
    // The narrowing is exact: count is at most left, which fits an int32.
    next_ += static_cast<std::int32_t>(count);
    return S_OK;
  }

  STDMETHODIMP Reset() override {
    next_ = 0;
    return S_OK;
  }

  STDMETHODIMP Clone(IEnumVARIANT** copy) override {
    if (copy == nullptr) return E_POINTER;
    *copy = new (std::nothrow) VariantEnumerator(list_, next_);
    return *copy == nullptr ? E_OUTOFMEMORY : S_OK;
  }

 private:
  ~VariantEnumerator() override = default;

  std::shared_ptr<const EnumeratedItems> list_;
  std::int32_t next_;
};

}  // namespace

Microsoft::WRL::ComPtr<IUnknown> MakeVariantEnumerator(
    std::shared_ptr<const EnumeratedItems> list) {
  Microsoft::WRL::ComPtr<IUnknown> made;
  made.Attach(static_cast<IEnumVARIANT*>(new VariantEnumerator(std::move(list), 0)));
  return made;
}

}  // namespace pextor::component
