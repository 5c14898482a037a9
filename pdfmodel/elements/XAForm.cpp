#include "pdfmodel/elements/XAForm.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/cos/CosStreamUtilities.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/ExtGStateDefaults.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAFormBuildSnapshot.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAVBoundsCollector.h"
#include "pdfmodel/elements/XAVInheritGState.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XAPath.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XATextRun.h"
#include "color/XAColor.h"
#include "pdfmodel/elements/XAVMatrixVisitor.h"

namespace {

constexpr double kMatrixTolerance = 1.6e-05;

ASAtom Atom(const char* name) { return ASAtomFromString(name); }
bool IsDict(CosObj o) { return CosObjGetType(o) == CosDict; }

bool IsIdentity(const double m[6]) {
  const double id[6] = {1, 0, 0, 1, 0, 0};
  for (int i = 0; i < 6; ++i)
    if (std::fabs(m[i] - id[i]) > kMatrixTolerance) return false;
  return true;
}

void Invert(const double m[6], double out[6]) {
  XAMatrix x = XAMatrix::FromArray(m);
  x.Invert();
  x.ToArray(out);
}

// The filters of a stream's "Filter" and "DecodeParms" in the host's layout
// (at most four, as the host writes them).
PDEFilterArray ReadFilters(CosObj stream) {
  PDEFilterArray filters;
  const CosObj dict = CosStreamDict(stream);
  const CosObj filter = CosDictGet(dict, Atom("Filter"));
  const CosObj parms = CosDictGet(dict, Atom("DecodeParms"));
  auto add = [&](CosObj name, CosObj decode) {
    if (CosObjGetType(name) != CosName || filters.numFilters >= 4) return;
    PDEFilterSpec& spec = filters.spec[filters.numFilters++];
    spec.name = CosNameValue(name);
    spec.decodeParms = IsDict(decode) ? decode : CosObj{};
    spec.encodeParms = IsDict(decode) ? decode : CosObj{};
  };
  if (CosObjGetType(filter) == CosArray) {
    for (ASInt32 i = 0; i < CosArrayLength(filter); ++i)
      add(CosArrayGet(filter, i), CosObjGetType(parms) == CosArray && i < CosArrayLength(parms) ? CosArrayGet(parms, i)
                                                                                                 : CosObj{});
  } else {
    add(filter, parms);
  }
  return filters;
}

// Sets the ExtGState context of a form's inner build and puts back the
// enclosing context, element map and mapping switch when the build ends,
// also when it fails.
class FormBuildScope {
 public:
  FormBuildScope(CosObj formExtGState, bool transparencyGroup)
      : fMap(GetCurrentElementMap()), fMapping(IsElementMapping()) {
    GetExtGStateDefaults(fDefaults);
    // The device parameters pass on as defaults. The transparency ones act
    // on a transparency group as a whole and start anew inside it; inside
    // any other form they stay in force, so the children must not restate
    // them.
    ExtGStateDefaultsFromDict(formExtGState, true);
    ExtGStateDefaults inside;
    GetExtGStateDefaults(inside);
    inside.transparencyInherited = !transparencyGroup;
    SetExtGStateDefaults(inside);
    ClearExtGStateCache();
  }
  ~FormBuildScope() {
    ClearExtGStateCache();
    SetExtGStateDefaults(fDefaults);
    SetCurrentElementMap(fMap);
    SetElementMapping(fMapping);
  }
  FormBuildScope(const FormBuildScope&) = delete;
  FormBuildScope& operator=(const FormBuildScope&) = delete;

 private:
  ExtGStateDefaults fDefaults;
  XAElementMap* fMap;
  bool fMapping;
};

}  // namespace

XAForm::XAForm(PDEForm host, int32_t pageNumber) : XAElement(host, pageNumber) {}

XAForm::XAForm(const XAForm& other) : XAVisitable(), XAElement(other), AtomCosObjCache() {
  if (other.fChanged) fChanged = new ASFixedMatrix(*other.fChanged);
  // What the copy's content holds of the changes is not told.
  fChangesUnknown = other.fChangesUnknown || !other.fChangeWalks.empty();
}

