#pragma once

// Control ids of the setup dialog's window, shared with the programs that drive it in
// tests. None is IDOK or IDCANCEL: Enter and Escape are not OK and Cancel in this dialog.
namespace pextor::setup_ids {

inline constexpr int Image2 = 1100;
inline constexpr int CheckReversed = 1101;
inline constexpr int LabelCheckReversed = 1102;
inline constexpr int CheckLEDEnabled = 1103;
inline constexpr int LabelLEDEnabled = 1104;
inline constexpr int LabelSpeed = 1105;
inline constexpr int MotorSpeed = 1106;
inline constexpr int Frame1 = 1107;
inline constexpr int Option1 = 1108;
inline constexpr int Option2 = 1109;
inline constexpr int Option3 = 1110;
inline constexpr int cmdOK = 1111;
inline constexpr int cmdCancel = 1112;
inline constexpr int cmdHelp = 1113;

}  // namespace pextor::setup_ids
