#pragma once
#include "platform/windows/unique_handles.h"

namespace pextor::win {

// Holds the machine-wide "ASCOMProfileMutex" for its lifetime, so profile accesses of all
// drivers and processes are serialised the way the ASCOM platform serialises its own.
class ProfileMutexLock {
 public:
  ProfileMutexLock();  // waits; a mutex abandoned by a dead process counts as acquired
  ~ProfileMutexLock();
  ProfileMutexLock(const ProfileMutexLock&) = delete;
  ProfileMutexLock& operator=(const ProfileMutexLock&) = delete;

 private:
  UniqueKernelHandle mutex_;
};

}  // namespace pextor::win
