#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error_record.h"
#include "product_identity.h"

// Error numbers and message texts of the driver, in one place.
namespace pextor::ErrorConstants {

inline constexpr std::string_view ErrSource = "ASCOM Focuser Driver for Pellanvord PEXTOR";

inline constexpr std::int32_t ErrNotImplemented = static_cast<std::int32_t>(0x80040400u);
inline constexpr std::int32_t ErrNotConnected = static_cast<std::int32_t>(0x80040401u);
// The ASCOM standard's number for an action the driver does not know.
inline constexpr std::int32_t ErrActionNotImplemented = static_cast<std::int32_t>(0x8004040Cu);
// The ASCOM standard's "invalid operation": a call the driver cannot serve at this moment.
inline constexpr std::int32_t ErrInvalidOperation = static_cast<std::int32_t>(0x8004040Bu);
// Driver-specific range of the ASCOM standard.
inline constexpr std::int32_t ErrMoveOutOfRange = static_cast<std::int32_t>(0x80040500u);
// HRESULT_FROM_WIN32(ERROR_TIMEOUT): another program held the profile too long.
inline constexpr std::int32_t ErrProfileBusy = static_cast<std::int32_t>(0x800705B4u);

// The conversion and library errors carry the numbers a user of this platform knows from
// its runtime; the COM layer turns them into 0x800A00xx.
inline constexpr std::int32_t ErrOverflow = 6;
inline constexpr std::int32_t ErrTypeMismatch = 13;
inline constexpr std::int32_t ErrDllLoad = 48;
inline constexpr std::int32_t ErrFileNotFound = 53;
inline constexpr std::int32_t ErrDllEntryPoint = 453;
// A value a dialog control does not take (a check box is ticked or not).
inline constexpr std::int32_t ErrInvalidPropertyValue = 380;
// An index outside a list, as a script's own arrays report it.
inline constexpr std::int32_t ErrSubscriptOutOfRange = 9;

inline constexpr std::string_view MsgNotImplemented = " is not implemented in this driver.";
inline constexpr std::string_view MsgNotConnected = "The PEXTOR is not connected.";
inline constexpr std::string_view MsgOverflow = "Overflow";
inline constexpr std::string_view MsgTypeMismatch = "Type mismatch";
inline constexpr std::string_view MsgInvalidPropertyValue = "Invalid property value";
inline constexpr std::string_view MsgSubscriptOutOfRange = "Subscript out of range";
// The controller library's, each followed by what was not found or loaded.
inline constexpr std::string_view MsgFileNotFound = "File not found: ";
inline constexpr std::string_view MsgDllLoad = "Error in loading DLL ";
inline constexpr std::string_view MsgDllEntryPoint = "Can't find DLL entry point ";
// Followed by the registry key that could not be written, a colon and the system's reason.
inline constexpr std::string_view MsgRegistryWrite = "Registration: cannot write ";
// Followed by the waiting time in seconds and MsgProfileBusyEnd.
inline constexpr std::string_view MsgProfileBusy =
    "Profile store: the ASCOM profile is busy: another user of the profile has held "
    "ASCOMProfileMutex for more than ";
inline constexpr std::string_view MsgProfileBusyEnd = " s. Try again later.";
// A call refused while the process's one Move or setup dialog is in progress.
inline constexpr std::string_view MsgRefusedWhile = " is refused while ";
inline constexpr std::string_view MsgMoveInProgress = "a Move is in progress";
inline constexpr std::string_view MsgSetupDialogOpen = "the setup dialog is open";
inline constexpr std::string_view MsgConnectInProgress = "a connect is in progress";
// A handler run inside a call of the controller library (one that serves messages) must not
// start what would wait for that call's end.
inline constexpr std::string_view MsgControllerCallInProgress =
    "a call of the controller library is in progress on this thread";

inline ErrorRecord MakeError(std::int32_t number, std::string description) {
  return ErrorRecord(number, std::string(ErrSource), std::move(description));
}

// memberText is the accessor's own text, e.g. "Property Get Position".
inline ErrorRecord NotImplemented(std::string_view memberText) {
  return MakeError(ErrNotImplemented, std::string(memberText) + std::string(MsgNotImplemented));
}

// accessorText ends with its space: "Property Let Link ", "Property Let Connected ".
inline ErrorRecord NotConnected(std::string_view accessorText) {
  return MakeError(ErrNotConnected, std::string(accessorText) + std::string(MsgNotConnected));
}

// An action name is quoted up to this many characters, then cut with MsgCut: a client may
// send a name of any length, and the error text must stay readable.
inline constexpr std::size_t kQuotedNameLength = 64;
inline constexpr std::string_view MsgCut = "\xE2\x80\xA6";  // "…", UTF-8 like every text here

// The first kQuotedNameLength characters (code points) of a UTF-8 name, then MsgCut when
// there were more; never cuts inside a character.
inline std::string QuotedName(std::string_view name) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // A character starts at every byte that is not a UTF-8 continuation byte.
    if ((static_cast<unsigned char>(name[i]) & 0xC0u) == 0x80u) continue;
    if (characters == kQuotedNameLength)
      return std::string(name.substr(0, i)) + std::string(MsgCut);
    ++characters;
  }
  return std::string(name);
}

