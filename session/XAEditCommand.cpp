#include "session/XAEditCommand.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "color/EditLibrary.h"
#include "color/XAColorSettings.h"
#include "color/XAScratchStack.h"
#include "color/XAUndoEntry.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVOperation.h"
#include "operations/framework/XAVFormFindings.h"
#include "operations/framework/XAVPageStructureRecorder.h"
#include "operations/framework/XAVPluginRole.h"
#include "operations/framework/XAVTarget.h"
#include "pdfmodel/cos/CosCopyRecord.h"
#include "pdfmodel/cos/CosStreamUtilities.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/AtomCosObjCache.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAGroup.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/elements/XAMarkedContent.h"
#include "pdfmodel/elements/XAPage.h"
#include "platform/hostapi/HostError.h"
#include "session/ProgressReporter.h"
#include "session/XAActiveTextLayout.h"
#include "session/XADocSession.h"
#include "session/XAPageContentChange.h"
#include "session/XASelection.h"
#include "ui/toolkit/UIAlert.h"

namespace {
constexpr int32_t kTrappingTitle = 11002, kTrappingMessage = 11003;
constexpr int32_t kFatalTitle = 11070, kFatalMessage = 11071, kSecurityMessage = 11072, kSecurityTitle = 11073;
constexpr int32_t kUnsavedMessage = 11074, kUnfinishedMessage = 11075;
constexpr int32_t kPieceInfoTitle = 11080, kPieceInfoMessage = 11081;
constexpr int32_t kUndoFailedTitle = 11060, kUndoFailedMessage = 11061;
constexpr int32_t kMergeTypeCode = 3194;
constexpr const char kTrappingKey[] = "EditWithDoridizaTrappingInfo";
constexpr const char kPieceInfoKey[] = "EditWithPieceInfo";
constexpr int32_t kNoPage = -2;

// (left, bottom, right, top) in page units to 16.16 (left, top, right, bottom).
ASFixedRect FixedRectOf(const double r[4]) {
  ASFixedRect out;
  out.left = DoubleToFixed(r[0]);
  out.bottom = DoubleToFixed(r[1]);
  out.right = DoubleToFixed(r[2]);
  out.top = DoubleToFixed(r[3]);
  return out;
}

ASFixedRect MediaBoxOf(XAPage& page) {
  XARect box;
  page.GetMediaBox(box);
  ASFixedRect out;
  const double edges[4] = {box.left, box.bottom, box.right, box.top};
  DoubleRectToFixed(edges, out);
  return out;
}

// Every item of a page that a selection can hold, in page order.
std::vector<XANode*> NodesInPageOrder(XAPage& page) {
  struct Collect : XAVOperation {
    uint32_t GetObjectMask() const override { return static_cast<uint32_t>(-9217); }
    void VisitItem(XANode& node) override { nodes.push_back(&node); }
    std::vector<XANode*> nodes;
  } collect;
  page.AcceptExecute(collect);
  return collect.nodes;
}

// Empties the list without touching the elements' marks or posting.
void Forget(XASelection& selection) {
  selection.Lock();
  selection.SetList(GPtrArray());
  selection.Unlock();
}

// Elements of a form's content are not read again from marks after a run
// replaced them: a selection of such elements is let go of before an undo
// or a redo, while its elements still exist.
void ReleaseFormSelection(XASelection* selection) {
  if (selection != nullptr && selection->Count() > 0 && !selection->HoldsOnlyPageElements()) selection->Clear();
}

void Unite(ASFixedRect& into, const ASFixedRect& r) {
  into.left = std::min(into.left, r.left);
  into.bottom = std::min(into.bottom, r.bottom);
  into.right = std::max(into.right, r.right);
  into.top = std::max(into.top, r.top);
}

// The edit's colour settings as the top layer of the colour-settings stack
// while it lives: all Default passes every question to the layers below;
// what an operation sets explicitly rules the rest of the run.
class EditColorLayer : public XAScratchEntry {
 public:
  explicit EditColorLayer(const OptionValues& values) : fValues(values) { XAScratchStack::Instance().Push(this); }
  ~EditColorLayer() override { XAScratchStack::Instance().Pop(); }
  EditColorLayer(const EditColorLayer&) = delete;
  EditColorLayer& operator=(const EditColorLayer&) = delete;
  int32_t GetColorManagementState() const override { return fValues.GetOverallState(); }
  int32_t GetSourceProfile(int32_t family, GText& name) const override { return Answer(family, true, name); }
  int32_t GetTargetProfile(int32_t family, GText& name) const override { return Answer(family, false, name); }

 private:
  // Colour-space family codes (1 gray, 2 RGB, 3 CMYK, 6 Lab) to the
  // settings' families; the name only for an explicit setting.
  int32_t Answer(int32_t family, bool source, GText& name) const {
    name.Clear();
    const int32_t f = family == 1 ? kOptionFamilyGray
                      : family == 2 ? kOptionFamilyRGB
                      : family == 3 ? kOptionFamilyCMYK
                      : family == 6 ? kOptionFamilyLab
                                    : -1;
    if (f < 0) return kScratchStateNone;
    const int32_t state = source ? fValues.GetSourceState(f) : fValues.GetDestinationState(f);
    if (state == kOptionStateExplicit) name = source ? fValues.GetSourceText(f) : fValues.GetDestinationText(f);
    return state;
  }

  const OptionValues& fValues;
};

int32_t Alert(int32_t title, int32_t message, bool withCancel, const GText* arg = nullptr) {
  return ShowAlert(title, message, 2, kAlertOK, withCancel ? kAlertCancel : 0, 0, GBytes(), 0, arg);
}
}  // namespace

// ---- Undo entries ---------------------------------------------------------------

void XAEditUndoEntry::PushTo(XAEditUndoEntry* entry, XADocSession* session) {
  if (!entry) return;
  XAUndoManager* history = session ? session->GetUndoManager() : nullptr;
  if (!history) {
    delete entry;
    return;
  }
  entry->fSession = session;
  if (!entry->ConfirmPush(*session)) {
    delete entry;
    return;
  }
  session->BeginLock();
  session->BeginEditUnderView();
  try {
    history->Push(entry);
  } catch (...) {
    // The first run failed before the history took the entry.
    session->EndEditUnderView();
    session->EndLock();
    delete entry;
    throw;
  }
  session->EndEditUnderView();
  session->EndLock();
}

void XAEditUndoEntry::PushToCurrentSession(XAEditUndoEntry* entry) { PushTo(entry, GetCurrentDocumentSession()); }

// ---- Command ------------------------------------------------------------------

XAEditCommand::XAEditCommand(const XAVActionSequence& sequence, XADocSession* session, bool noRedraw)
    : XAEditUndoEntry(session),
      fSequence(sequence.GetTypeCode(), sequence.GetMode(), sequence.GetFirstPage(), sequence.GetLastPage()),
      fTypeCode(sequence.GetTypeCode()),
      fNoRedraw(noRedraw) {
  for (int32_t i = 0; i < sequence.Count(); ++i) fSequence.Append(sequence.At(i));
}

XAEditCommand::~XAEditCommand() {
  if (fContext && XAEditContext::Current() == fContext.get()) XAEditContext::SetCurrent(nullptr);
  fSequence.Clear();
  // The change records go with the context.
  fContext.reset();
}

PDDoc XAEditCommand::HostDocument() const {
  XADocument* model = SessionDocument();
  return model ? model->GetHostDocument() : nullptr;
}

XADocument* XAEditCommand::SessionDocument() const { return fSession ? fSession->GetDocumentModel() : nullptr; }

int32_t XAEditCommand::GetShownPageIndex() const { return fSession ? fSession->GetCurrentPageNumber() : 0; }

