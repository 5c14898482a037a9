// Hidden objects and the temporary-change record of a document session.
#include <algorithm>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "binding/ViewCalls.h"
#include "operations/framework/XAVSessionCommands.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/cos/HostVersion.h"
#include "platform/hostapi/HostError.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/XAToolHandler.h"

#include "foundation/base/GBytes.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAPage.h"
#include "ui/toolkit/UIAlert.h"

namespace {
ASAtom Atom(const char* name) { return ASAtomFromString(name); }

bool IsDict(CosObj obj) { return CosObjGetType(obj) == CosDict; }

// The session's changes of view never make the document look modified:
// the needs-save flag may be cleared after one when the document did not
// need saving before and the session is not ending.
class NeedsSaveGuard {
 public:
  NeedsSaveGuard(PDDoc doc, bool destroying)
      : fDoc(doc), fMayClear(doc && !destroying && (PDDocGetFlags(doc) & PDDocNeedsSave) == 0) {}
  ~NeedsSaveGuard() {
    if (fMayClear) PDDocClearFlags(fDoc, PDDocNeedsSave);
  }
  NeedsSaveGuard(const NeedsSaveGuard&) = delete;
  NeedsSaveGuard& operator=(const NeedsSaveGuard&) = delete;

 private:
  PDDoc fDoc;
  bool fMayClear;
};

class SessionLock {
 public:
  explicit SessionLock(XADocSession& session) : fSession(session) { fSession.BeginLock(); }
  ~SessionLock() { fSession.EndLock(); }
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;

 private:
  XADocSession& fSession;
};

constexpr const char* kProductWord = "Dorvane";
constexpr int32_t kGreekedTextFlag = 17;

void RestoreViewMode(AVDoc view) {
  if (view && GetToolShell().restorePageViewMode) GetToolShell().restorePageViewMode(view);
}

// The certified bracket for the length of a change.
class CertifiedBracket {
 public:
  explicit CertifiedBracket(XADocSession& session) : fSession(session) { fSession.BeginCertifiedDraw(); }
  ~CertifiedBracket() { fSession.EndCertifiedDraw(); }
  CertifiedBracket(const CertifiedBracket&) = delete;
  CertifiedBracket& operator=(const CertifiedBracket&) = delete;

 private:
  XADocSession& fSession;
};
constexpr const char* kRecordLevels[] = {"KWEL:Tarlemo", kProductWord, "CC"};
// The remembered answer of the alert about a document saved with a view
// change applied.
constexpr int32_t kCorruptionAnswerPref = 16;
}  // namespace

CosObj XADocSession::GetChangeRecord() {
  PDDoc doc = GetHostDocument();
  if (!doc) return CosNewNull();
  CosDoc cos = PDDocGetCosDoc(doc);
  CosObj level = CosDocGetRoot(cos);
  for (const char* key : kRecordLevels) {
    CosObj next = CosDictGet(level, Atom(key));
    if (!IsDict(next)) {
      next = CosNewDict(cos, true, 5);
      CosDictPut(level, Atom(key), next);
    }
    level = next;
  }
  return level;
}

CosObj XADocSession::FindChangeRecord() const {
  PDDoc doc = GetHostDocument();
  if (!doc) return CosNewNull();
  CosObj level = CosDocGetRoot(PDDocGetCosDoc(doc));
  for (const char* key : kRecordLevels) {
    if (!IsDict(level)) return CosNewNull();
    level = CosDictGet(level, Atom(key));
  }
  return IsDict(level) ? level : CosNewNull();
}

void XADocSession::DropIdleChangeRecord() {
  PDDoc doc = GetHostDocument();
  if (!doc || fRecordedChangesKept) return;
  const CosObj record = FindChangeRecord();
  if (!IsDict(record)) return;
  for (const char* key : {"Cr", "Ci", "A", "Cn", "Hi", "Re"})
    if (CosDictKnown(record, Atom(key))) return;
  CosDictRemove(record, Atom("P"));
  // From the record up, each level that is left empty goes.
  CosObj levels[4];
  levels[0] = CosDocGetRoot(PDDocGetCosDoc(doc));
  for (int i = 0; i < 3; ++i) {
    levels[i + 1] = CosDictGet(levels[i], Atom(kRecordLevels[i]));
    if (!IsDict(levels[i + 1])) return;
  }
  for (int i = 3; i > 0; --i) {
    if (!CosDictEntriesOf(levels[i]).empty()) return;
    CosDictRemove(levels[i - 1], Atom(kRecordLevels[i - 1]));
  }
}

