/*
 * Forwards start, stop and count to one shared starter; the module list is a function-local
 * static, so it exists when other files' static initialisers add modules.
 */
#include "report/ReportLibrary.h"

#include "foundation/system/GLibraryStart.h"

namespace {
GLibraryStart gReportStart;
}  // namespace

GModuleList& ReportLibraryModules() {
  static GModuleList list;
  return list;
}

bool ReportLibraryStart() { return gReportStart.Start(ReportLibraryModules()); }
void ReportLibraryStop() { gReportStart.Stop(ReportLibraryModules()); }
void ReportLibraryAddModule(GModule* module) { ReportLibraryModules().Add(module); }
int ReportLibraryStartCount() { return gReportStart.Count(); }
