// ReadSettingInt through a store in memory. The first byte picks the setting that is read
// (bits 0-1), whether the text is stored under another name so the read finds nothing
// (bit 2), and whether the store fails (bit 3); the rest is the stored text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/user_locale.h"
#include "settings/settings.h"
#include "settings/stored_setting.h"
#include "tests/support/fakes/memory_profile_store.h"

namespace {

using namespace pextor;

ErrorRecord StoreFailure() {
  return ErrorRecord(static_cast<std::int32_t>(0x80040402u), "DriverHelper", "store failed");
}

constexpr std::array<std::string_view, 4> kNames = {
    settings::SettingSpeed, settings::SettingReversed, settings::SettingPWMFreq,
    settings::SettingLEDEnabled};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pextor::fuzzing;
  if (size == 0) return 0;
  const std::string_view name = kNames[data[0] & 3];
  const bool storedElsewhere = (data[0] & 4) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  test::FakeWorld world;
  test::MemoryProfileStore store(world);
  const bool failing = (data[0] & 8) != 0;
  if (failing) world.faults.Fail("ProfileRead", StoreFailure());
  world.profile[std::string(storedElsewhere ? kNames[(data[0] + 1) & 3] : name)] = text;

  const std::string separator = UserDecimalSeparator();
  if (separator.size() != 1) Fail("locale separator the model does not know: " + separator, text);

  const auto read = [&] {
    return settings::ReadSettingInt(store, ProductIdentity::DriverID, name);
  };
  if (failing) {
    // The store's own error reaches the caller unchanged.
    const ErrorRecord expected = StoreFailure();
    try {
      read();
    } catch (const ErrorRecord& e) {
      if (e.Number() == expected.Number() && e.Source() == expected.Source() &&
          e.Description() == expected.Description()) {
        return 0;
      }
    }
    Fail("the store's failure did not pass through", text);
  }
  // The message names the setting: an absent one is to be stored with the dialog's OK, a
  // stored one that does not convert says so with the conversion's number.
  const bool absent = storedElsewhere || text.empty();
  const auto message = [&](std::int32_t number) {
    namespace ec = ErrorConstants;
    if (absent) return ec::SettingNotStored(name).Description();
    if (number == ec::ErrTypeMismatch) return ec::SettingNotANumber(name).Description();
    return ec::SettingOutOfRange(name).Description();
  };
  const Outcome actual = Observe(read, text, message);
  // One read, of the driver's own key.
  const test::CallLog oneRead = {"Read " + std::string(ProductIdentity::DriverID) + " " +
                                 std::string(name) + " []"};
  if (world.log != oneRead) Fail("reads other than one of the driver's own key", text);
  ExpectSame(actual, ModelSettingToInt(storedElsewhere ? "" : text, separator[0]), text);
  return 0;
}
