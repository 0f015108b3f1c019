#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "driver/focuser.h"
#include "tests/driver/fakes.h"
#include "tests/support/error_of.h"

namespace pextor::testing {

// A Focuser on fakes, with the settings as the dialog's OK stores them, behind a gate of the
// test's own.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ports.profile = {{"Speed", "200"}, {"Reversed", " 0"}, {"PWMFreq", " 3"}, {"LEDEnabled", " 1"}};
  }

  Focuser& Made() {
    if (!focuser) {
      focuser = std::make_unique<Focuser>(ports, gate);
      ports.log.clear();
    }
    return *focuser;
  }

  FakePorts ports;
  MotorGate gate;
  std::unique_ptr<Focuser> focuser;
};

}  // namespace pextor::testing