XAForm::~XAForm() {
  // Content whose host goes with it is not mapped back first.
  if (fContent != nullptr && !fContent->IsMapped() && XAContent::HostContentGoes())
    ReleaseContent();
  else
    DropContent();
  delete fSnapshot;
  delete fChanged;
  delete fParked;
}

namespace {
// The forms whose content each running walk is in, outermost first. A form
// that draws itself (directly or through others) is not entered again by
// the same walk, and a walk stops descending at a depth no real document
// reaches (counting the walks started inside others), so that a damaged
// document cannot exhaust the stack. Another walk started from inside one
// (a visitor walking a form it visits) enters that form.
constexpr size_t kMaxFormDepth = 256;
struct WalkedForm {
  const XANodeVisitor* walk;
  CosObj form;
};
std::vector<WalkedForm>& FormsBeingWalked() {
  static std::vector<WalkedForm> forms;
  return forms;
}

class FormWalkGuard {
 public:
  FormWalkGuard(const XANodeVisitor& walk, CosObj form) {
    std::vector<WalkedForm>& forms = FormsBeingWalked();
    // The depth counts every walk, so that walks started anew at each level
    // end as well.
    if (forms.size() >= kMaxFormDepth) return;
    for (const WalkedForm& outer : forms)
      if (outer.walk == &walk && CosObjEqual(outer.form, form)) return;
    forms.push_back({&walk, form});
    fEntered = true;
  }
  ~FormWalkGuard() {
    if (fEntered) FormsBeingWalked().pop_back();
  }
  FormWalkGuard(const FormWalkGuard&) = delete;
  FormWalkGuard& operator=(const FormWalkGuard&) = delete;
  bool Entered() const { return fEntered; }

 private:
  bool fEntered = false;
};
}  // namespace

void XAForm::AcceptExecute(XANodeVisitor& visitor) {
  const bool mine = (visitor.GetObjectKindMask() & kFormKind) != 0;
  const FormWalkGuard guard(visitor, GetFormCosObj());
  const bool descend = guard.Entered() && visitor.DescendsIntoForm(*this);
  if (!visitor.WalksBackwards()) {
    if (mine) visitor.ExecuteForm(*this);
    if (descend) visitor.WalkFormContent(*this);
    if (mine) visitor.ExecuteAfterForm(*this);
  } else {
    if (mine) visitor.ExecuteAfterForm(*this);
    if (descend)
      if (XAContent* content = GetContent()) content->AcceptExecute(visitor);
    if (mine && visitor.Continue()) visitor.ExecuteForm(*this);
  }
}

CosObj XAForm::GetFormCosObj() const {
  CosObj obj{};
  PDEFormGetCosObj(GetHostElement(), &obj);
  return obj;
}

bool XAForm::IsTransparent() const {
  const CosObj obj = GetFormCosObj();
  return CosObjGetType(obj) == CosStream && CosDictKnown(CosStreamDict(obj), Atom("Group"));
}

bool XAForm::GetFormMatrix(ASFixedMatrix& out) const {
  if (fParked) return out = *fParked, true;
  if (fChanged) return out = *fChanged, true;
  out = ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
  const CosObj obj = GetFormCosObj();
  if (CosObjGetType(obj) != CosStream) return false;
  const CosObj dict = CosStreamDict(obj);
  if (!IsDict(dict)) return false;
  const CosObj m = CosDictGet(dict, Atom("Matrix"));
  if (CosObjGetType(m) != CosArray || CosArrayLength(m) != 6) return false;
  ASFixed v[6];
  for (int i = 0; i < 6; ++i) {
    const CosObj item = CosArrayGet(m, i);
    if (!CosIsNumber(item)) return false;
    v[i] = DoubleToFixed(CosNumberValue(item));
  }
  out = ASFixedMatrix{v[0], v[1], v[2], v[3], v[4], v[5]};
  return true;
}

bool XAForm::GetFormMatrixDoubles(double out[6]) const {
  ASFixedMatrix m{};
  const bool found = GetFormMatrix(m);
  const ASFixed v[6] = {m.a, m.b, m.c, m.d, m.h, m.v};
  FixedMatrixToDoubles(v, out);
  return found;
}