bool XADocSession::IsCorrupted() const {
  const CosObj level = FindChangeRecord();
  if (!IsDict(level)) return false;
  for (const char* key : {"Cr", "A", "Cn", "Hi"})
    if (CosDictKnown(level, Atom(key))) return true;
  return false;
}

int32_t XADocSession::InvisibleCount() {
  XAPage* page = GetHostDocument() ? GetCurrentPage() : nullptr;
  if (page == nullptr) return 0;
  GPtrArray invisible;
  XAVSelectInvisible select;
  select.SetResultList(&invisible);
  page->AcceptExecute(select);
  return invisible.Count();
}

void XADocSession::HideSelection() {
  PDDoc doc = GetHostDocument();
  if (!doc || fSelection.Count() == 0) return;
  CertifiedBracket certified(*this);
  NeedsSaveGuard needsSave(doc, fDestroying);
  SessionLock lock(*this);
  // The page's own content is kept for Show All, unless a view change
  // already keeps it; what the hiding writes is then the view's own.
  const bool keptBefore = fKept.held, ours = !keptBefore || HoldsViewContent();
  KeepFileContent(fPage);
  try {
    // The page model's selected objects leave the picture, wherever they
    // lie (inside marked contents and groups too); each keeps its real
    // place for Show All.
    RunActionWithoutUndoOn(this, new XAVChangeVisibility(false), 0, 2, -1, -1, nullptr);
    // A selection the page model does not hold (objects of another page or
    // inside a form) hides nothing, and nothing is recorded as hidden.
    if (InvisibleCount() == 0) {
      if (!keptBefore) fKept = KeptContent{};
      return;
    }
    fNothingHidden = false;
    CosObj record = GetChangeRecord();
    if (!CosDictKnown(record, Atom("Hi"))) {
      PDPage page = PDDocAcquirePage(doc, fPage);
      CosDictPut(record, Atom("P"), PDPageGetCosObj(page));
      PDPageRelease(page);
      CosDictPut(record, Atom("Hi"), CosNewBoolean(PDDocGetCosDoc(doc), false, true));
    }
    SaveCurrentPageContent();
    if (ours) NoteViewContent();
  } catch (const HostError&) {
    // The host refused the page: whatever left the picture comes back.
    ShowHidden();
    return;
  }
  fSelection.Clear();
}

void XADocSession::ShowHidden() {
  SessionLock lock(*this);
  // Hidden objects are the page model's invisible elements of the current
  // page; each gets its own real place back, wherever an edit moved it.
  int32_t hidden = 0;
  try {
    hidden = InvisibleCount();
    if (hidden > 0) RunActionWithoutUndoOn(this, new XAVChangeVisibility(true), 0, 1, -1, -1, nullptr);
  } catch (const HostError&) {
    // The page cannot be read: nothing more can be put back.
  }
  // Edits recorded while objects were hidden would put them back out of the
  // picture with nothing left to bring them back.
  if (hidden > 0) ClearUndo();
  fNothingHidden = true;
}

bool XADocSession::ChangeViewHidden(int32_t, bool on) {
  if (on || !GetHostDocument()) return false;
  SessionLock lock(*this);
  CosObj record = FindChangeRecord();
  if (!IsDict(record) || !CosDictKnown(record, Atom("Hi"))) {
    // A change the record does not know of is still taken off.
    if (HasHidden()) ShowHidden();
    return false;
  }
  CosDictRemove(record, Atom("Hi"));
  // With no view change left on the page, it gets the file's own content
  // back: nothing to write, and the edits before the hiding stay undoable.
  if ((fApplied & kAppliedWireframe) == 0 && PutBackFileContent()) {
    fNothingHidden = true;
    InvalidateView();
    return false;
  }
  const bool ours = HoldsViewContent();
  ShowHidden();
  if (ours) NoteViewContent();
  InvalidateView();
  return true;
}

