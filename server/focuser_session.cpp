/*
 * Runs a Focuser behind the session interface and turns the driver errors it throws into ones with
 * a client's numbers. Create has to succeed before Link, Move, IsMoving, Halt or SetupDialog,
 * which use focuser_ without a check. The ports are held by reference and must outlive the
 * session.
 */
#include "server/focuser_session.h"

#include <chrono>
#include <thread>

#include "platform/error_constants.h"
#include "platform/error_record.h"

namespace pextor::alpaca {

class FocuserSession::NoDialog final : public SetupDialogPort {
 public:
  SetupDialogResult ShowSetupDialog(std::string_view) override {
    throw ErrorConstants::NotImplemented("Method SetupDialog");
  }
};

namespace {

// Only an ErrorRecord is translated; other exceptions pass through unchanged.
template <typename Call>
void AsClient(Call&& call) {
  try {
    call();
  } catch (const ErrorRecord& error) {
    throw launcher::DriverCallError(ClientErrorCode(error.Number()), error.Description());
  }
}

}  // namespace

// Type mismatch, 13, becomes 0x800A000D. Zero, negative numbers and those from 0x10000 up come
// back unchanged.
std::int32_t ClientErrorCode(std::int32_t driverNumber) {
  if (driverNumber > 0 && driverNumber < 0x10000) {
    return static_cast<std::int32_t>(0x800A0000u | static_cast<std::uint32_t>(driverNumber));
  }
  return driverNumber;
}

FocuserSession::FocuserSession(DriverPorts& ports, FindLibrary findLibrary)
    : ports_(ports), findLibrary_(std::move(findLibrary)), dialog_(std::make_unique<NoDialog>()) {}

// focuser_ is declared after dialog_ and so is destroyed first, while the dialog it was given
// still exists.
FocuserSession::~FocuserSession() = default;

void FocuserSession::Create() {
  AsClient([&] { focuser_ = std::make_unique<Focuser>(ports_, *dialog_); });
}
void FocuserSession::SetupDialog() {
  AsClient([&] { focuser_->SetupDialog(); });
}
void FocuserSession::Link(bool connect) {
  AsClient([&] { focuser_->Link(ToBool16(connect)); });
}
void FocuserSession::Move(std::int32_t steps) {
  AsClient([&] { focuser_->Move(steps); });
}
bool FocuserSession::IsMoving() {
  bool moving = false;
  AsClient([&] { moving = focuser_->IsMoving() != 0; });
  return moving;
}
void FocuserSession::Halt() {
  AsClient([&] { focuser_->Halt(); });
}
void FocuserSession::Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::optional<launcher::LoadedLibrary> FocuserSession::ControllerLibrary() const {
  // An empty findLibrary_ counts as no library found, since calling it would throw.
  return findLibrary_ ? findLibrary_() : std::nullopt;
}

}  // namespace pextor::alpaca