void XAForm::PageMatrix(double out[6]) const {
  double form[6], placement[6];
  GetFormMatrixDoubles(form);
  GetMatrixDoubles(placement);
  XAMatrix m = XAMatrix::FromArray(form);
  m.Concat(XAMatrix::FromArray(placement));
  m.ToArray(out);
}

void XAForm::GetExactContentMapping(double out[6]) const {
  GetContentMapping(out);
  if (fParked || fChanged || !fContent) return;
  double form[6] = {1, 0, 0, 1, 0, 0};
  const CosObj obj = GetFormCosObj();
  const CosObj dict = CosObjGetType(obj) == CosStream ? CosStreamDict(obj) : CosObj{};
  const CosObj m = IsDict(dict) ? CosDictGet(dict, Atom("Matrix")) : CosObj{};
  if (CosObjGetType(m) == CosArray && CosArrayLength(m) == 6) {
    for (int i = 0; i < 6; ++i) {
      const CosObj item = CosArrayGet(m, i);
      if (!CosIsNumber(item)) return;
      form[i] = CosNumberValue(item);
    }
  }
  double placement[6];
  PDEElementGetExactMatrix(GetHostElement(), placement);
  XAMatrix exact = XAMatrix::FromArray(form);
  exact.Concat(XAMatrix::FromArray(placement));
  double values[6];
  exact.ToArray(values);
  // Only where the mapping was made of them, to the 16.16 steps of its numbers.
  for (int i = 0; i < 6; ++i)
    if (std::fabs(values[i] - out[i]) > 4.0 / 65536 * (1 + std::fabs(out[i]))) return;
  std::copy(values, values + 6, out);
}

void XAForm::TransformContent(const double m[6]) {
  XAVMatrixVisitor visitor(m, 0);
  XAElementMap* map = fContent->GetElementMap();
  if (map) map->PushVisitMark();
  fContent->AcceptExecute(visitor);
  if (map) map->PopVisitMark();
}

// The host's box of a form already holds the XObject's Matrix and the
// placement: mapped through the Matrix once more, a form that Ghostscript
// writes (Matrix [0.1 0 0 0.1 0 0]) would measure a tenth of its size.
void XAForm::GetBBox(ASFixedRect& out) const {
  out = ASFixedRect{};
  PDEElementGetBBox(GetHostElement(), &out);
}

// Hiding for the first reason parks the form matrix; showing for the last
// reason makes the parked matrix the changed one.
void XAForm::SetHidden(bool hidden) {
  if (hidden == IsHidden()) return;
  const bool wasParked = IsHidden() || !IsVisible();
  SetFlag(kFlagHidden, hidden);
  const bool parked = IsHidden() || !IsVisible();
  if (!wasParked && parked) {
    ASFixedMatrix m{};
    GetFormMatrix(m);
    fParked = new ASFixedMatrix(m);
  } else if (wasParked && !parked && fParked) {
    if (!fChanged) fChanged = new ASFixedMatrix{};
    *fChanged = *fParked;
    delete fParked;
    fParked = nullptr;
  }
}

void XAForm::SetVisible(bool visible) {
  if (visible == IsVisible()) return;
  const bool wasParked = IsHidden() || !IsVisible();
  SetFlag(kFlagInvisible, !visible);
  const bool parked = IsHidden() || !IsVisible();
  if (!wasParked && parked) {
    ASFixedMatrix m{};
    GetFormMatrix(m);
    fParked = new ASFixedMatrix(m);
  } else if (wasParked && !parked && fParked) {
    if (!fChanged) fChanged = new ASFixedMatrix{};
    *fChanged = *fParked;
    delete fParked;
    fParked = nullptr;
  }
}

PDEElement XAForm::CopyHostInBlack() const {
  ASFixedRect box{};
  GetBBox(box);
  PDEPath path = CreateRectanglePath(box.left, box.bottom, box.right - box.left, box.top - box.bottom, true);
  PDEElementSetClip(path, PDEElementGetClip(GetHostElement()));
  PDEPathSetPaintOp(path, 2);
  PDEGraphicState gs;
  PDEElementGetGState(path, &gs, sizeof gs);
  XAColor black(0.0);
  XASubPath temporary(path, 0);
  temporary.SetFillColor(black, false);
  return path;
}

