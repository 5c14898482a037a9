// The report library's start and stop: reference counted; the first start
// starts the foundation and runs every report module's Init, the last stop
// every module's Exit and then the foundation stop. A module whose Init
// throws leaves the library stopped (see GLibraryStart).
#pragma once

#include "foundation/base/GModule.h"

bool ReportLibraryStart();
void ReportLibraryStop();
void RegisterReportModule(GModule* module);
int ReportLibraryStartCount();
