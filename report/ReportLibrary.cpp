#include "report/ReportLibrary.h"

#include "foundation/system/GLibraryStart.h"

namespace {
GModuleList& ReportModules() {
  static GModuleList list;
  return list;
}
GLibraryStart gReportStart;
}  // namespace

bool ReportLibraryStart() { return gReportStart.Start(ReportModules()); }
void ReportLibraryStop() { gReportStart.Stop(ReportModules()); }
void RegisterReportModule(GModule* module) { ReportModules().Add(module); }
int ReportLibraryStartCount() { return gReportStart.Count(); }
