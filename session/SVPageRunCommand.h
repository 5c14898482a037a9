// The run of the certification workflow's preflight over the pages of a
// document: the edit command's page loop (every operation on every page of
// the range, host errors on single pages noted and passed by, the page
// progress with the user's cancel), run without an undo step, since the
// workflow's run must not become an edit the user undoes. It lives with the
// document sessions, which hold the page model the loop runs on.
#pragma once

#include <cstdint>

class XADocSession;
class XARecordDatabase;
class XAVActionSequence;

class SVPageRunCommand {
 public:
  // Runs the sequence's items (the command takes them over) over its page
  // range on the session, the results going to the report database. While
  // another edit runs it beeps and answers 1; else 0 after the run. An
  // exception ends the current edit and passes on.
  static int32_t Run(XAVActionSequence& sequence, XADocSession& session, XARecordDatabase* report);
  // Whether the user stopped the last run.
  static bool WasCancelled();
  // Whether the last run met a host error on a page, a page it could not
  // save or a page without content.
  static bool HasFailed();
};
