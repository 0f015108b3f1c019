#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "driver/motor_gate.h"
#include "driver/string_list.h"
#include "platform/bool16.h"
#include "platform/driver_ports.h"
#include "platform/setup_dialog_port.h"

namespace pextor {

// The ASCOM Focuser for the PEXTOR: a relative, timed focuser whose step is one millisecond
// of motor run. Members follow the interface's slot order. Apartment-threaded: calls arrive
// one at a time on the creating thread, and may re-enter only while Move waits or the setup
// dialog runs; what is served then is the gate's rule (driver/motor_gate.h). Every failure
// is an ErrorRecord.
class Focuser {
 public:
  // Builds the helpers from ports, sets the device type and registers the driver; a helper
  // failure fails the construction with that error. SetupDialog shows setupDialog; Move and
  // SetupDialog pass through gate.
  Focuser(DriverPorts& ports, SetupDialogPort& setupDialog,
          MotorGate& gate = MotorGate::OfProcess());

  Bool16 Absolute() const;            // always False
  Bool16 IsMoving() const;            // m_Moving
  Bool16 Link() const;                // m_Linked
  void Link(Bool16 newVal);           // connect when non-zero, disconnect when zero
  std::int32_t MaxIncrement() const;  // always 1000
  std::int32_t MaxStep() const;       // always 1000
  std::int32_t Position() const;      // not implemented
  double StepSize() const;            // not implemented
  Bool16 TempComp() const;            // always False
  void TempComp(Bool16 newVal);       // not implemented
  Bool16 TempCompAvailable() const;   // always False
  double Temperature() const;         // not implemented
  void Halt();                        // motor off
  void Move(std::int32_t Position);   // runs the motor |Position| ms; returns when done
  void SetupDialog();                 // the modal setup dialog, then the LED setting

  // Interface version 3: identity, Connected as another name for Link, and the members a
  // driver without actions or raw commands refuses.
  std::int16_t InterfaceVersion() const;  // 3
  Bool16 Connected() const;               // m_Linked, as Link
  void Connected(Bool16 newVal);          // Link let, its errors naming Connected
  std::string Description() const;        // the text registered in the profile
  std::string DriverInfo() const;         // name, version and maker in one line
  std::string DriverVersion() const;      // "major.minor"
  std::string Name() const;               // short display name
  StringList SupportedActions() const;    // empty
  std::string Action(std::string_view ActionName,
                     std::string_view ActionParameters);            // no actions: 0x8004040C
  void CommandBlind(std::string_view Command, Bool16 Raw);          // not implemented
  Bool16 CommandBool(std::string_view Command, Bool16 Raw);         // not implemented
  std::string CommandString(std::string_view Command, Bool16 Raw);  // not implemented
  void Dispose();                                                   // nothing to release

 private:
  // Link let and Connected let; accessorText starts the not-connected description.
  void SetLink(Bool16 newVal, std::string_view accessorText);
  std::int16_t ReadSetting(std::string_view name);
  void StopAfterFailedMove(std::int16_t led) noexcept;

  SetupDialogPort& m_SetupDialog;
  MotorGate& m_Gate;
  std::unique_ptr<DriverUtil> m_Util;
  std::unique_ptr<ProfileStore> m_DriverProfile;
  std::unique_ptr<Controller> m_Controller;
  Bool16 m_Linked = kFalse16;
  Bool16 m_Moving = kFalse16;
};

}  // namespace pextor
