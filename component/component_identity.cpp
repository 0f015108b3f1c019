#include "component_identity.h"

#include "component_version.h"
#include "module.h"

namespace pextor::component {

AppIdentity ComponentIdentity() {
  AppIdentity identity;
  identity.title = "Pellanvord PEXTOR ASCOM";
  identity.major = PEXTOR_VERSION_MAJOR;
  identity.minor = PEXTOR_VERSION_MINOR;
  identity.revision = PEXTOR_VERSION_REVISION;
  identity.folder = ModulePath().parent_path();
  return identity;
}

}  // namespace pextor::component
