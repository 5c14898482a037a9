// The page node's content and annotations, its walks, and the write-back
// of its edited content into the page's PDF.
#include <algorithm>
#include <utility>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostBinding.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "pdfmodel/cos/CosElementCopy.h"
#include "pdfmodel/cos/CosStreamUtilities.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAAnnotationList.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAPageWriteBack.h"
#include "pdfmodel/elements/XAVBoundsCollector.h"
#include "pdfmodel/elements/XAVMatrixVisitor.h"
#include "pdfmodel/elements/XAVRenderingIntentPass.h"

namespace {

ASAtom Atom(const char* name) { return ASAtomFromString(name); }
bool IsDict(CosObj o) { return CosObjGetType(o) == CosDict; }

// Every form element writes its inner content back, the last first, so that
// a form is written before the forms around it are.
class XAFormWriteBackVisitor : public XANodeVisitor {
 public:
  explicit XAFormWriteBackVisitor(XAPage& page) : fPage(page) {}
  uint32_t GetObjectKindMask() const override { return kFormKind; }
  bool WalksBackwards() const override { return true; }
  void ExecuteForm(XAElement& e) override { static_cast<XAForm&>(e).WriteBack(&fPage); }
  void ExecuteAnyGraphic(XAElement&) override {}

 private:
  XAPage& fPage;
};

// The page's resources as a dictionary of its own, so that what the
// write-back adds does not reach pages that share the old one.
CosObj PrivateResources(CosObj pageDict) {
  const CosObj resources = CosDictGet(pageDict, Atom("Resources"));
  if (!IsDict(resources)) return resources;
  const CosObj copy = ShallowCopyDict(resources, true);
  CosDictPut(pageDict, Atom("Resources"), copy);
  return copy;
}

bool HostContentMarks(PDEContent content) { return ContentHasMarkingElements(&content); }

}  // namespace

XAPage::~XAPage() {
  // What was kept of this page's elements names elements that go now.
  XAElementSharedReads::Forget();
  delete fContent;
  delete fAnnotations;
  PDPageRelease(fPage);
}

XAContent* XAPage::GetContent() const {
  if (!fContent) {
    ASFixedMatrix matrix{};
    PDPageGetDefaultMatrix(fPage, &matrix);
    SetFactoryMatrix(matrix);
    fContent = new XAContent(PDPageGetDoc(fPage), GetPageNumber());
    fContent->SetMatrix(matrix);
    fContent->SetOwner(const_cast<XAPage*>(this));
  }
  if (PageExceptionsEnabled() && !fContent->HasHostContent()) throw EXNilContent(GetPageNumber());
  return fContent;
}

XAAnnotationList* XAPage::GetAnnotations() {
  if (!fAnnotations) fAnnotations = new XAAnnotationList(*this, fPage);
  return fAnnotations;
}

void XAPage::ReleaseAnnotations() {
  delete fAnnotations;
  fAnnotations = nullptr;
}

void XAPage::ResetCaches() {
  XAElementSharedReads::Forget();
  delete fAnnotations;
  fAnnotations = nullptr;
  delete fContent;
  fContent = nullptr;
  Reset();
}

void XAPage::AcceptExecute(XANodeVisitor& visitor) {
  const uint32_t mask = visitor.GetObjectKindMask();
  const bool page = (mask & kPageKind) != 0, annotations = (mask & kAnnotationKind) != 0,
             content = (mask & 0x1FFFF02) != 0;
  auto visitContent = [&] {
    if (XAContent* c = GetContent()) {
      BeginBuildProgress(*c);
      c->AcceptExecute(visitor);
    }
  };
  if (!visitor.WalksBackwards()) {
    if (page) visitor.ExecutePage(*this);
    if (annotations && visitor.Continue()) GetAnnotations()->AcceptExecute(visitor);
    if (content && visitor.Continue()) visitContent();
    if (page) visitor.ExecuteAfterPage(*this);
  } else {
    if (page) visitor.ExecuteAfterPage(*this);
    if (content) visitContent();
    if (annotations && visitor.Continue()) GetAnnotations()->AcceptExecute(visitor);
    if (page && visitor.Continue()) visitor.ExecutePage(*this);
  }
}

bool XAPage::HasTransparentChildren() {
  if (GetAnnotations()->IsTransparent()) return true;
  XAContent* content = GetContent();
  return content && content->IsTransparent();
}

bool XAPage::IsBlank() {
  XAContent* content = GetContent();
  return !content || !content->HasHostContent() || !HostContentMarks(content->GetHostContent());
}

