/*
 * Counts checks and prints the failed ones. The check helpers end in Report, which raises the
 * counters and, on failure, prints one line with the labels of the current thread in front of the
 * message. The counters are shared by all threads while labels are per thread. RunCases runs what
 * the registrars collected, and Summary comes last, since it reads the counters and closes the
 * copy.
 */
#include "tests/support/test_report.h"

#include <atomic>
#include <exception>
#include <utility>
#include <vector>

namespace pextor::test {
namespace {

std::atomic<int> executed{0};
std::atomic<int> failed{0};
std::FILE* copy = nullptr;
thread_local std::vector<std::string> labels;

// One write a line, so lines of checks on different threads do not interleave.
void Print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  if (copy != nullptr) {
    std::fputs(text.c_str(), copy);
    std::fflush(copy);
  }
}

// A local static is built on first use, so registrars that run during the static initialisation of
// other source files find the list ready.
std::vector<RegisteredCase>& Cases() {
  static std::vector<RegisteredCase> cases;
  return cases;
}

void PrintFailure(const char* file, int line, const std::string& message) {
  Print(std::string(file) + ":" + std::to_string(line) + ": Test failed: " + ContextPrefix() +
        message + "\n");
}

}  // namespace

Context::Context(std::string label) { labels.push_back(std::move(label)); }
// Pops the newest label of the current thread, so Contexts must end in reverse order and on the
// thread that made them.
Context::~Context() { labels.pop_back(); }

std::string ContextPrefix() {
  if (labels.empty()) return {};
  std::string prefix = "[";
  for (const std::string& label : labels) {
    if (prefix.size() > 1) prefix += ", ";
    prefix += label;
  }
  // Labels js and Move 0 give "[js, Move 0] ".
  return prefix + "] ";
}

bool Report(bool passed, const char* file, int line, const std::string& message) {
  ++executed;
  if (!passed) {
    ++failed;
    PrintFailure(file, line, message);
  }
  return passed;
}

int ChecksExecuted() { return executed; }
int ChecksFailed() { return failed; }

int Summary(const char* program) {
  Print(std::string(program) + ": " + std::to_string(executed.load()) + " tests executed, " +
        std::to_string(failed.load()) + " failures\n");
  // copy becomes null as the file is closed, so a later Print does not write to a closed file.
  if (copy != nullptr) std::fclose(std::exchange(copy, nullptr));
  return failed == 0 ? 0 : 1;
}

// "w" empties an existing file. If it cannot be opened, copy is null and output goes to stdout
// alone.
void AlsoReportTo(const std::string& path) { copy = std::fopen(path.c_str(), "w"); }

std::string Show(const std::string& text) { return "\"" + text + "\""; }
std::string Show(const char* text) { return Show(std::string(text != nullptr ? text : "")); }
std::string Show(const std::wstring& text) {
  std::string narrow;
  // Replaces each wchar_t from 128 up, so on Windows a character stored as a surrogate pair shows
  // as two question marks.
  for (const wchar_t c : text) narrow += c < 128 ? static_cast<char>(c) : '?';
  return Show(narrow);
}
std::string Show(const wchar_t* text) { return Show(std::wstring(text != nullptr ? text : L"")); }

std::string Show(const void* pointer) {
  if (pointer == nullptr) return "null";
  char text[32];
  std::snprintf(text, sizeof(text), "%p", pointer);
  return text;
}

std::string ShowHr(long result) {
  char text[16];
  // The cast shows a failure code's bits instead of a negative number: on Windows -2147467259
  // gives 0x80004005.
  std::snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(result));
  return text;
}

bool ReportHr(long expected, long actual, const char* file, int line, const std::string& what) {
  const bool equal = expected == actual;
  return Report(
      equal, file, line,
      equal ? std::string() : what + ": got " + ShowHr(actual) + ", expected " + ShowHr(expected));
}

// Only stores the body, which runs later in RunCases; cases of one source file keep the order they
// are written in.
CaseRegistrar::CaseRegistrar(const char* name, const char* file, int line,
                             std::function<void()> body) {
  Cases().push_back({name, file, line, std::move(body)});
}

void RunCases() {
  for (const RegisteredCase& c : Cases()) {
    try {
      c.body();
    } catch (const std::exception& e) {
      // Counts as one failed check, and the next case still runs. Contexts made inside the body
      // have already been unwound, so their labels are missing from this line.
      Report(false, c.file, c.line, std::string(c.name) + ": unexpected exception: " + e.what());
    } catch (...) {
      Report(false, c.file, c.line, std::string(c.name) + ": unexpected exception");
    }
  }
}

}  // namespace pextor::test
