// LeadingNumber against the model; the whole input is the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pextor::fuzzing;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Outcome actual =
      Observe([&] { return pextor::settings::LeadingNumber(text); }, text, PlainMessage);
  ExpectSame(actual, ModelLeadingNumber(text), text);
  return 0;
}
