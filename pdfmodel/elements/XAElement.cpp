#include "pdfmodel/elements/XAElement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "color/XAColor.h"
#include "color/XAColorSpaceFacts.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosElementCopy.h"
#include "pdfmodel/cos/CosFeedback.h"
#include "pdfmodel/cos/CosStreamUtilities.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAGroup.h"
#include "pdfmodel/elements/XAMarkedContent.h"
#include "pdfmodel/resources/XAFontFacts.h"

namespace {

// The feedback pens: the usual one, and the one of mapped elements.
constexpr FeedbackColor kHighlightPen{0.0, 0.0, 1.0};
constexpr FeedbackColor kMappedHighlightPen{1.0, 0.0, 0.0};

constexpr ASFixedMatrix kIdentity{fixedOne, 0, 0, fixedOne, 0, 0};

// The sharing of reads: whether it is on, and its round; an element's kept
// answers of another round are stale.
bool gSharingReads = false;
uint32_t gReadsEpoch = 1;

// The patterns TransformPattern copied, each with the pattern as read it
// was first copied from. A copy is known by its object only while it holds
// what its origin holds but for the matrix (the number of an object let go
// of may come back for another).
std::map<uint64_t, CosObj>& PatternOrigins() {
  static std::map<uint64_t, CosObj> origins;
  return origins;
}

uint64_t PatternKey(CosObj obj) { return static_cast<uint64_t>(obj.a) << 32 | obj.b; }

CosObj PatternDict(CosObj pattern) {
  return CosObjGetType(pattern) == CosStream ? CosStreamDict(pattern) : pattern;
}

// Whether two patterns hold the same but for their matrices.
bool SameButMatrix(CosObj a, CosObj b) {
  const ASAtom matrixKey = ASAtomFromString("Matrix");
  std::vector<CosDictEntry> ea = CosDictEntriesOf(PatternDict(a)), eb = CosDictEntriesOf(PatternDict(b));
  auto unmatrixed = [&](std::vector<CosDictEntry>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [&](const CosDictEntry& e) { return e.key == matrixKey; }), v.end());
  };
  unmatrixed(ea);
  unmatrixed(eb);
  if (ea.size() != eb.size()) return false;
  for (const CosDictEntry& e : ea) {
    const CosObj other = CosDictGet(PatternDict(b), e.key);
    if (!CosObjEqual(e.value, other) && !CosObjDeepEqual(e.value, other)) return false;
  }
  return CosObjGetType(a) != CosStream || CosStreamsDataEqual(a, b);
}

CosObj PatternCopiedFrom(CosObj pattern) {
  const auto found = PatternOrigins().find(PatternKey(pattern));
  if (found == PatternOrigins().end() || CosObjGetDoc(found->second) != CosObjGetDoc(pattern)) return CosNewNull();
  if (CosObjGetType(found->second) != CosObjGetType(pattern) || !SameButMatrix(found->second, pattern)) {
    PatternOrigins().erase(found);
    return CosNewNull();
  }
  return found->second;
}

void NotePatternCopy(CosObj copy, CosObj origin) {
  if (CosObjIsIndirect(copy) && CosObjIsIndirect(origin)) PatternOrigins()[PatternKey(copy)] = origin;
}

// Whether a pattern's matrix (identity when it has none) is `fixed`, both
// as the 16.16 numbers a moved copy is written with.
bool PatternMatrixIs(CosObj pattern, const ASFixed fixed[6]) {
  double m[6] = {1, 0, 0, 1, 0, 0};
  const CosObj matrix = CosDictGet(PatternDict(pattern), ASAtomFromString("Matrix"));
  if (CosObjGetType(matrix) == CosArray) ReadCosMatrix(matrix, m);
  ASFixed had[6];
  DoubleMatrixToFixed(m, had);
  return std::equal(had, had + 6, fixed);
}

// The colour paints with `pattern` from now on.
void TakePattern(XAColor& color, CosObj pattern) {
  PDEPattern taken = PDEPatternCreate(pattern);
  XAColorSpec spec = color.GetSpec();
  spec.pattern = taken;
  XAColor followed(-1.0);
  followed.InitFrom(spec);
  PDERelease(taken);
  color.Assign(followed);
}