XAPage* XAEditCommand::GetPageByIndex(int32_t page) {
  XADocument* model = SessionDocument();
  if (!model || page < 0 || page >= model->GetPageCount()) return nullptr;
  return model->GetPage(page);
}

XAElement* XAEditCommand::ElementOfPage(int32_t page, int32_t index) {
  if (fState == kUndoing && fWholePages.count(page)) return nullptr;
  XAPage* p = GetPageByIndex(page);
  XAContent* content = p ? p->GetContent() : nullptr;
  return content ? content->GetChild(index, kWholeElement) : nullptr;
}

namespace {
// The content of a form, marked-content container or group: the levels of a
// recorded location.
XAContainer* ContentOf(XAElement& element) {
  if (auto* form = dynamic_cast<AtomCosObjCache*>(&element)) return form->GetContent();
  if (auto* marked = dynamic_cast<XAMarkedContent*>(&element)) return marked->GetContent();
  if (auto* group = dynamic_cast<XAGroup*>(&element)) return group->GetContent();
  return nullptr;
}
}  // namespace

XAElement* FindElementByPaths(XAPage& page, const GArray<int32_t>& a, const GArray<int32_t>& b,
                              const GArray<int32_t>& c) {
  if (a.Count() == 0 || b.Count() != a.Count() || c.Count() != a.Count()) return nullptr;
  XAContainer* container = page.GetContent();
  XAElement* element = nullptr;
  // From the outermost level (the last entries) inwards.
  for (int32_t level = a.Count() - 1; level >= 0; --level) {
    if (!container) return nullptr;
    if (b[level] == kClipLevel) {
      // A clip, by its number in the map of the content reached so far.
      XAElementMap* map = container->GetElementMap();
      container = map != nullptr && a[level] != 0 ? dynamic_cast<XAClip*>(map->GetContainerByIndex(a[level])) : nullptr;
      continue;
    }
    element = container->GetChild(b[level], c[level]);
    if (!element) return nullptr;
    if (level > 0) container = ContentOf(*element);
  }
  return element;
}

XAElement* XAEditCommand::FindByPath(int32_t page, const GArray<int32_t>& a, const GArray<int32_t>& b,
                                     const GArray<int32_t>& c) {
  if (fState == kUndoing && fWholePages.count(page)) return nullptr;
  XAPage* p = GetPageByIndex(page);
  if (!p || a.Count() == 0 || b.Count() != a.Count() || c.Count() != a.Count()) return nullptr;
  fPageTouched = true;
  return FindElementByPaths(*p, a, b, c);
}

int32_t XAEditCommand::LogicalPage() const {
  int32_t page = fCurrentPage;
  for (const auto& [removedPage, item] : fRemovals)
    if (removedPage < fCurrentPage && item > fCurrentItem) ++page;
  return page;
}

int32_t XAEditCommand::LogicalPageCount() const {
  int32_t count = fPageCountAtStart;
  for (const auto& removal : fRemovals)
    if (removal.second > fCurrentItem) ++count;
  return count;
}

void XAEditCommand::PageRemoved() {
  if (XAPage* page = GetPageByIndex(fCurrentPage)) SavePage(page);
  fPageRemoved = true;
  fPagesMoved = true;
  if (XADocument* model = SessionDocument()) model->OnPagesRemoved(fCurrentPage);
}

void XAEditCommand::PageInserted(int32_t index) {
  fPagesMoved = true;
  if (XADocument* model = SessionDocument()) model->OnPagesInserted(index);
}

int32_t XAEditCommand::ChangeCount() const { return fContext ? fContext->RecordedCount() : 0; }
XAVOperation* XAEditCommand::ChangeAt(int32_t i) const { return fContext ? fContext->RecordedAt(i) : nullptr; }

void XAEditCommand::AddUndoItem(XAVOperation* change) {
  Publish();
  fContext->RecordChange(change);
}

void XAEditCommand::InsertChange(int32_t index, XAVOperation* change) {
  Publish();
  fContext->RecordChange(change, index);
}

int32_t XAEditCommand::SourceIndexOf(int32_t item) const {
  return item >= 0 && item < fSourceIndex.Count() ? fSourceIndex[item] : -1;
}

void XAEditCommand::SyncLogIds(int32_t logId) {
  const int32_t count = ChangeCount();
  if (count > 0 && count != static_cast<int32_t>(fLogIds.size())) fChanged = true;
  while (static_cast<int32_t>(fLogIds.size()) < count) fLogIds.push_back(logId);
}

bool XAEditCommand::IsCertified() const {
  XACertificationLink* link = GetCertificationLink();
  PDDoc doc = HostDocument();
  return link && doc && link->IsCertified(doc);
}

bool XAEditCommand::IsLoggingChanges() const { return GetEditOptionFlag() && fLogging && fState != kUndoing; }

bool XAEditCommand::IsPageShown(int32_t page) const { return IsLoggingChanges() || page == LogicalPage(); }

void XAEditCommand::ClearChangedAreas() {
  fAreaBefore = fAreaAfter = ASFixedRect{};
  fHaveAreas = false;
}

void XAEditCommand::UniteAreas(const ASFixedRect& before, const ASFixedRect& after) {
  if (fHaveAreas) {
    Unite(fAreaBefore, before);
    Unite(fAreaAfter, after);
  } else {
    fAreaBefore = before;
    fAreaAfter = after;
    fHaveAreas = true;
  }
}

void XAEditCommand::AddRedrawArea(const ASFixedRect& before, const ASFixedRect& after) {
  if (LogicalPage() == GetShownPageIndex()) UniteAreas(before, after);
  if (!IsLoggingChanges()) return;
  RecordChangeArea(CurrentLogId(), before, after, false);
}

int32_t XAEditCommand::CurrentLogId() const {
  // A first run logs under the item that runs; a redo under the log id kept
  // beside the change record being redone.
  if (fCurrentItem >= 0) return SourceIndexOf(fCurrentItem);
  if (fChangePosition >= 0 && fChangePosition < static_cast<int32_t>(fLogIds.size())) return fLogIds[fChangePosition];
  return -1;
}

void XAEditCommand::MarkCurrentPageChanged(bool on) {
  if (!on) return;
  if (XAPage* page = GetPageByIndex(GetShownPageIndex())) {
    fAreaBefore = fAreaAfter = MediaBoxOf(*page);
    fHaveAreas = true;
  }
  if (IsLoggingChanges()) RecordChangeArea(CurrentLogId(), ASFixedRect{}, ASFixedRect{}, false);
}

void XAEditCommand::MarkPageChanged(int32_t page, bool whole) {
  if (!whole) return;
  if (page == GetShownPageIndex()) {
    if (XAPage* p = GetPageByIndex(page)) {
      fAreaBefore = fAreaAfter = MediaBoxOf(*p);
      fHaveAreas = true;
    }
  }
  if (IsLoggingChanges()) RecordChangeArea(CurrentLogId(), ASFixedRect{}, ASFixedRect{}, true);
}

bool XAEditCommand::CopySequenceTo(XAVActionSequence& out) const {
  out.Assign(fSequence);
  return true;
}

// ---- Context ------------------------------------------------------------------

