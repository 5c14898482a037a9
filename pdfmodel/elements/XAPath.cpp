/*
 * Keeps a path's child elements and its host data in step. AddChildren makes the children from the
 * host's sub-path count, and from then on a child's place in fSubPaths is also the index of its
 * sub-path in the host data. Insertions and removals therefore change the host data and the list
 * together and then tell the siblings, so that each corrects its own index and count. State
 * setters pass their value down to the children, while walks choose between the whole path and its
 * sub-paths by the visitor's mask. Measuring goes through one data copy for the whole module,
 * which SharedPathData reuses or refills.
 */
#include "pdfmodel/elements/XAPath.h"

#include <algorithm>
#include <climits>

#include "pdfmodel/cos/CosElementCopy.h"
#include "pdfmodel/cos/CosPathData.h"

namespace {
// The data of the one path whose children were measured last.
struct KeptPathData {
  // Only compared with a path's address, not followed; null means that nothing is kept. The
  // destructor clears it, since a later path could be created at the same address and be taken for
  // this one.
  const XAPath* owner = nullptr;
  uint32_t round = 0;
  // The write count at the time of reading. Any path data written since makes the counts differ
  // and the copy is read again, whichever path was written.
  uint64_t writes = 0;
  PathDataCopy data;
};
KeptPathData gKeptPathData;
}  // namespace

XAPath::XAPath(PDEPath path, int32_t pageNumber) : XAElement(path, pageNumber) { AddChildren(); }

XAPath::XAPath(XASubPath* only) : XAElement(static_cast<const XAElement&>(*only)) {
  only->SetParentPath(this);
  fSubPaths.Append(only);
}

XAPath::XAPath(const XAPath& other) : XAElement(other) { AddChildren(); }

// A lone sub-path is made with index -1 and count 1, which stands for the whole host path. With
// three sub-paths the children get indexes 0, 1 and 2, each with count 3.
void XAPath::AddChildren() {
  if (!fHost) return;
  const ASInt32 n = CountSubPaths(GetHostPath());
  for (ASInt32 j = 0; j < n; ++j) {
    XASubPath* child = n == 1 ? new XASubPath(GetHostPath(), -1, fPageNumber, 1)
                              : new XASubPath(GetHostPath(), j, fPageNumber, n);
    child->SetParentPath(this);
    fSubPaths.Append(child);
  }
}

XAPath::~XAPath() {
  if (gKeptPathData.owner == this) gKeptPathData.owner = nullptr;
  // The children release the clip; a path without children counted itself.
  if (fSubPaths.Count() == 0) CountOwnClip(false);
  fClip = nullptr;
  for (int i = fSubPaths.Count() - 1; i >= 0; --i) {
    // The child leaves the list before it is deleted, so the list holds no dangling pointer while
    // a child's destructor runs.
    XAElement* child = fSubPaths.At(i);
    fSubPaths.RemoveAt(i);
    delete child;
  }
}

// ---- Walks -------------------------------------------------------------------

void XAPath::AcceptExecute(XANodeVisitor& visitor) {
  // A mask of 0 visits neither the path nor its children. A visitor that asks for paths but
  // declines this one still gets the sub-paths.
  const uint32_t mask = visitor.GetObjectKindMask();
  if ((mask & kPathKind) != 0 && visitor.AcceptsWholePath(*this)) {
    visitor.ExecutePath(*this);
  } else if (mask != 0) {
    fSubPaths.AcceptExecute(visitor);
  }
}

void XAPath::AcceptUndo(XANodeVisitor& visitor) {
  if ((visitor.GetObjectKindMask() & kPathKind) != 0) visitor.UndoPath(*this);
}

void XAPath::AcceptRedo(XANodeVisitor& visitor) {
  if ((visitor.GetObjectKindMask() & kPathKind) != 0) visitor.RedoPath(*this);
}

// ---- States shared with the children -----------------------------------------

void XAPath::SetMapped(bool on) {
  XAElement::SetMapped(on);
  for (int i = 0; i < fSubPaths.Count(); ++i) GetSubPath(i)->SetMapped(on);
}

void XAPath::PushBit(bool b) {
  XAElement::PushBit(b);
  for (int i = 0; i < fSubPaths.Count(); ++i) GetSubPath(i)->PushBit(b);
}

bool XAPath::TopBit() const {
  for (int i = 0; i < fSubPaths.Count(); ++i) {
    if (GetSubPath(i)->TopBit()) return true;
  }
  return false;
}

void XAPath::PopBit() {
  XAElement::PopBit();
  for (int i = 0; i < fSubPaths.Count(); ++i) GetSubPath(i)->PopBit();
}