void XADocSession::ShowAll() {
  PDDoc doc = GetHostDocument();
  if (!doc) return;
  NeedsSaveGuard needsSave(doc, fDestroying);
  try {
    ChangeViewHidden(fPage, false);
  } catch (const HostError&) {
    ShowHidden();
  }
}

// ---- The four view modes and their temporary page changes.

namespace {
constexpr ASInt32 kAnnotHidden = 2;

// The annotation flags ("F", 0 when missing).
ASInt32 AnnotFlags(CosObj annot) {
  const CosObj flags = CosDictGet(annot, Atom("F"));
  return CosObjGetType(flags) == CosInteger ? CosIntegerValue(flags) : 0;
}
// No flags are written as no entry, the reader's default: an annotation
// that the view hid and showed again is as the file had it.
void SetAnnotFlags(CosObj annot, ASInt32 flags) {
  if (flags == 0) CosDictRemove(annot, Atom("F"));
  else CosDictPut(annot, Atom("F"), CosNewInteger(CosObjGetDoc(annot), false, flags));
}

// The host page of a page number, released when the holder goes.
class HeldPage {
 public:
  HeldPage(PDDoc doc, int32_t page)
      : fPage(doc && page >= 0 && page < PDDocGetNumPages(doc) ? PDDocAcquirePage(doc, page) : nullptr) {}
  ~HeldPage() {
    if (fPage) PDPageRelease(fPage);
  }
  HeldPage(const HeldPage&) = delete;
  HeldPage& operator=(const HeldPage&) = delete;
  PDPage Page() const { return fPage; }
  CosObj Dict() const { return fPage ? PDPageGetCosObj(fPage) : CosNewNull(); }

