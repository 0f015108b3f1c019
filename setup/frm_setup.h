#pragma once
#include <exception>
#include <memory>
#include <string>

#include "platform/app_identity.h"
#include "platform/profile_store.h"
#include "setup/desktop_shell.h"
#include "setup/setup_view.h"

namespace pextor {

// What one showing of the dialog works with; all outlive the showing.
struct SetupSurroundings {
  const AppIdentity& identity;
  ProfileStoreFactory& profiles;  // makes m_Profile at the first load
  DesktopShell& shell;
};

// The setup dialog's logic: loads the four settings into the view, keeps the speed field in
// range, stores the settings on OK and opens the help page. It owns m_Profile, made at its
// first load; a showing binds a view from Form_Load to Unload. Texts are UTF-8.
//
// The handlers do not let a failure escape into the window system: a store failure, a
// setting that does not convert or a value a check box does not take is recorded, the
// dialog is hidden, and whoever runs the dialog raises TakeFailure() once it has closed.
class frmSetup {
 public:
  std::string m_DriverID;
  std::unique_ptr<ProfileStore> m_Profile;

  void Form_Load(SetupView& view, const SetupSurroundings& surroundings);
  void MotorSpeed_LostFocus();
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdHelp_Click();
  // The window is gone: later events are not this showing's.
  void Unload();

  // The failure recorded during the last showing, or null; cleared by the call.
  std::exception_ptr TakeFailure();
  // Whether OK stored the settings during the last showing.
  bool Stored() const { return m_Stored; }

 private:
  template <typename Handler>
  void Guarded(Handler&& handler);

  void LoadSettings();
  void SetCheckFromSetting(SetupCheckBox box, std::string_view name, std::string_view fallback);
  void StoreSettings();
  void Write(std::string_view name, std::string_view value);
  std::string Read(std::string_view name);

  SetupView* m_View = nullptr;
  const AppIdentity* m_Identity = nullptr;
  ProfileStoreFactory* m_Profiles = nullptr;
  DesktopShell* m_Shell = nullptr;
  std::exception_ptr m_Failure;
  bool m_Stored = false;
};

}  // namespace pextor
