// The session's clipboard and selection commands. The plug-in's clipboard is
// a repository document: every copy stores the copied objects, turned into
// the upright space of their page, as a new item named
// "KWEL:Tarlemo_Clipboard" and a counter; paste reads the newest item and
// turns it like the page it goes to.
#include <algorithm>
#include <iterator>
#include <string>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/XARect.h"
#include "foundation/system/GPrefs.h"
#include "operations/actions/XAVAddObjects.h"
#include "operations/actions/XAVChangeMatrix.h"
#include "operations/actions/XAVRemoveSelection.h"
#include "operations/actions/XAVReplaceSelection.h"
#include "operations/actions/XAVSelectionVisitor.h"
#include "operations/actions/XAVSequenceSeparator.h"
#include "operations/actions/XAVSplitText.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVSelectLastAddedObjects.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAVItemTest.h"
#include "pdfmodel/elements/XASelectionContent.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XATextRun.h"
#include "platform/hostapi/HostError.h"
#include "session/ClipboardDocument.h"
#include "session/ShapeTracker.h"
#include "session/XAActiveTextLayout.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/XARepositoryDocument.h"
#include "session/XAToolHandler.h"

namespace {
// Content walks visit the clips and their elements for this bit.
constexpr uint32_t kWalkClips = 0x2;

// Change Matrix over a whole content: every graphic element moves, a path
// and a form as a whole (by their matrices), a text run by run, and what
// containers and layers hold with them; the clips move with what they clip
// (each clip once).
class ContentMatrixChange : public XAVChangeMatrix {
 public:
  explicit ContentMatrixChange(const double matrix[6]) : XAVChangeMatrix(matrix, 0, 1) {}
  uint32_t GetObjectMask() const override { return kElementKind | kPathKind | kFormKind | kWalkClips; }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool EnterLayers() const override { return true; }
  bool EnterForm(XAElement&) const override { return false; }
};
}  // namespace

// Passes the change over a content node made for the host content.
void ChangeContentMatrix(PDEContent content, PDDoc doc, const double matrix[6]) {
  XAContent node(content, -1, doc);
  ContentMatrixChange change(matrix);
  node.AcceptExecute(change);
}

