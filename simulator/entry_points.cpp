// The library's exported entry points. Each one runs under the process-wide lock, takes
// the time once (for the virtual motor and the log line alike) and logs itself.
#include <cstdint>
#include <string_view>

#include "simulator/call_log.h"
#include "simulator/process_lock.h"
#include "simulator/system_services.h"
#include "simulator/virtual_controller.h"

#ifdef _WIN32
#include <windows.h>
// Exported through the .def file, which keeps the 32-bit names undecorated.
#define PEXTOR_SIM_EXPORT extern "C"
#define PEXTOR_SIM_CALL WINAPI
#else
#define PEXTOR_SIM_EXPORT extern "C" __attribute__((visibility("default")))
#define PEXTOR_SIM_CALL
#endif

namespace pextor::simulator {
namespace {

using Motor = VirtualController::Motor;
using Led = VirtualController::Led;

struct Simulator {
  ProcessLock lock;
  VirtualController controller;
  CallLog log;
};

// Constructed when the library is loaded, before any entry point can be called.
Simulator theSimulator;

// Every command reports success; the driver looks only at PEXTOR_Open's result.
constexpr int kDone = 1;

// Runs body where the calls are run (RunOnCallsThread: here, or the window mode's thread).
template <typename Body>
int OnCallsThread(Body body) {
  return RunOnCallsThread([](void* context) { return (*static_cast<Body*>(context))(); }, &body);
}

// A command: changes the state, logs its arguments (if any).
template <typename Change>
int Command(std::string_view name, std::initializer_list<std::int32_t> arguments, Change change) {
  return OnCallsThread([&] {
    LockGuard guard(theSimulator.lock);
    const std::int64_t now = MonotonicMicroseconds();
    const int result = change(theSimulator.controller, now);
    theSimulator.log.Write(now, name, arguments);
    return result;
  });
}

// A status query: logs the answer as its argument, so a log alone shows what was seen.
template <typename Query>
int Status(std::string_view name, Query query) {
  return OnCallsThread([&] {
    LockGuard guard(theSimulator.lock);
    const std::int64_t now = MonotonicMicroseconds();
    const std::int32_t result = query(theSimulator.controller, now);
    theSimulator.log.Write(now, name, {result});
    return result;
  });
}

int RunMotor(std::string_view name, Motor direction) {
  return Command(name, {}, [direction](VirtualController& c, std::int64_t now) {
    c.Run(direction, now);
    return kDone;
  });
}

int ShowLed(std::string_view name, Led colour) {
  return Command(name, {}, [colour](VirtualController& c, std::int64_t) {
    c.SetLed(colour);
    return kDone;
  });
}

}  // namespace
}  // namespace pextor::simulator

using namespace pextor::simulator;

PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTOR_Open() {
  return Command("PEXTOR_Open", {}, [](VirtualController& c, std::int64_t) {
    return c.Open(ControllerPresent()) ? 1 : 0;
  });
}

PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTOR_Reset() {
  return Command("PEXTOR_Reset", {}, [](VirtualController& c, std::int64_t now) {
    c.Reset(now);
    return kDone;
  });
}

PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTOR_Close() {
  return Command("PEXTOR_Close", {}, [](VirtualController& c, std::int64_t) {
    c.Close();
    return kDone;
  });
}

PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTOR_FocuserSpeed(short speed) {
  return Command("PEXTOR_FocuserSpeed", {speed}, [speed](VirtualController& c, std::int64_t) {
    c.SetSpeed(speed);
    return kDone;
  });
}

PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTOR_PWMFreq(short selector) {
  return Command("PEXTOR_PWMFreq", {selector}, [selector](VirtualController& c, std::int64_t) {
    c.SetPwmSelector(selector);
    return kDone;
  });
}

PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTOR_SetAll(short speed, short selector) {
  return Command("PEXTOR_SetAll", {speed, selector},
                 [speed, selector](VirtualController& c, std::int64_t) {
                   c.SetSpeed(speed);
                   c.SetPwmSelector(selector);
                   return kDone;
                 });
}

PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTOR_FocuserForward() {
  return RunMotor("PEXTOR_FocuserForward", Motor::Forward);
}

PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTOR_FocuserReverse() {
  return RunMotor("PEXTOR_FocuserReverse", Motor::Reverse);
}

PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTOR_FocuserOff() {
  return RunMotor("PEXTOR_FocuserOff", Motor::Off);
}

PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTOR_LEDRed() { return ShowLed("PEXTOR_LEDRed", Led::Red); }

PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTOR_LEDGreen() {
  return ShowLed("PEXTOR_LEDGreen", Led::Green);
}

PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTOR_LEDOff() { return ShowLed("PEXTOR_LEDOff", Led::Off); }

// "On" is the idle colour.
PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTOR_LEDOn() { return ShowLed("PEXTOR_LEDOn", Led::Red); }

PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTOR_FocuserStatus() {
  return Status("PEXTOR_FocuserStatus",
                [](const VirtualController& c, std::int64_t) { return c.FocuserStatus(); });
}

PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTOR_LEDStatus() {
  return Status("PEXTOR_LEDStatus",
                [](const VirtualController& c, std::int64_t) { return c.LedStatus(); });
}

PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTOR_PWMStatus() {
  return Status("PEXTOR_PWMStatus",
                [](const VirtualController& c, std::int64_t) { return c.PwmStatus(); });
}

PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTOR_Status() {
  return Status("PEXTOR_Status", [](const VirtualController& c, std::int64_t now) {
    return c.PositionMilliseconds(now);
  });
}

// Not a controller call: its presence tells a program that this is the stand-in
// (platform/controller_library/simulator_mark.h). Logs nothing.
PEXTOR_SIM_EXPORT int PEXTOR_SIM_CALL PEXTORSIM_SimulatedController() { return 1; }
