/*
 * Keeps one process-wide copy of the slots; setting it replaces them all.
 */
#include "report/ReportNavigator.h"

namespace {
ReportNavigatorService gService;
}  // namespace

void SetReportNavigatorService(const ReportNavigatorService& service) { gService = service; }
const ReportNavigatorService& GetReportNavigatorService() { return gService; }