void XAEditCommand::Publish() {
  if (!fContext) {
    fContext = std::make_unique<XAEditContext>(HostDocument(), -1, nullptr, nullptr, std::vector<XAElement*>{});
    fContext->SetPageFinder([this](int32_t page) -> XANode* {
      XAPage* p = GetPageByIndex(page);
      if (p) fPageTouched = true;
      return p;
    });
    fContext->SetElementFinder([this](int32_t page, const GArray<int32_t>& a, const GArray<int32_t>& b,
                                      const GArray<int32_t>& c) { return FindByPath(page, a, b, c); });
    fContext->SetAreaListener([this](const double before[4], const double after[4]) {
      AddRedrawArea(FixedRectOf(before), FixedRectOf(after));
    });
    fContext->SetPageChangeListener([this](int32_t page, bool whole) { MarkPageChanged(page, whole); });
    fContext->SetDocumentChangeListener([this] { MarkCurrentPageChanged(true); });
    fContext->SetPageListener([this](XAEditContext::PageEvent event, int32_t page) {
      if (event == XAEditContext::PageEvent::kGoing)
        PageRemoved();
      else
        PageInserted(page);
    });
  }
  fContext->SetReportTarget(fReport);
  fContext->SetDocumentNode(SessionDocument());
  fContext->SetShownPage(GetShownPageIndex());
  fContext->SetTracksAllPages(fLogging || IsCertified());
  XAEditContext::SetCurrent(fContext.get());
}

void XAEditCommand::Unpublish() {
  if (XAEditContext::Current() == fContext.get()) XAEditContext::SetCurrent(nullptr);
}

void XAEditCommand::Abandon() {
  SetPageExceptionsEnabled(false);
  fCurrentItem = -1;
  fChangePosition = -1;
  if (fProgressStarted) EndProgress();
  fRecorder.reset();
  fState = kIdle;
  fLogging = false;
  Unpublish();
  SetCurrentEdit(nullptr, true);
}

// ---- Run ----------------------------------------------------------------------

void XAEditCommand::Do() {
  // The certification plug-in's edits are never replayed: a redo leaves the
  // document as it is and only resets the command.
  if (!fFirstRun && IsCertificationRole()) {
    fState = kIdle;
    fApplied = true;
    return;
  }
  // A run that reports works on the text as typed so far.
  if (fReport) CommitPendingTextEdit();
  SetCurrentEdit(this, true);
  XASelection* selection = XASelection::GetCurrentRaw();
  const bool fromMarks = selection != nullptr && selection->HoldsOnlyPageElements();
  // A redo replaces and removes elements: the list lets go of them first
  // (their marks stay) and is rebuilt afterwards. The first run works on the
  // list as it is.
  if (fromMarks && !fFirstRun) Forget(*selection);
  if (!fromMarks && !fFirstRun) ReleaseFormSelection(selection);
  RunUnderEditColors([this] {
    if (fFirstRun)
      FirstRun();
    else
      Redo();
  });
  // Elements the run replaced or removed leave the selection; replacements
  // that kept their marks enter it.
  if (fromMarks && selection == XASelection::GetCurrentRaw()) selection->Rebuild(false);
  SetCurrentEdit(nullptr, true);
}

int32_t XAEditCommand::Execute() {
  Do();
  return 0;
}

void XAEditCommand::RunUnderEditColors(const std::function<void()>& body) {
  // Every run starts from the default colour settings; an operation may
  // set explicit ones for the rest of its run. The colour conversions read
  // them as the edit's settings.
  XAColorSettings* colors = GetCurrentEditManager();
  if (colors) colors->SetAllDefault();
  // On the colour-settings stack for the time of the run.
  std::unique_ptr<EditColorLayer> layer(colors ? new EditColorLayer(*colors) : nullptr);
  // An image XObject placed several times and rebuilt by the run stays one
  // XObject.
  XAImageRebuildShare sharedImages;
  try {
    body();
  } catch (...) {
    // Nothing stays current or running when the run fails.
    Abandon();
    throw;
  }
}

void XAEditCommand::FirstRun() {
  fState = kRunning;
  ClearChangedAreas();
  TextEditorBeforeRun();
  const bool certified = IsCertified();
  std::unique_ptr<XAVActionSequence> list(BuildRunList(certified));
  if (!fRecorder) fRecorder = std::make_unique<XAVPageStructureRecorder>(-1);
  fRecorderActive = true;
  Publish();
  SetPageExceptionsEnabled(true);
  bool alert = false;
  // The document's copy permission, not the session's Copy command (which
  // only asks whether something is selected).
  const bool canCopyContent = !fSession || fSession->XADocumentRecord::CanCopy();
  // The scratch copies that the visits which only read make of the
  // document's objects are shared among them (each object copied once);
  // every other visit and every page write-back forgets them.
  XADocument* checked = SessionDocument();
  CosCopyRecord copies(checked && checked->GetHostDocument() ? PDDocGetCosDoc(checked->GetHostDocument()) : nullptr,
                       GetScratchCosDoc());
  try {
    if (fSequence.GetMode() == 2) {
      RunOnCurrentPageObject(*list, certified);
    } else {
      XADocument* model = SessionDocument();
      const int32_t count = model ? model->GetPageCount() : 0;
      int32_t first = 0, last = count - 1;
      if (fSequence.GetMode() == 0) {
        DocumentPass(*list, certified, true);
        first = fSequence.GetFirstPage() == -1 ? 0 : fSequence.GetFirstPage();
        last = fSequence.GetLastPage() == -1 ? count - 1 : fSequence.GetLastPage();
      } else {
        first = last = GetShownPageIndex();
      }
      first = std::max(first, 0);
      last = std::min(last, count - 1);
      for (int32_t p = first; p <= last; ++p)
        if (XAPage* page = GetPageByIndex(p)) fPageBoxes[p] = MediaBoxOf(*page);
      PagesPass(*list, certified, first, last);
      if (fSequence.GetMode() == 0) DocumentPass(*list, certified, false);
    }
  } catch (const XAPage::EXNilContent& missing) {
    fMissingContentPage = missing.GetPageNumber();
    if (fReport) {
      XACosDict record = XACosDict::OpenChild(fReport, 0, false);
      record.SetInt(17, fMissingContentPage);
      if (!canCopyContent) record.SetBool(20, true);
    } else {
      alert = true;
    }
  }
  // The visits are over: what follows may let the document change.
  copies.Allow(false);
  SetPageExceptionsEnabled(false);
  // A page that kept its content, or where an item's visit ended on an
  // error (what it had not changed by then stays unchanged), goes to the
  // report as a page in error, like a page without content; without a
  // report, or when the report cannot take the record (the host out of
  // atoms for its keys, say), the user is told.
  const int32_t failedPage = fUnsavedPage >= 0 ? fUnsavedPage : fUnfinishedPage;
  const bool toReport = failedPage >= 0 && fReport && fMissingContentPage < 0;
  bool recorded = false;
  if (toReport) {
    recorded = RunInHostFrame([&] {
                 XACosDict record = XACosDict::OpenChild(fReport, 0, false);
                 record.SetInt(17, failedPage);
               }) == 0;
  }
  if (failedPage >= 0 && (!fReport || (toReport && !recorded))) {
    GText page(failedPage + 1);
    Alert(kFatalTitle, fUnsavedPage >= 0 ? kUnsavedMessage : kUnfinishedMessage, false, &page);
  }
  if (alert) {
    if (canCopyContent) {
      GText page(fMissingContentPage + 1);
      Alert(kFatalTitle, kFatalMessage, false, &page);
    } else {
      Alert(kSecurityTitle, kSecurityMessage, false);
    }
  }
  for (int32_t i = 0; i < list->Count(); ++i) list->At(i)->EndRun();
  fRecorderActive = false;
  fRecorder.reset();
  list.reset();
  fCurrentItem = -1;
  EndProgress();
  TextEditorAfterRun();
  FlushChangeDescription();
  RefreshView();
  fState = kIdle;
  fLogging = false;
  fContext->SetTracksAllPages(false);
  Unpublish();
  if (XADocument* model = SessionDocument()) model->ReleaseCachedPage();
  for (KeptPage& kept : fOriginal)
    if (kept.wrote) kept.writtenPrint = PrintOf(kept.written);
  // Only the elements of a text edit left open are what a redo may keep.
  XAActiveTextLayout* editor = ActiveTextLayout();
  if (XADocument* model = SessionDocument(); model && model->HasCurrentPage() && editor && editor->IsEditing())
    if (KeptPage* shown = KeptPageOf(GetShownPageIndex()))
      shown->itemsLeft = static_cast<int64_t>(NodesInPageOrder(*model->GetCurrentPage()).size());
  NoteRunPages();
  fFirstRun = false;
  fApplied = true;
}

