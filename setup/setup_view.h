#pragma once
#include <string>
#include <string_view>

namespace pextor {

// Which of the dialog's two check boxes.
enum class SetupCheckBox { CheckReversed, CheckLEDEnabled };

// The PWM frequency options of Frame1; None when no option is selected.
enum class PwmOption { None, Option1, Option2, Option3 };

enum class MessageBoxIcon { None, Warning };
enum class MessageBoxButtons { OK };

struct MessageBoxRequest {
  std::string text;
  std::string title;
  MessageBoxIcon icon = MessageBoxIcon::None;
  MessageBoxButtons buttons = MessageBoxButtons::OK;
  bool foreground = false;
};

// The window of the setup dialog as frmSetup sees it: it shows and reports control values
// and decides nothing. Check box values are 0 (unticked) or 1 (ticked).
class SetupView {
 public:
  virtual ~SetupView() = default;

  virtual void SetCaption(std::string_view caption) = 0;
  // Above all other windows, without moving or resizing.
  virtual void MakeTopmost() = 0;

  virtual std::string MotorSpeedText() const = 0;
  virtual void SetMotorSpeedText(std::string_view text) = 0;

  virtual int CheckValue(SetupCheckBox box) const = 0;
  virtual void SetCheckValue(SetupCheckBox box, int value) = 0;

  virtual PwmOption SelectedOption() const = 0;
  virtual void SelectOption(PwmOption option) = 0;

  // Ends the modal showing.
  virtual void Hide() = 0;
  // Modal to the dialog; returns when the user has closed the box.
  virtual void ShowMessageBox(const MessageBoxRequest& request) = 0;
};

}  // namespace pextor