// A pattern colour whose pattern space follows the transform: a copy of the
// pattern with Matrix := Matrix x T takes its place. False for any other
// colour.
bool TransformPattern(XAColor& color, const XAMatrix& t) {
  if (color.GetFamily() != kColorFamilyPattern) return false;
  PDEPattern pattern = color.GetSpec().pattern;
  if (pattern == nullptr) return false;
  CosObj cos = CosNewNull();
  PDEPatternGetCosObj(pattern, &cos);
  const CosType type = CosObjGetType(cos);
  if (type != CosDict && type != CosStream) return false;
  CosObj dict = PatternDict(cos);
  double read[6] = {1, 0, 0, 1, 0, 0};
  const ASAtom matrixKey = ASAtomFromString("Matrix");
  CosObj matrix = CosDictGet(dict, matrixKey);
  if (CosObjGetType(matrix) == CosArray) ReadCosMatrix(matrix, read);
  CosDoc doc = CosObjGetDoc(cos);
  XAMatrix p = XAMatrix::FromArray(read);
  p.Concat(t);
  double moved[6];
  p.ToArray(moved);
  ASFixed fixed[6];
  DoubleMatrixToFixed(moved, fixed);
  // Moved back to where the pattern it was copied from stands (a nudge and
  // its way back), the colour takes that pattern again, not a new copy.
  const CosObj origin = PatternCopiedFrom(cos);
  if (CosObjGetType(origin) == type && PatternMatrixIs(origin, fixed)) {
    TakePattern(color, origin);
    return true;
  }
  // Its resources are shared, not copied: they are the same for the copy.
  CosObj copy = CopyCosObjSharing(cos);
  CosObj copyDict = PatternDict(copy);
  NotePatternCopy(copy, CosObjGetType(origin) == type ? origin : cos);
  CosObj array = CosNewArray(doc, false, 6);
  for (ASInt32 i = 0; i < 6; ++i) CosArrayPut(array, i, CosNewFixed(doc, false, fixed[i]));
  CosDictPut(copyDict, matrixKey, array);
  TakePattern(color, copy);
  return true;
}

}  // namespace

XAElementSharedReads::XAElementSharedReads() {
  Forget();
  gSharingReads = true;
  ShareFontFacts(true);
  ShareColorSpaceFacts(true);
}

XAElementSharedReads::~XAElementSharedReads() {
  gSharingReads = false;
  ShareFontFacts(false);
  ShareColorSpaceFacts(false);
  Forget();
}

void XAElementSharedReads::Allow(bool share) {
  if (share == gSharingReads) return;
  Forget();
  gSharingReads = share;
  ShareFontFacts(share);
  ShareColorSpaceFacts(share);
}

void XAElementSharedReads::Forget() {
  // 0 stands for no sharing.
  if (++gReadsEpoch == 0) gReadsEpoch = 1;
  ForgetFontFacts();
  ForgetColorSpaceFacts();
}

uint32_t XAElementSharedReads::Round() { return gSharingReads ? gReadsEpoch : 0; }

XAKeptReads* XAElement::Kept() const {
  if (!gSharingReads) return nullptr;
  if (!fKept) fKept = std::make_unique<XAKeptReads>();
  if (fKept->epoch != gReadsEpoch) {
    fKept->epoch = gReadsEpoch;
    fKept->held = 0;
  }
  return fKept.get();
}

bool XAElement::GetKeptColorFacts(uint64_t& out) const {
  XAKeptReads* kept = Kept();
  if (kept == nullptr || (kept->held & XAKeptReads::kColorFacts) == 0) return false;
  out = kept->colorFacts;
  return true;
}

void XAElement::KeepColorFacts(uint64_t facts) const {
  XAKeptReads* kept = Kept();
  if (kept == nullptr) return;
  kept->colorFacts = facts;
  kept->held |= XAKeptReads::kColorFacts;
}

XAElement::RealMatrix::RealMatrix(const XAElement& owner, bool keepChanges) : fOwner(owner), fKeepChanges(keepChanges) {
  if (fOwner.fParked != nullptr) PDEElementSetMatrix(fOwner.fHost, *fOwner.fParked);
}