XAVActionSequence* XAEditCommand::BuildRunList(bool certified) {
  XAVActionSequence* list = nullptr;
  if (certified) {
    BeginCertifiedChanges();
    list = fSequence.BuildEvaluationList2(fSourceIndex);
  } else {
    list = fSequence.BuildEvaluationList();
  }
  for (int32_t i = 0; i < list->Count(); ++i) list->At(i)->BeginRun();
  return list;
}

void XAEditCommand::NotePageHostError(int32_t page) {
  if (fState == kRunning && fUnfinishedPage < 0 && page >= 0) fUnfinishedPage = page;
}

ASInt32 XAEditCommand::VisitWithItem(XAVOperation& item, XANode& node) {
  // The item's hits on the node are counted into its records and written
  // once, when the visit ends.
  const ASInt32 code = RunInHostFrame([&] {
    const XARecordHitBatch hits;
    node.AcceptExecute(item);
  });
  if (code != 0) fFaults.push_back({fCurrentPage, fCurrentItem, code});
  return code;
}

void XAEditCommand::RunItemsOnPage(XAVActionSequence& list, XAPage& page, bool certified) {
  ProgressReporter& progress = ProgressReporter::Instance();
  // The items that change no element (beyond its selected flags) ask the
  // page's elements the same questions one after the other: the elements
  // keep the answers between them.
  XAElementSharedReads shared;
  for (int32_t i = 0; i < list.Count() && !fPageRemoved; ++i) {
    fCurrentItem = i;
    XAVOperation* item = list.At(i);
    fLogging = certified && item->GetKind() == kActionOperation;
    fContext->SetTracksAllPages(fLogging);
    shared.Allow(!item->ChangesElements());
    AllowSharedCopies(item->OnlyReads());
    const ASInt32 code = VisitWithItem(*item, page);
    CollectChanges(i);
    if (code != 0) NotePageHostError(fCurrentPage);
    progress.Step(0, 1);
    if (progress.PollCancel()) break;
  }
}

void XAEditCommand::AllowSharedCopies(bool allow) {
  if (CosCopyRecord* copies = CosCopyRecord::Current()) copies->Allow(allow);
}

void XAEditCommand::CollectChanges(int32_t item) { SyncLogIds(fLogging ? SourceIndexOf(item) : -1); }

void XAEditCommand::NoteRemovedPage(int32_t& last) {
  // The page that moved into the removed one's place is visited next.
  --fCurrentPage;
  fRemovals.emplace_back(fCurrentPage, fCurrentItem);
  --last;
}

XAEditCommand::PageObjects XAEditCommand::ObjectsOf(CosObj contents, CosObj resources, CosObj stamp) {
  PageObjects objects;
  objects.contents = contents;
  objects.resources = resources;
  if (CosObjGetType(stamp) == CosString) {
    ASInt32 length = 0;
    const char* bytes = CosStringValue(stamp, &length);
    objects.stamped = true;
    objects.lastModified.assign(bytes ? bytes : "", bytes ? static_cast<size_t>(length) : 0);
  }
  return objects;
}

XAEditCommand::PageObjects XAEditCommand::ObjectsOf(CosObj dict) {
  return ObjectsOf(CosDictGet(dict, ASAtomFromString("Contents")), CosDictGet(dict, ASAtomFromString("Resources")),
                     CosDictGet(dict, ASAtomFromString("LastModified")));
}

XAEditCommand::PageObjects XAEditCommand::ObjectsBeforeRun(CosObj dict) const {
  CosObj contents{}, resources{}, stamp{};
  if (fSession && fSession->FileContentUnderView(dict, contents, resources, stamp))
    return ObjectsOf(contents, resources, stamp);
  return ObjectsOf(dict);
}

void XAEditCommand::SavePage(XAPage* page, bool content) {
  if (!page) return;
  const CosObj pageDict = page->GetPageDict();
  auto kept = std::find_if(fOriginal.begin(), fOriginal.end(),
                           [&](const KeptPage& entry) { return CosObjEqual(entry.page, pageDict); });
  if (fState == kRunning && kept == fOriginal.end()) {
    fOriginal.push_back({pageDict, ObjectsBeforeRun(pageDict), {}, false, {}});
    kept = fOriginal.end() - 1;
  }
  bool saved = true;
  int32_t number = page->GetPageNumber();
  try {
    if (!content)
      saved = RunInHostFrame([&] { page->StampLastModified(); }) == 0;
    else
      saved = page->SaveContent(true);
  } catch (const XAPage::EXPageSaveError& failed) {
    saved = false;
    number = failed.GetPageNumber();
  }
  if (!saved) {
    fFaults.push_back({number, fCurrentItem, -1});
    // The run tells the user (or its report) that the page kept what it had.
    if (fState == kRunning) {
      NotePageHostError(number);
      if (fUnsavedPage < 0) fUnsavedPage = number;
    }
  }
  // What the run wrote last is what a redo gives back (a page that could
  // not be saved keeps its objects from before, and so does the redo).
  if (fState == kRunning) {
    kept->written = ObjectsOf(pageDict);
    kept->wrote = true;
  }
}

namespace {
// A stream's /Length is left out, its length printed beside its dictionary:
// the host fills the key in later on a stream it copied in from another
// document (a pasted sample's font program) without a change of its bytes,
// and the written objects must still count as the run left them.
void AppendPrint(CosObj obj, std::set<std::pair<ASInt32, ASInt32>>& seen, std::string& out, bool streamDict = false) {
  if (CosObjIsIndirect(obj)) {
    const std::pair<ASInt32, ASInt32> id{CosObjGetID(obj), CosObjGetGeneration(obj)};
    out += "R" + std::to_string(id.first) + "." + std::to_string(id.second);
    if (!seen.insert(id).second) return;
  }
  switch (CosObjGetType(obj)) {
    case CosInteger: out += "i" + std::to_string(CosIntegerValue(obj)); break;
    case CosFixed: out += "f" + std::to_string(CosFixedValue(obj)); break;
    case CosBoolean: out += CosBooleanValue(obj) ? "t" : "b"; break;
    case CosName: out += std::string("/") + ASAtomGetString(CosNameValue(obj)); break;
    case CosString: {
      ASInt32 length = 0;
      const char* bytes = CosStringValue(obj, &length);
      out += "(" + std::string(bytes ? bytes : "", bytes ? static_cast<size_t>(length) : 0) + ")";
      break;
    }
    case CosArray: {
      out += "[";
      for (ASInt32 i = 0, n = CosArrayLength(obj); i < n; ++i) AppendPrint(CosArrayGet(obj, i), seen, out);
      out += "]";
      break;
    }
    case CosDict: {
      struct Walk {
        std::set<std::pair<ASInt32, ASInt32>>& seen;
        std::string& out;
        bool streamDict;
      } walk{seen, out, streamDict};
      out += "<<";
      CosObjEnum(
          obj,
          [](CosObj key, CosObj value, void* data) -> ASBool {
            auto* w = static_cast<Walk*>(data);
            const char* name = ASAtomGetString(CosNameValue(key));
            if (w->streamDict && std::string_view(name) == "Length") return true;
            w->out += std::string("/") + name;
            AppendPrint(value, w->seen, w->out);
            return true;
          },
          &walk);
      out += ">>";
      break;
    }
    case CosStream:
      AppendPrint(CosStreamDict(obj), seen, out, true);
      out += "s" + std::to_string(CosStreamLength(obj));
      break;
    default: out += "n"; break;
  }
}
}  // namespace

