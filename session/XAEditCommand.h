// Edits: an operation or an action sequence run over the pages of a
// document as one undoable step of the document session's undo history.
// The command walks the page object model with every item of the sequence's
// evaluation list, keeps the changes the operations record, writes the
// changed pages back, refreshes the view, reports progress, keeps the change
// log of certified documents, and later undoes and redoes its changes page
// by page. At most one command runs, undoes or redoes at a time: the current
// edit, which it publishes to the operations as their edit context.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/base/GArray.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVActionSequence.h"
#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/Cos.h"
#include "session/XAChangeLog.h"
#include "session/XAUndoManager.h"

class GProgressBase;
class XAActiveTextLayout;
class XADocSession;
class XADocument;
class XAElement;
class XAPage;
class XAVOperation;
class XAVPageStructureRecorder;
class XARecordDatabase;

// An entry of a session's undo history that belongs to that session.
class XAEditUndoEntry : public XAUndoable {
 public:
  explicit XAEditUndoEntry(XADocSession* session) : fSession(session) {}
  XADocSession* GetSession() const { return fSession; }
  // Asked before the entry runs for the first time; false stops the push.
  virtual bool ConfirmPush(XADocSession&) { return true; }
  // Copies the entry's sequence (for the Action List editor); false when it
  // has none.
  virtual bool CopySequenceTo(XAVActionSequence&) const { return false; }

  // Runs the entry for the first time and keeps it as the session's last
  // undo step (or merges it into the one before). Without a session, or
  // when the entry's question was cancelled, the entry is deleted unrun.
  static void PushTo(XAEditUndoEntry* entry, XADocSession* session);
  // The same with the current editing session.
  static void PushToCurrentSession(XAEditUndoEntry* entry);

 protected:
  XADocSession* fSession;
};

// A host error or an unsaved page met while the command ran: the run went
// on, but it is not complete.
struct XAEditFault {
  int32_t page;
  int32_t item;
  int32_t code;
};

class XAEditCommand : public XAEditUndoEntry {
 public:
  enum State : int32_t { kIdle = 0, kRunning = 1, kUndoing = 2, kRedoing = 3 };

  // Takes over the operations of the sequence's items (the caller deletes
  // only the sequence object); the session may be null until the push.
  XAEditCommand(const XAVActionSequence& sequence, XADocSession* session, bool noRedraw);
  ~XAEditCommand() override;
  XAEditCommand(const XAEditCommand&) = delete;
  XAEditCommand& operator=(const XAEditCommand&) = delete;

  // The undoable entry: the first Apply runs the operations, every later
  // one replays the recorded changes; Revert undoes them.
  void Apply() override { Do(); }
  void Revert() override { Undo(); }
  bool IsApplied() const override { return fApplied; }
  int32_t GetNameCode() const override { return fTypeCode; }
  bool MergeWith(XAUndoable* newer) override;
  // Set for an edit that is no undo step when its first run recorded no
  // change, wrote no page and moved none.
  void SetNoStepWhenUnchanged(bool on) { fNoStepWhenUnchanged = on; }
  bool ChangedNothing() const override;
  bool ConfirmPush(XADocSession& session) override;
  bool CopySequenceTo(XAVActionSequence& out) const override;
  // Whether the other command changes the same objects in the same way.
  bool SameAs(const XAEditCommand& other) const;

  void Do();
  void Undo();
  // The command's one run when it is not kept as an undo step (the runner
  // deletes it afterwards): the first run; a variant replaces it with a
  // loop of its own. Answers 0.
  virtual int32_t Execute();

