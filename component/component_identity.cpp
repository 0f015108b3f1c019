/*
 * Fills the identity with the product's title and version constants and takes the folder from
 * ModulePath, dropping the file name.
 */
#include "component_identity.h"

#include "module.h"
#include "product_identity.h"

namespace pextor::component {

AppIdentity ComponentIdentity() {
  namespace id = ProductIdentity;
  AppIdentity identity;
  identity.title = std::string(id::Title);
  identity.major = id::Major;
  identity.minor = id::Minor;
  identity.revision = id::Revision;
  identity.folder = ModulePath().parent_path();
  return identity;
}

}  // namespace pextor::component
