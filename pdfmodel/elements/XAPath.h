// The path element: a host path object of the page content as one painted
// object, owning one sub-path element per sub-path of its host path. Checks
// and actions that treat a path as a whole use it; the tools and selections
// work on its sub-paths. Every change to the number of sub-paths goes
// through it, so that each child's part keeps standing for the sub-path at
// its own position in the host data.
//
// The children share the path's host element; only the path parks it when
// hidden, and the children put the path's real matrix on for their
// geometric work.
#pragma once

#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XASubPath.h"

struct PathDataCopy;

class XAPath : public XAElement {
 public:
  // One child per sub-path of the host path (a whole part when there is
  // one); takes its own reference on the host path.
  explicit XAPath(PDEPath path, int32_t pageNumber = -1);
  // Takes a stand-alone sub-path element as its only child, over the same
  // host path and page.
  explicit XAPath(XASubPath* only);
  // Over the same host path, with children of its own.
  XAPath(const XAPath& other);
  // Deletes the children, the last first.
  ~XAPath() override;

  // The path callback when the visitor asks for whole paths, else the
  // sub-paths, each visited on its own.
  void AcceptExecute(XANodeVisitor& visitor) override;
  void AcceptUndo(XANodeVisitor& visitor) override;
  void AcceptRedo(XANodeVisitor& visitor) override;

  XAPath* Clone() const override { return new XAPath(*this); }
  uint32_t GetKind() const override { return kPathKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kPathKind || XAElement::IsKindOf(kind); }
  PDEPath GetHostPath() const { return static_cast<PDEPath>(fHost); }
  // The host path's data for measuring a child that shares it: kept while
  // the elements' reads are shared and no path data was written since (the
  // children's boxes are asked one after the other, and TikZ writes
  // thousands of sub-paths into one path); null otherwise, or for a child
  // over another host.
  const PathDataCopy* SharedPathData(const XASubPath& child) const;

  // The states that selections and the map keep go to every child too.
  void SetMapped(bool on) override;
  void PushBit(bool b) override;
  // Whether any child is selected; the path's own stack is not asked.
  bool TopBit() const override;
  void PopBit() override;
  void SetMark(bool on) override;
  void SetPageNumber(int32_t page) override;
  void SetParent(XAContainer* parent) override;
  // The children count the clip; the path itself is not registered with
  // the clip's map. True when any child's clip release says so.
  bool SetClip(XAClip* clip) override;
  // Parks the shared host; the children are only marked invisible.
  void SetVisible(bool visible) override;

  // The union of the children's sub-path boxes; without children the
  // inverted box (left 0x7FFFFFFF, right 0x80000000, ...).
  void GetBBox(ASFixedRect& out) const override;
  // The whole path's outline, in the mapped pen for mapped paths.
  void DrawCrossedFrame(AVPageView view, const FeedbackColor& pen, int32_t unused) const override;
  // Mapped paths (clip paths) paint nothing.
  bool HasFill() const override;
  bool HasStroke() const override;
  // The first child's answer; true whenever there is a child.
  bool GetColorIn(XAColor& out, int32_t& overprint, const ASFixedRect& position) override;
  using XAElement::GetColorIn;
  // A new path element over a copy of the host path without its clip; the
  // caller owns it.
  XAPath* CloneDetached() override;

  // The container's view of the sub-paths as parts of the path.
  XAElement* GetPart(int32_t n) override;
  int32_t GetPartCount() const override { return GetSubPathCount(); }
  void InsertPart(XAElement* part, int32_t index) override;
  int32_t RemovePart(XAElement* part) override;
  void DeletePart(XAElement* part) override;

  // A new path of the selected sub-paths (those whose TopBit is true) over
  // a copy of the host without its clip. The copy carries one more host
  // reference, which the caller releases when done with it.
  virtual XAPath* CopySelectedSubPaths();
  int32_t CountNodes() const;
  ASInt32 GetPaintOp() const;
  void SetPaintOp(ASInt32 op);
  int32_t GetSubPathCount() const { return fSubPaths.Count(); }
  XASubPath* GetSubPath(int i) const { return static_cast<XASubPath*>(fSubPaths.At(i)); }
  XAElementCollector& GetSubPathList() { return fSubPaths; }
  const XAElementCollector& GetSubPathList() const { return fSubPaths; }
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
  // A copy of the host without its clip, under the real matrix.
  PDEPath CopyHostWithoutClip() const;

  XAElementCollector fSubPaths;  // owns its XASubPath elements
};