void XAPath::SetMark(bool on) {
  XAElement::SetMark(on);
  for (int i = 0; i < fSubPaths.Count(); ++i) GetSubPath(i)->SetMark(on);
}

void XAPath::SetPageNumber(int32_t page) {
  XAElement::SetPageNumber(page);
  for (int i = 0; i < fSubPaths.Count(); ++i) GetSubPath(i)->SetPageNumber(page);
}

void XAPath::SetParent(XAContainer* parent) {
  XAElement::SetParent(parent);
  for (int i = 0; i < fSubPaths.Count(); ++i) GetSubPath(i)->SetParent(parent);
}

bool XAPath::SetClip(XAClip* clip) {
  // Without sub-paths the path itself is counted, as any element.
  if (fSubPaths.Count() == 0) return XAElement::SetClip(clip);
  fClip = clip;
  bool released = false;
  // The call stands before the "||" on purpose: the other way round, the first child that answers
  // true would keep the later children from getting the clip.
  for (int i = 0; i < fSubPaths.Count(); ++i) released = GetSubPath(i)->SetClip(clip) || released;
  return released;
}

void XAPath::SetVisible(bool visible) {
  XAElement::SetVisible(visible);
  for (int i = 0; i < fSubPaths.Count(); ++i) GetSubPath(i)->SetFlag(kFlagInvisible, !visible);
}

// ---- Geometry and paint ------------------------------------------------------

const PathDataCopy* XAPath::SharedPathData(const XASubPath& child) const {
  const uint32_t round = XAElementSharedReads::Round();
  if (round == 0 || !fHost || child.GetHostPath() != GetHostPath()) return nullptr;
  KeptPathData& kept = gKeptPathData;
  if (kept.owner != this || kept.round != round || kept.writes != PathDataWriteCount()) {
    // The owner is cleared before the read and set after it, so a read that is broken off leaves
    // nothing that could pass for this path's data.
    kept.owner = nullptr;
    ReadPathData(GetHostPath(), kept.data);
    kept.owner = this;
    kept.round = round;
    kept.writes = PathDataWriteCount();
  }
  // Points into the single module-wide slot, so it holds good only until another path, a new round
  // or a data write makes the slot be refilled.
  return &kept.data;
}

