// What the preflight runs and the report records ask of the Navigator, which
// sits in the panels above them: the Navigator fills the slots in when it is
// linked in. An empty slot does nothing (a run without the Navigator has no
// page results to drop, a link then shows no Navigator).
#pragma once

#include <cstdint>

class GText;
class XACosDict;

struct ReportNavigatorService {
  // Drops the page results the Navigator read from the last correction-
  // editing report and closes that report, before a new one is written.
  void (*releaseResults)() = nullptr;
  // The result message of one record of a report database.
  void (*describeResult)(XACosDict& record, GText& out) = nullptr;
  // Makes {result key, message} the check the Navigator shows.
  void (*setCurrentCheck)(int32_t key, const GText& message) = nullptr;
  void (*show)() = nullptr;
};

void SetReportNavigatorService(const ReportNavigatorService& service);
const ReportNavigatorService& GetReportNavigatorService();
