// Drives a setup dialog that another program of the same Wine desktop shows, for example a
// script client calling SetupDialog on the component:
//   setup_dialog_robot find layout values 255 0 1 16x click ok gone
// Exit code 0 when every action and check passed. The actions are listed in
// setup_dialog_robot.h.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/dialog/setup_dialog_robot.h"

int main(int argc, char** argv) {
  using namespace pextor::dialog_test;
  const std::vector<std::string> actions(argv + 1, argv + argc);
  Checks checks;
  RunRobot(actions, checks);
  for (const std::string& failure : checks.Failures()) std::printf("FAIL %s\n", failure.c_str());
  std::printf(checks.Passed() ? "PASS\n" : "FAILED\n");
  return checks.Passed() ? 0 : 1;
}
