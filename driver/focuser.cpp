#include "driver/focuser.h"

#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <utility>

#include "driver/position_errors.h"
#include "driver/position_estimate.h"
#include "driver/position_run.h"
#include "platform/error_constants.h"
#include "platform/process_id.h"
#include "product_identity.h"
#include "settings/options.h"
#include "settings/settings.h"
#include "settings/stored_setting.h"

namespace pextor {

namespace ec = ErrorConstants;
namespace st = settings;
namespace id = ProductIdentity;
using Entry = Controller::EntryPoint;

namespace {
// Version 4 promises a Move that returns at once, so it is announced only with that Move.
constexpr std::int16_t kInterfaceVersionSynchronous = 3;
constexpr std::int16_t kInterfaceVersionAsynchronous = 4;

// Tells a run's starter from every other object, also one made later at the same address.
std::uint64_t NextObjectId() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

// "Property Let Link " without its closing space, for texts that go on after the name.
std::string_view TrimmedAccessor(std::string_view accessorText) {
  while (!accessorText.empty() && accessorText.back() == ' ') accessorText.remove_suffix(1);
  return accessorText;
}

}  // namespace

Focuser::Focuser(DriverPorts& ports, SetupDialogPort& setupDialog, MotorGate& gate,
                 SharedConnection& connection)
    : m_SetupDialog(setupDialog),
      m_Gate(gate),
      m_Connection(connection),
      m_Claim(ports.ProcessControllerClaim()),
      m_Util(ports.CreateDriverUtil()),
      m_DriverProfile(ports.CreateProfileStore()),
      m_Controller(ports.CreateController()),
      m_Id(NextObjectId()) {
  m_Position = std::make_shared<position::PositionStore>(m_DriverProfile, ThisProcessId());
  m_DriverProfile->ProfileDeviceType(id::DeviceType);
  m_DriverProfile->ProfileRegister(id::DriverID, id::Description);
  m_Linked = kFalse16;
}

Focuser::Focuser(DriverPorts& ports, SetupDialogPort& setupDialog, MoveReturn moveReturn,
                 MotorGate& gate, SharedConnection& connection)
    : Focuser(ports, setupDialog, gate, connection) {
  m_MoveReturn = moveReturn;
}

// A run of the motor keeps running to its stop: releasing the object does not cut it short.
Focuser::~Focuser() {
  if (m_Linked != 0) m_Connection.Left(true);
}

Bool16 Focuser::IsMoving() const { return ToBool16(m_Gate.MotorRunning()); }
Bool16 Focuser::Link() const { return m_Linked; }

void Focuser::Link(Bool16 newVal) { SetLink(newVal, "Property Let Link "); }

void Focuser::SetLink(Bool16 newVal, std::string_view accessorText) {
  if (newVal == 0) {
    // A program's own disconnect after its own asynchronous Move lets that move run to its
    // end, as its synchronous Move would have (a script reads "Move, Move, disconnect");
    // any Halt, and another object's disconnect, end it at once.
    if (const std::shared_ptr<MotorRun> own = m_Gate.Running();
        own && own->Planned().starter == m_Id && own->Planned().asynchronous && own->Moving()) {
      try {
        own->WaitEnded();
      } catch (const ErrorRecord&) {
        // The wait failed: the disconnect then ends the move at once, as any other does.
      }
    }
    // A disconnect is also the emergency stop: it reads no setting, so none can block it,
    // and switches the motor off before anything else is looked at.
    m_Controller->Require({Entry::FocuserOff});
    m_Controller->PEXTOR_FocuserOff();
    const std::shared_ptr<MotorRun> running = m_Gate.Running();
    if (running) running->MotorSwitchedOff();
    m_Controller->Remark("motor off: a disconnect");
    if (running) running->EndAfterCallersOff();
    m_Controller->Require({Entry::LEDRed});
    m_Controller->PEXTOR_LEDRed();  // whatever "LEDEnabled" says
    m_Controller->Require({Entry::Close});
    // Deciding and closing are one step against another object's connect.
    m_Controller->RunAlone([this] {
      const bool lastLinked = m_Connection.Left(m_Linked != 0);
      m_Linked = kFalse16;
      if (!lastLinked) return;
      try {
        m_Controller->PEXTOR_Close();
      } catch (...) {
        m_Claim.Give();
        throw;
      }
      m_Claim.Give();
    });
    return;
  }
  // Opening and resetting the controller would stop the motor under a Move; so no Move
  // starts while the connect runs either.
  const MotorGate::Pass connecting = m_Gate.EnterConnect(TrimmedAccessor(accessorText));
  const std::int16_t led = ReadSetting(st::SettingLEDEnabled);
  const bool absolute = CheckPositionForConnect(TrimmedAccessor(accessorText));
  if (led == 0) {
    m_Controller->Require({Entry::Open, Entry::Reset, Entry::LEDOff});
  } else {
    m_Controller->Require({Entry::Open, Entry::Reset});
  }
  m_Controller->RunAlone([&] {
    // Another program's motor must not be reset under it: refused before any call.
    m_Claim.Take(TrimmedAccessor(accessorText));
    try {
      if ((m_Controller->PEXTOR_Open() & 0xFFFF) == 0) throw ec::NotConnected(accessorText);
      m_Controller->PEXTOR_Reset();
      if (led == 0) m_Controller->PEXTOR_LEDOff();
    } catch (...) {
      if (m_Connection.LinkedObjects() == 0) m_Claim.Give();
      throw;
    }
    if (m_Linked == 0) m_Connection.Joined();
    m_Linked = kTrue16;
  });
  if (absolute) TakeOverPositionAtConnect();
}

double Focuser::StepSize() const { throw ec::NotImplemented("Property Get StepSize"); }
Bool16 Focuser::TempComp() const { return kFalse16; }
void Focuser::TempComp(Bool16) { throw ec::NotImplemented("Property Let TempComp"); }
Bool16 Focuser::TempCompAvailable() const { return kFalse16; }
double Focuser::Temperature() const { throw ec::NotImplemented("Property Get Temperature"); }

// Ends the process's asynchronous move too, whichever object started it: a Halt is how a
// client stops it early.
void Focuser::Halt() {
  const std::shared_ptr<MotorRun> running = m_Gate.Running();
  if (running && running->EndEarly(MotorRun::Ending::Halt)) return;
  m_Controller->PEXTOR_FocuserOff();
  // A synchronous run still waits for its deadline, but its motor ran only until now.
  if (running) running->MotorSwitchedOff();
  m_Controller->Remark("motor off: Halt");
}

void Focuser::Move(std::int32_t Position) {
  // The most negative count has no opposite; clamping it would run the motor for weeks. It
  // is refused before anything, so also as an absolute target (where it would mean 0).
  if (Position == std::numeric_limits<std::int32_t>::min()) {
    throw ec::MakeError(ec::ErrMoveOutOfRange,
                        "Method Move Position -2147483648 is out of range: a move runs at most "
                        "2147483647 ms in either direction.");
  }
  RefuseInsideControllerCall("Method Move");
  MotorGate::Pass pass = EnterForMove();
  const std::int16_t rev = ReadSetting(st::SettingReversed);
  const std::int16_t speed = ReadSetting(st::SettingSpeed);
  const std::int16_t pwm = ReadSetting(st::SettingPWMFreq);
  const std::int16_t led = ReadSetting(st::SettingLEDEnabled);
  const std::int32_t longest = ReadOption(st::OptionLongestMove);
  const bool asynchronous = m_MoveReturn == MoveReturn::OnceRunning ||
                            ReadOption(st::OptionAsynchronousMove) == 1;
  // A version-4 program that missed a failed connect must not believe the focuser moved.
  if (asynchronous && m_Linked == 0) throw ec::MoveNotConnected();
  // An absolute Move's argument is a target, clamped into 0..MaxStep without an error.
  const bool absolute = m_Position->On();
  // Absolute: the run from the estimate to the clamped target, the same calls as a relative
  // Move of that many steps.
  std::int32_t travel = 0;
  std::int32_t start = 0;
  std::int32_t steps = Position;
  if (absolute) {
    travel = m_Position->Travel("Method Move");
    start = m_Position->Read(travel).position;
    steps = position::LegTo(start, Position, travel).steps;
  }
  const std::int32_t duration = steps < 0 ? -steps : steps;
  if (longest > 0 && duration > longest) {
    if (absolute) throw position::LegLongerThanAllowed(Position, start, steps, longest);
    throw ec::MoveLongerThanAllowed(Position, longest);
  }

  const bool outward = steps > 0;
  const bool forward = outward != (rev == 1);
  m_Controller->Require({Entry::FocuserSpeed, Entry::PWMFreq});
  if (steps != 0) {
    m_Controller->Require(
        {forward ? Entry::FocuserForward : Entry::FocuserReverse, Entry::FocuserOff});
    if (led == 1) m_Controller->Require({Entry::LEDGreen, Entry::LEDRed});
  }

  m_Controller->PEXTOR_FocuserSpeed(speed);
  m_Controller->PEXTOR_PWMFreq(pwm);
  if (steps == 0) return;

  std::shared_ptr<position::PositionRun> tracked;
  if (absolute) {
    tracked = std::make_shared<position::PositionRun>(m_Position, start, outward, travel);
    m_Position->MoveBegins();
  }
  std::shared_ptr<MotorRun> run;
  try {
    run = MotorRun::Start(
        m_Controller, *m_Util, m_Gate, std::move(pass),
        MotorRun::Plan{Position, duration, forward, led == 1, asynchronous, m_Id,
                       std::move(tracked)});
  } catch (...) {
    // A run that failed before it was made cannot end itself: the motor never ran.
    if (absolute) {
      try {
        m_Position->MoveEnded(start);
      } catch (...) {
      }
    }
    throw;
  }
  if (!asynchronous) run->WaitToEnd();
}

MotorGate::Pass Focuser::EnterForMove() {
  const std::shared_ptr<MotorRun> running = m_Gate.Running();
  if (running && running->Planned().asynchronous && running->Moving() && m_Gate.ClaimWaiting()) {
    struct Claim {
      MotorGate& gate;
      ~Claim() { gate.EndWaiting(); }
    } const claim{m_Gate};
    running->WaitEnded();
    return m_Gate.Enter(MotorGate::Activity::Move, "Method Move");
  }
  return m_Gate.Enter(MotorGate::Activity::Move, "Method Move");
}

void Focuser::RefuseInsideControllerCall(std::string_view memberText) const {
  if (m_Controller->InCallOnThisThread()) {
    throw ec::Refused(memberText, ec::MsgControllerCallInProgress);
  }
}

void Focuser::SetupDialog() {
  RefuseInsideControllerCall("Method SetupDialog");
  const MotorGate::Pass pass = m_Gate.Enter(MotorGate::Activity::SetupDialog, "Method SetupDialog");
  const SetupDialogResult result = m_SetupDialog.ShowSetupDialog(id::DriverID);
  const std::int16_t led = ReadSetting(st::SettingLEDEnabled);
  try {
    // The LED step is a sequence of one command, after the dialog has closed.
    if (led != 0) {
      m_Controller->Require({Entry::LEDRed});
      m_Controller->PEXTOR_LEDRed();
    } else {
      m_Controller->Require({Entry::LEDOff});
      m_Controller->PEXTOR_LEDOff();
    }
  } catch (const ErrorRecord& failure) {
    if (result == SetupDialogResult::Stored) throw ec::SettingsStoredBut(failure);
    throw;
  }
}

// Read first by programs as they connect: never fails and never waits (a value it cannot use
// counts as off, as for Move).
std::int16_t Focuser::InterfaceVersion() {
  return m_MoveReturn == MoveReturn::OnceRunning ||
                 ReadOption(st::OptionAsynchronousMove) == 1
             ? kInterfaceVersionAsynchronous
             : kInterfaceVersionSynchronous;
}
Bool16 Focuser::Connected() const { return Link(); }
void Focuser::Connected(Bool16 newVal) { SetLink(newVal, "Property Let Connected "); }
std::string Focuser::Description() const { return std::string(id::Description); }

std::string Focuser::DriverInfo() const {
  // A client's "about" line must not let the stand-in pass for a PEXTOR.
  const std::string simulated = m_Controller->IsSimulated() ? " (simulated controller)" : "";
  return std::string(id::DriverName) + " " + std::to_string(id::Major) + "." +
         std::to_string(id::Minor) + "." + std::to_string(id::Revision) + " by " +
         std::string(id::Maker) + simulated;
}

std::string Focuser::DriverVersion() const {
  return std::to_string(id::Major) + "." + std::to_string(id::Minor);
}

std::string Focuser::Name() const { return std::string(id::Name); }

void Focuser::CommandBlind(std::string_view, Bool16) {
  throw ec::NotImplemented("Method CommandBlind");
}

Bool16 Focuser::CommandBool(std::string_view, Bool16) {
  throw ec::NotImplemented("Method CommandBool");
}

std::string Focuser::CommandString(std::string_view, Bool16) {
  throw ec::NotImplemented("Method CommandString");
}

// The object releases what it holds when the client releases it; the object stays usable.
void Focuser::Dispose() {}

// While a move runs, refused as Connected = True is, also when connected: the two answer
// alike.
void Focuser::Connect() {
  if (m_Linked == 0 || m_Gate.Current() == MotorGate::Activity::Move) {
    SetLink(kTrue16, "Method Connect ");
  }
}

void Focuser::Disconnect() {
  if (m_Linked != 0) SetLink(kFalse16, "Method Disconnect ");
}

Bool16 Focuser::Connecting() const { return kFalse16; }

Focuser::State Focuser::DeviceState() const {
  State state{IsMoving(), std::chrono::system_clock::now(), std::nullopt};
  if (m_Position->On()) state.Position = CurrentPosition("Property Get DeviceState");
  return state;
}

std::int16_t Focuser::ReadSetting(std::string_view name) {
  return st::ReadSettingInt(*m_DriverProfile, id::DriverID, name);
}

std::int32_t Focuser::ReadOption(std::string_view name) {
  const st::OptionRow& row = st::OptionNamed(name);
  st::OptionValue option = st::ReadOption(*m_DriverProfile, id::DriverID, row);
  if (option.fault) {
    if (row.kind == st::OptionKind::Number) throw *option.fault;
    // A switch that breaks the rule is off; the log says why.
    m_Controller->Remark(option.fault->Description());
  }
  return option.value;
}

}  // namespace pextor