XAElement::RealMatrix::~RealMatrix() {
  if (fOwner.fParked == nullptr) return;
  try {
    if (fKeepChanges) PDEElementGetMatrix(fOwner.fHost, fOwner.fParked);
    PDEElementSetMatrix(fOwner.fHost, kParkingMatrix);
  } catch (...) {
    // A destructor must not throw; the host reported its error already.
  }
}

XAElement::XAElement(PDEElement host, int32_t pageNumber) : fHost(host), fPageNumber(pageNumber) {
  if (fHost) PDEAcquire(fHost);
}

XAElement::XAElement(const XAElement& other) : XAVisitable(), XANode(other), fHost(other.fHost), fPageNumber(other.fPageNumber) {
  if (fHost) PDEAcquire(fHost);
}

XAElement::~XAElement() {
  // A parked host element that outlives this node (it stays in its content)
  // must not be saved off the page.
  if (fParked != nullptr && fHost != nullptr) {
    try {
      PDEElementSetMatrix(fHost, *fParked);
    } catch (...) {
    }
  }
  delete fParked;
  fParked = nullptr;
  if (fHost) PDERelease(fHost);
  fHost = nullptr;
  try {
    SetClip(nullptr);
  } catch (...) {
  }
}

// ---- Identity ----------------------------------------------------------------

// Without a parent the node's answers: no place, no parents.
int32_t XAElement::GetIndex() const { return fParent != nullptr ? fParent->IndexOf(this) : -1; }

GPtrArray* XAElement::GetMapParents() const {
  return fParent != nullptr ? fParent->GetElementMap()->GetElementParents(this) : nullptr;
}

bool XAElement::SetClip(XAClip* clip) {
  if (clip == fClip) return false;
  bool released = false;
  if (fClip != nullptr) {
    if (XAElementMap* map = fClip->GetElementMap()) released = map->ReleaseClip(fClip);
  }
  fClip = clip;
  if (fClip != nullptr) {
    if (XAElementMap* map = fClip->GetElementMap()) map->AddClipRef(fClip);
  }
  return released;
}

void XAElement::CountOwnClip(bool count) {
  XAElementMap* map = fClip != nullptr ? fClip->GetElementMap() : nullptr;
  if (map == nullptr) return;
  if (count) map->AddClipRef(fClip);
  else map->ReleaseClip(fClip);
}

bool XAElement::SameAs(const XANode& other) const {
  return fHost == static_cast<const XAElement&>(other).fHost;
}

// ---- Boxes and drawing ------------------------------------------------------

void XAElement::GetBBox(ASFixedRect& out) const {
  if (!fHost) return;
  RealMatrix real(*this);
  PDEElementGetBBox(fHost, &out);
}

void XAElement::GetPageBBox(double out[4]) const {
  ASFixedRect box;
  GetBBox(box);
  if (fParent != nullptr) {
    const ASFixedMatrix& m = fParent->GetMatrix();
    ASFixedRect moved;
    ASFixedMatrixTransformRect(&moved, &m, &box);
    box = moved;
  }
  FixedRectToDoubles(box, out);
}

bool XAElement::IsOutside(const ASFixedRect& r) const {
  ASFixedRect b;
  GetBBox(b);
  return b.right < r.left || r.right < b.left || b.top < r.bottom || r.top < b.bottom;
}

bool XAElement::IsInside(const ASFixedRect& r) const {
  ASFixedRect b;
  GetBBox(b);
  return !(b.left < r.left || r.right < b.right || b.bottom < r.bottom || r.top < b.top);
}

void XAElement::DrawHandles(AVPageView view, const ASFixedMatrix& matrix) const {
  ASFixedRect box;
  GetBBox(box);
  ASFixedRect moved;
  ASFixedMatrixTransformRect(&moved, &matrix, &box);
  DrawRectHandles(view, moved, IsMapped() ? kMappedHighlightPen : kHighlightPen, false);
}

void XAElement::DrawCrossedFrame(AVPageView view, const FeedbackColor& pen, int32_t) const {
  if (!IsVisible()) return;
  ASFixedRect box;
  GetBBox(box);
  PageRectToDeviceAndApply2(view, box, pen);
}

