#pragma once
#include <windows.h>

namespace pextor {

// Serves the calling thread's messages until signalled is set, one message at a time and
// looking at signalled after each, so it returns as soon as the message being handled when
// signalled was set has been handled, even when the queue never empties (a timer whose
// procedure runs longer than its period). A WM_QUIT seen meanwhile is posted again for the
// caller's loop, however the wait ends. Throws an ErrorRecord when the wait itself fails.
void ServeMessagesUntilSignalled(HANDLE signalled);

// Blocks until signalled is set, serving only the messages other threads send to this
// thread's windows meanwhile (SendMessage's): a thread that waits here for another one that
// is sending to it (a library that hands its calls to a window of this thread) lets that
// thread finish. Posted messages stay queued, so no call of the client's is re-entered.
// Throws an ErrorRecord when the wait itself fails.
void ServeSentMessagesUntilSignalled(HANDLE signalled);

}  // namespace pextor
