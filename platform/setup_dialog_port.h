#pragma once
#include <string_view>

namespace pextor {

// How the setup dialog was closed: OK stored the settings, Cancel left them.
enum class SetupDialogResult { Stored, Cancelled };

// Shows the setup dialog for the Focuser that asks.
class SetupDialogPort {
 public:
  virtual ~SetupDialogPort() = default;

  // Sets the dialog's m_DriverID to driverId, shows the setup dialog modally until OK or
  // Cancel, then unloads it. A failure inside the dialog is raised after it has closed.
  virtual SetupDialogResult ShowSetupDialog(std::string_view driverId) = 0;
};

}  // namespace pextor
