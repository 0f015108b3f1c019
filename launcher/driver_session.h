#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace pextor::launcher {

// A call of the driver that failed, as a client sees it: the HRESULT the call reported (for
// an error of the driver the number it raised, e.g. 0x800A0035) and the driver's description
// (empty when the failure was not the driver's own).
class DriverCallError : public std::runtime_error {
 public:
  DriverCallError(std::int32_t code, std::string description)
      : std::runtime_error(description), code_(code), description_(std::move(description)) {}
  std::int32_t Code() const noexcept { return code_; }
  const std::string& Description() const noexcept { return description_; }

 private:
  std::int32_t code_;
  std::string description_;
};

// The controller library the driver has loaded into this program.
struct LoadedLibrary {
  std::string path;
  bool simulated;  // the stand-in, not the maker's library
};

// The driver "PEXTOR.Focuser" as the setup launcher uses it, member by member, as any ASCOM
// program calls it. Every member raises DriverCallError when the call fails. The last three
// only look at what happened: how the user closed the dialog, the library the driver loaded,
// whether the settings are stored.
class DriverSession {
 public:
  virtual ~DriverSession() = default;
  virtual void Create() = 0;  // creates the driver object by its programmatic id
  virtual void SetupDialog() = 0;
  virtual void Link(bool connect) = 0;
  virtual void Move(std::int32_t steps) = 0;
  virtual bool IsMoving() = 0;
  virtual void Halt() = 0;
  // Lets milliseconds pass while this program's window is served (between two IsMoving).
  virtual void Pause(int milliseconds) = 0;
  // Whether the last SetupDialog's dialog was closed with OK, also when the call failed
  // after that; false when it was cancelled or never shown.
  virtual bool SetupClosedWithOk() const = 0;
  virtual std::optional<LoadedLibrary> ControllerLibrary() const = 0;  // none loaded yet
  virtual bool SettingsStored() const = 0;  // every setting the driver needs is stored
};

}  // namespace pextor::launcher
