#include "pdfmodel/elements/XAPath.h"

#include <algorithm>
#include <climits>

#include "pdfmodel/cos/CosElementCopy.h"
#include "pdfmodel/cos/CosPathData.h"

XAPath::XAPath(PDEPath path) : XAElement(path) { AddChildren(); }

XAPath::XAPath(XASubPath* only) : XAElement(only->GetHostPath()) {
  only->SetParentPath(this);
  fSubPaths.Append(only);
}

XAPath::XAPath(const XAPath& other) : XAElement(other) { AddChildren(); }

void XAPath::AddChildren() {
  if (!fHost) return;
  const ASInt32 n = CountSubPaths(GetHostPath());
  for (ASInt32 j = 0; j < n; ++j) {
    XASubPath* child = n == 1 ? new XASubPath(GetHostPath(), -1, 1) : new XASubPath(GetHostPath(), j, n);
    child->SetParentPath(this);
    fSubPaths.Append(child);
  }
}

XAPath::~XAPath() {
  for (int i = fSubPaths.Count() - 1; i >= 0; --i) {
    XASubPath* child = fSubPaths[i];
    fSubPaths.RemoveAt(i);
    delete child;
  }
}

void XAPath::GetFixedBBox(ASFixedRect& out) const {
  out = ASFixedRect{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
  WithRealMatrix([&] {
    for (const XASubPath* child : fSubPaths) {
      ASFixedRect box = out;  // a child without a sub-path leaves it as it is
      GetSubPathBounds(*child, box);
      out.left = std::min(out.left, box.left);
      out.top = std::max(out.top, box.top);
      out.right = std::max(out.right, box.right);
      out.bottom = std::min(out.bottom, box.bottom);
    }
  });
}

ASInt32 XAPath::GetPaintOp() const { return fHost ? PDEPathGetPaintOp(GetHostPath()) : 0; }
void XAPath::SetPaintOp(ASInt32 op) {
  if (fHost) PDEPathSetPaintOp(GetHostPath(), op);
}
bool XAPath::HasFill() const { return (GetPaintOp() & (kPDEFill | kPDEEoFill)) != 0; }
bool XAPath::HasStroke() const { return (GetPaintOp() & kPDEStroke) != 0; }

XAPath* XAPath::CloneDetached() const {
  if (!fHost) return nullptr;
  PDEElement copy = nullptr;
  WithRealMatrix([&] { copy = CopyHostElement(fHost, 0, false, false, nullptr); });
  if (copy == nullptr) return nullptr;
  XAPath* path = new XAPath(static_cast<PDEPath>(copy));
  PDERelease(copy);  // the new element holds the only reference
  return path;
}

int32_t XAPath::CountNodes() const {
  if (!fHost) return 0;
  PathDataBuffer d(GetHostPath(), 0);
  return CountPathNodes(d, -1);
}

void XAPath::InsertSubPath(XASubPath* sub, int index) {
  XASubPath* first = fSubPaths[0];
  const PDEPath host = first->GetHostPath();
  const ASInt32 n = first->GetSubPathCount();
  InsertPathData(host, index, sub->GetHostPath());
  sub->ResetPart(host, n + 1, index);
  sub->SetParentPath(this);
  fSubPaths.InsertAt(index, sub);
  for (int i = 0; i < fSubPaths.Count(); ++i) {
    if (i != index) fSubPaths[i]->SiblingInserted(i > index);
  }
}

void XAPath::TellSiblingsRemoved(int index) {
  for (int i = 0; i < fSubPaths.Count(); ++i) fSubPaths[i]->SiblingRemoved(i >= index);
}

void XAPath::DeleteSubPath(int index) {
  XASubPath* child = fSubPaths[index];
  RemoveSubPath(child->GetHostPath(), index);
  fSubPaths.RemoveAt(index);
  delete child;
  TellSiblingsRemoved(index);
}

XASubPath* XAPath::DetachSubPath(int index) {
  XASubPath* child = fSubPaths[index];
  child->DropHostClip();
  RemoveSubPath(GetHostPath(), index);
  fSubPaths.RemoveAt(index);
  child->SetParentPath(nullptr);
  TellSiblingsRemoved(index);
  return child;
}