  // ---- Services for the operations and their change records ----
  int32_t GetShownPageIndex() const;
  XARecordDatabase* GetReportRecord() const { return fReport; }
  void SetReportTarget(XARecordDatabase* report) { fReport = report; }
  // The dictionary the run's results go to, and where a run that keeps
  // going past a page's host error records that page (the report target).
  void SetResultDict(XARecordDatabase* results) { SetReportTarget(results); }
  XADocument* SessionDocument() const;
  XAPage* GetPageByIndex(int32_t page);
  // The child at the index of page n's content.
  XAElement* ElementOfPage(int32_t page, int32_t index);
  // The element below page n at the location lists (innermost level
  // first), or null when it is gone.
  XAElement* FindByPath(int32_t page, const GArray<int32_t>& a, const GArray<int32_t>& b, const GArray<int32_t>& c);
  // The page index and count as the items after a page removal see them.
  int32_t LogicalPage() const;
  int32_t LogicalPageCount() const;
  void PageRemoved();
  void PageInserted(int32_t index);
  // The change notice: keeps a change record (the command owns it) at the
  // end or at an index.
  virtual void AddUndoItem(XAVOperation* change);
  void InsertChange(int32_t index, XAVOperation* change);
  bool IsPageShown(int32_t page) const;
  void AddRedrawArea(const ASFixedRect& before, const ASFixedRect& after);
  // The source index whose change description an area reported now belongs
  // to; -1 when none.
  int32_t CurrentLogId() const;
  void MarkCurrentPageChanged(bool on);
  // Page n changed: with the whole-page flag and when it is the page shown,
  // the whole page is redrawn.
  virtual void MarkPageChanged(int32_t page, bool whole);
  void ClearChangedAreas();
  void SetChanged() { fChanged = true; }
  bool IsLoggingChanges() const;

  // ---- The session's open text layout ----
  // Commits its typed text as an edit of its own.
  void CommitPendingTextEdit();
  // Before a run its lines are collected again; after it each line moves by
  // its offset (a recorded position change) and the page is saved. Both
  // redraw the layout's area.
  void TextEditorBeforeRun();
  void TextEditorAfterRun();
  // The layout's frame, 4 points wider on each side, through its matrix,
  // as the area before and after.
  void AddTransformedArea(const XAActiveTextLayout& layout);

  // ---- Inspection ----
  int32_t GetState() const { return fState; }
  int32_t ChangeCount() const;
  XAVOperation* ChangeAt(int32_t i) const;
  int32_t GetTypeCode() const { return fTypeCode; }
  // The sequence's items (the command owns them).
  const XAVActionSequence& GetSequence() const { return fSequence; }
  // False when a host error or a failed page save was met during the run;
  // the faults say where.
  bool IsComplete() const { return fFaults.empty(); }
  const std::vector<XAEditFault>& GetFaults() const { return fFaults; }
  // The page without content that ended the run, or -1.
  int32_t GetMissingContentPage() const { return fMissingContentPage; }
  const std::vector<int32_t>& GetLogIds() const { return fLogIds; }
  // The pages operations took away during the run, as {page index, index
  // of the operation that took it}.
  const std::vector<std::pair<int32_t, int32_t>>& GetRemovedPages() const { return fRemovals; }
  const std::vector<XAChangeRecord>& GetSentChangeRecords() const { return fSent; }
  bool HasChangedAreas() const { return fHaveAreas; }
  const ASFixedRect& AreaBefore() const { return fAreaBefore; }
  const ASFixedRect& AreaAfter() const { return fAreaAfter; }
  bool IsNoRedraw() const { return fNoRedraw; }

  // Runs a change of objects that the pages written by the history's steps
  // may share, a change that leaves what those steps give their pages as it
  // was (a copy of a font gaining a letter): the objects a step wrote that
  // a redo would give back whole still count as the step left them.
  static void KeepWrittenPagesThrough(const XAUndoManager& history, const std::function<void()>& change);

  // ---- Change log of certified documents ----
  void BeginCertifiedChanges();
  void RecordChangeArea(int32_t logId, const ASFixedRect& before, const ASFixedRect& after, bool wholePage);
  void FlushChangeDescription();
  void MergeChangeDescriptions(XAEditCommand& newer);
  void FreeChangeRecords();
  void RemoveChangeDescriptions();

