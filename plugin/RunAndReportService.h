// The call service through which a client of the exported table runs a PDF
// Profile (1503) or an Action List (1504) on the front document, as the list
// toolbars do, and learns where the report PDF was written. The argument is
// a RunAndReportRequest; the call answers 1 when the report was written.
#pragma once

#include <cstdint>

inline constexpr int32_t kRunProfileServiceId = 1503;
inline constexpr int32_t kRunActionListServiceId = 1504;

struct RunAndReportRequest {
  // The profile or Action List: its id within the database, or the path of
  // a file that holds one (UTF-8).
  const char* item;
  // UTF-8 path of the database; empty: the user's default database.
  const char* database;
  // Answers: the report's path (UTF-8), and what the user is told when
  // there is no report.
  char report[1024];
  char message[256];
};

// Registers the services (at start-up, after the database registry).
void RegisterRunAndReportService();
