// ReadSettingInt through a store in memory. The first byte picks the setting that is read
// (bits 0-1), whether the text is stored under another name so the read finds nothing
// (bit 2), and whether the store fails (bit 3); the rest is the stored text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/user_locale.h"
#include "settings/settings.h"
#include "settings/stored_setting.h"

namespace {

using namespace pextor;

class MemoryStore : public ProfileStore {
 public:
  std::map<std::string, std::string, std::less<>> values;
  bool failing = false;
  int reads = 0;

  void ProfileDeviceType(std::string_view) override {}
  void ProfileRegister(std::string_view, std::string_view) override {}
  std::string ProfileRead(std::string_view id, std::string_view name,
                          std::string_view subKey) override {
    ++reads;
    if (id != ProductIdentity::DriverID || !subKey.empty()) {
      fuzzing::Fail("read outside the driver's own key", name);
    }
    if (failing) throw StoreFailure();
    const auto found = values.find(name);
    return found == values.end() ? std::string() : found->second;
  }
  void ProfileWrite(std::string_view, std::string_view, std::string_view,
                    std::string_view) override {}

  static ErrorRecord StoreFailure() {
    return ErrorRecord(static_cast<std::int32_t>(0x80040402u), "DriverHelper", "store failed");
  }
};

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

  MemoryStore store;
  store.failing = (data[0] & 8) != 0;
  store.values[std::string(storedElsewhere ? kNames[(data[0] + 1) & 3] : name)] = text;

  const std::string separator = UserDecimalSeparator();
  if (separator.size() != 1) Fail("locale separator the model does not know: " + separator, text);

  const auto read = [&] {
    return settings::ReadSettingInt(store, ProductIdentity::DriverID, name);
  };
  if (store.failing) {
    // The store's own error reaches the caller unchanged.
    const ErrorRecord expected = MemoryStore::StoreFailure();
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
  if (store.reads != 1) Fail("read " + std::to_string(store.reads) + " times", text);
  ExpectSame(actual, ModelSettingToInt(storedElsewhere ? "" : text, separator[0]), text);
  return 0;
}