 protected:
  // Runs the body as the current edit's work under the edit's colour
  // settings (all Default, an operation may set explicit ones for the rest
  // of the run); an exception ends whatever the run left open and passes on.
  void RunUnderEditColors(const std::function<void()>& body);
  void FirstRun();
  void Redo();
  void UndoChanges();
  void RunOnCurrentPageObject(XAVActionSequence& list, bool certified);
  // One item over the session's current page, its changes saved as a page
  // run saves them.
  void VisitCurrentPageWith(XAVOperation& item, bool certified);
  void DocumentPass(XAVActionSequence& list, bool certified, bool before);
  void PagesPass(XAVActionSequence& list, bool certified, int32_t first, int32_t last);
  // One item over one node inside a host frame; a host error is kept as a
  // fault and the run goes on.
  ASInt32 VisitWithItem(XAVOperation& item, XANode& node);
  // The sequence's evaluation list for a first run (with the items' places
  // in the sequence on a certified document), each item told the run starts.
  XAVActionSequence* BuildRunList(bool certified);
  // Every item of the list over the page, until one removes the page or the
  // user cancels. A host error in an item's visit is kept as a fault and
  // the next item runs.
  void RunItemsOnPage(XAVActionSequence& list, XAPage& page, bool certified);
  // A host error met on the page by an item's visit (kept as a fault): the
  // first such page of a run is told when the run ends.
  virtual void NotePageHostError(int32_t page);
  // After item `item` visited: the change records it left are taken in.
  virtual void CollectChanges(int32_t item);
  // Lets the run's scratch copies be shared for visits that only read, or
  // (false, before anything that may change the document) forgets them.
  static void AllowSharedCopies(bool allow);
  // The running page was removed: the page that moved into its place runs
  // next, the range ends a page earlier, and the removal is kept.
  void NoteRemovedPage(int32_t& last);
  // Writes the page's content back; with `content` false only its stamp:
  // its records changed the page dictionary or annotations alone, and its
  // content stream and resources stay the objects they are.
  void SavePage(XAPage* page, bool content = true);
  // Whether a change recorded since the last call changes page content.
  bool TakeContentChanged() { return fContext && fContext->TakeContentChanged(); }
  void RefreshView();
  GProgressBase* CreateProgress() const;
  virtual void BeginProgress(int32_t first, int32_t last, int32_t items);
  // The progress reporter over the page range, titled with the text given.
  void StartProgress(int32_t first, int32_t last, int32_t items, const GText& text);
  virtual void EndProgress();
  // Makes the edit context on first use and publishes it.
  void Publish();
  void Unpublish();
  // Ends whatever a run left open when an exception leaves it.
  void Abandon();
  PDDoc HostDocument() const;
  // Gives the change records made since the last call their log ids.
  void SyncLogIds(int32_t logId);
  int32_t SourceIndexOf(int32_t item) const;
  bool IsCertified() const;
  void SendPending();
  void MoveViewTo(int32_t page);
  XAActiveTextLayout* ActiveTextLayout() const;
  // Adds to the areas of the shown page.
  void UniteAreas(const ASFixedRect& before, const ASFixedRect& after);

