// The run of the certification workflow's preflight over the pages of a
// document: an edit command with a page loop of its own. Every operation
// runs on every page of the range, page after page; the page progress shows
// and the user's cancel is honoured; a host error on a single page is
// recorded in the result dictionary and the run goes on; the document's
// objects can be compressed once all pages are done. The run is never an
// undo step: the change records the operations hand over are not kept.
#pragma once

#include <cstdint>

#include "session/XAEditCommand.h"

class XADocSession;
class XARecordDatabase;
class XAVActionSequence;

class SVPageRunCommand : public XAEditCommand {
 public:
  // Takes over the operations of the sequence's items, as an edit does.
  SVPageRunCommand(const XAVActionSequence& sequence, XADocSession& session);
  ~SVPageRunCommand() override;

  // Runs the sequence's items over its page range on the session, the
  // results and the pages' errors going to the result dictionary. While
  // another edit runs it beeps and answers 1; else what the run answers
  // (0). A page that could not be saved throws -1 after the run is wound
  // up; any exception ends the current edit and passes on.
  static int32_t Run(XAVActionSequence& sequence, XADocSession& session, XARecordDatabase* results);
  // Whether the next runs compress the document's objects after the pages.
  static void SetCompressAfterRun(bool on);
  // Whether the user stopped the last run.
  static bool WasCancelled();
  // Whether the last run met a page it could not save, a broken page
  // without content, or a host error in the final compression.
  static bool HasFailed();

  int32_t Execute() override;
  // The change notice: the record is not kept (there is no undo); the page
  // counts as changed, and while changes are logged the running
  // operation's report index joins the list of changing operations.
  void AddUndoItem(XAVOperation* change) override { NoteChange(change); }
  void NoteChange(XAVOperation* change);
  // The page counts as changed: its content is saved at the end of the
  // page.
  void MarkPageChanged(int32_t page, bool whole) override;

 protected:
  // The progress over the page range, with no operation name.
  void BeginProgress(int32_t first, int32_t last, int32_t items) override;
  // Ends the progress and records whether the user cancelled.
  void EndProgress() override;

 private:
  // The loop over the pages; true when a page could not be saved.
  bool RunPages();
  // The change records the operations left since the last call, each
  // through the change notice.
  void CollectChanges(int32_t item) override;
  // The page's index under key 17 of the result dictionary's error record.
  void RecordPageError(int32_t page);
  // Recorded in the result dictionary; the run goes on.
  void NotePageHostError(int32_t page) override;
  void CompressObjects();
};
