#include "device_state_object.h"

#include <utility>
#include <vector>

#include "com_error.h"
#include "platform/error_constants.h"
#include "state_value_object.h"

namespace pextor::component {

using Microsoft::WRL::ComPtr;
namespace ec = ErrorConstants;

namespace {

// The items as Item and the enumerators hand them out: each a VT_DISPATCH.
class EnumeratedStateValues final : public EnumeratedItems {
 public:
  explicit EnumeratedStateValues(std::vector<ComPtr<IDispatch>> items) : items_(std::move(items)) {}
  std::int32_t Count() const override { return static_cast<std::int32_t>(items_.size()); }
  // Fails with Subscript out of range for an index outside the collection.
  win::UniqueVariant ItemAt(std::int32_t at) const override {
    if (at < 0 || at >= Count()) {
      throw ec::MakeError(ec::ErrSubscriptOutOfRange, std::string(ec::MsgSubscriptOutOfRange));
    }
    win::UniqueVariant item;
    (&item)->pdispVal = ComPtr<IDispatch>(items_[static_cast<std::size_t>(at)]).Detach();
    (&item)->vt = VT_DISPATCH;
    return item;
  }

 private:
  std::vector<ComPtr<IDispatch>> items_;
};

win::UniqueVariant BooleanVariant(Bool16 value) {
  win::UniqueVariant made;
  (&made)->boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  (&made)->vt = VT_BOOL;
  return made;
}

win::UniqueVariant LongVariant(std::int32_t value) {
  win::UniqueVariant made;
  (&made)->lVal = value;
  (&made)->vt = VT_I4;
  return made;
}

win::UniqueVariant DateVariant(DATE value) {
  win::UniqueVariant made;
  (&made)->date = value;
  (&made)->vt = VT_DATE;
  return made;
}

std::shared_ptr<const EnumeratedItems> ItemsOf(const Focuser::State& state) {
  std::vector<ComPtr<IDispatch>> items;
  items.push_back(StateValueObject::Make("IsMoving", BooleanVariant(state.IsMoving)));
  if (state.Position) {
    items.push_back(StateValueObject::Make("Position", LongVariant(*state.Position)));
  }
  items.push_back(
      StateValueObject::Make("TimeStamp", DateVariant(AutomationDateOf(state.TimeStamp))));
  return std::make_shared<const EnumeratedStateValues>(std::move(items));
}

}  // namespace

DATE AutomationDateOf(std::chrono::system_clock::time_point moment) noexcept {
  constexpr double kDaysFrom1899To1970 = 25569.0;
  constexpr double kMillisecondsADay = 86400000.0;
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
  return kDaysFrom1899To1970 + static_cast<double>(ms) / kMillisecondsADay;
}

DeviceStateObject::DeviceStateObject(const Focuser::State& state)
    : DualObject({IID__StateValueCollection}), items_(ItemsOf(state)) {}

ComPtr<IDispatch> DeviceStateObject::Make(const Focuser::State& state) {
  ComPtr<IDispatch> made;
  made.Attach(static_cast<_StateValueCollection*>(new DeviceStateObject(state)));
  return made;
}

STDMETHODIMP DeviceStateObject::get_Count(LONG* pVal) {
  if (pVal == nullptr) return PlainFailure(E_POINTER);
  return HResultOf(IID__StateValueCollection, [&] { *pVal = items_->Count(); });
}

STDMETHODIMP DeviceStateObject::get_Item(LONG Index, IDispatch** pVal) {
  if (pVal == nullptr) return PlainFailure(E_POINTER);
  *pVal = nullptr;
  return HResultOf(IID__StateValueCollection,
                   [&] { *pVal = items_->ItemAt(Index).release().pdispVal; });
}

STDMETHODIMP DeviceStateObject::_NewEnum(IUnknown** pVal) {
  if (pVal == nullptr) return PlainFailure(E_POINTER);
  *pVal = nullptr;
  return HResultOf(IID__StateValueCollection,
                   [&] { *pVal = MakeVariantEnumerator(items_).Detach(); });
}

}  // namespace pextor::component