// Starts from an inverted box, so the first real box replaces all four sides and later ones only
// widen it: boxes from 10 to 20 and from 15 to 40 give 10 to 40. Page coordinates grow upwards,
// hence the maximum for top and the minimum for bottom.
void XAPath::GetBBox(ASFixedRect& out) const {
  RealMatrix real(*this);
  out = ASFixedRect{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
  // The host's data read once for every child over it.
  PathDataCopy read;
  // Outside a round of shared reads the data is read here once, and only when two or more children
  // would profit. Within a round SharedPathData supplies it.
  const bool readHere = fHost && fSubPaths.Count() > 1 && XAElementSharedReads::Round() == 0;
  if (readHere) ReadPathData(GetHostPath(), read);
  for (int i = 0; i < fSubPaths.Count(); ++i) {
    ASFixedRect box = out;  // a child without a sub-path leaves it as it is
    const XASubPath& child = *GetSubPath(i);
    const bool shared = child.GetHostPath() == GetHostPath();
    GetSubPathBounds(child, box, !shared ? nullptr : readHere ? &read : SharedPathData(child));
    out.left = std::min(out.left, box.left);
    out.top = std::max(out.top, box.top);
    out.right = std::max(out.right, box.right);
    out.bottom = std::min(out.bottom, box.bottom);
  }
}

void XAPath::DrawCrossedFrame(AVPageView view, const FeedbackColor& pen, int32_t) const {
  if (!IsVisible() || !fHost) return;
  RealMatrix real(*this);
  PDEPath host = GetHostPath();
  DrawPathOutline(view, &host, IsMapped() ? GetPathOutlineLook(true).color : pen);
}

ASInt32 XAPath::GetPaintOp() const { return fHost ? PDEPathGetPaintOp(GetHostPath()) : 0; }
void XAPath::SetPaintOp(ASInt32 op) {
  if (fHost) PDEPathSetPaintOp(GetHostPath(), op);
}
bool XAPath::HasFill() const { return !IsMapped() && (GetPaintOp() & (kPDEFill | kPDEEoFill)) != 0; }
bool XAPath::HasStroke() const { return !IsMapped() && (GetPaintOp() & kPDEStroke) != 0; }

bool XAPath::GetColorIn(XAColor& out, int32_t& overprint, const ASFixedRect& position) {
  if (fSubPaths.Count() == 0) return false;
  GetSubPath(0)->GetColorIn(out, overprint, position);
  return true;
}

// ---- Copies ------------------------------------------------------------------

PDEPath XAPath::CopyHostWithoutClip() const {
  RealMatrix real(*this);
  return static_cast<PDEPath>(CopyHostElement(fHost, kCopyWithoutClip, false, false, nullptr));
}

XAPath* XAPath::CloneDetached() {
  if (!fHost) return nullptr;
  PDEPath copy = CopyHostWithoutClip();
  if (copy == nullptr) return nullptr;
  XAPath* path = new XAPath(copy, fPageNumber);
  PDERelease(copy);  // the new element holds the only reference
  return path;
}

XAPath* XAPath::CopySelectedSubPaths() {
  if (!fHost) return nullptr;
  PDEPath copy = CopyHostWithoutClip();
  if (copy == nullptr) return nullptr;
  if (fParked != nullptr) PDEElementSetMatrix(copy, *fParked);
  // Goes from the last index down: removing sub-path 3 leaves 0 to 2 where they were, so i names
  // the same sub-path in the copy and in this path's children.
  for (int i = fSubPaths.Count() - 1; i >= 0; --i) {
    if (!GetSubPath(i)->TopBit()) RemoveSubPath(copy, i);
  }
  return new XAPath(copy, fPageNumber);
}

int32_t XAPath::CountNodes() const {
  if (!fHost) return 0;
  PathDataBuffer d(GetHostPath(), 0);
  return CountPathNodes(d, -1);
}

// ---- Sub-paths ---------------------------------------------------------------

void XAPath::InsertSubPath(XASubPath* sub, int index) {
  XASubPath* first = GetSubPath(0);
  const PDEPath host = first->GetHostPath();
  const ASInt32 n = first->GetSubPathCount();
  InsertPathData(host, index, sub->GetHostPath());
  sub->ResetPart(host, n + 1, index);
  sub->SetParentPath(this);
  sub->SetParent(fParent);
  sub->SetClip(fClip);
  sub->SetMapped(IsMapped());
  fSubPaths.Insert(index, sub);
  for (int i = 0; i < fSubPaths.Count(); ++i) {
    if (i != index) GetSubPath(i)->SiblingInserted(i > index);
  }
}

// Runs after the child has left the list, so the child now at index is the one that followed it.
// Removing 1 of three tells the former child 2, now at 1, that it moved down.
void XAPath::TellSiblingsRemoved(int index) {
  for (int i = 0; i < fSubPaths.Count(); ++i) GetSubPath(i)->SiblingRemoved(i >= index);
}

void XAPath::DeleteSubPath(int index) {
  XASubPath* child = GetSubPath(index);
  // Before its last child goes, the path counts the clip itself; the destructor relies on this
  // when it finds no children.
  if (fSubPaths.Count() == 1) CountOwnClip(true);
  RemoveSubPath(child->GetHostPath(), index);
  fSubPaths.RemoveAt(index);
  delete child;
  TellSiblingsRemoved(index);
}

XASubPath* XAPath::DetachSubPath(int index) {
  XASubPath* child = GetSubPath(index);
  if (fSubPaths.Count() == 1) CountOwnClip(true);
  child->DropHostClip();
  // Names the path's own host and not the child's, because the child leaves with a path of its
  // own.
  RemoveSubPath(GetHostPath(), index);
  fSubPaths.RemoveAt(index);
  child->SetParentPath(nullptr);
  TellSiblingsRemoved(index);
  return child;
}

XAElement* XAPath::GetPart(int32_t n) { return n >= 0 && n < fSubPaths.Count() ? fSubPaths.At(n) : nullptr; }

// An index out of range is clamped: 9 with three children appends at 3. A path without children is
// refused, since InsertSubPath takes the host and the count from child 0.
void XAPath::InsertPart(XAElement* part, int32_t index) {
  if (part == nullptr || !part->IsKindOf(kSubPathKind) || fSubPaths.Count() == 0) return;
  InsertSubPath(static_cast<XASubPath*>(part), std::clamp<int32_t>(index, 0, fSubPaths.Count()));
}

// Answers how many children are left, also when the part was not among them and nothing changed.
// The detached part is not deleted.
int32_t XAPath::RemovePart(XAElement* part) {
  const int i = fSubPaths.IndexOf(part);
  if (i >= 0) DetachSubPath(i);
  return fSubPaths.Count();
}

void XAPath::DeletePart(XAElement* part) {
  const int i = fSubPaths.IndexOf(part);
  if (i >= 0) DeleteSubPath(i);
}