std::string XAEditCommand::PrintOf(const PageObjects& objects) {
  std::set<std::pair<ASInt32, ASInt32>> seen;
  std::string out;
  AppendPrint(objects.contents, seen, out);
  AppendPrint(objects.resources, seen, out);
  return out;
}

void XAEditCommand::KeepWrittenPagesThrough(const XAUndoManager& history, const std::function<void()>& change) {
  // The pages whose written objects still print as their step left them:
  // only those are given back whole, and only those are printed again.
  std::vector<KeptPage*> holding;
  history.VisitUndoEntries([&](XAUndoable& entry) {
    if (auto* command = dynamic_cast<XAEditCommand*>(&entry))
      for (KeptPage& kept : command->fOriginal)
        if (kept.wrote && !kept.writtenPrint.empty() && PrintOf(kept.written) == kept.writtenPrint)
          holding.push_back(&kept);
  });
  change();
  for (KeptPage* kept : holding) kept->writtenPrint = PrintOf(kept->written);
}

CosObj XAEditCommand::PageDictAt(int32_t page) const {
  XADocument* model = SessionDocument();
  if (!model || page < 0 || page >= PDDocGetNumPages(model->GetHostDocument())) return CosNewNull();
  PDPage host = PDDocAcquirePage(model->GetHostDocument(), page);
  const CosObj dict = PDPageGetCosObj(host);
  PDPageRelease(host);
  return dict;
}

const XAEditCommand::KeptPage* XAEditCommand::KeptPageOf(int32_t page) const {
  if (fOriginal.empty()) return nullptr;
  const CosObj dict = PageDictAt(page);
  if (CosObjGetType(dict) != CosDict) return nullptr;
  // The same handle first (no call into the host for every page kept),
  // then any handle of the same object.
  for (const KeptPage& entry : fOriginal)
    if (entry.page == dict) return &entry;
  for (const KeptPage& entry : fOriginal)
    if (CosObjEqual(entry.page, dict)) return &entry;
  return nullptr;
}

const XAEditCommand::PageObjects* XAEditCommand::KeptObjectsOf(int32_t page) const {
  const KeptPage* kept = KeptPageOf(page);
  return kept ? &kept->before : nullptr;
}

bool XAEditCommand::HoldsObjects(int32_t page, const PageObjects& objects) const {
  const CosObj dict = PageDictAt(page);
  if (CosObjGetType(dict) != CosDict) return false;
  return CosObjEqual(CosDictGet(dict, ASAtomFromString("Contents")), objects.contents) &&
         CosObjEqual(CosDictGet(dict, ASAtomFromString("Resources")), objects.resources);
}

void XAEditCommand::RestoreObjects(int32_t page, const PageObjects& objects, bool stampNow) {
  XADocument* model = SessionDocument();
  if (!model) return;
  const bool shown = page == GetShownPageIndex();
  // A text edit left open on the shown page once the records were taken
  // back or done again lives on the page's elements, which those records
  // gave the text the objects put back hold, each character where it
  // stood: letting them go would close the edit without its step, and the
  // keys typed next would be lost. Only the page's objects are put back
  // then. (An undo that gives the page back whole without its records
  // leaves the elements as they were.)
  XAActiveTextLayout* editor = ActiveTextLayout();
  const bool replays = fState == kUndoing || fState == kRedoing;
  bool keepsElements = replays && shown && model->HasCurrentPage() && editor != nullptr && editor->IsEditing() &&
                       !fWholePages.count(page);
  // A redo replays its records on the page as it reads back, which may hold
  // the texts the run met otherwise (the writer shows a line's new text and
  // the parts of the text object it came from as one text object): where
  // the replay left other items than the run did, its elements are not what
  // the objects put back hold, and the next command would write them.
  if (keepsElements && fState == kRedoing) {
    const KeptPage* kept = KeptPageOf(page);
    if (!kept || kept->itemsLeft < 0 ||
        kept->itemsLeft != static_cast<int64_t>(NodesInPageOrder(*model->GetCurrentPage()).size()))
      keepsElements = false;
  }
  // The selection marks of the shown page and its elements' last-added
  // flags, in page order: the restored content's elements take them over
  // when the page keeps its structure.
  std::vector<bool> marks, added;
  if (shown && model->HasCurrentPage() && !keepsElements)
    for (XANode* node : NodesInPageOrder(*model->GetCurrentPage())) {
      marks.push_back(node->GetMark());
      // Only a redo brings back elements an insertion added.
      added.push_back(stampNow && node->GetFlag4());
    }
  // The page's nodes hold the content that is replaced.
  model->ReleaseCachedPage();
  if (shown && !keepsElements) model->ReleaseCurrentPage();
  PDPage host = PDDocAcquirePage(model->GetHostDocument(), page);
  CosObj dict = PDPageGetCosObj(host);
  const ASAtom contents = ASAtomFromString("Contents"), resources = ASAtomFromString("Resources");
  if (CosObjGetType(objects.contents) == CosNull) {
    if (CosDictKnown(dict, contents)) CosDictRemove(dict, contents);
  } else {
    CosDictPut(dict, contents, objects.contents);
  }
  if (CosObjGetType(objects.resources) == CosNull) {
    if (CosDictKnown(dict, resources)) CosDictRemove(dict, resources);
  } else {
    CosDictPut(dict, resources, objects.resources);
  }
  const ASAtom lastModified = ASAtomFromString("LastModified");
  if (stampNow)
    SetLastModified(dict);
  else if (objects.stamped)
    CosDictPut(dict, lastModified, CosNewString(CosObjGetDoc(dict), false, objects.lastModified.data(),
                                                static_cast<ASInt32>(objects.lastModified.size())));
  else if (CosDictKnown(dict, lastModified))
    CosDictRemove(dict, lastModified);
  PDPageNotifyChanged(host);
  PDPageRelease(host);
  const auto any = [](const std::vector<bool>& flags) {
    return std::find(flags.begin(), flags.end(), true) != flags.end();
  };
  if (!any(marks) && !any(added)) return;
  XAPage* restored = model->GetCurrentPage();
  if (!restored) return;
  const std::vector<XANode*> nodes = NodesInPageOrder(*restored);
  if (nodes.size() != marks.size()) return;
  for (size_t i = 0; i < nodes.size(); ++i) {
    nodes[i]->SetMark(marks[i]);
    if (stampNow) nodes[i]->SetFlag4(added[i]);
  }
}

void XAEditCommand::DocumentPass(XAVActionSequence& list, bool certified, bool before) {
  XADocument* model = SessionDocument();
  if (!model) return;
  for (int32_t i = 0; i < list.Count(); ++i) {
    XAVOperation* item = list.At(i);
    if (item->TopDown() != before) continue;
    fCurrentItem = i;
    fLogging = certified && item->GetKind() == kActionOperation;
    AllowSharedCopies(item->OnlyReads());
    // The document visit alone: the pages come in the pages pass.
    const ASInt32 code = RunInHostFrame([&] {
      const XARecordHitBatch hits;
      item->VisitDocument(*model);
    });
    if (code != 0) fFaults.push_back({-1, i, code});
    CollectChanges(i);
  }
  fCurrentItem = -1;
}

