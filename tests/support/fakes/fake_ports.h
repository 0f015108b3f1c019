#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "platform/driver_ports.h"
#include "platform/setup_dialog_port.h"
#include "tests/support/fakes/fake_claim.h"
#include "tests/support/fakes/fake_controller.h"
#include "tests/support/fakes/fake_delay.h"
#include "tests/support/fakes/fake_world.h"
#include "tests/support/fakes/memory_profile_store.h"

namespace pextor::test {

// Hands out the fakes of its own world. A creation fails as the faults say
// ("CreateProfileStore", ...). Keeps raw pointers to the last ones made so a test can steer
// them after their owner took them.
class FakePorts final : public DriverPorts, public FakeWorld {
 public:
  // When set, makes the controller instead of a FakeController (e.g. a real binding).
  std::function<std::unique_ptr<Controller>()> makeController;
  int storesCreated = 0;
  FakeController* controller = nullptr;
  MemoryProfileStore* store = nullptr;
  FakeDelay* delay = nullptr;
  ArmedStops stops;
  FakeClaim claim;

  std::unique_ptr<DriverUtil> CreateDriverUtil() override;
  std::unique_ptr<ProfileStore> CreateProfileStore() override;
  std::unique_ptr<Controller> CreateController() override;
  ControllerClaim& ProcessControllerClaim() override { return claim; }
};

// A setup dialog that logs "ShowSetupDialog <driverId>" in the world, runs whileShown (the
// user, or a call re-entered through the dialog's loop) and answers result.
class FakeSetupDialog final : public SetupDialogPort {
 public:
  explicit FakeSetupDialog(FakeWorld& world) : world_(world) {}

  std::function<void()> whileShown;
  SetupDialogResult result = SetupDialogResult::Stored;

  SetupDialogResult ShowSetupDialog(std::string_view driverId) override;

 private:
  FakeWorld& world_;
};

}  // namespace pextor::test
