// The element of one sub-path of a host path. A path element (XAPath) owns
// one per sub-path of its host path; all of them wrap the same host path,
// and each works on its own piece of it through a path part that says which
// sub-path it stands for. The part is swapped when the path gains or loses
// sub-paths. A sub-path element can also stand alone (the tools wrap new
// host paths in one). While its anchor points are edited it keeps the
// path-node editor of the editing tools and answers the node-editing kind.
#pragma once

#include <memory>

#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPathPart.h"

class XAPath;
class XAPathNodeEditor;

inline constexpr uint32_t kNodeEditKind = 0x1000;

class XASubPath : public XAElement {
 public:
  // Sub-path index of a path of count sub-paths: a whole part for a count
  // of 1 (or a path without sub-paths), else a part for that one sub-path.
  // Takes its own reference on the host path.
  XASubPath(PDEPath path, ASInt32 index, int32_t pageNumber, ASInt32 count);
  // The same with the count read from the host path.
  explicit XASubPath(PDEPath path, ASInt32 index = 0, int32_t pageNumber = -1);
  // A part of the same standing; no parent path, no node editor.
  XASubPath(const XASubPath& other);
  ~XASubPath() override;

  void AcceptExecute(XANodeVisitor& visitor) override { visitor.ExecuteSubPath(*this); }
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoSubPath(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoSubPath(*this); }

  XASubPath* Clone() const override { return new XASubPath(*this); }
  uint32_t GetKind() const override { return kSubPathKind; }
  // Sub-paths are graphic and painted objects; node-editing ones also
  // answer the node-editing kind.
  bool IsKindOf(uint32_t kind) const override;
  PDEPath GetHostPath() const { return static_cast<PDEPath>(fHost); }
  // The path's place in its container; 0 for a stand-alone sub-path.
  int32_t GetIndex() const override;
  // -1 for the whole path, else the sub-path index.
  int32_t GetSubIndex() const override { return GetSubPathCount() == 1 ? -1 : GetSubPathIndex(); }
  // The box of this sub-path on the page, widened by the stroke.
  void GetBBox(ASFixedRect& out) const override;
  // The outline with its points marked, through the matrix.
  void DrawHandles(AVPageView view, const ASFixedMatrix& matrix) const override;
  // A copy standing alone over a path of its own.
  XASubPath* CloneDetached() override;
  // The other sub-paths of the parent path, in order; needs a parent path.
  void AddRelatedElements(void* context, GPtrArray& list) override;
  // Moves the piece by T in page space: a whole part changes the element's
  // matrix, a sub-path part the points of its sub-path. The first sub-path
  // takes the path's pattern colours along and answers whether it did.
  bool ConcatMatrix(const double t[6]) override;
  // The path's clip moves with a sub-path that is all it paints; it stays
  // with sub-paths that move apart from the others.
  bool CarryClip(const double t[6], XAClipCarry* carry) override;
  // Painted with a fill or a stroke by the path's paint operation; mapped
  // sub-paths (clip paths) paint nothing.
  bool HasFill() const override;
  bool HasStroke() const override;
  // The paint shown at the rectangle's first corner: the stroke's when the
  // point is on the stroke of a filled and stroked path; a shading
  // pattern's colour at that point.
  bool GetColorIn(XAColor& out, int32_t& overprint, const ASFixedRect& position) override;
  using XAElement::GetColorIn;
  // The element then wraps a path of its own holding only its sub-path.
  void DropHostClip() override;
  // The piece as painted; on an element with node flag 0x20 (set by the
  // rectangle selection for its test) as a filled area in the default state.
  bool HostHitTest(const ASFixedRect& rect, int32_t arg) override;
  // The piece's outline as a hairline.
  bool RoughHitTest(const ASFixedRect& rect, int32_t arg) override;
  // The piece as painted against the rectangle.
  bool IntersectsRect(const ASFixedRect& rect) const override;
  // A sub-path is the part of its path; alone it becomes a path of its own.
  XAElement* GetWhole() const override;
  XAElement* MakeWholeElement() const override;

  void SetParentPath(XAPath* path) { fParentPath = path; }
  XAPath* GetParentPath() const { return fParentPath; }
  // Wraps the host path (the former reference released) as sub-path index
  // of count.
  void ResetPart(PDEPath path, ASInt32 count, ASInt32 index);
  // A sibling came or went before (or after) this sub-path.
  void SiblingInserted(bool before);
  void SiblingRemoved(bool before);
  bool SameHostPath(const XASubPath& other) const { return fHost == other.fHost; }

  // Node editing: the element's part becomes an editable part (whole or
  // sub-path j of n) that is also its node editor, with no anchor selected;
  // nothing changes while it is in node editing. Ending puts a plain part
  // back and the editor with its node selection goes.
  bool IsNodeEditing() const { return fEditor != nullptr; }
  XAPathNodeEditor* GetNodeEditor() const { return fEditor; }
  XAPathNodeEditor* BeginNodeEditing();
  void EndNodeEditing();

  int32_t CountNodes() const;
  ASInt32 GetPaintOp() const;
  void SetPaintOp(ASInt32 op);
  int32_t GetSubPathCount() const { return fPart->GetSubPathCount(); }
  int32_t GetSubPathIndex() const { return fPart->GetSubPathIndex(); }
  // The sub-path's part of the host path data: closed when it is a
  // rectangle or ends with a closepath.
  bool IsOpen() const;
  bool IsClosed() const;
  bool IsEmpty() const;
  void Open();
  void Close();
  void Reverse();

 private:
  // The path sets its children's invisible flag without parking: only the
  // path parks the host they share.
  friend class XAPath;

  void SetPart(XAPathPart* part);
  // The element whose parked matrix stands for the shared host's real one:
  // the parent path, or this element when it stands alone.
  const XAElement& MatrixOwner() const;

  std::unique_ptr<XAPathPart> fPart;
  // The node-editor side of the part while node editing is on.
  XAPathNodeEditor* fEditor = nullptr;
  XAPath* fParentPath = nullptr;
};

// The node editor of a node that is a sub-path in node editing, else null;
// the same after beginning node editing on a sub-path (undo and redo of a
// node change reach the sub-path found again by its location, which may
// not be in node editing any more).
XAPathNodeEditor* NodeEditorOf(XANode& node);
XAPathNodeEditor* BeginNodeEditingOf(XANode& node);
