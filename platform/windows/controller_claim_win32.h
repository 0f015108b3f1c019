#pragma once
#include "platform/controller_claim.h"

namespace pextor::win {

// The claim on the controller, computer-wide: a record in named shared memory (the holder's
// process id, its start time and its program's name), read and written only under a named
// mutex, both in the Global namespace (so programs of every session see them; a user without
// the right to create global shared memory falls back to the session's own). A holder whose
// process has ended, or whose id now names a newer process, has left it: the claim is taken
// over. The mutex is held only for the record's few instructions, never across a connection
// (a mutex belongs to a thread, a connection to the process). Where the named objects cannot
// be had at all, a connect is not refused for it.
//
// The process's one claim; never destroyed (nothing of it runs at process exit).
ControllerClaim& ProcessControllerClaim();

}  // namespace pextor::win
