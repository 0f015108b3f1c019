#pragma once
// "LEDEnabled" as a client's user or another program may leave it: stored as the setup dialog
// stores it, deleted, a text that is no number, or a value of another registry type.
#include <string>

namespace pextor::test {

enum class LedSetting { Usable, Missing, NotANumber, OtherType };

// The form named on the command line ("missing", "text", "dword"); false when there is none.
bool LedSettingNamed(const std::wstring& name, LedSetting& setting);

// Stores the setting in that form; a failed check when the profile cannot be written.
void StoreLedSetting(LedSetting setting);

}  // namespace pextor::test