namespace {
constexpr const char* kClipboardItemPrefix = "KWEL:Tarlemo_Clipboard";
constexpr const char* kProductSection = "Dorvane";
// The step by which repeated pastes move (points, preferences 17 and 18).
constexpr int32_t kPasteOffsetXPref = 17, kPasteOffsetYPref = 18;
constexpr int32_t kCutCode = 1090, kDeleteCode = 1077, kPasteCode = 1092;

GBytes ClipboardItemName() {
  return GBytes((std::string(kClipboardItemPrefix) + std::to_string(GetClipboardState().counter)).c_str());
}

void ChangeMatrix(PDEContent content, PDDoc doc, const double matrix[6]) { ChangeContentMatrix(content, doc, matrix); }

void ChangeMatrix(PDEContent content, PDDoc doc, const ASFixedMatrix& matrix) {
  double m[6];
  FixedMatrixToXAMatrix(matrix).ToArray(m);
  ChangeMatrix(content, doc, m);
}

// Left, bottom, right, top; empty when right < left.
struct Box {
  double l = 0, b = 0, r = -1, t = -1;
  bool Empty() const { return r < l || t < b; }
  void Add(const ASFixedRect& f) {
    const Box o{FixedToDouble(std::min(f.left, f.right)), FixedToDouble(std::min(f.bottom, f.top)),
                FixedToDouble(std::max(f.left, f.right)), FixedToDouble(std::max(f.bottom, f.top))};
    if (Empty()) {
      *this = o;
      return;
    }
    l = std::min(l, o.l), b = std::min(b, o.b), r = std::max(r, o.r), t = std::max(t, o.t);
  }
  Box Intersect(const Box& o) const {
    return {std::max(l, o.l), std::max(b, o.b), std::min(r, o.r), std::min(t, o.t)};
  }
};

Box BoundsOf(PDEContent content) {
  Box box;
  for (ASInt32 i = 0; i < PDEContentGetNumElems(content); ++i) {
    ASFixedRect r{};
    PDEElementGetBBox(PDEContentGetElem(content, i), &r);
    box.Add(r);
  }
  return box;
}

// The page's crop box (within its media box), within its trim box when it
// has one, and within the part of the page the view shows: where pasted
// objects must at least touch.
Box TargetArea(PDDoc doc, AVDoc view, ASInt32 pageNumber) {
  PDPage page = PDDocAcquirePage(doc, pageNumber);
  ASFixedRect crop{}, media{};
  PDPageGetCropBox(page, &crop);
  PDPageGetMediaBox(page, &media);
  Box area, mediaBox;
  area.Add(crop);
  mediaBox.Add(media);
  area = area.Intersect(mediaBox);
  CosObj trim = CosDictGet(PDPageGetCosObj(page), ASAtomFromString("TrimBox"));
  if (CosObjGetType(trim) == CosArray && CosArrayLength(trim) == 4) {
    ASFixed v[4];
    for (ASInt32 i = 0; i < 4; ++i) v[i] = CosFixedValue(CosArrayGet(trim, i));
    Box trimBox;
    trimBox.Add(ASFixedRect{v[0], v[3], v[2], v[1]});
    area = area.Intersect(trimBox);
  }
  PDPageRelease(page);
  AVPageView pageView = view ? AVDocGetPageView(view) : nullptr;
  if (pageView && AVPageViewGetPageNum(pageView) == pageNumber) {
    AVRect16 aperture{};
    AVPageViewGetAperture(pageView, &aperture);
    ASFixedRect shown{};
    AVPageViewDeviceRectToPage(pageView, &aperture, &shown);
    Box shownBox;
    shownBox.Add(shown);
    area = area.Intersect(shownBox);
  }
  return area.Empty() ? Box{0, 0, 0, 0} : area;
}

// A copy of the content of the newest clipboard item, made for the
// document, for the caller to release; null when there is none.
PDEContent ReadClipboard(PDDoc doc) {
  if (GetClipboardState().counter == 0 || !doc) return nullptr;
  PDEElement item = GetClipboardRepository().FindElement(ClipboardItemName());
  if (!item) return nullptr;
  PDEContent content = nullptr;
  if (PDEObjectGetType(item) == kPDEContainer) {
    PDEContent inner = PDEContainerGetContent(static_cast<PDEContainer>(item));
    if (inner) {
      content = PDEContentCreate();
      for (ASInt32 i = 0; i < PDEContentGetNumElems(inner); ++i) {
        PDEElement copy = PDEElementCopy(PDEContentGetElem(inner, i), kPDEElementCopyClipping);
        PDEContentAddElem(content, PDEContentGetNumElems(content) - 1, copy);
        PDERelease(copy);
      }
    }
  }
  PDERelease(item);
  return content;
}

// The rectangle tracker of the rectangular area tool while that tool is
// current, else null.
constexpr int32_t kRectAreaTool = 17;
ShapeTracker* RectangleAreaTracker(const XADocSession& session) {
  ShapeTracker* tracker = session.GetAreaTracker();
  if (!tracker || tracker->TypeTag() != ShapeTracker::kRectTag) return nullptr;
  const XAToolShell& shell = GetToolShell();
  return shell.isCurrentTool && shell.isCurrentTool(kRectAreaTool) ? tracker : nullptr;
}

// The matrix that turns objects of the page back from its upright space
// (the inverse of the page's rotation matrix).
ASFixedMatrix FromUpright(const XADocSession& session) {
  ASFixedMatrix upright{}, inverse{};
  session.GetPageMatrix(-1, upright);
  ASFixedMatrixInvert(&inverse, &upright);
  return inverse;
}

// Releases a host object when it goes out of scope.
struct Held {
  explicit Held(PDEObject o) : object(o) {}
  ~Held() {
    if (object) PDERelease(object);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  PDEObject object;
};

}  // namespace

bool XADocSession::CanDelete() const { return !IsEditingText() && HasSelection(); }

bool XADocSession::CanCopy() const {
  if (IsEditingText() && !fTextLayout->CanCopySelection(fSelection)) return false;
  return HasSelection();
}

bool XADocSession::CanPaste() const {
  return !IsEditingText() && GetClipboardState().counter > 0 &&
         GetClipboardRepository().HasElement(ClipboardItemName());
}

bool XADocSession::CanPasteInto() const {
  return !IsEditingText() && CanPaste() && (CanCopy() || RectangleAreaTracker(*this) != nullptr);
}

void XADocSession::Copy() {
  PDDoc doc = GetHostDocument();
  if (!doc || !CanCopy()) return;
  // The list anew from the marks of the page, so that what an edit replaced
  // is copied as it is now.
  fSelection.Rebuild(false);
  // Exactly what is selected: a run alone as a text of that run, a sub-path
  // alone as a path of that sub-path, an object inside a container as
  // itself, each with the selected part of its clip.
  XAElementCollector selected;
  for (int32_t i = 0; i < fSelection.Count(); ++i)
    if (XAElement* element = fSelection.Item(i)) selected.Append(element);
  PDEContent copied = nullptr;
  if (RunInHostFrame([&] { copied = BuildSelectionContent(selected); }) != 0 || !copied) return;
  Held heldCopy(copied);
  if (PDEContentGetNumElems(copied) == 0) return;
  // Stored upright: pasted on a page turned otherwise, the objects look as
  // they did where they were copied.
  ASFixedMatrix upright{};
  GetPageMatrix(-1, upright);
  ChangeMatrix(copied, doc, upright);
  XAClipboardState& state = GetClipboardState();
  ++state.counter;
  const GBytes name = ClipboardItemName();
  PDEContainer container = PDEContainerCreate(ASAtomFromString(name.CStr()), nullptr, false);
  Held heldContainer(container);
  PDEContainerSetContent(container, copied);
  XARepositoryDocument& clipboard = GetClipboardRepository();
  clipboard.StoreElement(name, container);
  // A clipboard file that cannot be written is named in an alert; the
  // clipboard stays usable in memory.
  clipboard.Save();
  state.copySession = this;
  state.copyPage = fPage;
  static const double kIdentity[6] = {1, 0, 0, 1, 0, 0};
  std::copy(std::begin(kIdentity), std::end(kIdentity), state.copyMatrix);
}

void XADocSession::Delete() {
  if (!CanDelete()) return;
  RunActionAsEdit(new XAVRemoveSelection, kDeleteCode, 2, -1, -1);
  fSelection.Clear();
}

void XADocSession::Cut() {
  if (!CanDelete()) return;
  Copy();
  RunActionAsEdit(new XAVRemoveSelection, kCutCode, 2, -1, -1);
  fSelection.Clear();
}

void XADocSession::Paste() {
  PDDoc doc = GetHostDocument();
  if (!CanPaste() || GetCurrentDocumentSession() != this) return;
  fSelection.Clear();
  PDEContent pasted = ReadClipboard(doc);
  if (!pasted) return;
  Held held(pasted);
  // Pasting again where the last copy or paste happened moves the objects
  // one step further each time.
  XAClipboardState& state = GetClipboardState();
  int32_t count = state.pasteCount;
  if ((state.pasteSession == this && state.pastePage == fPage) ||
      (state.copySession == this && state.copyPage == fPage))
    ++count;
  const GBytes section(kProductSection);
  const double dx = static_cast<double>(GPrefs::Get(section, kPasteOffsetXPref).ToInteger()) * count;
  const double dy = -static_cast<double>(GPrefs::Get(section, kPasteOffsetYPref).ToInteger()) * count;
  // Turned like this page, then moved by the steps: one change.
  const ASFixedMatrix fromUpright = FromUpright(*this);
  const double step[6] = {1, 0, 0, 1, dx, dy};
  const ASFixedMatrix offset = XAMatrixToFixed(XAMatrix::FromArray(step));
  ASFixedMatrix placed{};
  ASFixedMatrixConcat(&placed, &fromUpright, &offset);
  ChangeMatrix(pasted, doc, placed);
  // Objects entirely beyond an edge of the page's area come back to it, on
  // that axis only.
  const Box area = TargetArea(doc, GetView(), fPage);
  const Box box = BoundsOf(pasted);
  if (!box.Empty()) {
    const double sx = area.l > box.r ? area.l - box.l : box.l > area.r ? area.r - box.r : 0;
    const double sy = area.b > box.t ? area.b - box.b : box.b > area.t ? area.t - box.t : 0;
    const double shift[6] = {1, 0, 0, 1, sx, sy};
    if (sx != 0 || sy != 0) ChangeMatrix(pasted, doc, shift);
  }
  // One edit on the shown page: the objects go on top and, as the last
  // added, become the selection that the session takes over.
  XAVActionSequence sequence(kPasteCode, 1, -1, -1);
  sequence.Append(new XAVAddObjects(pasted, 1, -3, 1, 1020, 1));
  sequence.Append(new XAVSelectLastAddedObjects);
  sequence.Append(new XAVSelectionVisitor);
  // A busy edit library runs nothing; the operations stay the sequence's.
  if (RunEditCommandFor(&sequence, this, nullptr) != 0) {
    sequence.Clear();
    return;
  }
  state.pasteSession = this;
  state.pastePage = fPage;
  state.pasteCount = count;
}

void XADocSession::PasteInto() {
  PDDoc doc = GetHostDocument();
  if (!CanPasteInto() || GetCurrentDocumentSession() != this) return;
  PDEContent pasted = ReadClipboard(doc);
  if (!pasted) return;
  Held held(pasted);
  ChangeMatrix(pasted, doc, FromUpright(*this));
  // Into the rectangle the rectangular area tool holds, else in place of
  // the selected objects.
  ShapeTracker* tracker = RectangleAreaTracker(*this);
  double target[4] = {0, 0, 0, 0};
  if (tracker)
    tracker->GetBounds(target);
  else
    XASelection::GetBounds(fSelection, target);
  const Box box = BoundsOf(pasted);
  if (box.Empty()) return;
  // Scaled to the target's width and height; the aspect ratio is not kept,
  // and a target without width (height) flattens the objects in that
  // direction. Objects without width (height) cannot be stretched: they
  // keep their size there and only move to the target's edge.
  const double bw = box.r - box.l, bh = box.t - box.b;
  const double sx = bw > 0 ? (target[2] - target[0]) / bw : 1;
  const double sy = bh > 0 ? (target[3] - target[1]) / bh : 1;
  const double scale[6] = {sx, 0, 0, sy, target[0] - sx * box.l, target[1] - sy * box.b};
  ChangeMatrix(pasted, doc, scale);
  // One edit on the shown page, the objects added for the area or in place
  // of the selected ones (their marks, as the separator reads them); the
  // new objects become this session's selection, which the edit takes as
  // the current one.
  fSelection.Notify();
  XAVActionSequence sequence(kPasteCode, 1, -1, -1);
  if (tracker) {
    sequence.Append(new XAVAddObjects(pasted, 1, -3, 1, 1020, 1));
  } else {
    sequence.Append(new XAVSequenceSeparator);
    sequence.Append(new XAVReplaceSelection(pasted));
  }
  sequence.Append(new XAVSelectLastAddedObjects);
  sequence.Append(new XAVSelectionVisitor);
  // A busy edit library runs nothing; the operations stay the sequence's.
  if (RunEditCommandFor(&sequence, this, nullptr) != 0) sequence.Clear();
}

namespace {
// The objects of a page as the selection holds them, in page order: text
// runs, sub-paths, images, forms, XObjects, PostScript and shadings, also
// those inside marked-content containers and groups, and the objects of
// their clips (each clip before what it clips), so that a copy keeps the
// clips; not what forms hold, which is never selected.
constexpr uint32_t kSelectableKinds = kSubPathKind | kTextRunKind | kImageKind | kFormKind | kXObjectKind |
                                      kPostScriptKind | kShadingElementKind | kWalkClips;
class PageObjectCollector : public XAVItemTest {
 public:
  explicit PageObjectCollector(GPtrArray* target) : XAVItemTest(target, kSelectableKinds) {}
  bool DescendsIntoForm(XAElement&) const override { return false; }
};

void CollectPageObjects(XADocSession& session, GPtrArray& out) {
  if (XAContent* content = session.GetCurrentPageContent()) {
    PageObjectCollector collect(&out);
    content->AcceptExecute(collect);
  }
}
}  // namespace

bool XADocSession::CanSelectAll() {
  GPtrArray objects;
  CollectPageObjects(*this, objects);
  return objects.Count() > 0;
}

void XADocSession::SelectAll() {
  if (IsEditingText()) {
    fTextLayout->SelectAllText();
    return;
  }
  // The page model's own elements, marked like any other selection, so that
  // copy and the edits on the selection find them on the page.
  GPtrArray objects;
  CollectPageObjects(*this, objects);
  fSelection.SetList(objects);
}

void XADocSession::Deselect() {
  if (IsLocked()) return;
  fSelection.Clear();
}

bool XADocSession::CanSplitText() const {
  if (IsEditingText()) return false;
  for (int32_t i = 0; i < fSelection.Count(); ++i)
    if (fSelection.Item(i)->IsKindOf(kTextRunKind)) return true;
  return false;
}

namespace {
// The split command, then the selection visitor that marks the pieces it
// selected, so that the session's selection takes them over.
void RunSplit(XADocSession& session, XAVOperation* split, int32_t code) {
  XAVActionSequence sequence(code, 2, -1, -1);
  sequence.Append(split);
  sequence.Append(new XAVSelectionVisitor);
  // A busy edit library runs nothing; the operations are the sequence's then.
  if (RunEditCommandFor(&sequence, &session, nullptr) != 0) sequence.Clear();
}
}  // namespace

void XADocSession::SplitInCharacters() {
  if (CanSplitText()) RunSplit(*this, new XAVSplitInCharacters, 1100);
}

// A split that parts no word changes nothing: it is no edit to undo.
void XADocSession::SplitInWords() {
  if (!CanSplitText()) return;
  bool parts = false;
  for (int32_t i = 0; i < fSelection.Count() && !parts; ++i) {
    XAElement* element = fSelection.Item(i);
    if (!element->IsKindOf(kTextRunKind)) continue;
    const auto* run = static_cast<XATextRun*>(element);
    bool found = false;
    if (RunInHostFrame([&] { found = XAText::HasWordsToPart(run->GetHostText(), run->GetRunIndex()); }) == 0) parts = found;
  }
  if (parts) RunSplit(*this, new XAVSplitInWords, 1101);
}
