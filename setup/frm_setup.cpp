/*
 * Runs one showing of the setup dialog against an abstract view and the profile store. Form_Load
 * binds the view and fills the controls, the event handlers act on them, and Unload drops the
 * bindings. Handlers that touch the view run through Guarded, which records an exception and hides
 * the dialog, so the caller learns the outcome afterwards from TakeFailure and Stored. Settings
 * are written only by cmdOK_Click.
 */
#include "setup/frm_setup.h"

#include <cstdint>
#include <string>
#include <utility>

#include "platform/error_constants.h"
#include "platform/path_text.h"
#include "platform/user_locale.h"
#include "settings/settings.h"
#include "settings/stored_setting.h"

namespace pextor {
namespace {

namespace ec = ErrorConstants;
namespace st = settings;

constexpr std::string_view kHelpFile = "\\PEXTOR_ASCOM.htm";
constexpr std::string_view kNoBrowser =
    "It doesn't appear that you have a web browser installed on your system.";
// Without a browser the user can still open the page by hand, if told where it is.
constexpr std::string_view kHelpPageIs = "\n\nThe help page is the file ";

// The check boxes have two states; anything else is refused as the toolkit refuses a bad
// property value.
int CheckBoxValue(std::string_view name, std::int16_t value) {
  if (value != 0 && value != 1) throw ec::SettingNotACheckBoxValue(name);
  return value;
}

// Any selector other than 1 or 2 shows as Option1, so a stored 7 selects "16x" and OK then writes
// it back as 3. StoreSettings holds the reverse mapping; change both together.
PwmOption OptionForSelector(std::int16_t selector) {
  switch (selector) {
    case 1:
      return PwmOption::Option3;  // "1x"
    case 2:
      return PwmOption::Option2;  // "4x"
    default:
      return PwmOption::Option1;  // "16x"
  }
}

}  // namespace

template <typename Handler>
void frmSetup::Guarded(Handler&& handler) {
  // Events that come before Form_Load or after Unload find no view and are ignored.
  if (m_View == nullptr) return;
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    m_Failure = std::current_exception();
    m_View->Hide();
  }
}

void frmSetup::Form_Load(SetupView& view, const SetupSurroundings& surroundings) {
  // Bound before LoadSettings runs, because Guarded does nothing while the view is null. The
  // failure and the stored flag are reset so that they describe this showing alone.
  m_View = &view;
  m_Identity = &surroundings.identity;
  m_Ports = &surroundings.ports;
  m_Shell = &surroundings.shell;
  m_Failure = nullptr;
  m_Stored = false;
  Guarded([this] { LoadSettings(); });
}

void frmSetup::LoadSettings() {
  m_View->SetCaption(m_Identity->title + " Setup v" + std::to_string(m_Identity->major) + "." +
                     std::to_string(m_Identity->minor) + "." +
                     std::to_string(m_Identity->revision));
  m_View->MakeTopmost();

  // Made once and kept: Unload does not release it, so a later showing reuses the same store.
  if (!m_Profile) m_Profile = m_Ports->CreateProfileStore();
  m_Profile->ProfileDeviceType(ProductIdentity::DeviceType);

  std::string speed = Read(st::SettingSpeed);
  // Shown as stored, without conversion, so a speed that is not a number does not stop the dialog
  // from loading.
  m_View->SetMotorSpeedText(speed.empty() ? "255" : speed);

  SetCheckFromSetting(SetupCheckBox::CheckReversed, st::SettingReversed, "0");
  SetCheckFromSetting(SetupCheckBox::CheckLEDEnabled, st::SettingLEDEnabled, "1");

  const std::string pwm = Read(st::SettingPWMFreq);
  // An absent value counts as 3, which selects Option1. Stored text is read by its leading number
  // and rounded down, so "2.9" selects Option2.
  m_View->SelectOption(
      OptionForSelector(pwm.empty() ? 3 : st::StoredLeadingNumber(st::SettingPWMFreq, pwm)));
}

