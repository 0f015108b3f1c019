#pragma once
#include <string_view>

#include "platform/controller.h"

namespace pextor {

// The end of every run of the motor and of a disconnect: motor off, the remark why, then
// LED red when ledRed. Every call is tried even when one before it failed (a motor must never be
// left running, nor the LED green, by another call's failure); the first failure is raised
// once all are done.
void SwitchOff(Controller& controller, bool ledRed, std::string_view why);

}  // namespace pextor
