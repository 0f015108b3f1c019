#pragma once
#include <windows.h>

#include "platform/windows/unique_handles.h"
#include "setup/frm_setup.h"
#include "setup/setup_view.h"

namespace pextor {

// The setup dialog's window: a modal dialog that draws the controls and hands every event
// to frmSetup. It decides nothing itself.
class SetupWindow final : public SetupView {
 public:
  SetupWindow(HINSTANCE module, frmSetup& presenter, const SetupSurroundings& surroundings);
  SetupWindow(const SetupWindow&) = delete;
  SetupWindow& operator=(const SetupWindow&) = delete;

  // Shows the dialog and returns once it has been hidden and destroyed. Raises an
  // ErrorRecord when the window cannot be created (for example without a display).
  void ShowModal(HWND owner);

  void SetCaption(std::string_view caption) override;
  void MakeTopmost() override;
  std::string MotorSpeedText() const override;
  void SetMotorSpeedText(std::string_view text) override;
  int CheckValue(SetupCheckBox box) const override;
  void SetCheckValue(SetupCheckBox box, int value) override;
  PwmOption SelectedOption() const override;
  void SelectOption(PwmOption option) override;
  void Hide() override;
  void ShowMessageBox(const MessageBoxRequest& request) override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) noexcept;
  void OnInitDialog(HWND window);
  void OnCommand(int id, int code);
  void CreateControls();
  HWND Control(int id) const;

  HINSTANCE m_Module;
  frmSetup& m_Presenter;
  const SetupSurroundings& m_Surroundings;
  HWND m_Window = nullptr;
  bool m_Ended = false;
  win::UniqueBitmap m_Picture;
};

}  // namespace pextor