void XAForm::GetRenderingIntent(GText& out, bool hideRemovalMarker) const {
  if (RunInHostFrame([&] { XAElement::GetRenderingIntent(out, hideRemovalMarker); }) != 0) out = GText();
}

void XAForm::SetRenderingIntentGuarded(GText name) {
  RunInHostFrame([&] { XAElement::SetRenderingIntent(name, 0); });
}

void XAForm::GetHalftoneName(GText& out) const { out = GText("Default"); }

XAElement* XAForm::GetOPIElement() {
  const CosObj obj = GetFormCosObj();
  if (CosObjGetType(obj) == CosStream && CosDictKnown(CosStreamDict(obj), Atom("OPI"))) return this;
  return XAElement::GetOPIElement();
}

// The inner content belongs to the old host form: it goes first.
void XAForm::DropHostClip() {
  DropContent();
  XAElement::DropHostClip();
}

bool XAForm::RoughHitTest(const ASFixedRect& r, int32_t) {
  ASFixedRect box{};
  GetBBox(box);
  bool hit = false;
  const ASInt32 code = RunInHostFrame([&] {
    PDEElementSetMatrix(ImageFramePath(),
                        ASFixedMatrix{box.right - box.left, 0, 0, box.top - box.bottom, box.left, box.bottom});
    hit = PDEElementIsAtRect(ImageFramePath(), r) != 0;
  });
  if (code != 0) ASRaise(code);
  return hit;
}

XAContent* XAForm::GetContent() const {
  if (fContent) {
    PlaceSetBitRuns();
    return fContent;
  }
  PDEContent host = PDEFormGetContent(GetHostForm());
  PDEGraphicState gs = ReadGState();
  CosObj formExtGState{};
  if (gs.extGState != nullptr) {
    if (RunInHostFrame([&] { PDEExtGStateGetCosObj(gs.extGState, &formExtGState); }) != 0) formExtGState = CosObj{};
  }
  PDDoc doc = GetParent() ? GetParent()->GetHostDocument() : nullptr;
  {
    // The inner graphics states are completed from the form's own ExtGState
    // while they are built; the completions cached for the enclosing
    // content do not hold inside, nor do the inner ones outside.
    FormBuildScope scope(formExtGState, IsTransparent());
    fContent = new XAContent(host, GetPageNumber(), doc);
    fContent->SetOwner(const_cast<XAForm*>(this));
    fSnapshot = new XAFormBuildSnapshot;
    fSnapshot->TakeOwn(fContent->GetHostContent());
    // The inner elements take what the form states and they do not, their
    // states completed in the form's context as they were built.
    XAVInheritGState inherit(&gs);
    fContent->AcceptExecute(inherit);
  }
  // The content stays mapped by what the form's matrix and placement were
  // now, also when the form moves afterwards: it goes back by the same.
  PageMatrix(fMapping);
  if (!IsIdentity(fMapping)) const_cast<XAForm*>(this)->TransformContent(fMapping);
  fSnapshot->TakeBuilt();
  // The defaults the form's resources give, unless the cache holds a change.
  const CosObj obj = GetFormCosObj();
  if (CosObjGetType(obj) == CosStream && CosDictKnown(CosStreamDict(obj), Atom("Resources"))) {
    auto* cache = const_cast<XAForm*>(this);
    for (const char* name : {"DefaultGray", "DefaultRGB", "DefaultCMYK"})
      if (!Entries().Contains(Atom(name))) cache->Put(Atom(name), GetDefaultColorSpace(host, Atom(name)));
  }
  return fContent;
}

void XAForm::DropContent() {
  if (!fContent) return;
  MapContentBack();
  ReleaseContent();
}

void XAForm::MapContentBack() {
  fSnapshot->NoteUnchanged(fContent->GetHostContent());
  if (!IsIdentity(fMapping)) {
    double inverse[6];
    Invert(fMapping, inverse);
    TransformContent(inverse);
  }
  fSnapshot->RestoreUnchanged();
}

void XAForm::ReleaseContent() {
  fNodes.reset();
  fNodesListed = false;
  fBitRunsKnown = false;
  fBitRunsSet = false;
  fBitRuns.clear();
  delete fContent;
  fContent = nullptr;
  delete fSnapshot;
  fSnapshot = nullptr;
}

