#pragma once
#include <optional>

#include "client/late_bound_object.h"
#include "launcher/driver_session.h"

namespace pextor::launcher {

// The driver created by its programmatic id and called late-bound, member by member, as
// ASCOM programs call it. Lives in the calling thread's apartment.
class LateBoundSession final : public DriverSession {
 public:
  void Create() override;
  void SetupDialog() override;
  void Link(bool connect) override;
  void Move(std::int32_t steps) override;
  bool IsMoving() override;
  void Halt() override;
  void Pause(int milliseconds) override;
  bool SetupClosedWithOk() const override { return m_ClosedWithOk; }
  std::optional<LoadedLibrary> ControllerLibrary() const override;  // driver_traces.cpp
  bool SettingsStored() const override;                             // driver_traces.cpp

 private:
  const client::LateBoundObject& Driver() const;
  std::optional<client::LateBoundObject> m_Driver;
  bool m_ClosedWithOk = false;
};

}  // namespace pextor::launcher