  XAVActionSequence fSequence;
  int32_t fTypeCode;
  int32_t fEditMode = 0;
  XARecordDatabase* fReport = nullptr;
  bool fChanged = false;
  std::unique_ptr<XAEditContext> fContext;
  std::unique_ptr<XAVPageStructureRecorder> fRecorder;
  bool fRecorderActive = false;
  std::vector<int32_t> fLogIds;
  int32_t fChangePosition = -1;
  int32_t fState = kIdle;
  ASFixedRect fAreaBefore{}, fAreaAfter{};
  bool fHaveAreas = false;
  std::unordered_map<int32_t, ASFixedRect> fPageBoxes;
  bool fPageRemoved = false;
  int32_t fCurrentPage = -1;
  int32_t fCurrentItem = -1;
  int32_t fPageCountAtStart = 0;
  std::vector<std::pair<int32_t, int32_t>> fRemovals;
  GArray<int32_t> fSourceIndex;
  bool fLogging = false;
  std::unique_ptr<XAChangeDescription> fPending;
  std::unique_ptr<XAChangeRecord> fPendingRecord;
  std::vector<XAChangeRecord> fSent;
  // The descriptions of the items, asked once per item.
  std::unordered_map<int32_t, std::vector<XAEditText>> fTexts;
  bool fNoRedraw;
  bool fNoStepWhenUnchanged = false;
  bool fApplied = false;
  bool fFirstRun = true;
  bool fUndoneBefore = false;
  bool fProgressStarted = false;
  std::vector<XAEditFault> fFaults;
  int32_t fMissingContentPage = -1;
  // The first page of the run whose content could not be written back, or -1.
  int32_t fUnsavedPage = -1;
  // The first page of the run where an item could not finish its visit, or -1.
  int32_t fUnfinishedPage = -1;
  // The page a change record asked for during undo or redo (its content is
  // saved when the records move on to another page).
  bool fPageTouched = false;
  // Whether a record undone or redone on that page changes its content.
  bool fContentTouched = false;
  // The content and resources objects of every page the first run wrote
  // back, as they were before: an undo puts them back, so that the page is
  // exactly as it was (the page model writes content in a form of its own).
  struct PageObjects {
    CosObj contents{};
    CosObj resources{};
    // The page's "LastModified" date before the run stamped it, if it had
    // one: Undo gives the page back its own.
    bool stamped = false;
    std::string lastModified;
  };
  // The page dictionary's content, resources and modification date.
  static PageObjects ObjectsOf(CosObj dict);
  static PageObjects ObjectsOf(CosObj contents, CosObj resources, CosObj stamp);
  // Those the page held before the run: under a view that wrote the page,
  // the file's own, not the view's.
  PageObjects ObjectsBeforeRun(CosObj dict) const;
  // By page object, which keeps its identity when pages are removed and
  // put back; beside the objects from before, those the run wrote last: a
  // redo gives the page exactly the content the run wrote, where a replay
  // over the content read back would write it in a form of its own.
  struct KeptPage {
    CosObj page{};
    PageObjects before;
    PageObjects written;
    bool wrote = false;
    // The written objects' entries as the run left them; empty when not
    // taken (the redo then writes the page from its elements).
    std::string writtenPrint;
    // How many items the run left on the shown page beside the text edit it
    // left open (-1: none, or not known): a redo whose replay leaves as many
    // may keep them.
    int64_t itemsLeft = -1;
  };
  std::vector<KeptPage> fOriginal;
  const KeptPage* KeptPageOf(int32_t page) const;
  KeptPage* KeptPageOf(int32_t page) {
    return const_cast<KeptPage*>(static_cast<const XAEditCommand*>(this)->KeptPageOf(page));
  }
  // The kept objects of the page now at an index from before the run; null
  // when none.
  const PageObjects* KeptObjectsOf(int32_t page) const;
  // The dictionary of the page now at the index; a null object when none.
  CosObj PageDictAt(int32_t page) const;
  // The entries of the content and resources and of every object they
  // reach (a stream by its dictionary and length): a record undone in place
  // on an object the run wrote changes it.
  static std::string PrintOf(const PageObjects& objects);
  // Whether the page now at the index holds these content and resources.
  bool HoldsObjects(int32_t page, const PageObjects& objects) const;
  // Pages were removed or inserted: the pages' indices moved during the run.
  bool fPagesMoved = false;
  // Puts the objects into the page now at the index; `stampNow` gives the
  // page the time of now as its modification date instead of the one kept.
  void RestoreObjects(int32_t page, const PageObjects& objects, bool stampNow);
  void RestoreOriginal(int32_t page, const PageObjects& objects) { RestoreObjects(page, objects, false); }
  // Pages whose content read back no longer has the structure the run left
  // (the host reads written content in a form of its own), while their
  // objects from before the run are kept: an undo gives those objects back
  // whole, and their records find no element of the page.
  std::set<int32_t> fWholePages;
  bool IsKeptWhole(int32_t page) const { return KeptObjectsOf(page) != nullptr; }
  // Before an undo changes anything: whether every page of the records can
  // be undone; pages that can only be given back whole go to fWholePages.
  bool CheckPageStructures();
  // The pages whose records need no recorded structure for their undo and
  // redo: each record puts the page's content objects back whole (an edit
  // of the selection), or lives in the content alone on a page whose
  // objects from before the run and from it are kept.
  std::set<int32_t> PagesGivenBackWhole() const;
  // The page dictionary at each index the records name, as the first run
  // left the document; empty when the run moved pages.
  std::vector<std::pair<int32_t, CosObj>> fRunPages;
  void NoteRunPages();
  // Whether every page of the records is still at the index where the run
  // left it (the host may have put in or taken out pages since: the records
  // would then change other pages). Not known when the run itself moved
  // pages: true then.
  bool PagesStayedInPlace() const;
};