void XAElement::DrawBoxHighlight(AVPageView view, const ASFixedRect& box, bool flagged) const {
  PageRectToDeviceAndApply2(view, box, flagged ? kMappedHighlightPen : kHighlightPen);
}

void XAElement::DrawHighlight(AVPageView view, const ASFixedMatrix& matrix) const {
  ASFixedRect box;
  GetBBox(box);
  // The unit square onto the box, then the caller's matrix.
  const double l = FixedToDouble(box.left), b = FixedToDouble(box.bottom);
  const double w = FixedToDouble(box.right) - l, h = FixedToDouble(box.top) - b;
  XAMatrix m{w, 0, 0, h, l, b};
  m.Concat(FixedMatrixToXAMatrix(matrix));
  DrawMatrixBox(view, XAMatrixToFixed(m), IsMapped() ? kMappedHighlightPen : kHighlightPen);
}

// ---- Hiding ------------------------------------------------------------------

void XAElement::Park() {
  if (fParked != nullptr || !fHost) return;
  fParked = new ASFixedMatrix(kIdentity);
  PDEElementGetMatrix(fHost, fParked);
  PDEElementSetMatrix(fHost, kParkingMatrix);
}

void XAElement::Unpark() {
  if (fParked == nullptr) return;
  PDEElementSetMatrix(fHost, *fParked);
  delete fParked;
  fParked = nullptr;
}

void XAElement::SetHidden(bool hidden) {
  if (hidden == IsHidden()) return;
  SetFlag(kFlagHidden, hidden);
  if (hidden) {
    Park();
  } else if (IsVisible()) {
    Unpark();
  }
}

void XAElement::SetVisible(bool visible) {
  if (visible == IsVisible()) return;
  SetFlag(kFlagInvisible, !visible);
  if (!visible) {
    Park();
  } else if (!IsHidden()) {
    Unpark();
  }
}

XAElement* XAElement::CloneDetached() {
  const bool hidden = IsHidden(), invisible = !IsVisible();
  if (hidden) SetHidden(false);
  if (invisible) SetVisible(true);
  XAElement* clone = Clone();
  clone->DropHostClip();
  if (hidden) SetHidden(true);
  if (invisible) SetVisible(false);
  return clone;
}

void XAElement::SwapHostClips(PDEElement a, PDEElement b) {
  PDEClip clipA = PDEElementGetClip(a);
  PDEClip clipB = PDEElementGetClip(b);
  if (clipA) PDEAcquire(clipA);
  if (clipB) PDEAcquire(clipB);
  PDEElementSetClip(b, clipA);
  PDEElementSetClip(a, clipB);
  if (clipA) PDERelease(clipA);
  if (clipB) PDERelease(clipB);
}

PDEElement XAElement::ReplaceHostElement(PDEElement newHost) {
  XAElementSharedReads::Forget();
  SwapHostClips(fHost, newHost);

  const bool hidden = IsHidden(), invisible = !IsVisible();
  if (invisible) SetVisible(true);
  if (hidden) SetHidden(false);
  if (fPageNumber != -1 && fParent != nullptr) {
    const int32_t i = fParent->IndexOf(this);
    fParent->HostRemoveElement(i);
    fParent->HostInsertElement(i - 1, newHost);
  }
  PDEElement old = fHost;
  fHost = newHost;
  if (invisible) SetVisible(false);
  if (hidden) SetHidden(true);
  return old;
}

// ---- Matrix ------------------------------------------------------------------

void XAElement::GetMatrix(ASFixedMatrix& out) const {
  if (fParked != nullptr) {
    out = *fParked;
    return;
  }
  out = kIdentity;
  if (fHost) PDEElementGetMatrix(fHost, &out);
}

void XAElement::GetMatrixDoubles(double out[6]) const {
  ASFixedMatrix m;
  GetMatrix(m);
  FixedMatrixToXAMatrix(m).ToArray(out);
}

