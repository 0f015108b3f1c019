#include "driver/focuser.h"

#include <limits>

#include "platform/error_constants.h"
#include "product_identity.h"
#include "settings/settings.h"
#include "settings/stored_setting.h"

namespace pextor {

namespace ec = ErrorConstants;
namespace st = settings;
namespace id = ProductIdentity;
using Entry = Controller::EntryPoint;

namespace {
constexpr std::int32_t kMaxIncrement = 1000;
constexpr std::int32_t kMaxStep = 1000;
constexpr std::int16_t kInterfaceVersion = 3;
}  // namespace

Focuser::Focuser(DriverPorts& ports, SetupDialogPort& setupDialog, MotorGate& gate)
    : m_SetupDialog(setupDialog),
      m_Gate(gate),
      m_Util(ports.CreateDriverUtil()),
      m_DriverProfile(ports.CreateProfileStore()),
      m_Controller(ports.CreateController()) {
  m_DriverProfile->ProfileDeviceType(id::DeviceType);
  m_DriverProfile->ProfileRegister(id::DriverID, id::Description);
  m_Linked = kFalse16;
  m_Moving = kFalse16;
}

Bool16 Focuser::Absolute() const { return kFalse16; }
Bool16 Focuser::IsMoving() const { return ToBool16(m_Moving != 0); }
Bool16 Focuser::Link() const { return m_Linked; }

void Focuser::Link(Bool16 newVal) { SetLink(newVal, "Property Let Link "); }

void Focuser::SetLink(Bool16 newVal, std::string_view accessorText) {
  const std::int16_t led = ReadSetting(st::SettingLEDEnabled);
  if (newVal == 0) {
    m_Controller->Require({Entry::FocuserOff, Entry::LEDRed, Entry::Close});
    m_Controller->PEXTOR_FocuserOff();
    m_Controller->PEXTOR_LEDRed();  // whatever led says
    m_Controller->PEXTOR_Close();
    m_Linked = kFalse16;
    return;
  }
  if (led == 0) {
    m_Controller->Require({Entry::Open, Entry::Reset, Entry::LEDOff});
  } else {
    m_Controller->Require({Entry::Open, Entry::Reset});
  }
  if ((m_Controller->PEXTOR_Open() & 0xFFFF) == 0) throw ec::NotConnected(accessorText);
  m_Controller->PEXTOR_Reset();
  if (led == 0) m_Controller->PEXTOR_LEDOff();
  m_Linked = kTrue16;
  m_Moving = kFalse16;
}

std::int32_t Focuser::MaxIncrement() const { return kMaxIncrement; }
std::int32_t Focuser::MaxStep() const { return kMaxStep; }
std::int32_t Focuser::Position() const { throw ec::NotImplemented("Property Get Position"); }
double Focuser::StepSize() const { throw ec::NotImplemented("Property Get StepSize"); }
Bool16 Focuser::TempComp() const { return kFalse16; }
void Focuser::TempComp(Bool16) { throw ec::NotImplemented("Property Let TempComp"); }
Bool16 Focuser::TempCompAvailable() const { return kFalse16; }
double Focuser::Temperature() const { throw ec::NotImplemented("Property Get Temperature"); }

void Focuser::Halt() { m_Controller->PEXTOR_FocuserOff(); }

void Focuser::Move(std::int32_t Position) {
  // The most negative count has no opposite; clamping it would run the motor for weeks.
  if (Position == std::numeric_limits<std::int32_t>::min()) {
    throw ec::MakeError(ec::ErrMoveOutOfRange,
                        "Method Move Position -2147483648 is out of range: a move runs at most "
                        "2147483647 ms in either direction.");
  }
  const MotorGate::Pass pass = m_Gate.Enter(MotorGate::Activity::Move, "Method Move");
  const std::int16_t rev = ReadSetting(st::SettingReversed);
  const std::int16_t speed = ReadSetting(st::SettingSpeed);
  const std::int16_t pwm = ReadSetting(st::SettingPWMFreq);
  const std::int16_t led = ReadSetting(st::SettingLEDEnabled);

  const bool outward = Position > 0;
  const bool forward = outward != (rev == 1);
  m_Controller->Require({Entry::FocuserSpeed, Entry::PWMFreq});
  if (Position != 0) {
    m_Controller->Require(
        {forward ? Entry::FocuserForward : Entry::FocuserReverse, Entry::FocuserOff});
    if (led == 1) m_Controller->Require({Entry::LEDGreen, Entry::LEDRed});
  }

  m_Controller->PEXTOR_FocuserSpeed(speed);
  m_Controller->PEXTOR_PWMFreq(pwm);
  if (Position == 0) return;

  m_Moving = kTrue16;
  try {
    if (led == 1) m_Controller->PEXTOR_LEDGreen();
    if (forward) {
      m_Controller->PEXTOR_FocuserForward();
    } else {
      m_Controller->PEXTOR_FocuserReverse();
    }
    m_Util->UtilDelay(outward ? Position : -Position);
  } catch (...) {
    // A motor must never be left running by an error.
    StopAfterFailedMove(led);
    throw;
  }
  m_Controller->PEXTOR_FocuserOff();
  m_Moving = kFalse16;
  if (led == 1) m_Controller->PEXTOR_LEDRed();
}

void Focuser::SetupDialog() {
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

std::int16_t Focuser::InterfaceVersion() const { return kInterfaceVersion; }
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
StringList Focuser::SupportedActions() const { return StringList({}); }

std::string Focuser::Action(std::string_view ActionName, std::string_view) {
  throw ec::ActionNotImplemented(ActionName);
}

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

std::int16_t Focuser::ReadSetting(std::string_view name) {
  return st::ReadSettingInt(*m_DriverProfile, id::DriverID, name);
}

void Focuser::StopAfterFailedMove(std::int16_t led) noexcept {
  // The original failure is what the client must see; a failing clean-up call adds nothing.
  try {
    m_Controller->PEXTOR_FocuserOff();
  } catch (...) {
  }
  m_Moving = kFalse16;
  if (led == 1) {
    try {
      m_Controller->PEXTOR_LEDRed();
    } catch (...) {
    }
  }
}

}  // namespace pextor
