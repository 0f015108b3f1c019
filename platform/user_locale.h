#pragma once
#include <string>

namespace pextor {

// The decimal separator of the user's locale, asked at each call since the user may change
// it while a client runs.
std::string UserDecimalSeparator();

}  // namespace pextor
