#pragma once
#include <string>
#include <string_view>

namespace pextor::alpaca {

// text made safe inside HTML element content and quoted attribute values.
std::string Html(std::string_view text);

}  // namespace pextor::alpaca