// actionName as the client passed it, quoted so that an empty or padded name shows.
inline ErrorRecord ActionNotImplemented(std::string_view actionName) {
  return MakeError(ErrActionNotImplemented, "Method Action \"" + QuotedName(actionName) + "\"" +
                                                std::string(MsgNotImplemented));
}

// memberText as for NotImplemented; inProgress one of the Msg...InProgress/Open texts.
inline ErrorRecord Refused(std::string_view memberText, std::string_view inProgress) {
  return MakeError(ErrInvalidOperation, std::string(memberText) + std::string(MsgRefusedWhile) +
                                            std::string(inProgress) + ".");
}

// A Move longer than the "LongestMove" option allows.
inline ErrorRecord MoveLongerThanAllowed(std::int32_t position, std::int32_t longestMs) {
  return MakeError(ErrMoveOutOfRange,
                   "Method Move Position " + std::to_string(position) +
                       " is out of range: the option \"LongestMove\" allows at most " +
                       std::to_string(longestMs) + " ms in either direction.");
}

inline ErrorRecord TypeMismatch() {
  return MakeError(ErrTypeMismatch, std::string(MsgTypeMismatch));
}
inline ErrorRecord ProfileBusy(unsigned long waitedSeconds) {
  return MakeError(ErrProfileBusy, std::string(MsgProfileBusy) + std::to_string(waitedSeconds) +
                                       std::string(MsgProfileBusyEnd));
}

inline ErrorRecord Overflow() { return MakeError(ErrOverflow, std::string(MsgOverflow)); }

// A stored setting that a member or the setup dialog cannot use keeps the number of its
// conversion error; the description names the setting and what the user can do about it.
// name is the setting's name, e.g. "Speed".
inline constexpr std::string_view MsgSettingNotStored =
    " is not stored. Open the driver's setup dialog and press OK.";
inline constexpr std::string_view MsgSettingNotANumber = " is stored but is not a number. ";
inline constexpr std::string_view MsgSettingOutOfRange =
    " is stored as a number outside -32768 to 32767. ";
inline constexpr std::string_view MsgSettingNotACheckBoxValue =
    " is stored as a number other than 0 or 1. ";
// The dialog cannot repair every stored value (a check box refuses one it cannot show), but
// it starts from its first values where a value is absent.
inline std::string SettingDeleteRemedy(std::string_view name) {
  return "Delete the value \"" + std::string(name) + "\" under Focuser Drivers\\" +
         std::string(ProductIdentity::DriverID) +
         " in the ASCOM profile, then open the driver's setup dialog and press OK.";
}
inline std::string TheSetting(std::string_view name) {
  return ": the setting \"" + std::string(name) + "\"";
}

