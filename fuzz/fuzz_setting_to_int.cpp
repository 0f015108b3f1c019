// SettingToInt against the model, with either separator: the first byte chooses it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pextor::fuzzing;
  // The first byte is the separator choice, so an input without one has nothing to test and
  // data[0] must not be read.
  if (size == 0) return 0;
  // Only the lowest bit counts: 0x01 gives a comma, 0x02 a point.
  const char separator = (data[0] & 1) != 0 ? ',' : '.';
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const Outcome actual =
      Observe([&] { return pextor::settings::SettingToInt(text, std::string_view(&separator, 1)); },
              text, PlainMessage);
  ExpectSame(actual, ModelSettingToInt(text, separator), text);
  return 0;
}