bool XAElement::ConcatMatrix(const double t[6]) {
  const XAMatrix tm = XAMatrix::FromArray(t);
  ASFixedMatrix fixed;
  GetMatrix(fixed);
  XAMatrix m = FixedMatrixToXAMatrix(fixed);
  m.Concat(tm);
  if (fParked != nullptr) {
    *fParked = XAMatrixToFixed(m);
  } else {
    PDEElementSetMatrix(fHost, XAMatrixToFixed(m));
  }
  return FollowPatterns(tm);
}

PDEClip XAClipCarry::Find(PDEClip clip) const {
  if (!fRecording) return nullptr;
  for (const auto& [from, to] : fCarried)
    if (from == clip) return to;
  return nullptr;
}

void XAClipCarry::Add(PDEClip clip, PDEClip moved) {
  if (!fRecording) return;
  PDEAcquire(clip);
  PDEAcquire(moved);
  fCarried.emplace_back(clip, moved);
}

void XAClipCarry::Clear() {
  for (const auto& [from, to] : fCarried) {
    try {
      PDERelease(from);
      PDERelease(to);
    } catch (...) {
      // Released while the host shuts down: nothing is left to keep.
    }
  }
  fCarried.clear();
  fRecording = false;
}

namespace {
// The elements of a content (and of the groups and marked content in it)
// that a clip cuts: how many, and whether each is selected as a whole.
void CountCut(const XAContainer& content, const XAClip* clip, int32_t& cut, bool& allSelected, int depth = 0) {
  if (depth > 64) return;
  for (int32_t i = 0; i < content.GetCount() && allSelected; ++i) {
    const XAElement* e = content.GetChild(i, kWholeElement);
    if (e == nullptr) continue;
    if (e->GetClip() == clip) {
      ++cut;
      allSelected = e->TopBit();
    }
    const XAContent* inner = nullptr;
    if (const auto* group = dynamic_cast<const XAGroup*>(e)) inner = group->GetContent();
    else if (const auto* marked = dynamic_cast<const XAMarkedContent*>(e)) inner = marked->GetContent();
    if (inner != nullptr) CountCut(*inner, clip, cut, allSelected, depth + 1);
  }
}
}  // namespace

bool ClipPathMovesWhereItStands(const XAElement& leaf, const XAContainer& content) {
  // The clips that hold the path, the other paths of those clips, the clips
  // that hold them in turn: all of them move where they stand, or none.
  std::vector<const XAElement*> paths{leaf.GetWhole() != nullptr ? leaf.GetWhole() : &leaf};
  std::set<const XAElement*> seenPaths{paths.front()};
  std::set<const XAClip*> seenClips;
  while (!paths.empty()) {
    const XAElement* path = paths.back();
    paths.pop_back();
    const XAContainer* parent = path->GetParent();
    XAElementMap* map = parent != nullptr ? parent->GetElementMap() : nullptr;
    GPtrArray* clips = map != nullptr ? map->GetElementParents(path) : nullptr;
    if (clips == nullptr || clips->Count() == 0) return false;
    for (int i = 0; i < clips->Count(); ++i) {
      const auto* clip = dynamic_cast<const XAClip*>(static_cast<XAContainer*>(*clips->At(i)));
      if (clip == nullptr) return false;
      if (!seenClips.insert(clip).second) continue;
      // Every element the map counts for the clip must be found in the
      // content (none in a form out of reach) and be selected.
      int32_t cut = 0;
      bool allSelected = true;
      CountCut(content, clip, cut, allSelected);
      if (!allSelected || cut < map->GetClipRefCount(clip)) return false;
      for (int32_t j = 0; j < clip->GetCount(); ++j) {
        const XAElement* other = clip->GetChild(j, kWholeElement);
        if (other == nullptr || !other->TopBit()) return false;
        if (seenPaths.insert(other).second) paths.push_back(other);
      }
    }
  }
  return true;
}