// The element of the page that a located object's three index paths name
// (through forms, marked content, groups and clips, outermost level last);
// null when the paths lead nowhere.
XAElement* FindElementByPaths(XAPage& page, const GArray<int32_t>& a, const GArray<int32_t>& b,
                              const GArray<int32_t>& c);

// ---- The runner ----

// True, after a beep, while a command runs, undoes or redoes.
bool EditLibraryBusy();

// While one lives, the edits run are no undo step when they change nothing
// (an attribute typed over the same value). Runs of lists and profiles, and
// the tools' commands, stay one step each also then.
class XANoStepForUnchangedEdits {
 public:
  XANoStepForUnchangedEdits();
  ~XANoStepForUnchangedEdits();
  XANoStepForUnchangedEdits(const XANoStepForUnchangedEdits&) = delete;
  XANoStepForUnchangedEdits& operator=(const XANoStepForUnchangedEdits&) = delete;

 private:
  bool fWas;
};

// Run a sequence (or one operation) as an undoable edit of the current (or
// the given) editing session. The command takes over the operations; the
// caller deletes the sequence object afterwards. While another command is
// current nothing is made and the answer is 1 (after a beep).
void RunEditCommand(XAVActionSequence* sequence, XARecordDatabase* reportTarget);
int32_t RunEditCommandFor(XAVActionSequence* sequence, XADocSession* session, XARecordDatabase* reportTarget);
// A type code of 0 takes the operation's own code. Scope: 0 a page range
// (first and last page 0-based, -1 the first or last of the document), 1
// the page the view shows, 2 the current page's selection.
int32_t RunActionAsEdit(XAVOperation* operation, int32_t typeCode, int32_t scope, int32_t firstPage, int32_t lastPage,
                        XARecordDatabase* reportTarget = nullptr);
class XAVLightOperation;
int32_t RunLightActionAsEdit(XAVLightOperation* operation, int32_t typeCode, int32_t scope, int32_t firstPage,
                             int32_t lastPage, XARecordDatabase* reportTarget = nullptr);
// Without an undo step, on the current ordinary document (or the given
// session): the command runs and is deleted.
void RunEditWithoutUndo(XAVActionSequence* sequence, XARecordDatabase* reportTarget);
void RunActionWithoutUndo(XAVOperation* operation, int32_t typeCode, int32_t scope, int32_t firstPage, int32_t lastPage,
                          XARecordDatabase* reportTarget);
void RunActionWithoutUndoOn(XADocSession* session, XAVOperation* operation, int32_t typeCode, int32_t scope,
                            int32_t firstPage, int32_t lastPage, XARecordDatabase* reportTarget);

// Runs the command once (Execute) on the session under the session's lock,
// leaving no undo step; answers what the run answers. An exception ends the
// current edit and passes on.
int32_t ExecuteWithoutUndo(XAEditCommand& command, XADocSession& session);

// The current edit; SetCurrentEdit posts "edit started" (15) or "edit
// ended" (16) when asked to.
void SetCurrentEdit(XAEditCommand* command, bool post);
XAEditCommand* GetCurrentEdit();
// True while an edit runs.
bool IsEditRunning();
// The progress display of the next command: 0 automatic, 1 progress bar,
// 2 wait cursor, 3 silent. The command that starts its progress takes it
// over and resets it to 0.
void SetNextEditMode(int32_t mode);
int32_t GetNextEditMode();
// Whether commands log their changes for the certification engine.
void SetEditOptionFlag(bool on);
bool GetEditOptionFlag();
