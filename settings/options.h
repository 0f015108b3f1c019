#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/error_record.h"
#include "platform/profile_store.h"
#include "settings/settings.h"

// The driver's options: values beside the four settings, for those who need them, each
// stored by PEXTOR Focuser Setup's Options part as soon as it is changed. One table says
// everything about each one (its name, what it means when absent, the values it takes, the
// text under it in PEXTOR Focuser Setup, its row on the help page and in the user guide), and
// one rule reads them all: the core, PEXTOR Focuser Setup and the tests go through both.
namespace pextor::settings {

enum class OptionKind {
  Switch,  // 0 off, 1 on; a check box. A stored value it cannot use counts as off.
  Number,  // a whole number from lowest to highest; a field. A member that needs it refuses
           // a stored value it cannot use.
};

struct OptionRow {
  std::string_view name;   // the value's name in the profile, e.g. "LongestMove"
  std::string_view label;  // its control in PEXTOR Focuser Setup, e.g. "Longest move"
  OptionKind kind;
  std::int32_t byDefault;  // what an absent value means
  std::int32_t lowest;
  std::int32_t highest;
  std::string_view setupText;  // under the control in PEXTOR Focuser Setup
  // The help page's and the user guide's row, as plain text: what it changes, and who
  // should turn it on.
  std::string_view changes;
  std::string_view who;
};

// To add an option: a row here (docs/ARCHITECTURE.md, "Adding an option", lists the rest).
inline constexpr std::array<OptionRow, 6> kOptions = {{
    {OptionAsynchronousMove, "Asynchronous Move", OptionKind::Switch, 0, 0, 1,
     "Move returns once the motor runs, so Halt works over the network bridge; a Move "
     "called meanwhile waits for the one running.",
     "Move returns as soon as the motor runs, and IsMoving reads True until the driver "
     "switches the motor off on time (LED red when enabled). A Move called while such a move "
     "runs waits for it to end, then runs: scripts written for the usual Move work "
     "unchanged, only each Move returns early. Halt during such a move stops the motor at "
     "once and ends the move (so does another driver object's disconnect; the disconnect of "
     "the object that started it lets it end first); the usual Move instead waits out its "
     "time even when a Halt comes in meanwhile. Move needs a connection: without one it fails "
     "with 0x80040407 \"Method Move The PEXTOR is not connected.\" and the motor does not "
     "run. InterfaceVersion reads 4 instead of 3.",
     "Users of the platform's network bridge, so that Halt works from another computer, and "
     "users of programs that freeze while a move runs. A program that wants to do something "
     "else while the motor runs polls IsMoving until it reads False."},
    {OptionDiagnosticLog, "Diagnostic log", OptionKind::Switch, 0, 0, 1,
     "Writes every call to Documents\\ASCOM\\Logs <date>, a file per program run: "
     "send it with a report. Uninstalling keeps the logs.",
     "Every call a program makes to the driver (member, arguments, result or error "
     "number and text, time taken) and every call of the driver to the controller "
     "library is written, with the time to the millisecond, to a file in your "
     "Documents folder: ASCOM\\Logs "
     "<yyyy-mm-dd>\\PEXTOR.Focuser.<program>.<time>.txt, one file per program run "
     "and day (a new one after 20 MB), beginning with a header: the program and its "
     "bitness, the driver's version, the controller library (and whether it is the "
     "simulator), the settings and options as stored. The driver also writes why "
     "each motor-off was sent (the stop at a move's deadline, Halt, a disconnect, a "
     "failed call) and when a file ends with the motor on. Open log folder opens it, "
     "or says that there is no log yet. The log never delays the motor, and a file "
     "that cannot be written never makes a call fail. Uninstalling keeps the logs.",
     "Anyone with a problem to report: turn it on, repeat what went wrong, send the file, "
     "and turn it off again (each call then costs a little more)."},
    {OptionLongestMove, "Longest move", OptionKind::Number, 0, 0, 2147483647,
     "ms; a longer Move is refused. Empty or 0: no limit.",
     "A Move of more milliseconds than this (up to 2147483647), in either direction, is "
     "refused before the motor starts, with error 0x80040500 \"Method Move Position n is "
     "out of range: the option \"LongestMove\" allows at most m ms in either direction.\" "
     "Without it a move runs as long as asked, even beyond MaxIncrement.",
     "Setups where a run too long could hurt the focuser (a drawtube without an end stop), "
     "and programs that send moves larger than they should."},
    {OptionAbsolutePosition, "Absolute position", OptionKind::Switch, 0, 0, 1,
     "Programs see an absolute focuser whose position is the driver's estimate.",
     "Absolute reads True, MaxStep and MaxIncrement the travel, Position the driver's "
     "estimate of where the focuser is (0 fully in, the travel fully out), and Move(n) "
     "goes to n clamped into 0 to MaxStep without an error. The estimate is kept for every "
     "program and across nights, and Action(\"SetPosition\", \"n\") sets it (see An "
     "absolute position).",
     "Users of programs that need an absolute focuser, and anyone who wants focus "
     "positions that mean the same tomorrow."},
    {OptionTravel, "Travel", OptionKind::Number, 0, 0, 3600000, "ms from fully in to fully out",
     "The run of the motor in ms, at the set speed, from the focuser fully in to fully "
     "out: MaxStep and MaxIncrement while Absolute position is on, from 100 to 3600000. "
     "Empty or 0: not set, and a connect with Absolute position on fails, naming it.",
     "Everyone who turns Absolute position on: measure it as An absolute position says."},
    {OptionEstimatedPosition, "Estimated position", OptionKind::Number, 0, 0, 3600000,
     "Written by the driver at the end of every move and when the position is set.",
     "Written by the driver: its estimate, 0 to the travel, at the end of every move and "
     "when the position is set. No value: never set (it reads 0).",
     "Nobody, by hand: set the position in PEXTOR Focuser Setup's Position part or with "
     "Action(\"SetPosition\", \"n\")."},
}};

// The row of option name; naming one that has none does not compile where it is constant.
constexpr const OptionRow& OptionNamed(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    if (row.name == name) return row;
  }
  throw std::out_of_range("no such option");
}

