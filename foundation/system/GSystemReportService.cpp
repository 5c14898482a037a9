/*
 * Keeps the installed report service in one pointer, which is null until the first install. The
 * Windows service does no work of its own: each call makes a temporary GWinSystemInfoService and
 * passes the question on, and where a value is returned, a local object is filled through the
 * inner service's out parameter first.
 */
#include "foundation/system/GSystemReportService.h"

#include "foundation/system/GSystemInfoService.h"

namespace {

GSystemReportService* gSystemReportService = nullptr;

}  // namespace

GSystemReportService::~GSystemReportService() = default;

// The Windows calls themselves live with the system-information service of
// the foundation; this service answers through a stateless instance of it.
void GWinSystemReportService::ReportProcessors(GText& text) {
  GWinSystemInfoService().ReportProcessor(text);
}

void GWinSystemReportService::ReportWindowsVersion(GText& text) {
  GWinSystemInfoService().ReportOperatingSystem(text);
}

void GWinSystemReportService::ReportMemory(GText& text) {
  GWinSystemInfoService().ReportMemory(text);
}

GFile GWinSystemReportService::FindModule(const GFile& folder, const GText& name) {
  GFile found;
  GWinSystemInfoService().FindLibrary(found, folder, name);
  return found;
}

GText GWinSystemReportService::GetFileVersionText(const GFile& file) {
  GText version;
  GWinSystemInfoService().GetFileVersionText(version, file);
  return version;
}

GSystemReportService* GetSystemReportService() { return gSystemReportService; }

void InstallSystemReportService(GSystemReportService* service) {
  GSystemReportService* old = gSystemReportService;
  // The slot changes before the old object is deleted, so code that asks for the service during
  // that destructor gets the new one or null.
  gSystemReportService = service;
  delete old;
}
