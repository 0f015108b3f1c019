#pragma once
// The reporting channel of the Wine-run test programs, in the manner of Wine's conformance
// tests: each check is an ok() (or ok_that, ok_eq, ok_hr); a failed one prints "<file>:<line>: Test
// failed: <message>"; Summary prints "<program>: <N> tests executed, <M> failures" and gives the
// exit status, 0 when nothing failed and 1 otherwise. Checks may come from any thread.
//
// A failure says what broke: ok_eq shows both values where two are compared; a Context names
// the case of a loop or the subject of a helper, and each failure line made while it lives
// carries its label ("<file>:<line>: Test failed: [js, Move 0] <message>"); a helper that
// checks for its caller takes a std::source_location and reports at the caller's line (ok_at,
// ok_eq_at, ok_hr_at).
#include <cstdio>
#include <functional>
#include <source_location>
#include <string>
#include <type_traits>
#include <utility>

namespace pextor::test {

// Records one check at the given place. Returns passed, so a caller can stop when a
// precondition fails.
bool Report(bool passed, const char* file, int line, const std::string& message);

// Records one check at the caller's place. A function, not a macro: the standard library
// has members named ok().
inline bool ok(bool passed, const std::string& message,
               std::source_location where = std::source_location::current()) {
  return Report(passed, where.file_name(), static_cast<int>(where.line()), message);
}

// Labels the checks made on this thread while it lives; nested ones are joined outermost first.
class Context {
 public:
  explicit Context(std::string label);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
};

// The labels in force on this thread, as a failure line shows them ("[a, b] "), or "".
std::string ContextPrefix();

// For a helper's checks: at the place where, its caller's (a helper's last parameter
// std::source_location where = std::source_location::current()).
inline bool ok_at(const std::source_location& where, bool passed, const std::string& message) {
  return Report(passed, where.file_name(), static_cast<int>(where.line()), message);
}

int ChecksExecuted();
int ChecksFailed();

// Prints the summary line; the program's exit status.
int Summary(const char* program);

// Writes the failure lines and the summary to this file as well (for a program that may run
// without a console).
void AlsoReportTo(const std::string& path);

// Values as a failure message shows them: texts quoted (wide ones narrowed, non-ASCII as
// '?'), HRESULTs by ShowHr in hex, the rest through std::to_string.
std::string Show(const std::string& text);
std::string Show(const char* text);
std::string Show(const std::wstring& text);
std::string Show(const wchar_t* text);
inline std::string Show(bool value) { return value ? "true" : "false"; }
std::string Show(const void* pointer);
inline std::string Show(std::nullptr_t) { return "null"; }
template <typename T>
std::string Show(const T& value) {
  if constexpr (std::is_pointer_v<T>) {
    return Show(static_cast<const void*>(value));
  } else if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<std::underlying_type_t<T>>(value));
  } else {
    return std::to_string(value);
  }
}
std::string ShowHr(long result);

template <typename Actual, typename Expected>
bool ReportEqual(const Actual& actual, const Expected& expected, const char* file, int line,
                 const std::string& what) {
  bool equal = false;
  // Integers of different signedness compare by value (a DWORD count with a literal).
  if constexpr (std::is_integral_v<Actual> && std::is_integral_v<Expected> &&
                !std::is_same_v<Actual, bool> && !std::is_same_v<Expected, bool>) {
    equal = std::cmp_equal(actual, expected);
  } else {
    equal = actual == expected;
  }
  return Report(
      equal, file, line,
      equal ? std::string() : what + ": got " + Show(actual) + ", expected " + Show(expected));
}

inline std::string Named(const char* text, const std::string& what = {}) {
  return what.empty() ? text : what;
}

bool ReportHr(long expected, long actual, const char* file, int line, const std::string& what);

// ok_eq and ok_hr at a helper's caller's place; what names the value.
template <typename Actual, typename Expected>
bool ok_eq_at(const std::source_location& where, const Actual& actual, const Expected& expected,
              const std::string& what) {
  return ReportEqual(actual, expected, where.file_name(), static_cast<int>(where.line()), what);
}
inline bool ok_hr_at(const std::source_location& where, long expected, long actual,
                     const std::string& what) {
  return ReportHr(expected, actual, where.file_name(), static_cast<int>(where.line()), what);
}

// Cases that register themselves (PEXTOR_TEST_CASE) and run in order; an exception that
// leaves a case is a failure at the case's place.
struct RegisteredCase {
  const char* name;
  const char* file;
  int line;
  std::function<void()> body;
};
struct CaseRegistrar {
  CaseRegistrar(const char* name, const char* file, int line, std::function<void()> body);
};
void RunCases();

}  // namespace pextor::test

// ok() with the condition's own text as the message.
#define ok_that(condition) \
  ::pextor::test::Report(static_cast<bool>(condition), __FILE__, __LINE__, #condition)
// Two values compared, both shown when they differ; named by the optional what, else by the
// actual value's own text.
#define ok_eq(actual, expected, ...)                                    \
  ::pextor::test::ReportEqual((actual), (expected), __FILE__, __LINE__, \
                              ::pextor::test::Named(#actual __VA_OPT__(, ) __VA_ARGS__))
// An HRESULT compared with the expected one; both shown in hex when they differ.
#define ok_hr(expected, actual) \
  ::pextor::test::ReportHr((expected), (actual), __FILE__, __LINE__, #actual)

#define PEXTOR_TEST_CONCAT2(a, b) a##b
#define PEXTOR_TEST_CONCAT(a, b) PEXTOR_TEST_CONCAT2(a, b)
#define PEXTOR_TEST_CASE(name)                                                                     \
  static void name();                                                                              \
  static const ::pextor::test::CaseRegistrar PEXTOR_TEST_CONCAT(registrar_, name)(#name, __FILE__, \
                                                                                  __LINE__, name); \
  static void name()
