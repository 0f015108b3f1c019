#pragma once
#include <functional>
#include <memory>

#include "platform/controller.h"

// The controller-library binding of this process. The library is the one holder of the
// controller's state (its open connection), so every object shares one binding, made at the
// first object's first need and kept until the component itself is unloaded; the library it
// loaded stays until the process ends: releasing an object never unloads the library.
namespace pextor::component {

// A Controller of the process's binding for one object; makeBinding makes the binding when
// there is none yet. Safe from any thread.
std::unique_ptr<Controller> ShareProcessController(
    const std::function<std::unique_ptr<Controller>()>& makeBinding);

// Frees the binding (not the library, which is pinned). Only for the component's unload,
// when no object and no armed stop is left to call it.
void FreeProcessController() noexcept;

}  // namespace pextor::component