void frmSetup::SetCheckFromSetting(SetupCheckBox box, std::string_view name,
                                   std::string_view fallback) {
  std::string text = Read(name);
  // The fallback replaces only absent or empty text and then takes the same conversion as a stored
  // value. Text that is present but unusable throws, which ends the showing.
  if (text.empty()) text = fallback;
  m_View->SetCheckValue(
      box, CheckBoxValue(name, st::StoredSettingToInt(name, text, UserDecimalSeparator())));
}

void frmSetup::MotorSpeed_LostFocus() {
  Guarded([this] {
    // The only handler that takes care of a failure: a speed that does not convert is
    // replaced by the full speed, like one that is too high.
    const std::string text = m_View->MotorSpeedText();
    const std::string separator = UserDecimalSeparator();
    try {
      // The limits apply to the rounded number: with a point as separator "255.4" rounds to 255
      // and stays as typed, while "255.5" rounds to 256 and becomes "255". Text such as "40000"
      // overflows 16 bits and reaches the catch below.
      if (st::SettingToInt(text, separator) > 255) {
        m_View->SetMotorSpeedText("255");
        return;
      }
      if (st::SettingToInt(text, separator) < 0) m_View->SetMotorSpeedText("0");
    } catch (const ErrorRecord&) {
      m_View->SetMotorSpeedText("255");
    }
  });
}

void frmSetup::cmdOK_Click() {
  Guarded([this] {
    StoreSettings();
    // Set only after every write has succeeded. If one throws, Stored() stays false, though the
    // settings written before it remain in the store.
    m_Stored = true;
    m_View->Hide();
  });
}

void frmSetup::StoreSettings() {
  // The speed is written as the field's text; the other settings are formatted by IntToSetting,
  // which puts a space before the digit.
  Write(st::SettingSpeed, m_View->MotorSpeedText());
  Write(st::SettingReversed, st::IntToSetting(m_View->CheckValue(SetupCheckBox::CheckReversed)));
  switch (m_View->SelectedOption()) {
    case PwmOption::Option1:
      Write(st::SettingPWMFreq, st::IntToSetting(3));
      break;
    case PwmOption::Option2:
      Write(st::SettingPWMFreq, st::IntToSetting(2));
      break;
    case PwmOption::Option3:
      Write(st::SettingPWMFreq, st::IntToSetting(1));
      break;
    // With nothing selected, the stored frequency is left as it was.
    case PwmOption::None:
      break;
  }
  Write(st::SettingLEDEnabled,
        st::IntToSetting(m_View->CheckValue(SetupCheckBox::CheckLEDEnabled)));
}

void frmSetup::cmdCancel_Click() {
  Guarded([this] { m_View->Hide(); });
}

void frmSetup::cmdHelp_Click() {
  Guarded([this] {
    // kHelpFile brings its own leading backslash.
    const std::string path = Utf8Path(m_Identity->folder) + std::string(kHelpFile);
    const int answer = m_Shell->OpenDocument(path);
    if (answer >= 1 && answer <= 32) {
      m_View->ShowMessageBox({.text = std::string(kNoBrowser) + std::string(kHelpPageIs) + path,
                              .title = std::string(ec::ErrSource),
                              .icon = MessageBoxIcon::Warning,
                              .buttons = MessageBoxButtons::OK,
                              .foreground = true});
    }
  });
}

// The failure and the stored flag are left alone, so both can still be asked for once the window
// is gone.
void frmSetup::Unload() {
  m_View = nullptr;
  m_Identity = nullptr;
  m_Ports = nullptr;
  m_Shell = nullptr;
}

std::exception_ptr frmSetup::TakeFailure() { return std::exchange(m_Failure, nullptr); }

std::string frmSetup::Read(std::string_view name) {
  return m_Profile->ProfileRead(m_DriverID, name, "");
}

void frmSetup::Write(std::string_view name, std::string_view value) {
  m_Profile->ProfileWrite(m_DriverID, name, value, "");
}

}  // namespace pextor