namespace {
// The box of a form XObject's own dictionary, as the host's content
// attributes hold a box ({left, top, right, bottom}); false without one.
bool OwnBBox(CosObj form, ASFixedRect& out) {
  if (CosObjGetType(form) != CosStream) return false;
  const CosObj box = CosDictGet(CosStreamDict(form), Atom("BBox"));
  if (CosObjGetType(box) != CosArray || CosArrayLength(box) != 4) return false;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    const CosObj item = CosArrayGet(box, i);
    if (!CosIsNumber(item)) return false;
    v[i] = CosNumberValue(item);
  }
  out = ASFixedRect{DoubleToFixed(std::min(v[0], v[2])), DoubleToFixed(std::max(v[1], v[3])),
                    DoubleToFixed(std::max(v[0], v[2])), DoubleToFixed(std::min(v[1], v[3]))};
  return true;
}
}  // namespace

bool XAForm::WritesAsBefore(CosObj old, CosObj contents, CosObj resources, XAPage* page) const {
  if (fChanged || fParked) return false;
  bool same = false;
  RunInHostFrame([&] {
    if (!CosContentsReadAlike(contents, old)) return;
    const CosObj had = CosDictGet(CosStreamDict(old), Atom("Resources"));
    if (CosObjGetType(had) == CosDict || page == nullptr || page->GetHostPage() == nullptr) {
      same = CosObjDeepEqual(resources, had);
      return;
    }
    // A form without resources of its own uses its page's, which an edit of
    // the page may have written anew since (a moved pattern, a form written
    // anew): it is as it was when every name it uses means there what it
    // meant where it was read.
    same = CosContentNamesResolveAlike(old, resources, CosDictGet(PDPageGetCosObj(page->GetHostPage()), Atom("Resources")));
  });
  return same;
}

void XAForm::WriteBack(XAPage* page) {
  XAContent* content = GetContent();
  if (!content) return;
  const CosObj old = GetFormCosObj();
  PDEGraphicState gs = ReadGState();
  // The elements go back into the form's own space, by the mapping that
  // brought them into page space (the form may have moved since: it is
  // placed anew, its inside stays). The new XObject keeps the old one's
  // "Matrix" and "BBox" (its clip), so that a form whose elements did not
  // change reads as it did. A parked form takes the parking matrix, and a
  // form without a box of its own the bounds of its elements, with its
  // matrix folded into them.
  ASFixedRect ownBox{};
  const bool keep = !fParked && OwnBBox(old, ownBox);
  // A form written with the old one's box and matrix may share what an
  // earlier use of the same form wrote.
  const bool shareable = keep && fChanged == nullptr;
  const CosObj written = shareable ? XAFormWriteSharing::FindByChanges(*this) : CosObj{};
  if (CosObjGetType(written) == CosStream) {
    // The content goes with the old form.
    ReleaseContent();
    ForgetChanges();
    PlaceForm(written, CosDictGet(CosStreamDict(written), Atom("Resources")), gs);
    return;
  }
  MapContentBack();
  double formMatrix[6];
  GetFormMatrixDoubles(formMatrix);
  const bool folded = !keep && !IsIdentity(formMatrix);
  if (folded) TransformContent(formMatrix);
  PDEContent host = content->GetHostContent();
  PDEContentAttrs attrs;
  PDEContentGetAttrs(host, &attrs, sizeof attrs);
  if (keep) {
    attrs.bbox = ownBox;
    GetFormMatrix(attrs.matrix);
  } else {
    XAVBoundsCollector bounds(0);
    XAElementMap* map = content->GetElementMap();
    if (map) map->PushVisitMark();
    content->AcceptExecute(bounds);
    if (map) map->PopVisitMark();
    ASFixedRect box{};
    bounds.GetBounds(box);
    attrs.bbox = box;
    attrs.matrix = fParked ? kParkingMatrix : ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
  }
  PDEFilterArray filters = ReadFilters(old);
  CosObj contents{}, resources{};
  const CosDoc doc = CosObjGetDoc(old);
  PDEContentToCosObj(host, kPDEContentToForm | kPDEContentDoNotResolveForms, &attrs, sizeof attrs, doc,
                     filters.numFilters > 0 ? &filters : nullptr, &contents, &resources);
  if (!IsDict(resources)) resources = CosNewDict(doc, false, 5);
  MergeColorSpaceCache(doc, resources, *this, false);
  if (keep && WritesAsBefore(old, contents, resources, page)) {
    // Nothing inside changed: the form stays the very object it was, and
    // what was just written goes.
    CosObjDestroy(contents);
    if (CosObjIsIndirect(resources)) CosObjDestroy(resources);
    ReleaseContent();
    ForgetChanges();
    return;
  }
  // An earlier use of the same form that wrote the same gives its object;
  // what was just written goes.
  const CosObj shared = shareable ? XAFormWriteSharing::Find(old, contents, resources) : CosObj{};
  const bool sharing = CosObjGetType(shared) == CosStream;
  if (sharing) {
    CosObjDestroy(contents);
    if (CosObjIsIndirect(resources)) CosObjDestroy(resources);
    contents = shared;
    resources = CosDictGet(CosStreamDict(shared), Atom("Resources"));
  }
  // The old form's elements stay in its own space.
  if (folded) {
    double unfold[6];
    Invert(formMatrix, unfold);
    TransformContent(unfold);
  }
  ReleaseContent();
  delete fChanged;
  fChanged = nullptr;
  if (fParked) *fParked = ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
  if (!sharing) WriteDictionary(old, contents, keep);
  PlaceForm(contents, resources, gs);
  if (shareable) XAFormWriteSharing::Note(*this, old, contents);
  ForgetChanges();
}