// An option as it is read: the value in force, and why a stored value is not used.
struct OptionValue {
  std::int32_t value = 0;  // the stored value when usable, else the row's default
  bool stored = false;     // a usable value is stored
  // Set when a value is stored that the rule does not take (or cannot be read): a switch
  // then counts as its default, a member that needs a number refuses it.
  std::optional<ErrorRecord> fault;
};

// The one rule. Absent: the default. Text as the settings are stored (IntToSetting: " 1",
// " 1500"), read as SettingToInt reads a setting (blanks around, sign, the decimal separator,
// an exponent) but never rounded: it must be a whole number from lowest to highest ("1.5",
// "-1", "2" for a switch are not taken). A number (a REG_DWORD, what a deployment tool writes)
// is taken by the same range. Anything else, and a value that cannot be read, is a fault.
OptionValue OptionOfStored(const OptionRow& row, const StoredValue& stored,
                           std::string_view decimalSeparator);

// The option from the store (ProfileStore::ReadValue, which never waits for the profile's
// mutex where the store can avoid it), with the user's decimal separator.
OptionValue ReadOption(ProfileStore& store, std::string_view driverId, const OptionRow& row);

// For a member that needs the option: its value; a Number option's fault is raised, a
// switch's counts as off.
std::int32_t OptionInForce(ProfileStore& store, std::string_view driverId, const OptionRow& row);

// "0 or 1", "a whole number from 0 to 2147483647": the values the row takes, for texts.
std::string OptionValuesText(const OptionRow& row);

}  // namespace pextor::settings