 private:
  PDPage fPage;
};

bool SameCropBox(const ASFixedRect& a, const ASFixedRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

bool XADocSession::ToggleViewAnnotations() {
  fViewAnnotations = !fViewAnnotations;
  if (fViewAnnotations) RestoreViewMode(GetView());
  Refresh();
  return fViewAnnotations;
}

bool XADocSession::ToggleViewPageBoxes() {
  fViewPageBoxes = !fViewPageBoxes;
  if (fViewPageBoxes) RestoreViewMode(GetView());
  Refresh();
  return fViewPageBoxes;
}

bool XADocSession::ToggleViewWireframe() {
  fViewWireframe = !fViewWireframe;
  // With greeked text the open text edit would work on parked runs.
  if (fViewWireframe && GetFeedbackFlag(kGreekedTextFlag)) EndToolInteraction();
  if (fViewWireframe) RestoreViewMode(GetView());
  Refresh();
  return fViewWireframe;
}

bool XADocSession::ToggleViewProblems() {
  fViewProblems = !fViewProblems;
  // The problems are listed in the Navigator, shown while the view is on.
  if (GetToolShell().showNavigator) GetToolShell().showNavigator(fViewProblems);
  if (fViewProblems) RestoreViewMode(GetView());
  Refresh();
  return fViewProblems;
}

void XADocSession::SetNothingHidden() {
  fNothingHidden = true;
  Refresh();
}

void XADocSession::ResetViews() {
  fNothingHidden = true;
  fViewAnnotations = fViewPageBoxes = fViewWireframe = fViewProblems = false;
  Refresh();
}

void XADocSession::Refresh() {
  PDDoc doc = GetHostDocument();
  if (IsLocked() || !doc) return;
  CertifiedBracket certified(*this);
  NeedsSaveGuard needsSave(doc, fDestroying);
  ASFixedRect before{};
  const bool hadPage = CurrentCropBox(before);
  {
    SessionLock lock(*this);
    try {
      fContentPutBack = false;
      const bool shown = fViewChangesHeld == 0;
      bool changed = ChangeViewAnnotations(fPage, shown && fViewAnnotations);
      changed |= ChangeViewPageBoxes(fPage, shown && fViewPageBoxes);
      changed |= ChangeViewWireframe(fPage, shown && fViewWireframe);
      changed |= ChangeViewProblems(fPage, shown && fViewProblems);
      changed |= ChangeViewHidden(fPage, !fNothingHidden);
      // Content put back is the file's own: the changes before it are gone too.
      if (changed && !fContentPutBack) SaveViewContent();
      DropIdleChangeRecord();
    } catch (const HostError&) {
      // A page the host cannot give keeps its state; the next refresh tries
      // again.
    }
  }
  // A changed crop box moves the page on the screen: the view scrolls by the
  // difference, so that what was shown stays where it was.
  ASFixedRect after{};
  AVDoc view = GetView();
  AVPageView pageView = view ? AVDocGetPageView(view) : nullptr;
  if (!hadPage || !pageView || !CurrentCropBox(after) || SameCropBox(before, after)) return;
  AVDevRect was{}, now{};
  PageViewRectToDevice(pageView, &before, &was);
  PageViewRectToDevice(pageView, &after, &now);
  // The crop box's corner lies at the negated scroll position.
  const int32_t nowX = std::min(now.left, now.right), nowY = std::min(now.top, now.bottom);
  const int32_t dx = std::min(was.left, was.right) - nowX, dy = std::min(was.top, was.bottom) - nowY;
  PageViewScrollTo(pageView, -nowX + dx, -nowY + dy);
}

bool XADocSession::CurrentCropBox(ASFixedRect& out) const {
  HeldPage held(GetHostDocument(), fPage);
  if (!held.Page()) return false;
  PDPageGetCropBox(held.Page(), &out);
  return true;
}

bool XADocSession::MayTakeOff(uint32_t change) const { return !fRecordedChangesKept || (fApplied & change) != 0; }

// The mode hides the annotations that are visible now and records exactly
// those, so that switching it off shows them again and leaves hidden the
// ones their author hid.
bool XADocSession::ChangeViewAnnotations(int32_t page, bool on) {
  PDDoc doc = GetHostDocument();
  if (!doc) return false;
  // Taking a change off never creates the record.
  CosObj record = on ? GetChangeRecord() : FindChangeRecord();
  const bool applied = IsDict(record) && CosDictKnown(record, Atom("A"));
  if (on == applied) return false;
  if (!on && !MayTakeOff(kAppliedAnnotations)) return false;
  SessionLock lock(*this);
  HeldPage held(doc, page);
  const CosObj annots = held.Page() ? CosDictGet(held.Dict(), Atom("Annots")) : CosNewNull();
  const ASInt32 count = CosObjGetType(annots) == CosArray ? CosArrayLength(annots) : 0;
  const CosDoc cos = PDDocGetCosDoc(doc);
  if (on) {
    if (!held.Page()) return false;
    CosObj changed = CosNewArray(cos, false, count);
    for (ASInt32 i = 0; i < count; ++i) {
      const CosObj annot = CosArrayGet(annots, i);
      if (CosObjGetType(annot) != CosDict) continue;
      const ASInt32 flags = AnnotFlags(annot);
      if (flags & kAnnotHidden) continue;
      SetAnnotFlags(annot, flags | kAnnotHidden);
      CosArrayInsert(changed, CosArrayLength(changed), annot);
    }
    CosDictPut(record, Atom("P"), held.Dict());
    CosDictPut(record, Atom("A"), changed);
    fApplied |= kAppliedAnnotations;
  } else {
    const CosObj changed = CosDictGet(record, Atom("A"));
    if (CosObjGetType(changed) == CosArray) {
      for (ASInt32 i = 0; i < CosArrayLength(changed); ++i) {
        const CosObj annot = CosArrayGet(changed, i);
        if (CosObjGetType(annot) == CosDict) SetAnnotFlags(annot, AnnotFlags(annot) & ~kAnnotHidden);
      }
    } else {
      // A record that does not list the annotations it hid: every annotation
      // of its page is shown again, as nothing else can tell them apart.
      const CosObj pageDict = CosDictGet(record, Atom("P"));
      const CosObj list = CosObjGetType(pageDict) == CosDict ? CosDictGet(pageDict, Atom("Annots")) : annots;
      for (ASInt32 i = 0; CosObjGetType(list) == CosArray && i < CosArrayLength(list); ++i) {
        const CosObj annot = CosArrayGet(list, i);
        if (CosObjGetType(annot) == CosDict) SetAnnotFlags(annot, AnnotFlags(annot) & ~kAnnotHidden);
      }
    }
    CosDictRemove(record, Atom("A"));
    fApplied &= ~kAppliedAnnotations;
  }
  if (XADocument* model = GetDocumentModel()) model->ReleasePageAnnotations();
  InvalidateView();
  return false;
}

bool XADocSession::ChangeViewPageBoxes(int32_t page, bool on) {
  PDDoc doc = GetHostDocument();
  XADocument* model = GetDocumentModel();
  if (!doc || !model) return false;
  // Taking a change off never creates the record.
  CosObj record = on ? GetChangeRecord() : FindChangeRecord();
  const bool applied = IsDict(record) && CosDictKnown(record, Atom("Cr"));
  if (on == applied) return false;
  if (!on && !MayTakeOff(kAppliedPageBoxes)) return false;
  SessionLock lock(*this);
  // The recorded crop box belongs to the page "P" names.
  int32_t target = page;
  if (!on) {
    const int32_t recorded = PageOfRecord();
    if (recorded >= 0) target = recorded;
  }
  XAPage* node = target == fPage ? model->GetCurrentPage() : model->GetPage(target);
  if (!node) return false;
  ASFixedRect before{}, after{};
  PDPageGetCropBox(node->GetHostPage(), &before);
  node->SetMediaBoxView(on);
  PDPageGetCropBox(node->GetHostPage(), &after);
  if (on) fApplied |= kAppliedPageBoxes;
  else fApplied &= ~kAppliedPageBoxes;
  if (!SameCropBox(before, after)) InvalidateView();
  // Only the crop box changed: the page content stays as the file has it.
  return false;
}

// The wireframe view hides every graphic element of the page (Draw then
// draws their frames over it); the record notes that the change is applied.
bool XADocSession::ChangeViewWireframe(int32_t page, bool on) {
  PDDoc doc = GetHostDocument();
  if (!doc) return false;
  // Taking a change off never creates the record.
  CosObj record = on ? GetChangeRecord() : FindChangeRecord();
  const bool applied = IsDict(record) && CosDictKnown(record, Atom("Cn"));
  if (on == applied) return false;
  if (!on && !MayTakeOff(kAppliedWireframe)) return false;
  SessionLock lock(*this);
  if (on) {
    HeldPage held(doc, page);
    if (!held.Page()) return false;
    CosDictPut(record, Atom("P"), held.Dict());
    CosDictPut(record, Atom("Cn"), CosNewBoolean(PDDocGetCosDoc(doc), false, true));
    fApplied |= kAppliedWireframe;
    KeepFileContent(page);
  } else {
    CosDictRemove(record, Atom("Cn"));
    fApplied &= ~kAppliedWireframe;
  }
  // Off, with no objects hidden, the page holds the file's own content
  // again: nothing to write.
  if (!on && fNothingHidden && PutBackFileContent()) {
    InvalidateView();
    return false;
  }
  ApplyWireframe(on);
  InvalidateView();
  return true;
}

int32_t XADocSession::PageOfRecord() {
  PDDoc doc = GetHostDocument();
  if (!doc) return -1;
  const CosObj record = FindChangeRecord();
  const CosObj wanted = IsDict(record) ? CosDictGet(record, Atom("P")) : CosNewNull();
  if (CosObjGetType(wanted) != CosDict) return -1;
  const ASInt32 count = PDDocGetNumPages(doc);
  for (ASInt32 i = 0; i < count; ++i) {
    HeldPage held(doc, i);
    if (CosObjEqual(held.Dict(), wanted)) return i;
  }
  return -1;
}

void XADocSession::RemoveViewChanges() {
  PDDoc doc = GetHostDocument();
  if (!doc) return;
  CertifiedBracket certified(*this);
  NeedsSaveGuard needsSave(doc, fDestroying);
  SessionLock lock(*this);
  try {
    fContentPutBack = false;
    bool changed = ChangeViewAnnotations(fPage, false);
    changed |= ChangeViewPageBoxes(fPage, false);
    changed |= ChangeViewWireframe(fPage, false);
    changed |= ChangeViewProblems(fPage, false);
    changed |= ChangeViewHidden(fPage, false);
    // Content put back is the file's own: the changes before it are gone too.
    if (changed && !fContentPutBack) SaveViewContent();
    DropIdleChangeRecord();
  } catch (const HostError&) {
    // What the host refused stays recorded for the next try.
  }
}

void XADocSession::HoldViewChanges() {
  // Only the wireframe view writes content of its own; the other views'
  // changes stay for the step (taken off and put on again, the page boxes
  // view would leave its crop box behind).
  if (fViewChangesHeld == 0 && (fApplied & kAppliedWireframe) == 0) return;
  ++fViewChangesHeld;
  RemoveViewChanges();
}

void XADocSession::ReleaseViewChanges() {
  if (fViewChangesHeld > 0 && --fViewChangesHeld == 0) Refresh();
}

void XADocSession::BeginEditUnderView() {
  // (Objects the user hid stay out of the picture: the page is then
  // rewritten when they come back anyway.)
  fEditUnderView = (fApplied & kAppliedWireframe) != 0 && fNothingHidden && HoldsViewContent();
  if (fEditUnderView) ApplyWireframe(false);
}

void XADocSession::EndEditUnderView() {
  if (!fEditUnderView) return;
  fEditUnderView = false;
  PDDoc doc = GetHostDocument();
  if (!doc) return;
  CertifiedBracket certified(*this);
  NeedsSaveGuard needsSave(doc, fDestroying);
  // An edit that left the page as the view wrote it gets the view's node
  // back; one that wrote the page leaves its own objects to keep.
  try {
    const bool wrote = !HoldsViewContent();
    if (wrote) {
      fKept = KeptContent{};
      KeepFileContent(fPage);
    }
    ApplyWireframe(true);
    if (wrote) SaveViewContent();
  } catch (const HostError&) {
    // The page keeps what the edit wrote; the frames are drawn all the same.
  }
  InvalidateView();
}

bool XADocSession::FileContentUnderView(CosObj pageDict, CosObj& contents, CosObj& resources,
                                        CosObj& lastModified) const {
  if (!HoldsViewContent() || !CosObjEqual(fKept.page, pageDict)) return false;
  contents = fKept.contents;
  resources = fKept.resources;
  lastModified = fKept.lastModified;
  return true;
}

void XADocSession::ReapplyAnnotationView() {
  PDDoc doc = GetHostDocument();
  if (!doc) return;
  CertifiedBracket certified(*this);
  NeedsSaveGuard needsSave(doc, fDestroying);
  ChangeViewAnnotations(fPage, false);
}

// While the user declined to repair a document saved with changes applied,
// its markers stay: they are the only record of the crop box and the
// annotations to give back.
void XADocSession::RemoveChangeMarkers() {
  PDDoc doc = GetHostDocument();
  if (!doc || fRecordedChangesKept) return;
  CosObj record = FindChangeRecord();
  if (!IsDict(record)) return;
  CertifiedBracket certified(*this);
  NeedsSaveGuard needsSave(doc, fDestroying);
  for (const char* key : {"P", "Cr", "A", "Cn", "Re"}) CosDictRemove(record, Atom(key));
}

bool XADocSession::RepairCorruptedPage() {
  PDDoc doc = GetHostDocument();
  const int32_t page = PageOfRecord();
  if (!doc || page < 0) return false;
  NeedsSaveGuard needsSave(doc, fDestroying);
  const bool kept = fRecordedChangesKept;
  fRecordedChangesKept = false;
  ChangeViewAnnotations(page, false);
  ChangeViewPageBoxes(page, false);
  ChangeViewWireframe(page, false);
  fRecordedChangesKept = kept;
  return true;
}

void XADocSession::CheckRecordedChanges() {
  if (!IsCorrupted()) return;
  GBytes section(kProductWord);
  const int32_t answer =
      ShowAlert(11000, 11001, 3, kAlertOK, kAlertCancel, 0, section, kCorruptionAnswerPref, nullptr, nullptr, nullptr,
                true, kUserPrefsStore);
  if (answer == kAnswerOK) {
    try {
      RepairCorruptedPage();
    } catch (const HostError&) {
      // The markers stay for the next opening.
      fRecordedChangesKept = true;
      return;
    }
    RemoveChangeMarkers();
  } else {
    fRecordedChangesKept = true;
  }
}

void XADocSession::InvalidateView() {
  if (AVDoc view = GetView())
    if (AVPageView pageView = AVDocGetPageView(view)) AVPageViewInvalidateRect(pageView, nullptr);
}

void XADocSession::SaveCurrentPageContent() {
  if (!HasCurrentPageNode()) return;
  if (XAPage* page = GetCurrentPage()) page->SaveContent(false);
}

bool XADocSession::HoldsViewContent() const {
  return fKept.held && CosObjEqual(CosDictGet(fKept.page, Atom("Contents")), fKept.written);
}

void XADocSession::NoteViewContent() { fKept.written = CosDictGet(fKept.page, Atom("Contents")); }

void XADocSession::SaveViewContent() {
  const bool ours = HoldsViewContent();
  SaveCurrentPageContent();
  if (ours) NoteViewContent();
}

void XADocSession::KeepFileContent(int32_t page) {
  HeldPage held(GetHostDocument(), page);
  // The first change of the page keeps the file's content for all that
  // follow; what was kept of another page is of no use any more.
  if (fKept.held && held.Page() && CosObjEqual(fKept.page, held.Dict())) return;
  fKept = KeptContent{};
  if (!held.Page()) return;
  fKept.page = held.Dict();
  fKept.contents = CosDictGet(fKept.page, Atom("Contents"));
  fKept.resources = CosDictGet(fKept.page, Atom("Resources"));
  // Hiding runs as an edit, which stamps the page.
  fKept.lastModified = CosDictGet(fKept.page, Atom("LastModified"));
  // A write-back may add to the page's own resources in place.
  if (IsDict(fKept.resources)) fKept.resourceEntries = CosDictEntriesOf(fKept.resources);
  fKept.written = fKept.contents;
  fKept.held = true;
}

bool XADocSession::PutBackFileContent() {
  const KeptContent kept = std::move(fKept);
  fKept = KeptContent{};
  if (!kept.held) return false;
  HeldPage held(GetHostDocument(), fPage);
  if (!held.Page() || !CosObjEqual(held.Dict(), kept.page) ||
      !CosObjEqual(CosDictGet(kept.page, Atom("Contents")), kept.written))
    return false;
  if (IsDict(kept.resources)) CosDictRestoreEntries(kept.resources, kept.resourceEntries);
  const std::pair<const char*, CosObj> entries[] = {
      {"Contents", kept.contents}, {"Resources", kept.resources}, {"LastModified", kept.lastModified}};
  for (const auto& [key, value] : entries) {
    if (CosObjGetType(value) == CosNull) CosDictRemove(kept.page, Atom(key));
    else CosDictPut(kept.page, Atom(key), value);
  }
  fContentPutBack = true;
  PDPageNotifyChanged(held.Page());
  // The page node is read again from that content: taking the change back
  // element by element need not give back what was read (a form is written
  // anew once moved), and a later edit must start from what the file holds.
  // What pointed into the old node goes with it.
  EndToolInteraction();
  fSelection.Clear();
  ReleaseOverlay();
  if (XADocument* model = GetDocumentModel()) {
    model->ReleaseCurrentPage();
    model->SetCurrentPage(fPage);
  }
  XABroadcaster::Post(kBroadcastSelection, reinterpret_cast<intptr_t>(&fSelection));
  return true;
}
