// The report library's start and stop: reference counted; the first start
// starts the foundation and runs every report module's Init, the last stop
// every module's Exit and then the foundation stop. A module whose Init
// throws leaves the library stopped (see GLibraryStart).
#pragma once

#include "foundation/base/GModule.h"

bool ReportLibraryStart();
void ReportLibraryStop();
// The library's module objects, in registration order; each source file
// with a module adds it from its static initialiser.
GModuleList& ReportLibraryModules();
void ReportLibraryAddModule(GModule* module);
int ReportLibraryStartCount();
