#pragma once
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <cstdint>
#include <memory>

#include "platform/windows/unique_handles.h"

namespace pextor::component {

// What a collection hands its enumerators: its items by index, each as a new VARIANT.
class EnumeratedItems {
 public:
  virtual ~EnumeratedItems() = default;
  virtual std::int32_t Count() const = 0;
  // The item at (0 to Count() - 1); an index outside fails as the collection's Item does.
  // Throws ErrorRecord or std::bad_alloc.
  virtual win::UniqueVariant ItemAt(std::int32_t at) const = 0;
};

// An IEnumVARIANT over items, at its start: what For Each and an Enumerator walk.
// Throws std::bad_alloc.
Microsoft::WRL::ComPtr<IUnknown> MakeVariantEnumerator(
    std::shared_ptr<const EnumeratedItems> items);

}  // namespace pextor::component
