/*
 * Keeps the list of failed expectations behind one exclusive lock, so that several threads can
 * report into it and read it.
 */
#include "tests/dialog/dialog_checks.h"

namespace {

// The toolchain's threads are Win32 ones, without std::mutex.
class Exclusive {
 public:
  // The lock is not recursive: a thread that holds it must not ask for it again.
  explicit Exclusive(SRWLOCK& lock) : m_Lock(lock) { AcquireSRWLockExclusive(&m_Lock); }
  ~Exclusive() { ReleaseSRWLockExclusive(&m_Lock); }
  Exclusive(const Exclusive&) = delete;
  Exclusive& operator=(const Exclusive&) = delete;

 private:
  SRWLOCK& m_Lock;
};

}  // namespace

namespace pextor::dialog_test {

bool Checks::Expect(bool ok, const std::string& what) {
  if (!ok) {
    // A passed check touches nothing shared, so it takes no lock.
    const Exclusive hold(m_Lock);
    m_Failures.push_back(what);
  }
  return ok;
}

bool Checks::Passed() const {
  const Exclusive hold(m_Lock);
  return m_Failures.empty();
}

std::vector<std::string> Checks::Failures() const {
  const Exclusive hold(m_Lock);
  // The copy is made before the lock is released, so the caller's list cannot change under it.
  return m_Failures;
}

std::string Checks::Show(const std::wstring& value) {
  std::string narrow = "\"";
  // For messages alone: characters beyond ASCII become question marks, while the comparison uses
  // the full text.
  for (const wchar_t c : value) narrow += c < 128 ? static_cast<char>(c) : '?';
  return narrow + "\"";
}

}  // namespace pextor::dialog_test
