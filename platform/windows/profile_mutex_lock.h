#pragma once
#include <windows.h>

#include "platform/windows/unique_handles.h"

namespace pextor::win {

// How long a profile access waits for another program to let go of the profile before it
// fails: the platform's own accesses take milliseconds, so a holder this long is stuck.
inline constexpr DWORD kProfileMutexTimeoutMs = 5000;

// Holds the machine-wide "ASCOMProfileMutex" for its lifetime, so profile accesses of all
// drivers and processes are serialised the way the ASCOM platform serialises its own.
class ProfileMutexLock {
 public:
  // Waits at most kProfileMutexTimeoutMs, then fails with ErrorConstants::ProfileBusy; a
  // mutex abandoned by a dead process counts as acquired.
  ProfileMutexLock();
  ~ProfileMutexLock();
  ProfileMutexLock(const ProfileMutexLock&) = delete;
  ProfileMutexLock& operator=(const ProfileMutexLock&) = delete;

 private:
  UniqueKernelHandle mutex_;
};

}  // namespace pextor::win
