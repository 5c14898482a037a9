// The session's clipboard and selection commands. The plug-in's clipboard is
// a repository document: every copy stores the copied objects as a new item
// named "KWEL:Tarlemo_Clipboard" and a counter; paste reads the newest item.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostBinding.h"
#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GBytes.h"
#include "foundation/system/GPrefs.h"
#include "operations/actions/XAVAddObjects.h"
#include "operations/actions/XAVRemoveSelection.h"
#include "operations/actions/XAVReplaceSelection.h"
#include "operations/actions/XAVSelectionVisitor.h"
#include "operations/actions/XAVSplitText.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVSelectLastAddedObjects.h"
#include "pdfmodel/elements/XAElement.h"
#include "platform/hostapi/HostError.h"
#include "session/ClipboardDocument.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/XARepositoryDocument.h"

// Elements the session selected itself, over the page content they belong
// to, which stays acquired while they live.
class XADocSession::OwnedElements {
 public:
  OwnedElements(PDDoc doc, ASInt32 pageNumber)
      : fPage(PDDocAcquirePage(doc, pageNumber)), fContent(PDPageAcquirePDEContent(fPage, gHostBinding.extension)) {}
  ~OwnedElements() {
    elements.clear();
    PDPageReleasePDEContent(fPage, gHostBinding.extension);
    PDPageRelease(fPage);
  }
  OwnedElements(const OwnedElements&) = delete;
  OwnedElements& operator=(const OwnedElements&) = delete;
  PDEContent Content() const { return fContent; }
  bool Holds(const XAElement* element) const {
    for (const auto& owned : elements)
      if (owned.get() == element) return true;
    return false;
  }
  // Selects the top-level elements of the content from index first on.
  void SelectFrom(ASInt32 first, XASelection& selection) {
    GPtrArray list;
    for (ASInt32 i = std::max<ASInt32>(first, 0); i < PDEContentGetNumElems(fContent); ++i) {
      elements.push_back(std::make_unique<XAElement>(PDEContentGetElem(fContent, i)));
      list.Append(elements.back().get());
    }
    selection.SetList(list);
  }

  std::vector<std::unique_ptr<XAElement>> elements;

 private:
  PDPage fPage;
  PDEContent fContent;
};

namespace {
constexpr const char* kClipboardItemPrefix = "KWEL:Tarlemo_Clipboard";
constexpr const char* kProductSection = "Dorvane";
// The step by which repeated pastes move (points, preferences 17 and 18).
constexpr int32_t kPasteOffsetXPref = 17, kPasteOffsetYPref = 18;
constexpr int32_t kCutCode = 1090, kDeleteCode = 1077, kPasteCode = 1092;

GBytes ClipboardItemName() {
  return GBytes((std::string(kClipboardItemPrefix) + std::to_string(GetClipboardState().counter)).c_str());
}

// A matrix as six doubles; points are row vectors (p' = p x m).
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};
Matrix Then(const Matrix& m, const Matrix& t) {
  return {m.a * t.a + m.b * t.c, m.a * t.b + m.b * t.d, m.c * t.a + m.d * t.c,
          m.c * t.b + m.d * t.d, m.e * t.a + m.f * t.c + t.e, m.e * t.b + m.f * t.d + t.f};
}
double D(ASFixed v) { return v / 65536.0; }
ASFixed X(double v) { return static_cast<ASFixed>(v * 65536.0 + (v < 0 ? -0.5 : 0.5)); }

// Applies the transformation to every top-level element of the content.
void ChangeMatrix(PDEContent content, const Matrix& t) {
  for (ASInt32 i = 0; i < PDEContentGetNumElems(content); ++i) {
    PDEElement element = PDEContentGetElem(content, i);
    ASFixedMatrix fm{};
    PDEElementGetMatrix(element, &fm);
    const Matrix m = Then({D(fm.a), D(fm.b), D(fm.c), D(fm.d), D(fm.h), D(fm.v)}, t);
    PDEElementSetMatrix(element, ASFixedMatrix{X(m.a), X(m.b), X(m.c), X(m.d), X(m.e), X(m.f)});
  }
}

// Left, bottom, right, top; empty when right < left.
struct Box {
  double l = 0, b = 0, r = -1, t = -1;
  bool Empty() const { return r < l || t < b; }
  void Add(const ASFixedRect& f) {
    const Box o{D(std::min(f.left, f.right)), D(std::min(f.bottom, f.top)), D(std::max(f.left, f.right)),
                D(std::max(f.bottom, f.top))};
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
        PDEElement copy = PDEElementCopy(PDEContentGetElem(inner, i), 0);
        PDEContentAddElem(content, PDEContentGetNumElems(content) - 1, copy);
        PDERelease(copy);
      }
    }
  }
  PDERelease(item);
  return content;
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

void XADocSession::ReleaseOwnedElements() {
  if (!fOwned) return;
  bool selected = false;
  for (int32_t i = 0; i < fSelection.Count() && !selected; ++i) selected = fOwned->Holds(fSelection.Item(i));
  if (selected) fSelection.Clear();
  delete fOwned;
  fOwned = nullptr;
}

// No text editor runs in this session yet, so text is never being edited.
bool XADocSession::CanDelete() const { return HasSelection(); }
bool XADocSession::CanCopy() const { return HasSelection(); }

