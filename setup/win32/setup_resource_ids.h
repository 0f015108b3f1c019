#pragma once

// Resources of the setup dialog, linked into the module that runs it.
#define PEXTOR_IDB_FOCUSER 2101
