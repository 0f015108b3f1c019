/*
 * Turns one focuser state into a read-only COM collection of named values. The state is read once,
 * at construction: ItemsOf wraps its fields as dispatch objects in a fixed order, and Count, Item
 * and the enumerators then serve that same list, so later changes of the focuser don't show in a
 * collection already handed out. Exceptions thrown while serving a client become HRESULTs in
 * HResultOf, whereas Make lets them through to its caller. The time stamp goes through
 * LocalAutomationDateOf, which turns a UTC moment into a local automation date.
 */
#include "device_state_object.h"

#include <cstdint>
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
    // Indexes start at 0: with three items 0 to 2 pass, while -1 and 3 throw. The sign is tested
    // before the cast to size_t below.
    if (at < 0 || at >= Count()) {
      throw ec::MakeError(ec::ErrSubscriptOutOfRange, std::string(ec::MsgSubscriptOutOfRange));
    }
    // The ComPtr copy takes a reference of its own and Detach moves it into the variant, so the
    // list keeps its reference whatever the receiver does with the variant.
    win::UniqueVariant item;
    (&item)->pdispVal = ComPtr<IDispatch>(items_[static_cast<std::size_t>(at)]).Detach();
    (&item)->vt = VT_DISPATCH;
    return item;
  }

 private:
  std::vector<ComPtr<IDispatch>> items_;
};

// Any nonzero value becomes VARIANT_TRUE, which is -1: a 1 coming in goes out as -1.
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

// The order here is the order of the indexes. A state without a position yields two items and
// TimeStamp has index 1; with one there are three and TimeStamp moves to index 2.
std::shared_ptr<const EnumeratedItems> ItemsOf(const Focuser::State& state) {
  std::vector<ComPtr<IDispatch>> items;
  items.push_back(StateValueObject::Make("IsMoving", BooleanVariant(state.IsMoving)));
  if (state.Position) {
    items.push_back(StateValueObject::Make("Position", LongVariant(*state.Position)));
  }
  items.push_back(
      StateValueObject::Make("TimeStamp", DateVariant(LocalAutomationDateOf(state.TimeStamp))));
  return std::make_shared<const EnumeratedStateValues>(std::move(items));
}

}  // namespace

DATE LocalAutomationDateOf(std::chrono::system_clock::time_point moment) noexcept {
  constexpr std::int64_t kMsFrom1601To1970 = 11644473600000;
  constexpr double kDaysFrom1601To1899 = 109205.0;  // to 30 December 1899, the date's zero
  constexpr double kMillisecondsADay = 86400000.0;
  const std::int64_t utcMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count() +
      kMsFrom1601To1970;
  // A FILETIME holds the tick count as two 32-bit halves. The start of 1970 is 116444736000000000
  // ticks, high half 0x019DB1DE and low half 0xD53E8000.
  const auto utcTicks = static_cast<std::uint64_t>(utcMs) * 10000;  // 100 ns since 1601
  const FILETIME utc{static_cast<DWORD>(utcTicks), static_cast<DWORD>(utcTicks >> 32)};
  SYSTEMTIME utcParts{};
  SYSTEMTIME localParts{};
  FILETIME local{};
  // The zone's rules for that moment (its daylight saving time included); the moment as it
  // was when a conversion fails.
  std::uint64_t localTicks = utcTicks;
  if (::FileTimeToSystemTime(&utc, &utcParts) &&
      ::SystemTimeToTzSpecificLocalTime(nullptr, &utcParts, &localParts) &&
      ::SystemTimeToFileTime(&localParts, &local)) {
    localTicks = (std::uint64_t{local.dwHighDateTime} << 32) | local.dwLowDateTime;
  }
  // The integer division leaves whole milliseconds before the step to floating point. The start of
  // 1970, unshifted, gives 11644473600000 / 86400000 = 134774 days, less 109205 = 25569; a zone
  // one hour ahead adds 1/24.
  return static_cast<double>(localTicks / 10000) / kMillisecondsADay - kDaysFrom1601To1899;
}

DeviceStateObject::DeviceStateObject(const Focuser::State& state)
    : DualObject({IID__StateValueCollection}), items_(ItemsOf(state)) {}

ComPtr<IDispatch> DeviceStateObject::Make(const Focuser::State& state) {
  ComPtr<IDispatch> made;
  // Attach adds no reference: the one the new object starts with becomes the ComPtr's.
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
  // release() gives up the variant without clearing it, so the item's reference passes to the
  // caller. When ItemAt throws, *pVal stays null.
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
