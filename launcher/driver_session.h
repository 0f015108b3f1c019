#pragma once
#include <cstdint>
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

// The driver "PEXTOR.Focuser" as the setup launcher uses it, member by member, as any ASCOM
// program calls it. Every member raises DriverCallError when the call fails.
class DriverSession {
 public:
  virtual ~DriverSession() = default;
  virtual void Create() = 0;  // creates the driver object by its programmatic id
  virtual void SetupDialog() = 0;
  virtual void Link(bool connect) = 0;
  virtual void Move(std::int32_t steps) = 0;
};

}  // namespace pextor::launcher
