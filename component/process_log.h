#pragma once
#include "platform/diagnostic_log.h"

// The diagnostic log of this process: one writer for every object's interface calls and for
// the controller calls, made at the first need and kept until the component unloads.
namespace pextor::component {

// Safe from any thread. Throws std::bad_alloc.
DiagnosticLog& ProcessDiagnosticLog();

// Closes the log's file. Only for the component's unload, when no object is left to write.
void FreeProcessDiagnosticLog() noexcept;

}  // namespace pextor::component
