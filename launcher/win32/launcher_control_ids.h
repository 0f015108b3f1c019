#pragma once
// The launcher's window and its controls; shared by its resource script, its code and the
// robot that plays its user in the tests.
#define IDD_LAUNCHER 100
#define IDC_LAUNCHER_HEADING 101
#define IDC_LAUNCHER_REPORT 102
#define IDC_LAUNCHER_RUN_MOTOR_TEST 103
#define IDC_LAUNCHER_SETUP 104
// The Options part.
#define IDC_OPTION_ASYNCHRONOUS_MOVE 110
#define IDC_OPTION_DIAGNOSTIC_LOG 111
#define IDC_OPTION_OPEN_LOG_FOLDER 112
#define IDC_OPTION_LONGEST_MOVE 113
// The texts under the options, set from the options' table (settings/options.h).
#define IDC_OPTION_ASYNCHRONOUS_MOVE_TEXT 114
#define IDC_OPTION_DIAGNOSTIC_LOG_TEXT 115
#define IDC_OPTION_LONGEST_MOVE_TEXT 116
// The Position part.
#define IDC_POSITION_ABSOLUTE 120
#define IDC_POSITION_TRAVEL 121
#define IDC_POSITION_ESTIMATE 122
#define IDC_POSITION_CERTAINTY 123
#define IDC_POSITION_VALUE 124
#define IDC_POSITION_SET 125
#define IDC_POSITION_SET_ZERO 126
// Close is the dialog's IDCANCEL (2), so Esc and the close box end the program too.
#define PEXTOR_LAUNCHER_TITLE "PEXTOR Focuser Setup"
