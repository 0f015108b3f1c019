#pragma once
#include <memory>

#include "platform/diagnostic_log.h"

// The diagnostic log of this process: one writer for every object's interface calls and for
// the controller calls, made at the first need and kept until the component unloads.
namespace pextor::component {

// A handle on the process's log for one object; the log's writing thread stays while such a
// handle lives. Safe from any thread. Throws std::bad_alloc.
std::shared_ptr<DiagnosticLog> ProcessDiagnosticLog();
// The same for an object's controller, which the process's last run of the motor keeps until
// the component unloads: it keeps no thread, so the component can unload.
std::shared_ptr<DiagnosticLog> ProcessDiagnosticLogOfController();

// Closes the log's file. Only for the component's unload, when no handle is left and the
// writing thread has ended (it holds the component until then).
void FreeProcessDiagnosticLog() noexcept;

// For the process's exit (DllMain with the process ending): writes what is still waiting
// and says when the motor was left running, without waiting or allocating.
void EndProcessDiagnosticLogAtExit() noexcept;

}  // namespace pextor::component