inline constexpr std::string_view MsgSettingNegative = " is stored as a negative number. ";
inline ErrorRecord SettingNegative(std::string_view name) {
  return MakeError(ErrInvalidPropertyValue, std::string(MsgInvalidPropertyValue) +
                                                TheSetting(name) + std::string(MsgSettingNegative) +
                                                SettingDeleteRemedy(name));
}

inline ErrorRecord SettingNotStored(std::string_view name) {
  return MakeError(ErrTypeMismatch, std::string(MsgTypeMismatch) + TheSetting(name) +
                                        std::string(MsgSettingNotStored));
}
inline ErrorRecord SettingNotANumber(std::string_view name) {
  return MakeError(ErrTypeMismatch, std::string(MsgTypeMismatch) + TheSetting(name) +
                                        std::string(MsgSettingNotANumber) +
                                        SettingDeleteRemedy(name));
}
inline ErrorRecord SettingOutOfRange(std::string_view name) {
  return MakeError(ErrOverflow, std::string(MsgOverflow) + TheSetting(name) +
                                    std::string(MsgSettingOutOfRange) + SettingDeleteRemedy(name));
}
inline ErrorRecord SettingNotACheckBoxValue(std::string_view name) {
  return MakeError(ErrInvalidPropertyValue,
                   std::string(MsgInvalidPropertyValue) + TheSetting(name) +
                       std::string(MsgSettingNotACheckBoxValue) + SettingDeleteRemedy(name));
}

// An option's stored value that its rule does not take (settings/options.h). stored is how
// it is stored, shown ("\"yes\"", "the number 5"), or empty when it cannot be read, with why;
// values is what it takes ("0 or 1"); countsAsOff for a switch, which is then off.
inline constexpr std::string_view MsgOptionRemedy =
    " Change it in the Options part of PEXTOR Focuser Setup.";
inline ErrorRecord OptionUnusable(std::string_view name, std::string_view stored,
                                  std::string_view why, std::string_view values, bool countsAsOff) {
  std::string text =
      std::string(MsgInvalidPropertyValue) + ": the option \"" + std::string(name) + "\"";
  if (stored.empty()) {
    text += " cannot be read (" + std::string(why) + ")";
  } else {
    text += " is stored as " + std::string(stored) + ", not as " + std::string(values);
  }
  text += countsAsOff ? ", so it counts as off." : ".";
  return MakeError(ErrInvalidPropertyValue, text + std::string(MsgOptionRemedy));
}

// Another program has the controller open: memberText as for Refused; program as its version
// block names it ("PEXTOR Focuser Setup"), or its file name.
inline ErrorRecord ControllerClaimed(std::string_view memberText, std::string_view program,
                                     unsigned long processId) {
  return MakeError(ErrInvalidOperation, std::string(memberText) + " is refused: " +
                                            std::string(program) + " (process " +
                                            std::to_string(processId) +
                                            ") is connected to the PEXTOR; disconnect it there "
                                            "first.");
}

// A Move with Asynchronous Move on needs a connection: the ASCOM standard's not-connected
// number, as a version-4 program expects it (the connect's own failure keeps ErrNotConnected).
inline constexpr std::int32_t ErrMoveNotConnected = static_cast<std::int32_t>(0x80040407u);
inline ErrorRecord MoveNotConnected() {
  return MakeError(ErrMoveNotConnected, "Method Move " + std::string(MsgNotConnected));
}

// SetupDialog's closing LED step failed after OK had stored the settings: the user must
// not be left wondering whether OK worked. The number stays the controller library's.
inline constexpr std::string_view MsgSettingsStoredBut =
    "The settings were stored, but the controller's LED could not be set: ";
inline ErrorRecord SettingsStoredBut(const ErrorRecord& ledFailure) {
  return MakeError(ledFailure.Number(),
                   std::string(MsgSettingsStoredBut) + ledFailure.Description());
}

}  // namespace pextor::ErrorConstants
