#include "driver/switch_off.h"

#include <exception>

namespace pextor {

void SwitchOff(Controller& controller, bool ledRed, std::string_view why) {
  std::exception_ptr first;
  try {
    controller.PEXTOR_FocuserOff();
  } catch (...) {
    first = std::current_exception();
  }
  // After the motor-off it explains: nothing comes before the motor.
  controller.Remark(why);
  if (ledRed) {
    try {
      controller.Require({Controller::EntryPoint::LEDRed});
      controller.PEXTOR_LEDRed();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace pextor
