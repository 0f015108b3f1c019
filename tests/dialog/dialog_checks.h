#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace pextor::dialog_test {

// Collects failed expectations from any thread; a run passes when none failed.
class Checks {
 public:
  // Returns ok, so a caller can stop when a precondition fails.
  bool Expect(bool ok, const std::string& what);
  template <typename T>
  bool ExpectEqual(const T& actual, const T& expected, const std::string& what) {
    return Expect(actual == expected, what + ": got " + Show(actual) + ", want " + Show(expected));
  }
  bool Passed() const;
  std::vector<std::string> Failures() const;

 private:
  static std::string Show(const std::string& value) { return "\"" + value + "\""; }
  static std::string Show(const std::wstring& value);
  template <typename T>
  static std::string Show(const T& value) {
    return std::to_string(value);
  }

  mutable SRWLOCK m_Lock = SRWLOCK_INIT;
  std::vector<std::string> m_Failures;
};

}  // namespace pextor::dialog_test
