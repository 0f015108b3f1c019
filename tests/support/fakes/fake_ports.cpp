/*
 * Builds fakes that use this object as their shared world and passes their ownership to the
 * caller. The pointers kept here are valid only while that owner keeps the fake. Faults are
 * checked first, so a failed creation leaves the earlier pointer as it was.
 */
#include "tests/support/fakes/fake_ports.h"

#include <string>

namespace pextor::test {

std::unique_ptr<DriverUtil> FakePorts::CreateDriverUtil() {
  faults.RaiseFor(kDriverPortsCalls, "CreateDriverUtil");
  auto made = std::make_unique<FakeDelay>(*this, stops);
  delay = made.get();
  return made;
}

std::unique_ptr<ProfileStore> FakePorts::CreateProfileStore() {
  faults.RaiseFor(kDriverPortsCalls, "CreateProfileStore");
  auto made = std::make_unique<MemoryProfileStore>(*this);
  store = made.get();
  ++storesCreated;
  return made;
}

std::unique_ptr<Controller> FakePorts::CreateController() {
  faults.RaiseFor(kDriverPortsCalls, "CreateController");
  // A controller made this way is not remembered: the controller pointer keeps its earlier value.
  if (makeController) return makeController();
  auto made = std::make_unique<FakeController>(*this);
  controller = made.get();
  return made;
}

SetupDialogResult FakeSetupDialog::ShowSetupDialog(std::string_view driverId) {
  world_.log.push_back("ShowSetupDialog " + std::string(driverId));
  // result is read afterwards, so whileShown can still choose the answer.
  if (whileShown) whileShown();
  return result;
}

}  // namespace pextor::test
