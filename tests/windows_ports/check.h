/*
 * Each TEST_CASE defines a static Registrar, which adds the case's name and function to one shared
 * list during static initialization. RunAll, called afterwards, walks that list and runs the
 * bodies. The check macros report through Fail, which raises a shared failure counter, and RunAll
 * compares the counter before and after a body to decide whether that case failed.
 */
#pragma once
// A minimal test harness for the Wine-run tests: cases register themselves, CHECK records a
// failure with its place and goes on, the exit code is the number of failed cases.
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace check {

struct Case {
  const char* name;
  std::function<void()> body;
};

// The list is built on first use, so a registrar in any source file can add to it whatever the
// order of static initialization. Being inline, the function gives the whole program one list.
inline std::vector<Case>& Cases() {
  static std::vector<Case> cases;
  return cases;
}

inline int& Failures() {
  static int failures = 0;
  return failures;
}

struct Registrar {
  Registrar(const char* name, std::function<void()> body) {
    Cases().push_back({name, std::move(body)});
  }
};

inline void Fail(const char* file, int line, const std::string& what) {
  std::printf("  %s:%d: %s\n", file, line, what.c_str());
  ++Failures();
}

inline int RunAll() {
  int failedCases = 0;
  for (const Case& c : Cases()) {
    // Several failures in one body count as one failed case: if the counter goes from 2 to 5,
    // failedCases rises by 1.
    const int before = Failures();
    try {
      c.body();
    } catch (const std::exception& e) {
      Fail(c.name, 0, std::string("unexpected exception: ") + e.what());
    }
    const bool failed = Failures() != before;
    failedCases += failed ? 1 : 0;
    std::printf("%s %s\n", failed ? "FAIL" : "ok  ", c.name);
    // Flushing after each case keeps its result visible even if a later case crashes the process.
    std::fflush(stdout);
  }
  std::printf("%zu cases, %d failed\n", Cases().size(), failedCases);
  std::fflush(stdout);
  return failedCases;
}

}  // namespace check

// The extra macro level lets arguments that are themselves macros expand before they are pasted
// together.
#define CHECK_CONCAT2(a, b) a##b
#define CHECK_CONCAT(a, b) CHECK_CONCAT2(a, b)
// The function is declared first so that the registrar can refer to it, and the body written after
// the macro completes the definition.
#define TEST_CASE(name)                                                      \
  static void name();                                                        \
  static const check::Registrar CHECK_CONCAT(registrar_, name)(#name, name); \
  static void name()

#define CHECK(condition) \
  ((condition) ? void() : check::Fail(__FILE__, __LINE__, "CHECK(" #condition ") failed"))

// Values are printed through std::to_string or as text.
#define CHECK_EQ(actual, expected)                                                            \
  do {                                                                                        \
    const auto& checkActual = (actual);                                                       \
    const auto& checkExpected = (expected);                                                   \
    if (!(checkActual == checkExpected)) {                                                    \
      check::Fail(__FILE__, __LINE__,                                                         \
                  std::string(#actual " == " #expected ": got ") + check::Show(checkActual) + \
                      ", expected " + check::Show(checkExpected));                            \
    }                                                                                         \
  } while (false)

namespace check {
inline std::string Show(const std::string& text) { return "\"" + text + "\""; }
// String literals and character pointers prefer this overload to the template, whose
// std::to_string would not compile for them.
inline std::string Show(const char* text) { return Show(std::string(text)); }
template <typename T>
std::string Show(const T& value) {
  return std::to_string(value);
}
}  // namespace check
