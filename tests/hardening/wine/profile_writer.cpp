// One of two processes writing the driver's settings at once through the profile store the
// setup dialog writes with (RegistryProfileStore):
//   profile_writer write <writer 0|1> <rounds>  - each round writes the four settings (and a
//       value of this writer's own) and reads each back at once
//   profile_writer final <rounds>               - after both writers: what is stored
// Every value read must be exactly one a writer wrote (nothing torn or mixed), a value read
// right after this writer's own write must be that write or a later one of the other writer,
// and in the end each setting holds one writer's last value (no write lost).
// Reports as the other test programs; exit status 0 or 1 (2 for a wrong command line).
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error_record.h"
#include "platform/windows/registry_profile_store.h"
#include "settings/settings.h"
#include "tests/support/test_report.h"

namespace {

using pextor::RegistryProfileStore;
using pextor::settings::IntToSetting;
using pextor::test::ok;

constexpr std::string_view kDriverId = "PEXTOR.Focuser";
constexpr std::array<std::string_view, 4> kSettings = {"Speed", "Reversed", "PWMFreq",
                                                       "LEDEnabled"};
constexpr int kBase[2] = {100000, 200000};

std::string Value(int writer, int round) { return IntToSetting(kBase[writer] + round); }
std::string OwnName(int writer) { return "HardeningWriter" + std::to_string(writer); }

struct Written {
  int writer;
  int round;
};

// The writer and round of a stored text, when it is exactly one a writer of rounds wrote.
std::optional<Written> Parse(const std::string& text, int rounds) {
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  for (int writer = 0; writer < 2; ++writer) {
    const long round = number - kBase[writer];
    if (round >= 0 && round < rounds && Value(writer, static_cast<int>(round)) == text) {
      return Written{writer, static_cast<int>(round)};
    }
  }
  return std::nullopt;
}

RegistryProfileStore FocuserStore() {
  RegistryProfileStore store;
  store.ProfileDeviceType("Focuser");
  return store;
}

// Both writers wait for each other, so that their rounds overlap.
void MeetTheOtherWriter(int writer) {
  const std::wstring prefix = L"Local\\PEXTOR.HardeningWriter";
  const HANDLE mine =
      ::CreateEventW(nullptr, TRUE, FALSE, (prefix + (writer ? L"1" : L"0")).c_str());
  const HANDLE other =
      ::CreateEventW(nullptr, TRUE, FALSE, (prefix + (writer ? L"0" : L"1")).c_str());
  ::SetEvent(mine);
  ok(::WaitForSingleObject(other, 60000) == WAIT_OBJECT_0, "the other writer started");
  // Both handles stay open until the process ends, so a late partner still finds ours set.
}

void Write(int writer, int rounds) {
  RegistryProfileStore store = FocuserStore();
  MeetTheOtherWriter(writer);
  int sawOther = 0;
  for (int round = 0; round < rounds; ++round) {
    for (const std::string_view name : kSettings) {
      store.ProfileWrite(kDriverId, name, Value(writer, round), "");
      const std::string read = store.ProfileRead(kDriverId, name, "");
      const std::optional<Written> found = Parse(read, rounds);
      if (!ok(found.has_value(),
              std::string(name) + " read back as '" + read + "', which a writer wrote")) {
        continue;
      }
      if (found->writer != writer) {
        ++sawOther;
        continue;
      }
      ok(found->round == round, std::string(name) + " read back this writer's round " +
                                    std::to_string(found->round) + " right after writing round " +
                                    std::to_string(round));
    }
    store.ProfileWrite(kDriverId, OwnName(writer), Value(writer, round), "");
    const std::string own = store.ProfileRead(kDriverId, OwnName(writer), "");
    ok(own == Value(writer, round), OwnName(writer) + " read back as '" + own + "'");
  }
  std::printf("writer %d: %d rounds, saw the other writer's value %d times\n", writer, rounds,
              sawOther);
}

void CheckFinal(int rounds) {
  RegistryProfileStore store = FocuserStore();
  for (const std::string_view name : kSettings) {
    const std::string stored = store.ProfileRead(kDriverId, name, "");
    ok(stored == Value(0, rounds - 1) || stored == Value(1, rounds - 1),
       std::string(name) + " holds '" + stored + "', a writer's last value");
  }
  for (int writer = 0; writer < 2; ++writer) {
    const std::string stored = store.ProfileRead(kDriverId, OwnName(writer), "");
    ok(stored == Value(writer, rounds - 1), OwnName(writer) + " holds '" + stored + "'");
  }
  std::printf("final values checked\n");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc >= 2 ? argv[1] : L"";
  try {
    if (argc == 4 && mode == L"write") {
      Write(std::wcstol(argv[2], nullptr, 10) == 1 ? 1 : 0, std::wcstol(argv[3], nullptr, 10));
    } else if (argc == 3 && mode == L"final") {
      CheckFinal(std::wcstol(argv[2], nullptr, 10));
    } else {
      std::printf("usage: profile_writer write <0|1> <rounds> | final <rounds>\n");
      return 2;
    }
  } catch (const pextor::ErrorRecord& error) {
    ok(false, "profile store error " + std::to_string(error.Number()) + ": " + error.Description());
  }
  return pextor::test::Summary("profile_writer");
}
