#pragma once
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <memory>

#include "driver/focuser.h"
#include "dual_object.h"
#include "pextor_h.h"
#include "variant_enumerator.h"

namespace pextor::component {

// The COM face of a Focuser::State: the collection _StateValueCollection (Count, Item,
// _NewEnum) of _StateValue items "IsMoving" (VT_BOOL), "Position" (VT_I4, an absolute focuser's
// only) and "TimeStamp" (VT_DATE, UTC), as version-4 clients read DeviceState. Adapter only.
class DeviceStateObject final : public DualObject<_StateValueCollection> {
 public:
  // Throws ErrorRecord or std::bad_alloc.
  static Microsoft::WRL::ComPtr<IDispatch> Make(const Focuser::State& state);

  // _StateValueCollection
  STDMETHODIMP get_Count(LONG* pVal) override;
  STDMETHODIMP get_Item(LONG Index, IDispatch** pVal) override;
  STDMETHODIMP _NewEnum(IUnknown** pVal) override;

 private:
  explicit DeviceStateObject(const Focuser::State& state);
  ~DeviceStateObject() override = default;

  // The items, shared with the enumerators handed out.
  std::shared_ptr<const EnumeratedItems> items_;
};

// An automation date (days since 30 December 1899, the fraction the time of day) of a
// moment, in the computer's local time, to the millisecond. A date carries no zone, and the
// platform's clients read one as local time.
DATE LocalAutomationDateOf(std::chrono::system_clock::time_point moment) noexcept;

}  // namespace pextor::component
