// The call service through which a client of the exported table runs a PDF
// Profile (1503) or an Action List (1504) on the front document, as the list
// toolbars do, and learns where the report PDF was written. The argument is
// a RunAndReportRequest; the call answers 1 when the report was written.
#pragma once

#include <cstdint>

#include "plugin/services/MainPlugInServices.h"

// Registers the services (at start-up, after the database registry).
void RegisterRunAndReportService();
