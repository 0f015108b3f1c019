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
  const std::vector<std::string> actions(argv + 1, argv + argc);
  pextor::test::RunRobot(actions);
  return pextor::test::Summary("setup_dialog_robot");
}
