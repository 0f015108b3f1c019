#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "driver/motor_gate.h"
#include "driver/motor_run.h"
#include "driver/position_store.h"
#include "driver/shared_connection.h"
#include "driver/string_list.h"
#include "platform/bool16.h"
#include "platform/controller_claim.h"
#include "platform/driver_ports.h"
#include "platform/setup_dialog_port.h"

namespace pextor {

// The ASCOM Focuser for the PEXTOR: a relative, timed focuser whose step is one millisecond
// of motor run; with the option "AbsolutePosition" 1 an absolute one, whose position is the
// driver's estimate (driver/position_store.h), kept in the store across programs and nights.
// Members follow the interface's slot order. Apartment-threaded: calls arrive one at a time on the
// creating thread, and may re-enter only while Move waits or the setup dialog runs; what is served
// then is the gate's rule (driver/motor_gate.h). A run of the motor is the process's
// (driver/motor_run.h): switched off at its deadline by the stop the Move arms
// (platform/driver_util.h), not by the caller's thread, and ended early by any object's Halt or
// disconnect. Objects of a process share one connection. Every failure is an ErrorRecord.
class Focuser {
 public:
  // Builds the helpers from ports, sets the device type and registers the driver; a helper
  // failure fails the construction with that error. SetupDialog shows setupDialog; Move and
  // SetupDialog pass through gate.
  Focuser(DriverPorts& ports, SetupDialogPort& setupDialog,
          MotorGate& gate = MotorGate::OfProcess(),
          SharedConnection& connection = SharedConnection::OfProcess());
  // How Move returns: as "AsynchronousMove" says (the COM programs' choice), or always once
  // the motor runs, whatever the option says (a network server, whose protocol wants a Move
  // that returns at once; InterfaceVersion then answers 4).
  enum class MoveReturn { AsTheOptionSays, OnceRunning };
  Focuser(DriverPorts& ports, SetupDialogPort& setupDialog, MoveReturn moveReturn,
          MotorGate& gate = MotorGate::OfProcess(),
          SharedConnection& connection = SharedConnection::OfProcess());
  // A linked object that goes lets go of the shared connection without a controller call.
  ~Focuser();
  Focuser(const Focuser&) = delete;
  Focuser& operator=(const Focuser&) = delete;

  Bool16 Absolute() const;            // "AbsolutePosition" is 1
  Bool16 IsMoving() const;            // whether the process's motor runs
  Bool16 Link() const;                // m_Linked
  void Link(Bool16 newVal);           // connect when non-zero (refused during a Move),
                                      // disconnect when zero (reads no setting; first waits
                                      // for its own asynchronous move)
  std::int32_t MaxIncrement() const;  // 1000; absolute: "Travel"
  std::int32_t MaxStep() const;       // 1000; absolute: "Travel"
  std::int32_t Position() const;      // not implemented; absolute: the estimate, also mid-move
  double StepSize() const;            // not implemented
  Bool16 TempComp() const;            // always False
  void TempComp(Bool16 newVal);       // not implemented
  Bool16 TempCompAvailable() const;   // always False
  double Temperature() const;         // not implemented
  void Halt();                        // motor off; ends the process's asynchronous move
  void Move(std::int32_t Position);   // runs the motor |Position| ms (absolute: to Position
                                      // clamped into 0..MaxStep); returns when done, or once
                                      // it runs when "AsynchronousMove" is 1 (then it needs a
                                      // connection); first waits for a running asynchronous
                                      // move to end
  void SetupDialog();                 // the modal setup dialog, then the LED setting

  // Interface version 3: identity, Connected as another name for Link, and the members a
  // driver without actions or raw commands refuses.
  std::int16_t InterfaceVersion();      // 4 when "AsynchronousMove" is 1 (or Move always
                                        // returns once running), else 3
  Bool16 Connected() const;             // m_Linked, as Link
  void Connected(Bool16 newVal);        // Link let, its errors naming Connected
  std::string Description() const;      // the text registered in the profile
  std::string DriverInfo() const;       // name, version and maker in one line
  std::string DriverVersion() const;    // "major.minor"
  std::string Name() const;             // short display name
  StringList SupportedActions() const;  // empty; absolute: "SetPosition"
  std::string Action(std::string_view ActionName,
                     std::string_view ActionParameters);            // absolute: "SetPosition", else
                                                                    // 0x8004040C
  void CommandBlind(std::string_view Command, Bool16 Raw);          // not implemented
  Bool16 CommandBool(std::string_view Command, Bool16 Raw);         // not implemented
  std::string CommandString(std::string_view Command, Bool16 Raw);  // not implemented
  void Dispose();                                                   // nothing to release

  // Interface version 4: a connection made and ended inside the call, and the state at once.
  struct State {
    Bool16 IsMoving;
    std::chrono::system_clock::time_point TimeStamp;  // when it was read
    std::optional<std::int32_t> Position;             // absolute only
  };
  void Connect();             // Connected = True, unless connected: then nothing happens
                              // (refused during a Move, as Connected = True)
  void Disconnect();          // Connected = False, unless not connected: then nothing happens
  Bool16 Connecting() const;  // always False: Connect returns connected or failed
  State DeviceState() const;

 private:
  // Link let and Connected let; accessorText starts the not-connected description.
  void SetLink(Bool16 newVal, std::string_view accessorText);
  std::int16_t ReadSetting(std::string_view name);
  // The option name in force, by the options' one rule (settings/options.h).
  std::int32_t ReadOption(std::string_view name);
  // The gate's pass for a Move; blocks, serving messages, while an asynchronous move of the
  // process runs (one call at a time may wait; a Move re-entered meanwhile is refused).
  MotorGate::Pass EnterForMove();
  // Refuses memberText while this thread is inside a controller call: a library that
  // serves messages there would have the call's lock held under a waiting Move.
  void RefuseInsideControllerCall(std::string_view memberText) const;

  // The absolute position (driver/focuser_position.cpp). memberText names the caller in
  // errors, without its trailing space.
  // The estimate: from the process's run while one runs, else from the store.
  std::int32_t CurrentPosition(std::string_view memberText) const;
  // Action "SetPosition": n (0..Travel) becomes the estimate, sure; no motor runs.
  std::string SetPosition(std::string_view parameter);
  // Before a connect: "Travel" must be valid while the option is on; true when it is on.
  bool CheckPositionForConnect(std::string_view memberText);
  // After a connect: a move left under way by a program that ended makes the estimate
  // uncertain; the log is told the estimate either way.
  void TakeOverPositionAtConnect() noexcept;

  SetupDialogPort& m_SetupDialog;
  MotorGate& m_Gate;
  SharedConnection& m_Connection;
  ControllerClaim& m_Claim;  // the process's, against another program's connect
  std::unique_ptr<DriverUtil> m_Util;
  // Shared with the position store, which the runs of absolute Moves share.
  std::shared_ptr<ProfileStore> m_DriverProfile;
  std::shared_ptr<position::PositionStore> m_Position;
  // Shared with a run of the motor, which may outlive the object.
  std::shared_ptr<Controller> m_Controller;
  Bool16 m_Linked = kFalse16;
  MoveReturn m_MoveReturn = MoveReturn::AsTheOptionSays;
  const std::uint64_t m_Id;  // tells the runs this object started
  // No m_Moving of its own: a run of the motor is the process's, in the gate.
};

}  // namespace pextor