void XAForm::PlaceForm(CosObj contents, CosObj resources, PDEGraphicState gs) {
  ASFixedMatrix matrix{};
  PDEElementGetMatrix(GetHostElement(), &matrix);
  PDEForm form = PDEFormCreateFromCosObj(&contents, &resources, &matrix);
  // Placed by the numbers the old one was placed by: their 16.16 rounding
  // ("0.89478" for "0.894775") would move the form's edges by a pixel.
  PDEElementCopyMatrix(reinterpret_cast<PDEElement>(form), GetHostElement());
  RunInHostFrame([&] {
    if (!CosDictKnown(CosStreamDict(contents), Atom("Resources")) && IsDict(resources))
      CosDictPut(CosStreamDict(contents), Atom("Resources"), resources);
  });
  PDEElement oldForm = ReplaceHostElement(form);
  PDEExtGState ext = nullptr;
  if (gs.extGState) {
    CosObj dict{};
    PDEExtGStateGetCosObj(gs.extGState, &dict);
    ext = PDEExtGStateCreate(dict);
    gs.extGState = ext;
  }
  RunInHostFrame([&] { SetGState(gs); });
  if (oldForm) PDERelease(oldForm);
  if (ext) PDERelease(ext);
}

void XAForm::WriteDictionary(CosObj old, CosObj contents, bool keep) const {
  const CosDoc doc = CosObjGetDoc(old);
  // The new stream keeps the old dictionary's other entries; its own box,
  // length, filters, resources and matrix are the ones just written.
  GArray<ASAtom> excluded;
  for (const char* key : {"Resources", "Matrix", "BBox", "Length", "Filter", "DecodeParms"}) excluded.Append(Atom(key));
  CopyStreamDictEntries(old, contents, excluded);
  if (keep) {
    // The box and matrix as the file wrote them, not rounded to 16.16.
    const CosObj from = CosStreamDict(old), to = CosStreamDict(contents);
    auto same = [&](const char* key) {
      const CosObj v = CosDictGet(from, Atom(key));
      CosDictPut(to, Atom(key), CosObjIsIndirect(v) ? v : CosObjCopy(v, doc, false));
    };
    same("BBox");
    if (!fChanged) {
      if (CosDictKnown(from, Atom("Matrix"))) same("Matrix");
      else CosDictRemove(to, Atom("Matrix"));
    }
  }
  SetLastModified(CosStreamDict(contents));
}

void XAForm::ForgetChanges() {
  fChangeWalks.clear();
  fChangesUnknown = false;
}

namespace {
XAFormWriteSharing* gSharing = nullptr;
// At most this many different writes of one form are compared with.
constexpr size_t kWritesPerForm = 8;
uint64_t ObjectKey(CosObj obj) { return static_cast<uint64_t>(obj.a) << 32 | obj.b; }
}  // namespace

