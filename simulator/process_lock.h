#pragma once
#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace pextor::simulator {

// One lock for the simulator's process-wide state. mingw's win32 thread model has no
// std::mutex, so this wraps the OS primitive directly.
class ProcessLock {
 public:
#ifdef _WIN32
  ProcessLock() { ::InitializeCriticalSection(&section_); }
  ~ProcessLock() { ::DeleteCriticalSection(&section_); }
  void Lock() { ::EnterCriticalSection(&section_); }
  void Unlock() { ::LeaveCriticalSection(&section_); }
#else
  ProcessLock() = default;
  ~ProcessLock() { ::pthread_mutex_destroy(&mutex_); }
  void Lock() { ::pthread_mutex_lock(&mutex_); }
  void Unlock() { ::pthread_mutex_unlock(&mutex_); }
#endif
  ProcessLock(const ProcessLock&) = delete;
  ProcessLock& operator=(const ProcessLock&) = delete;

 private:
#ifdef _WIN32
  CRITICAL_SECTION section_;
#else
  pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
#endif
};

class LockGuard {
 public:
  explicit LockGuard(ProcessLock& lock) : lock_(lock) { lock_.Lock(); }
  ~LockGuard() { lock_.Unlock(); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  ProcessLock& lock_;
};

}  // namespace pextor::simulator
