// The path element: a host path object of the page content as one painted
// object, owning one sub-path element per sub-path of its host path. Checks
// and actions that treat a path as a whole use it; the tools and selections
// work on its sub-paths. Every change to the number of sub-paths goes
// through it, so that each child's part keeps standing for the sub-path at
// its own position in the host data.
#pragma once

#include "foundation/base/GArray.h"
#include "pdfmodel/elements/XASubPath.h"

inline constexpr uint32_t kPathKind = 0x400;

class XAPath : public XAElement {
 public:
  // One child per sub-path of the host path (a whole part when there is
  // one); takes its own reference on the host path.
  explicit XAPath(PDEPath path);
  // Takes a stand-alone sub-path element as its only child.
  explicit XAPath(XASubPath* only);
  // Over the same host path, with children of its own.
  XAPath(const XAPath& other);
  // Deletes the children, the last first.
  ~XAPath() override;

  XAPath* Clone() const override { return new XAPath(*this); }
  uint32_t GetKind() const override { return kPathKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kPathKind || XAElement::IsKindOf(kind); }
  PDEPath GetHostPath() const { return static_cast<PDEPath>(fHost); }
  // The union of the children's sub-path boxes; without children the
  // inverted box (left 0x7FFFFFFF, right 0x80000000, ...).
  void GetFixedBBox(ASFixedRect& out) const override;
  bool HasFill() const override;
  bool HasStroke() const override;
  // A new path element over a copy of the host path without its clip; the
  // caller owns it.
  XAPath* CloneDetached() const;

  int32_t CountNodes() const;
  ASInt32 GetPaintOp() const;
  void SetPaintOp(ASInt32 op);
  int32_t GetSubPathCount() const { return fSubPaths.Count(); }
  XASubPath* GetSubPath(int i) const { return fSubPaths[i]; }
  const GArray<XASubPath*>& GetSubPathList() const { return fSubPaths; }
  // sub's data becomes sub-path index of the host path and sub a child
  // standing for it (it then wraps the path's host). Needs at least one
  // child.
  void InsertSubPath(XASubPath* sub, int index);
  // Removes sub-path index from the host data and deletes its child.
  void DeleteSubPath(int index);
  // Removes sub-path index from the host data; its child, now over a path
  // of its own, goes to the caller.
  XASubPath* DetachSubPath(int index);

 private:
  void AddChildren();
  void TellSiblingsRemoved(int index);

  GArray<XASubPath*> fSubPaths;  // owned
};
