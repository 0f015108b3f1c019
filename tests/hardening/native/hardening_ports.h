#pragma once
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "platform/controller_library/module1.h"
#include "tests/support/error_of.h"
#include "tests/support/fakes/fake_ports.h"

namespace pextor::test {

// The fakes, with the real binding to the controller library found in libraryFolders as the
// controller, counted alive with them; the setup dialog is cancelled.
struct BoundPorts {
  explicit BoundPorts(std::vector<std::filesystem::path> libraryFolders) {
    setupDialog.result = SetupDialogResult::Cancelled;
    ports.makeController = [this, folders = std::move(libraryFolders)] {
      auto made = std::make_unique<CountedBinding>(ports, folders);
      controller = made.get();
      return made;
    };
  }
  BoundPorts(const BoundPorts&) = delete;
  BoundPorts& operator=(const BoundPorts&) = delete;

  FakePorts ports;
  FakeSetupDialog setupDialog{ports};
  Module1* controller = nullptr;  // the last binding made

 private:
  struct CountedBinding final : Module1 {
    CountedBinding(FakeWorld& world, std::vector<std::filesystem::path> folders)
        : Module1(std::move(folders)), alive(world) {}
    AliveCount alive;
  };
};

}  // namespace pextor::test
