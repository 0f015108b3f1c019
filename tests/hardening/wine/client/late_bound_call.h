#pragma once
#include "com_support.h"

// Late-bound calls as the Wine tests' client makes them: Outcome and CallByName.
namespace pextor::hardening {

using wine_client::CallByName;
using wine_client::Outcome;

}  // namespace pextor::hardening