void XAEditCommand::PagesPass(XAVActionSequence& list, bool certified, int32_t first, int32_t last) {
  fChanged = false;
  BeginProgress(first, last, list.Count());
  ProgressReporter& progress = ProgressReporter::Instance();
  XADocument* model = SessionDocument();
  fPageCountAtStart = model ? model->GetPageCount() : 0;
  SyncLogIds(-1);
  // A form drawn again and again is walked by an item once for each context
  // its findings depend on and each set of changes the run made to it; the
  // uses a change leaves alike are written back as one form.
  bool onlyReads = true;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const XAVOperation* item = list.At(i);
    if ((item->GetObjectMask() & kContentWalkMask) != 0 && item->ChangesElements()) onlyReads = false;
  }
  const XAFormWriteSharing sharedForms;
  const XAVFormFindings findings(true, !onlyReads);
  const XAReadingPass reading(onlyReads);
  for (fCurrentPage = first; fCurrentPage <= last; ++fCurrentPage) {
    XAPage* page = GetPageByIndex(fCurrentPage);
    if (!page) break;
    fPageRemoved = false;
    fChanged = false;
    TakeContentChanged();
    RunItemsOnPage(list, *page, certified);
    if (fPageRemoved) NoteRemovedPage(last);
    fCurrentItem = -1;
    if (fChanged && !fPageRemoved) {
      AllowSharedCopies(false);
      if (fRecorder) {
        fLogging = certified;
        SuspendBuildProgress();
        VisitWithItem(*fRecorder, *page);
        ResumeBuildProgress();
        SyncLogIds(-1);
      }
      SavePage(page, TakeContentChanged());
    }
    fChanged = false;
    progress.Step(1, 0);
    if (progress.IsCancelled()) break;
  }
}

void XAEditCommand::RunOnCurrentPageObject(XAVActionSequence& list, bool certified) {
  // The current page's selection: the items work on the selected elements
  // of the session's page content; each change of the page is kept as the
  // page's content before and after.
  if (!fSession) return;
  fChanged = false;
  fCurrentPage = GetShownPageIndex();
  BeginProgress(fCurrentPage, fCurrentPage, list.Count());
  ProgressReporter& progress = ProgressReporter::Instance();
  // The items see the user's selection of page elements as their selected
  // flags (a selection of elements made outside the page model is read as a list).
  bool pageSelection = false;
  if (XASelection* selection = XASelection::GetCurrentRaw()) {
    pageSelection = selection->Count() > 0 && selection->HoldsOnlyPageElements();
    if (pageSelection) selection->SelectOnPage();
  }
  for (int32_t i = 0; i < list.Count(); ++i) {
    fCurrentItem = i;
    XAVOperation* item = list.At(i);
    fLogging = certified && item->GetKind() == kActionOperation;
    auto change = std::make_unique<XAPageContentChange>(*fSession, fCurrentPage);
    bool changed = false;
    const ASInt32 code = RunInHostFrame([&] { changed = change->Run(*item); });
    if (code != 0) {
      fFaults.push_back({fCurrentPage, i, code});
      NotePageHostError(fCurrentPage);
    }
    Publish();
    if (changed) {
      fContext->RecordChange(change.release());
      if (fCurrentPage == GetShownPageIndex()) MarkCurrentPageChanged(true);
    } else if (pageSelection) {
      // Operations without a command of their own on the selection visit the
      // page as in a page run; the selected flags limit them to the selection.
      // The visit may replace the selected elements (a split text makes its
      // runs anew): the list lets go of them first and is read again from
      // the marks, which stay on the page's elements, afterwards.
      XASelection* selection = XASelection::GetCurrentRaw();
      if (selection) Forget(*selection);
      VisitCurrentPageWith(*item, certified);
      if (selection && selection == XASelection::GetCurrentRaw()) selection->Rebuild(false);
    }
    SyncLogIds(fLogging ? SourceIndexOf(i) : -1);
    progress.Step(0, 1);
    if (progress.PollCancel()) break;
  }
  fCurrentItem = -1;
  fChanged = false;
}

void XAEditCommand::VisitCurrentPageWith(XAVOperation& item, bool certified) {
  XAPage* page = fSession->HasCurrentPageNode() ? fSession->GetCurrentPage() : nullptr;
  if (page == nullptr) return;
  fChanged = false;
  fContext->SetTracksAllPages(fLogging);
  TakeContentChanged();
  VisitWithItem(item, *page);
  // The changes the visit recorded mark the page changed.
  SyncLogIds(fLogging ? SourceIndexOf(fCurrentItem) : -1);
  if (!fChanged) return;
  if (fRecorder) {
    fLogging = certified;
    SuspendBuildProgress();
    VisitWithItem(*fRecorder, *page);
    ResumeBuildProgress();
    SyncLogIds(-1);
  }
  SavePage(page, TakeContentChanged());
  if (fCurrentPage == GetShownPageIndex()) MarkCurrentPageChanged(true);
  fChanged = false;
}

// ---- Undo and redo ------------------------------------------------------------

void XAEditCommand::Undo() {
  if (IsCertificationRole()) {
    fState = kIdle;
    fApplied = false;
    return;
  }
  // The undo replaces and removes elements: the list lets go of them first
  // (their marks stay) and is rebuilt from the marks afterwards.
  XASelection* selection = XASelection::GetCurrentRaw();
  const bool fromMarks = selection != nullptr && selection->HoldsOnlyPageElements();
  if (fromMarks) Forget(*selection);
  else ReleaseFormSelection(selection);
  try {
    UndoChanges();
  } catch (...) {
    Abandon();
    throw;
  }
  fApplied = false;
  if (fromMarks && selection == XASelection::GetCurrentRaw()) selection->Rebuild(false);
}

void XAEditCommand::MoveViewTo(int32_t page) {
  if (!fSession || page == GetShownPageIndex()) return;
  // The page of an undo's first record may be one the edit removed: it is
  // not there to show until the undo puts it back.
  PDDoc doc = HostDocument();
  if (doc == nullptr || page < 0 || page >= PDDocGetNumPages(doc)) return;
  fSession->EndLock();
  fSession->SetCurrentPageOfView(page);
  fSession->BeginLock();
}

void XAEditCommand::NoteRunPages() {
  fRunPages.clear();
  if (fPagesMoved) return;
  for (int32_t i = 0; i < ChangeCount(); ++i) {
    const int32_t page = ChangeAt(i)->GetChangePage();
    if (page < 0 || std::any_of(fRunPages.begin(), fRunPages.end(), [&](const auto& p) { return p.first == page; }))
      continue;
    fRunPages.emplace_back(page, PageDictAt(page));
  }
}

bool XAEditCommand::PagesStayedInPlace() const {
  if (fPagesMoved) return true;
  return std::all_of(fRunPages.begin(), fRunPages.end(),
                     [&](const auto& p) { return CosObjEqual(PageDictAt(p.first), p.second); });
}

std::set<int32_t> XAEditCommand::PagesGivenBackWhole() const {
  // One pass over the records: a page is out once a record of it needs
  // its structure.
  std::set<int32_t> whole, needs;
  std::map<int32_t, bool> keptWritten;  // asked once per page
  for (int32_t i = 0; i < ChangeCount(); ++i) {
    XAVOperation* change = ChangeAt(i);
    const int32_t page = change->GetChangePage();
    if (page < 0 || needs.count(page)) continue;
    if (dynamic_cast<XAPageContentChange*>(change) != nullptr) {
      whole.insert(page);
      continue;
    }
    auto known = keptWritten.find(page);
    if (known == keptWritten.end()) {
      const KeptPage* kept = KeptPageOf(page);
      known = keptWritten.emplace(page, kept != nullptr && kept->wrote && !kept->writtenPrint.empty()).first;
    }
    if (change->ChangesOnlyPageContent() && known->second) {
      whole.insert(page);
    } else {
      needs.insert(page);
      whole.erase(page);
    }
  }
  return whole;
}

