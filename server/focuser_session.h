#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "driver/focuser.h"
#include "launcher/driver_session.h"
#include "platform/driver_ports.h"

namespace pextor::alpaca {

// The driver as the motor test uses it, here a Focuser of the server's process made from
// the same ports as the served one (as a second program's object would be): its calls are
// the driver's own, its errors reach the test's words as a client sees them.
class FocuserSession final : public launcher::DriverSession {
 public:
  using FindLibrary = std::function<std::optional<launcher::LoadedLibrary>()>;
  FocuserSession(DriverPorts& ports, FindLibrary findLibrary);
  ~FocuserSession() override;

  void Create() override;
  void SetupDialog() override;
  void Link(bool connect) override;
  void Move(std::int32_t steps) override;
  bool IsMoving() override;
  void Halt() override;
  // The test runs on a thread of its own, with no window to serve.
  void Pause(int milliseconds) override;
  bool SetupClosedWithOk() const override { return false; }
  std::optional<launcher::LoadedLibrary> ControllerLibrary() const override;
  bool SettingsStored() const override { return true; }

 private:
  class NoDialog;
  DriverPorts& ports_;
  FindLibrary findLibrary_;
  std::unique_ptr<SetupDialogPort> dialog_;
  std::unique_ptr<Focuser> focuser_;
};

// The number a COM client sees for a driver error number: the runtime's small numbers as
// 0x800A0000 plus the number, every other number as it is.
std::int32_t ClientErrorCode(std::int32_t driverNumber);

}  // namespace pextor::alpaca
