#include "interface_call_log.h"

#include <string>

#include "platform/diagnostic_text.h"
#include "process_log.h"
#include "product_identity.h"
#include "settings/options.h"
#include "settings/settings.h"
#include "platform/user_locale.h"
#include "platform/windows/wide_text.h"

namespace pextor::component {

namespace dt = diagnostics;

InterfaceCallLog::InterfaceCallLog()
    : option_(std::string(ProductIdentity::DeviceType) + " Drivers\\" +
                  std::string(ProductIdentity::DriverID),
              settings::OptionDiagnosticLog),
      decimalSeparator_(UserDecimalSeparator()),
      log_(ProcessDiagnosticLog()) {
  // Decided once now, so that with the log on its thread starts with the object, not in the
  // middle of the object's first call (a Move's, say).
  Decide();
}

bool InterfaceCallLog::Decide() noexcept {
  // A registry query costs more than a property read itself (about 20 us under Wine); a
  // switch in PEXTOR Focuser Setup takes effect within a second.
  const ULONGLONG now = ::GetTickCount64();
  if (decided_ && now - decidedAt_ < kRereadMs) {
    log_->Switch(on_);
    return on_;
  }
  bool on = false;
  try {
    // The options' one rule: what it cannot use counts as off.
    on = settings::OptionOfStored(settings::OptionNamed(settings::OptionDiagnosticLog),
                                  option_.Read(), decimalSeparator_)
             .value == 1;
  } catch (...) {
    // An option that cannot be read is off: the log never fails a call.
  }
  decided_ = true;
  decidedAt_ = now;
  on_ = on;
  log_->Switch(on);
  return on;
}

void InterfaceCallLog::Write(std::string_view member, std::string_view arguments, HRESULT hr,
                             const ErrorRecord* failure, std::string_view result,
                             std::chrono::nanoseconds took) noexcept {
  try {
    std::string outcome;
    if (SUCCEEDED(hr)) {
      outcome = result.empty() ? std::string(dt::kDone) : std::string(result);
    } else if (failure != nullptr) {
      outcome = dt::ErrorOutcome(failure->Number(), failure->Description());
    } else {
      outcome = dt::ErrorOutcome(static_cast<std::int32_t>(hr), {});
    }
    log_->Write(dt::CallText(member, arguments, outcome, took));
  } catch (...) {
    // The line is lost; the call it describes has its result already.
  }
}

}  // namespace pextor::component