XAFormWriteSharing::XAFormWriteSharing() : fOuter(gSharing) { gSharing = this; }

XAFormWriteSharing::~XAFormWriteSharing() { gSharing = fOuter; }

CosObj XAFormWriteSharing::Find(CosObj old, CosObj contents, CosObj resources) {
  if (gSharing == nullptr) return CosObj{};
  const auto found = gSharing->fWritten.find(ObjectKey(old));
  if (found == gSharing->fWritten.end()) return CosObj{};
  CosObj match{};
  RunInHostFrame([&] {
    for (const Written& w : found->second) {
      if (CosObjGetType(w.form) != CosStream) continue;
      if (CosObjDeepEqual(resources, CosDictGet(CosStreamDict(w.form), Atom("Resources"))) &&
          CosStreamsDataEqual(contents, w.form)) {
        match = w.form;
        return;
      }
    }
  });
  return match;
}

namespace {
// The default colour spaces a form keeps changed, by name.
std::vector<std::pair<ASAtom, CosObj>> SpacesOf(const AtomCosObjCache& cache) {
  std::vector<std::pair<ASAtom, CosObj>> out;
  GHashTable<ASAtom, CosObj>::Iterator it(cache.Entries());
  while (it.Next()) out.emplace_back(it.Key(), it.Value());
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

bool SameSpaces(const std::vector<std::pair<ASAtom, CosObj>>& a, const std::vector<std::pair<ASAtom, CosObj>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].first != b[i].first || !CosObjDeepEqual(a[i].second, b[i].second)) return false;
  return true;
}

// Whether the form's content reads its names from resources of its own (a
// form without uses its page's, which differ from page to page).
bool OwnResources(CosObj form) {
  return CosObjGetType(form) == CosStream && IsDict(CosDictGet(CosStreamDict(form), Atom("Resources")));
}
}  // namespace

CosObj XAFormWriteSharing::FindByChanges(const XAForm& form) {
  if (gSharing == nullptr || !gSharing->fChangesTold || form.ChangesUnknown() || form.GetChangeWalks().empty())
    return CosObj{};
  const CosObj old = form.GetFormCosObj();
  const auto found = gSharing->fWritten.find(ObjectKey(old));
  if (found == gSharing->fWritten.end()) return CosObj{};
  CosObj match{};
  RunInHostFrame([&] {
    if (!OwnResources(old)) return;
    const auto spaces = SpacesOf(form);
    for (const Written& w : found->second) {
      if (w.changes == form.GetChangeWalks() && SameSpaces(w.spaces, spaces) && CosObjGetType(w.form) == CosStream) {
        match = w.form;
        return;
      }
    }
  });
  return match;
}

void XAFormWriteSharing::Note(const XAForm& form, CosObj old, CosObj written) {
  if (gSharing == nullptr) return;
  std::vector<Written>& kept = gSharing->fWritten[ObjectKey(old)];
  const bool told = gSharing->fChangesTold && !form.ChangesUnknown();
  for (Written& w : kept) {
    if (!CosObjEqual(w.form, written)) continue;
    // A form written again for other changes: found by these too, if told.
    if (told && w.changes.empty()) {
      w.changes = form.GetChangeWalks();
      w.spaces = SpacesOf(form);
    } else if (told && (w.changes != form.GetChangeWalks() || !SameSpaces(w.spaces, SpacesOf(form))) &&
               kept.size() < kWritesPerForm) {
      kept.push_back({written, form.GetChangeWalks(), SpacesOf(form)});
    }
    return;
  }
  if (kept.size() >= kWritesPerForm) return;
  kept.push_back({written, told ? form.GetChangeWalks() : std::vector<uint32_t>{},
                  told ? SpacesOf(form) : std::vector<std::pair<ASAtom, CosObj>>{}});
}

void XAFormWriteSharing::ChangesUntold() {
  if (gSharing != nullptr) gSharing->fChangesTold = false;
}

