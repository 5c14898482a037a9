// What another plug-in needs to reach the main plug-in's own host function
// table "KWEL_Dorvane" and its run-and-report services: the table's name and
// selectors, the call entry, and the requests of the services that run a
// PDF Profile (1503) or an Action List (1504) on the front document, and of
// the certification workflow's report (1507), which the certification
// plug-in's preflight runs on the document through the main plug-in's
// document sessions.
#pragma once

#include <cstdint>

#include "platform/hostapi/HostTypes.h"
#include "platform/hostapi/PDModel.h"

inline constexpr const char kDorvaneHftName[] = "KWEL_Dorvane";

// Selectors of the table; selector 0 is unused.
enum DorvaneHftSelector : ASUns32 {
  kDorvaneSel_GetProductVersion = 1,
  kDorvaneSel_CallService = 2,
  kDorvaneSel_OpenServiceSession = 3,
  kDorvaneSel_ReadServiceSession = 4,
  kDorvaneSel_CloseServiceSession = 5,
  kDorvaneSel_Count = 6,
};

using HftCallServiceProc = intptr_t (*)(ASInt32 service, intptr_t argument);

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
  char message[1024];
  // Answer: 1 when the message tells the failure's cause in full, so that
  // what the host noted of it adds nothing.
  int32_t causeTold;
  // Answer: 1 when the written report holds results the profile does not
  // accept, else 0.
  int32_t findings;
};

inline constexpr int32_t kRunWorkflowReportServiceId = 1507;

struct WorkflowReportRequest {
  // The checked document (the host's handle, shared by every plug-in).
  PDDoc document;
  // UTF-8 path of the file that holds the PDF Profile.
  const char* profile;
  // The suffix of the run's own file names.
  const char* suffix;
  // 1: the report is opened also when it holds no findings.
  int32_t openWhenClean;
  // Answers: the workflow report's result (0 made without findings, 1
  // nothing to run, 2 stopped, 3 made with findings, 4 not made, 20 the run's
  // report database unreadable, 21 made but not opened, -1 an error), and
  // the report's path (UTF-8) when one was made.
  int32_t result;
  char report[1024];
  // 1: the run compresses the document's objects after the pages.
  int32_t compressAfterRun;
};
