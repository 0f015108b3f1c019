#pragma once
#include <gtest/gtest.h>

#include <concepts>
#include <memory>
#include <ostream>

#include "driver/focuser.h"
#include "platform/error_constants.h"
#include "tests/support/call_sequence.h"
#include "tests/support/error_of.h"
#include "tests/support/fakes/fake_ports.h"

namespace pextor::test {

// The settings as the dialog's OK stores them.
inline void StoreTypicalSettings(FakeWorld& world) {
  world.profile = {{"Speed", "200"}, {"Reversed", " 0"}, {"PWMFreq", " 3"}, {"LEDEnabled", " 1"}};
}

// A Focuser on fakes, with the typical settings, behind a gate and a connection of the
// test's own.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override { StoreTypicalSettings(ports); }

  Focuser& Made() {
    if (!focuser) {
      focuser = std::make_unique<Focuser>(ports, setupDialog, gate, connection);
      ports.log.clear();
    }
    return *focuser;
  }

  FakePorts ports;
  FakeSetupDialog setupDialog{ports};
  MotorGate gate;
  SharedConnection connection;
  std::unique_ptr<Focuser> focuser;
};

// A row of a table of cases, named in failure messages (which keeps GoogleTest from dumping
// its raw bytes).
struct NamedRow {
  const char* name;
};

template <std::derived_from<NamedRow> Row>
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

// A table of cases over a DriverTest, one test a row.
template <std::derived_from<NamedRow> Row>
class DriverTable : public DriverTest, public ::testing::WithParamInterface<Row> {};

}  // namespace pextor::test
