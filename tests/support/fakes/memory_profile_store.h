#pragma once
#include <string>
#include <string_view>

#include "platform/profile_store.h"
#include "tests/support/fakes/fake_world.h"

namespace pextor::test {

// The profile store in the world's memory (values by name, whatever the driver id). Each
// operation is recorded in the world's log, so order and arguments can be checked:
//   DeviceType <type> | Register <id> <description> | Read <id> <name> [<subKey>]
//   | Write <id> <name> "<value>" [<subKey>]
// and fails as the world's faults say, before it does anything.
class MemoryProfileStore final : public ProfileStore {
 public:
  explicit MemoryProfileStore(FakeWorld& world) : world_(world), alive_(world) {}

  void ProfileDeviceType(std::string_view deviceType) override;
  void ProfileRegister(std::string_view driverId, std::string_view description) override;
  std::string ProfileRead(std::string_view driverId, std::string_view name,
                          std::string_view subKey) override;
  void ProfileWrite(std::string_view driverId, std::string_view name, std::string_view value,
                    std::string_view subKey) override;

 private:
  FakeWorld& world_;
  AliveCount alive_;
};

}  // namespace pextor::test