namespace {
// Every path and text of a clip copy (and of the clips inside it) takes the
// transform after its own matrix, but for those whose original is among the
// leaves given: they moved already, in the clip the copy was made from.
void TransformClipLeaves(PDEClip copy, PDEClip original, const std::set<PDEElement>& moved, const XAMatrix& t,
                         int depth = 0) {
  if (depth > 32) return;
  const ASInt32 n = PDEClipGetNumElems(copy);
  // A copy that left a leaf out no longer pairs with its original.
  const bool paired = original != nullptr && PDEClipGetNumElems(original) == n;
  for (ASInt32 i = 0; i < n; ++i) {
    PDEElement leaf = PDEClipGetElem(copy, i);
    PDEElement from = paired ? PDEClipGetElem(original, i) : nullptr;
    if (from != nullptr && moved.count(from) != 0) continue;
    if (PDEObjectGetType(leaf) == kPDEClip) {
      const bool nested = from != nullptr && PDEObjectGetType(from) == kPDEClip;
      TransformClipLeaves(leaf, nested ? reinterpret_cast<PDEClip>(from) : nullptr, moved, t, depth + 1);
      continue;
    }
    ASFixedMatrix fixed;
    PDEElementGetMatrix(leaf, &fixed);
    XAMatrix m = FixedMatrixToXAMatrix(fixed);
    m.Concat(t);
    PDEElementSetMatrix(leaf, XAMatrixToFixed(m));
  }
}
}  // namespace

bool XAElement::CarryClip(const double t[6], XAClipCarry* carry) {
  if (!fHost) return false;
  PDEClip clip = PDEElementGetClip(fHost);
  if (clip == nullptr || PDEClipGetNumElems(clip) == 0) return false;
  // The walk visits a clip before the elements it clips: its selected
  // paths have moved by themselves already, in the clip as it is.
  std::set<PDEElement> selectedLeaves;
  // The content the elements this clip cuts lie in.
  const XAContainer* top = fParent;
  for (int depth = 0; top != nullptr && depth < 64; ++depth) {
    const XANode* owner = top->GetOwner();
    const XAElement* holder = owner != nullptr ? owner->AsElement() : nullptr;
    if (holder == nullptr || holder->GetParent() == nullptr) break;
    top = holder->GetParent();
  }
  if (fClip != nullptr && fClip->GetCount() > 0) {
    bool allSelected = true;
    for (int32_t i = 0; i < fClip->GetCount(); ++i) {
      const XAElement* leaf = fClip->GetChild(i, kWholeElement);
      const bool selected = leaf != nullptr && leaf->TopBit() &&
                            (carry == nullptr || (top != nullptr && ClipPathMovesWhereItStands(*leaf, *top)));
      allSelected = allSelected && selected;
      if (selected && leaf->GetHostElement() != nullptr) selectedLeaves.insert(leaf->GetHostElement());
    }
    if (allSelected) return false;
  }
  XAElementSharedReads::Forget();
  PDEClip moved = carry != nullptr ? carry->Find(clip) : nullptr;
  if (moved != nullptr) {
    PDEAcquire(moved);
  } else {
    moved = CopyClip(clip);
    if (moved == nullptr) return false;
    TransformClipLeaves(moved, clip, selectedLeaves, XAMatrix::FromArray(t));
    if (carry != nullptr) carry->Add(clip, moved);
  }
  PDEElementSetClip(fHost, moved);
  PDERelease(moved);
  // The clip container over the new clip, in the map of the old one.
  if (fClip == nullptr) return true;
  XAElementMap* map = fClip->GetElementMap();
  if (map == nullptr) return true;
  XAClip* node = map->FindClip(moved);
  if (node == nullptr) {
    node = new XAClip(moved, map, fPageNumber);
    node->SetMatrix(fClip->GetMatrix());
  }
  SetClip(node);
  return true;
}

bool XAElement::FollowPatterns(const XAMatrix& t) {
  if (IsKindOf(kShadingElementKind)) return false;
  bool result = false;
  if (HasFill()) {
    XAColor fill(0.0);
    GetFillColor(fill);
    result = TransformPattern(fill, t);
    if (result) SetFillColor(fill, false);
  }
  if (HasStroke()) {
    XAColor stroke(0.0);
    GetStrokeColor(stroke);
    result = TransformPattern(stroke, t);
    if (result) SetStrokeColor(stroke, false);
  }
  return result;
}