bool XADocSession::CanPaste() const {
  return GetClipboardState().counter > 0 && GetClipboardRepository().HasElement(ClipboardItemName());
}

bool XADocSession::CanPasteInto() const { return CanPaste() && CanCopy(); }

void XADocSession::Copy() {
  PDDoc doc = GetHostDocument();
  if (!doc || !HasSelection()) return;
  PDEContent copied = PDEContentCreate();
  Held heldCopy(copied);
  {
    PDPage page = PDDocAcquirePage(doc, fPage);
    PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    // Whole top-level elements, in the page's order.
    for (ASInt32 i = 0; i < PDEContentGetNumElems(content); ++i) {
      PDEElement element = PDEContentGetElem(content, i);
      bool selected = false;
      for (int32_t s = 0; s < fSelection.Count() && !selected; ++s)
        selected = fSelection.Item(s)->GetHostElement() == element;
      if (!selected) continue;
      PDEElement copy = PDEElementCopy(element, 0);
      PDEContentAddElem(copied, PDEContentGetNumElems(copied) - 1, copy);
      PDERelease(copy);
    }
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
  }
  if (PDEContentGetNumElems(copied) == 0) return;
  ++GetClipboardState().counter;
  const GBytes name = ClipboardItemName();
  PDEContainer container = PDEContainerCreate(ASAtomFromString(name.CStr()), nullptr, false);
  Held heldContainer(container);
  PDEContainerSetContent(container, copied);
  XARepositoryDocument& clipboard = GetClipboardRepository();
  clipboard.StoreElement(name, container);
  // A clipboard file that cannot be written is named in an alert; the
  // clipboard stays usable in memory.
  clipboard.Save();
  GetClipboardState().copySession = this;
  GetClipboardState().copyPage = fPage;
}

void XADocSession::Delete() {
  if (!CanDelete()) return;
  RunActionAsEdit(new XAVRemoveSelection, kDeleteCode, 2, -1, -1);
  ReleaseOwnedElements();
  fSelection.Clear();
}

void XADocSession::Cut() {
  if (!CanDelete()) return;
  Copy();
  RunActionAsEdit(new XAVRemoveSelection, kCutCode, 2, -1, -1);
  ReleaseOwnedElements();
  fSelection.Clear();
}

void XADocSession::Paste() {
  PDDoc doc = GetHostDocument();
  if (!CanPaste() || GetCurrentDocumentSession() != this) return;
  ReleaseOwnedElements();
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
  if (dx != 0 || dy != 0) ChangeMatrix(pasted, {1, 0, 0, 1, dx, dy});
  // Objects entirely beyond an edge of the page's area come back to it, on
  // that axis only.
  const Box area = TargetArea(doc, GetView(), fPage);
  const Box box = BoundsOf(pasted);
  if (!box.Empty()) {
    const double sx = area.l > box.r ? area.l - box.l : box.l > area.r ? area.r - box.r : 0;
    const double sy = area.b > box.t ? area.b - box.b : box.b > area.t ? area.t - box.t : 0;
    if (sx != 0 || sy != 0) ChangeMatrix(pasted, {1, 0, 0, 1, sx, sy});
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
  Box target;
  for (int32_t i = 0; i < fSelection.Count(); ++i) {
    ASFixedRect r{};
    fSelection.Item(i)->GetBBox(r);
    target.Add(r);
  }
  const Box box = BoundsOf(pasted);
  if (target.Empty() || box.Empty()) return;
  // Scaled into the selection's box; the aspect ratio is not kept. A box
  // without width (height) keeps its size in that direction.
  const double bw = box.r - box.l, bh = box.t - box.b;
  const double sx = bw > 0 ? (target.r - target.l) / bw : 1, sy = bh > 0 ? (target.t - target.b) / bh : 1;
  ChangeMatrix(pasted, {sx, 0, 0, sy, target.l - sx * box.l, target.b - sy * box.b});
  const ASInt32 added = PDEContentGetNumElems(pasted);
  if (RunActionAsEdit(new XAVReplaceSelection(pasted), kPasteCode, 2, -1, -1) != 0) return;
  ReleaseOwnedElements();
  fOwned = new OwnedElements(doc, fPage);
  fOwned->SelectFrom(PDEContentGetNumElems(fOwned->Content()) - added, fSelection);
}

bool XADocSession::CanSelectAll() {
  PDDoc doc = GetHostDocument();
  if (!doc) return false;
  PDPage page = PDDocAcquirePage(doc, fPage);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  const bool any = PDEContentGetNumElems(content) > 0;
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  return any;
}

void XADocSession::SelectAll() {
  PDDoc doc = GetHostDocument();
  if (!doc) return;
  ReleaseOwnedElements();
  fOwned = new OwnedElements(doc, fPage);
  fOwned->SelectFrom(0, fSelection);
}

void XADocSession::Deselect() {
  if (IsLocked()) return;
  ReleaseOwnedElements();
  fSelection.Clear();
}

bool XADocSession::CanSplitText() const {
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

void XADocSession::SplitInWords() {
  if (CanSplitText()) RunSplit(*this, new XAVSplitInWords, 1101);
}
