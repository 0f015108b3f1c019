#pragma once
#include <windows.h>

#include <string_view>

#include "platform/app_identity.h"
#include "platform/profile_store.h"
#include "platform/setup_dialog_port.h"

namespace pextor {

// Shows the setup dialog modally on the calling thread and returns once OK or Cancel has
// closed it and its window is destroyed. Each call makes the dialog instance of its showing
// (with its profile store, made by profiles) and unloads it before it returns; driverId
// becomes its m_DriverID before it loads. While it runs, the modal loop serves calls queued for the
// thread (which calls may then be served is the Focuser's gate's business). A failure inside
// the dialog is raised here, after it has closed. module holds the dialog's resources.
// Answers whether OK stored the settings.
SetupDialogResult RunSetupDialog(HINSTANCE module, const AppIdentity& identity,
                                 ProfileStoreFactory& profiles, std::string_view driverId);

}  // namespace pextor
