#pragma once
#include "platform/app_identity.h"

namespace pextor::component {

// Title, version and folder of this component as the setup dialog shows them.
AppIdentity ComponentIdentity();

}  // namespace pextor::component