namespace {
// Lists every node a walk of a content can reach, each once, in walk order;
// notes a form inside.
class XAVNodeLister : public XANodeVisitor {
 public:
  explicit XAVNodeLister(std::vector<XANode*>& out) : fOut(out) {}
  uint32_t GetObjectKindMask() const override { return 0x3FFFFFF; }
  bool EntersLayers() const override { return true; }
  bool AcceptsWholePath(XAElement&) const override { return true; }
  bool AcceptsWholeText(XAElement&) const override { return true; }
  bool DescendsIntoForm(XAElement&) const override { return false; }
  bool AcceptsUnknownElements() const override { return true; }
  void ExecuteForm(XAElement& e) override {
    fNested = true;
    fOut.push_back(&e);
  }
  void ExecuteText(XAElement& e) override {
    fOut.push_back(&e);
    auto& text = static_cast<XAText&>(e);
    for (int32_t i = 0; i < text.GetRunCount(); ++i) fOut.push_back(text.GetRun(i));
  }
  void ExecutePath(XAElement& e) override {
    fOut.push_back(&e);
    auto& path = static_cast<XAPath&>(e);
    for (int32_t i = 0; i < path.GetSubPathCount(); ++i) fOut.push_back(path.GetSubPath(i));
  }
  void ExecuteLayer(XAElement& e) override { fOut.push_back(&e); }
  void ExecuteUnknownElement(XAElement& e) override { fOut.push_back(&e); }
  void ExecuteAnyItem(XANode& node) override { fOut.push_back(&node); }
  bool Nested() const { return fNested; }

 private:
  std::vector<XANode*>& fOut;
  bool fNested = false;
};
}  // namespace

const std::vector<XANode*>* XAForm::GetContentNodes() const {
  const std::vector<XANode*>* nodes = ListedNodes();
  PlaceSetBitRuns();
  return nodes;
}

const std::vector<XANode*>* XAForm::ListedNodes() const {
  if (fNodesListed) return fNodes.get();
  XAContent* content = GetContent();
  if (content == nullptr) return nullptr;
  auto nodes = std::make_unique<std::vector<XANode*>>();
  XAVNodeLister lister(*nodes);
  XAElementMap* map = content->GetElementMap();
  if (map) map->PushVisitMark();
  content->AcceptExecute(lister);
  if (map) map->PopVisitMark();
  fNodesListed = true;
  if (!lister.Nested()) {
    static uint32_t lastSlot = 0;
    lastSlot = lastSlot % (XANode::kFormBitSlots - 1) + 1;
    fBitSlot = static_cast<uint16_t>(lastSlot);
    for (XANode* node : *nodes) node->SetFormBitSlot(fBitSlot);
    fNodes = std::move(nodes);
  }
  return fNodes.get();
}

const XAForm::BitRuns& XAForm::GetContentBitRuns() const {
  const std::vector<XANode*>* nodes = ListedNodes();
  if (nodes == nullptr) {
    fBitRuns.clear();
    return fBitRuns;
  }
  if (fBitRunsSet) return fBitRuns;
  if (fBitRunsKnown && fBitRunsAt == XANode::FormBitChanges(fBitSlot)) return fBitRuns;
  fBitRuns.clear();
  for (const XANode* node : *nodes) {
    const int32_t bits = node->GetBitStack();
    if (!fBitRuns.empty() && fBitRuns.back().first == bits)
      ++fBitRuns.back().second;
    else
      fBitRuns.emplace_back(bits, 1u);
  }
  fBitRunsKnown = true;
  fBitRunsAt = XANode::FormBitChanges(fBitSlot);
  return fBitRuns;
}

void XAForm::SetContentBitRuns(const BitRuns& runs) {
  if (ListedNodes() == nullptr) return;
  fBitRuns = runs;
  fBitRunsKnown = true;
  fBitRunsSet = true;
}

void XAForm::PlaceSetBitRuns() const {
  if (!fBitRunsSet) return;
  fBitRunsSet = false;
  const std::vector<XANode*>& nodes = *fNodes;
  size_t i = 0;
  for (const auto& [bits, count] : fBitRuns)
    for (uint32_t k = 0; k < count && i < nodes.size(); ++k, ++i)
      if (nodes[i]->GetBitStack() != bits) nodes[i]->SetBitStack(bits);
  fBitRunsAt = XANode::FormBitChanges(fBitSlot);
}
