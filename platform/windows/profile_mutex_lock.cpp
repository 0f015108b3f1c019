/*
 * Takes the named profile mutex in the constructor, with a bounded wait, and gives it back in the
 * destructor.
 */
#include "platform/windows/profile_mutex_lock.h"

#include "platform/error_constants.h"
#include "platform/windows/win32_error.h"

namespace pextor::win {

ProfileMutexLock::ProfileMutexLock()
    : mutex_(::CreateMutexW(nullptr, FALSE, L"ASCOMProfileMutex")) {
  if (!mutex_) throw LastWin32Error("Profile store: cannot open ASCOMProfileMutex");
  // A throw from here on skips the destructor, so ReleaseMutex never runs without ownership.
  const DWORD result = ::WaitForSingleObject(mutex_.get(), kProfileMutexTimeoutMs);
  if (result == WAIT_TIMEOUT) throw ErrorConstants::ProfileBusy(kProfileMutexTimeoutMs / 1000);
  if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) {
    throw Win32Error(result == WAIT_FAILED ? ::GetLastError() : result,
                     "Profile store: cannot lock ASCOMProfileMutex");
  }
}

// Must run on the thread that took the mutex.
ProfileMutexLock::~ProfileMutexLock() { ::ReleaseMutex(mutex_.get()); }

}  // namespace pextor::win
