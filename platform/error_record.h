#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace pextor {

// What a failing member hands to the client: number, source and description. Raised as an
// exception inside the core and converted once, at the COM boundary.
class ErrorRecord : public std::runtime_error {
 public:
  ErrorRecord(std::int32_t number, std::string source, std::string description)
      : std::runtime_error(description),
        number_(number),
        source_(std::move(source)),
        description_(std::move(description)) {}

  std::int32_t Number() const noexcept { return number_; }
  const std::string& Source() const noexcept { return source_; }
  const std::string& Description() const noexcept { return description_; }

 private:
  std::int32_t number_;
  std::string source_;
  std::string description_;
};

}  // namespace pextor