bool XAEditCommand::CheckPageStructures() {
  fWholePages.clear();
  if (!PagesStayedInPlace()) {
    SetPendingFlag(1);
    return false;
  }
  // Undoing a page's records can move other pages only when pages were
  // removed or inserted: then each page is checked when its records come.
  if (fPagesMoved) return true;
  // Each page's structure as the undo meets it first: its last record.
  std::set<int32_t> checked;
  for (int32_t i = ChangeCount() - 1; i >= 0; --i) {
    XAVOperation* change = ChangeAt(i);
    if (change->GetTypeCode() != kMergeTypeCode) continue;
    const int32_t page = change->GetChangePage();
    if (!checked.insert(page).second) continue;
    // A check that raises cannot vouch for the page.
    if (RunInHostFrame([&] { change->UndoChange(); }) != 0) {
      SetPendingFlag(1);
      return false;
    }
    if (!GetPendingFlag()) continue;
    if (!IsKeptWhole(page)) return false;
    SetPendingFlag(0);
    fWholePages.insert(page);
  }
  fPageTouched = false;
  return true;
}

void XAEditCommand::UndoChanges() {
  fState = kUndoing;
  SetCurrentEdit(this, true);
  ClearChangedAreas();
  Publish();
  const int32_t n = ChangeCount();
  const bool record = !fUndoneBefore;
  // A page that cannot be undone stops the undo before anything changed:
  // the document keeps the edit whole rather than half of it.
  if (!CheckPageStructures()) {
    Alert(kUndoFailedTitle, kUndoFailedMessage, false);
    fWholePages.clear();
    Unpublish();
    SetCurrentEdit(nullptr, true);
    fState = kIdle;
    return;
  }
  BeginCertifiedChanges();
  for (int32_t i = 0; i < n; ++i)
    if (ChangeAt(i)->GetChangePage() != -1) {
      MoveViewTo(ChangeAt(i)->GetChangePage());
      break;
    }
  fContext->SetShownPage(GetShownPageIndex());
  if (XAActiveTextLayout* layout = ActiveTextLayout()) AddTransformedArea(*layout);
  std::unique_ptr<GProgressBase> progress(CreateProgress());
  if (progress) {
    progress->SetRange(n);
    GText text;
    if (fSession && fSession->GetUndoManager()) fSession->GetUndoManager()->UndoMenuText(text);
    progress->SetStatusText(text);
  }
  // A page is finished when the records move on to another page: its
  // content is saved, or its objects from before the run put back, and on
  // the first undo its structure is recorded (before its records, so that a
  // redo checks it first): a page given back whole is recorded as it reads
  // back, which is what a redo meets. A page whose records only put content
  // objects back whole gets none: they need no structure, the next undo
  // would check this one (the page before the edit) against the page as
  // the redo left it and refuse, and a check touches the page, which would
  // then be saved again from its elements in a form of its own.
  const std::set<int32_t> skipsStructure = PagesGivenBackWhole();
  auto finish = [&](int32_t page, int32_t insertAt) {
    if (page < 0) return;
    // A page given back whole is not read into elements unless its
    // structure is recorded.
    const PageObjects* kept = KeptObjectsOf(page);
    XAPage* p = nullptr;
    if (kept) {
      RestoreOriginal(page, *kept);
    } else {
      p = GetPageByIndex(page);
      if (!p) return;
      if (fPageTouched) SavePage(p, fContentTouched);
    }
    const bool recordsStructure = record && !skipsStructure.count(page);
    if (recordsStructure && kept) p = GetPageByIndex(page);
    if (recordsStructure && p) {
      XAVPageStructureRecorder recorder(insertAt);
      const int32_t before = ChangeCount();
      VisitWithItem(recorder, *p);
      const int32_t added = ChangeCount() - before;
      if (added > 0) fLogIds.insert(fLogIds.begin() + std::min<int32_t>(insertAt, fLogIds.size()), added, -1);
    }
    fPageTouched = false;
    fContentTouched = false;
  };
  int32_t previous = kNoPage;
  // The lowest index undone so far: where the finished page's records begin.
  int32_t lowest = n;
  fPageTouched = false;
  fContentTouched = false;
  // Whether the page the records are on now comes back whole.
  bool keptWhole = false;
  for (int32_t position = n - 1; position >= 0; --position) {
    fChangePosition = position;
    XAVOperation* change = ChangeAt(position);
    const int32_t page = change->GetChangePage();
    // The change log files the record's areas under its page.
    fCurrentPage = page;
    if (page != previous) {
      finish(previous, lowest);
      previous = page;
      keptWhole = page >= 0 && IsKeptWhole(page);
    }
    // A document's record (no page) leaves every page's content to the
    // records of that page.
    if (page >= 0 && change->ChangesPageContent()) fContentTouched = true;
    // A change that lives in the content alone goes with the content a page
    // given back whole replaces: nothing of it is left to undo.
    if (keptWhole && change->ChangesOnlyPageContent()) {
      lowest = position;
      if (progress) progress->Advance(n - position);
      continue;
    }
    const ASInt32 code = RunInHostFrame([&] { change->UndoChange(); });
    lowest = position;
    if (code != 0) {
      fFaults.push_back({page, -1, code});
      // A record of the content that raises on a page whose objects from
      // before the run are kept: the page comes back whole. Any other cannot
      // tell what it left behind: the undo stops there as failed, and the
      // history that no longer fits goes.
      const bool whole = page >= 0 && change->ChangesPageContent() && (fWholePages.count(page) || IsKeptWhole(page));
      if (!whole) {
        SetPendingFlag(1);
        Alert(kUndoFailedTitle, kUndoFailedMessage, false);
        break;
      }
      fWholePages.insert(page);
    }
    // The page's objects from before the run come back whole.
    if (GetPendingFlag() && (fWholePages.count(page) || IsKeptWhole(page))) {
      SetPendingFlag(0);
      fWholePages.insert(page);
    }
    if (GetPendingFlag()) {
      Alert(kUndoFailedTitle, kUndoFailedMessage, false);
      break;
    }
    if (progress) progress->Advance(n - position);
  }
  finish(previous, lowest);
  fChangePosition = -1;
  progress.reset();
  RemoveChangeDescriptions();
  FlushChangeDescription();
  if (n > 0) {
    XAActiveTextLayout* layout = ActiveTextLayout();
    if (layout && !GetPendingFlag()) AddTransformedArea(*layout);
    RefreshView();
  }
  if (XADocument* model = SessionDocument()) {
    model->ReleaseCachedPage();
    model->FreeFontLists();
  }
  Unpublish();
  SetCurrentEdit(nullptr, true);
  fState = kIdle;
  fWholePages.clear();
  fUndoneBefore = true;
}