bool XAPage::IsAreaEmpty(double left, double bottom, double right, double top) {
  if (right - left == 0 || top - bottom == 0) return false;
  // Without the editing tools nobody can tell; saying "empty" would let a
  // caller place something over what is there.
  XAPageAreaProbe probe = PageAreaProbe();
  if (probe == nullptr) ASRaise(kErrGeneral);
  const double r[4] = {left, bottom, right, top};
  ASFixedRect fixed{};
  DoubleRectToFixed(r, fixed);
  GPtrArray hits;
  probe(*this, fixed, hits);
  return hits.Count() == 0;
}

void XAPage::StampLastModified() { SetLastModified(GetPageDict()); }

// A failure part-way puts the page dictionary back as it was: its content,
// resources and stamp are those of before the call, and every object the
// write-back made is left unreferenced.
bool XAPage::SaveContent(bool stampModified) {
  const CosObj pageDict = GetPageDict();
  const std::vector<CosDictEntry> before = CosDictEntriesOf(pageDict);
  const bool pendingBefore = fMarkerPending;
  ASInt32 code = 0;
  try {
    code = RunInHostFrame([&] {
      if (stampModified) StampLastModified();
      XAVRenderingIntentPass intents;
      AcceptExecute(intents);
      if (intents.MarkerPending()) fMarkerPending = true;
      XAFormWriteBackVisitor forms(*this);
      AcceptExecute(forms);
      // The edited elements become the page's content stream and resources
      // (new resources of the page's own).
      if (fContent && fContent->HasHostContent()) {
        PDPageSetPDEContentFlags(fPage, PDPageGetPDEContentFlags(fPage) | 0x10);
        PDPageSetPDEContent(fPage, gHostBinding.extension);
      }
      if (XAPageContentChangedProc changed = PageContentChangedProc()) changed(*this);
      const CosObj contents = CosDictGet(pageDict, Atom("Contents"));
      if (fMarkerPending) {
        if (CosObjGetType(contents) == CosStream)
          CosDictPut(pageDict, Atom("Contents"), ReencodeWithoutMarker(contents));
        RefilterFormXObjects(pageDict);
        fMarkerPending = false;
      }
      // The graphics states are left as written: the host writes each with
      // the entries it was read with and those an edit changed, so a prune
      // would only take keys the file had (and make every graphics state of
      // the page a new object).
      // The cached colour spaces go into colour spaces of the page's own, so
      // that pages sharing the old ones keep them.
      if (Count() > 0) {
        CosObj resources = PrivateResources(pageDict);
        if (!IsDict(resources)) {
          resources = CosNewDict(CosObjGetDoc(pageDict), true, 5);
          CosDictPut(pageDict, Atom("Resources"), resources);
        }
        const CosObj spaces = CosDictGet(resources, Atom("ColorSpace"));
        if (IsDict(spaces)) CosDictPut(resources, Atom("ColorSpace"), ShallowCopyDict(spaces, true));
        MergeColorSpaceCache(CosObjGetDoc(pageDict), resources, *this, true);
      }
    });
  } catch (...) {
    CosDictRestoreEntries(pageDict, before);
    fMarkerPending = pendingBefore;
    throw;
  }
  if (code == 0) return true;
  CosDictRestoreEntries(pageDict, before);
  fMarkerPending = pendingBefore;
  if (PageExceptionsEnabled()) throw EXPageSaveError(GetPageNumber());
  return false;
}

bool XAPage::GetContentBounds(XARect& out) {
  XAVBoundsCollector bounds(0);
  AcceptExecute(bounds);
  ASFixedRect box{};
  if (!bounds.GetBoundsRect(box)) {
    out.Clear();
    return false;
  }
  double d[4];
  FixedRectToDoubles(box, d);
  out = XARect{d[0], d[1], d[2], d[3]};
  return true;
}

// The content moves with the matrix; the art box follows it unlimited.
void XAPage::TransformArtBox(const double m[6]) {
  if (XAContent* content = GetContent()) {
    XAVMatrixVisitor move(m, 0);
    content->AcceptExecute(move);
  }
  XARect art{};
  // The box as the page states it: one that reaches beyond the media box
  // moves as it is, and comes back whole.
  if (!GetBoxFromDict(Atom("ArtBox"), false, art)) return;
  XAPoint corners[4] = {{art.left, art.bottom}, {art.right, art.top}, {art.right, art.bottom}, {art.left, art.top}};
  XARect moved{};
  for (int i = 0; i < 4; ++i) {
    corners[i].Transform(m);
    if (i == 0) moved.SetToPoint(corners[i]);
    moved.left = std::min(moved.left, corners[i].x), moved.right = std::max(moved.right, corners[i].x);
    moved.bottom = std::min(moved.bottom, corners[i].y), moved.top = std::max(moved.top, corners[i].y);
  }
  SetBoxInDict(Atom("ArtBox"), moved);
}
