#pragma once
#include <windows.h>

namespace pextor {

// Serves the calling thread's messages until signalled is set, one message at a time and
// looking at signalled after each, so it returns as soon as the message being handled when
// signalled was set has been handled, even when the queue never empties (a timer whose
// procedure runs longer than its period). A WM_QUIT seen meanwhile is posted again for the
// caller's loop, however the wait ends. Throws an ErrorRecord when the wait itself fails.
void ServeMessagesUntilSignalled(HANDLE signalled);

}  // namespace pextor
