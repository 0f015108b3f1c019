#pragma once
#include "tests/support/error_of.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/controller_library/module1.h"
#include "platform/driver_ports.h"
#include "platform/error_record.h"

namespace pextor::hardening {

// Which outside step fails, for a construction that must fail with that step's error.
enum class Step {
  None,
  CreateDriverUtil,
  CreateProfileStore,
  CreateController,
  DeviceType,
  Register
};

// Ports whose helpers count how many of them are alive, so a failed construction can be seen
// to release what it had already made; the controller is the real binding to a library file.
class CountingPorts : public DriverPorts {
 public:
  CountingPorts(std::vector<std::filesystem::path> libraryFolders, Step failingStep,
                ErrorRecord failure)
      : folders_(std::move(libraryFolders)),
        failingStep_(failingStep),
        failure_(std::move(failure)) {}

  std::map<std::string, std::string> profile;
  std::vector<std::int32_t> delays;
  int alive = 0;
  Module1* controller = nullptr;

  std::unique_ptr<DriverUtil> CreateDriverUtil() override {
    FailAt(Step::CreateDriverUtil);
    return std::make_unique<Util>(*this);
  }
  std::unique_ptr<ProfileStore> CreateProfileStore() override {
    FailAt(Step::CreateProfileStore);
    return std::make_unique<Store>(*this);
  }
  std::unique_ptr<Controller> CreateController() override {
    FailAt(Step::CreateController);
    auto made = std::make_unique<CountedController>(*this, folders_);
    controller = made.get();
    return made;
  }
  SetupDialogResult ShowSetupDialog(std::string_view) override {
    return SetupDialogResult::Cancelled;
  }

 private:
  void FailAt(Step step) const {
    if (step == failingStep_) throw failure_;
  }

  // Counts itself alive from construction to destruction.
  struct Counted {
    explicit Counted(CountingPorts& ports) : owner(ports) { ++owner.alive; }
    ~Counted() { --owner.alive; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    CountingPorts& owner;
  };

  struct Util : DriverUtil, Counted {
    using Counted::Counted;
    void UtilDelay(std::int32_t milliseconds) override { owner.delays.push_back(milliseconds); }
  };

  struct Store : ProfileStore, Counted {
    using Counted::Counted;
    void ProfileDeviceType(std::string_view) override { owner.FailAt(Step::DeviceType); }
    void ProfileRegister(std::string_view, std::string_view) override {
      owner.FailAt(Step::Register);
    }
    std::string ProfileRead(std::string_view, std::string_view name, std::string_view) override {
      const auto found = owner.profile.find(std::string(name));
      return found == owner.profile.end() ? std::string() : found->second;
    }
    void ProfileWrite(std::string_view, std::string_view name, std::string_view value,
                      std::string_view) override {
      owner.profile[std::string(name)] = std::string(value);
    }
  };

  struct CountedController : Module1, Counted {
    CountedController(CountingPorts& ports, std::vector<std::filesystem::path> folders)
        : Module1(std::move(folders)), Counted(ports) {}
  };

  std::vector<std::filesystem::path> folders_;
  Step failingStep_;
  ErrorRecord failure_;
};

using pextor::testing::ErrorOf;

}  // namespace pextor::hardening