void XAElement::ToContainerSpace(double t[6]) const {
  // P x T x P^-1, with P the parent's matrix.
  XAMatrix p;
  if (fParent != nullptr) p = FixedMatrixToXAMatrix(fParent->GetMatrix());
  XAMatrix inverse = p;
  inverse.Invert();
  p.Concat(XAMatrix::FromArray(t));
  p.Concat(inverse);
  p.ToArray(t);
}

void XAElement::ToContainerSpaceFixed(ASFixedMatrix& m) const {
  double t[6];
  FixedMatrixToXAMatrix(m).ToArray(t);
  ToContainerSpace(t);
  m = XAMatrixToFixed(XAMatrix::FromArray(t));
}

// ---- Hit tests ---------------------------------------------------------------

bool XAElement::HitTest(const ASFixedRect& r, int32_t arg, bool rough) {
  RealMatrix real(*this);
  if (IsInside(r)) return true;
  if (IsOutside(r)) return false;
  return rough ? RoughHitTest(r, arg) : HostHitTest(r, arg);
}

bool XAElement::HostHitTest(const ASFixedRect& r, int32_t) {
  bool hit = false;
  ASInt32 error = 0;
  {
    RealMatrix real(*this);
    error = RunInHostFrame([&] { hit = PDEElementIsAtRect(fHost, r) != 0; });
  }
  if (error != 0) ASRaise(error);
  return hit;
}

bool XAElement::IntersectsRect(const ASFixedRect& rect) const { return fHost && PDEElementIsAtRect(fHost, rect); }

PDEElement XAElement::CopyHostInBlack() const {
  PDEElement copy = CopyHostElement(fHost, kCopyWithoutClip, false, false, nullptr);
  if (copy == nullptr) return nullptr;
  PDEGraphicState gs;
  PDEElementGetGState(copy, &gs, sizeof gs);
  XAColor black(0.0);
  black.ValidOrBlack();
  if (HasStroke()) {
    black.CopyTo(gs.strokeColorSpec);
    gs.wasSetFlags = kGStateStrokeFlags;
  }
  if (HasFill()) {
    black.CopyTo(gs.fillColorSpec);
    gs.wasSetFlags = kGStateFillFlags;
  }
  PDEElementSetGState(copy, &gs, sizeof gs);
  return copy;
}

PDEElement XAElement::MakeHostCopy() const {
  if (!fHost) return nullptr;
  PDEElement copy = PDEElementCopy(fHost, 0);
  if (!copy) return nullptr;
  PDEGraphicState gs;
  PDEElementGetGState(copy, &gs, sizeof gs);
  XAColor fill(-1.0), stroke(-1.0);
  fill.InitFrom(gs.fillColorSpec);
  stroke.InitFrom(gs.strokeColorSpec);
  fill.CopyTo(gs.fillColorSpec);
  stroke.CopyTo(gs.strokeColorSpec);
  PDEElementSetGState(copy, &gs, sizeof gs);
  return copy;
}

bool XAElement::GetColorAt(XAColor&, int32_t&, const ASFixedPoint&) const { return false; }

// ---- Host clip ---------------------------------------------------------------

PDEClip XAElement::GetHostClip() const { return PDEElementGetClip(fHost); }

void XAElement::DropHostClip() {
  PDEElement copy = CopyHostElement(fHost, kCopyWithoutClip, false, false, nullptr);
  if (copy == nullptr) return;
  XAElementSharedReads::Forget();
  PDERelease(fHost);
  fHost = copy;
}

void XAElement::GetObjectRef(XAObjectRef& out) const {
  out.page = GetPageNumber();
  for (GArray<int32_t>& path : out.paths) path.RemoveAll();
  const XAElement* level = this;
  while (level != nullptr) {
    XAContainer* parent = level->GetParent();
    out.paths[0].Append(parent != nullptr ? parent->IndexOf(level) : -1);
    out.paths[1].Append(level->GetIndex());
    out.paths[2].Append(level->GetSubIndex());
    XANode* owner = parent != nullptr ? parent->GetOwner() : nullptr;
    level = owner != nullptr && owner->IsKindOf(kFormKind) ? dynamic_cast<const XAElement*>(owner) : nullptr;
  }
  GetBoundingBox(out.bbox);
}