void XAEditCommand::Redo() {
  // Refused before anything changes: the history no longer fits the pages.
  if (!PagesStayedInPlace()) ASRaise(kErrGeneral);
  fState = kRedoing;
  fLogging = IsCertified();
  ClearChangedAreas();
  Publish();
  const int32_t n = ChangeCount();
  BeginCertifiedChanges();
  for (int32_t i = n - 1; i >= 0; --i)
    if (ChangeAt(i)->GetChangePage() != -1) {
      MoveViewTo(ChangeAt(i)->GetChangePage());
      break;
    }
  fContext->SetShownPage(GetShownPageIndex());
  if (XAActiveTextLayout* layout = ActiveTextLayout()) AddTransformedArea(*layout);
  std::unique_ptr<GProgressBase> progress(CreateProgress());
  if (progress) {
    progress->SetRange(n);
    GText text;
    if (fSession && fSession->GetUndoManager()) fSession->GetUndoManager()->RedoMenuText(text);
    progress->SetStatusText(text);
  }
  int32_t previous = kNoPage;
  fPageTouched = false;
  fContentTouched = false;
  // A page the run wrote back, now holding again what it held before the
  // run, gets the very objects the run wrote, whether the undo took its
  // records back one by one or gave it back whole: the records still replay
  // (for what they change beside the content), but their write-back of the
  // content read back would be a form of its own (another resource name, a
  // state set again), and a later undo meets the page as the run left it.
  // Any other page touched is saved from its elements. The page is the one
  // the records met first at the index: a record that removes it leaves
  // another page there.
  const PageObjects* written = nullptr;
  CosObj startDict = CosNewNull();
  auto start = [&](int32_t page) {
    const KeptPage* kept = KeptPageOf(page);
    written = kept && kept->wrote ? &kept->written : nullptr;
    if (!written || !HoldsObjects(page, kept->before) || kept->writtenPrint.empty() ||
        PrintOf(*written) != kept->writtenPrint)
      written = nullptr;
    startDict = PageDictAt(page);
  };
  auto finish = [&](int32_t page) {
    if (page < 0) return;
    if (written && CosObjEqual(PageDictAt(page), startDict))
      RestoreObjects(page, *written, true);
    else if (fPageTouched)
      SavePage(GetPageByIndex(page), fContentTouched);
    fPageTouched = false;
    fContentTouched = false;
  };
  for (int32_t position = 0; position < n; ++position) {
    fChangePosition = position;
    XAVOperation* change = ChangeAt(position);
    const int32_t page = change->GetChangePage();
    // The change log files the record's areas under its page.
    fCurrentPage = page;
    if (page != previous) {
      finish(previous);
      start(page);
      previous = page;
    }
    // A document's record (no page) leaves every page's content to the
    // records of that page.
    if (page >= 0 && change->ChangesPageContent()) fContentTouched = true;
    // The objects the run wrote hold what such a change gave the content.
    if (written && change->ChangesOnlyPageContent()) {
      if (progress) progress->Advance(position + 1);
      continue;
    }
    const ASInt32 code = RunInHostFrame([&] { change->RedoChange(); });
    if (code != 0) fFaults.push_back({page, -1, code});
    // A record that removed or inserted the page leaves another page at the
    // index: what the records touched so far was the page that went, and
    // the page now there is saved only when a later record touches it.
    if (page >= 0 && !CosObjEqual(PageDictAt(page), startDict)) {
      written = nullptr;
      startDict = PageDictAt(page);
      fPageTouched = false;
      fContentTouched = false;
    }
    // The elements the replay meets on such a page are let go afterwards:
    // one that does not match what the records expect fails nothing.
    if (GetPendingFlag() && written) SetPendingFlag(0);
    if (progress) progress->Advance(position + 1);
  }
  finish(previous);
  fChangePosition = -1;
  progress.reset();
  FlushChangeDescription();
  if (n > 0) {
    if (XAActiveTextLayout* layout = ActiveTextLayout()) AddTransformedArea(*layout);
    RefreshView();
  }
  if (XADocument* model = SessionDocument()) model->ReleaseCachedPage();
  Unpublish();
  fLogging = false;
  fState = kIdle;
  fApplied = true;
}

// ---- Merge --------------------------------------------------------------------

bool XAEditCommand::SameAs(const XAEditCommand& other) const {
  if (fTypeCode != other.fTypeCode) return false;
  const int32_t n = ChangeCount();
  if (n != other.ChangeCount() || fSequence.GetMode() != other.fSequence.GetMode() ||
      fSequence.GetFirstPage() != other.fSequence.GetFirstPage() ||
      fSequence.GetLastPage() != other.fSequence.GetLastPage() ||
      fSequence.GetTypeCode() != other.fSequence.GetTypeCode())
    return false;
  for (int32_t i = 0; i < n; ++i) {
    XAVOperation* mine = ChangeAt(i);
    XAVOperation* theirs = other.ChangeAt(i);
    const bool actions = mine->GetKind() == kActionOperation && theirs->GetKind() == kActionOperation;
    const bool merges = mine->GetTypeCode() == kMergeTypeCode && theirs->GetTypeCode() == kMergeTypeCode;
    if (!actions && !merges) return false;
    XAVMergeValue* a = mine->GetMergeValue();
    XAVMergeValue* b = theirs->GetMergeValue();
    if (!a || !b || !a->Matches(*b)) return false;
    if (mine->GetTargetDepth() != theirs->GetTargetDepth() || mine->GetChangePage() != theirs->GetChangePage())
      return false;
    for (int32_t level = 0; level < mine->GetTargetDepth(); ++level)
      if (mine->GetTargetIndexA(level) != theirs->GetTargetIndexA(level) ||
          mine->GetTargetIndexB(level) != theirs->GetTargetIndexB(level) ||
          mine->GetTargetIndexC(level) != theirs->GetTargetIndexC(level))
        return false;
  }
  return true;
}

bool XAEditCommand::ChangedNothing() const {
  return fNoStepWhenUnchanged && fApplied && ChangeCount() == 0 && fOriginal.empty() && fRemovals.empty() && !fPagesMoved && fSent.empty();
}

bool XAEditCommand::MergeWith(XAUndoable* newer) {
  auto* other = dynamic_cast<XAEditCommand*>(newer);
  if (!other || !SameAs(*other)) return false;
  for (int32_t i = 0; i < ChangeCount(); ++i)
    ChangeAt(i)->GetMergeValue()->TakeOver(*other->ChangeAt(i)->GetMergeValue());
  // A redo gives the pages what the newer command wrote; an undo still
  // what they held before this one.
  for (const KeptPage& newer : other->fOriginal) {
    if (!newer.wrote) continue;
    auto mine = std::find_if(fOriginal.begin(), fOriginal.end(),
                             [&](const KeptPage& entry) { return CosObjEqual(entry.page, newer.page); });
    if (mine == fOriginal.end()) {
      fOriginal.push_back(newer);
    } else {
      mine->written = newer.written;
      mine->wrote = true;
      mine->writtenPrint = newer.writtenPrint;
    }
  }
  MergeChangeDescriptions(*other);
  return true;
}

// ---- Questions before the push ----------------------------------------------------

bool XAEditCommand::ConfirmPush(XADocSession& session) {
  fSession = &session;
  XADocument* model = SessionDocument();
  if (!model) return true;
  const int32_t count = model->GetPageCount();
  int32_t first = GetShownPageIndex(), last = GetShownPageIndex();
  if (fSequence.GetMode() == 0) {
    first = fSequence.GetFirstPage() == -1 ? 0 : fSequence.GetFirstPage();
    last = fSequence.GetLastPage() == -1 ? count - 1 : fSequence.GetLastPage();
  }
  first = std::max(first, 0);
  last = std::min(last, count - 1);
  // The certification plug-in edits its own pages and never asks.
  bool askTrapping = !IsCertificationRole() && !session.IsConfirmed(kTrappingKey);
  bool askPieceInfo = !IsCertificationRole() && !session.IsConfirmed(kPieceInfoKey);
  for (int32_t p = first; p <= last && (askTrapping || askPieceInfo); ++p) {
    XAPage page(model->GetHostDocument(), p);
    // A page that cannot be read holds nothing to ask about; the run names it.
    if (CosObjGetType(page.GetPageDict()) != CosDict) continue;
    if (askTrapping && page.HasTrapInfo()) {
      if (Alert(kTrappingTitle, kTrappingMessage, true) != kAnswerOK) return false;
      session.AddConfirmed(kTrappingKey);
      askTrapping = false;
    }
    GArray<GBytes> names;
    page.GetPieceInfo(names);
    if (askPieceInfo && names.Count() > 0) {
      GText name(reinterpret_cast<const char*>(names[0].TerminatedData()));
      if (Alert(kPieceInfoTitle, kPieceInfoMessage, true, &name) != kAnswerOK) return false;
      session.AddConfirmed(kPieceInfoKey);
      askPieceInfo = false;
    }
  }
  return true;
}
