// The element of one sub-path of a host path: the host path it belongs to,
// its sub-path index, and what the geometry code asks of it (matrix, stroke
// and line style). A temporary sub-path element may wrap a whole new path.
// While its anchor points are edited it keeps the path-node editor of the
// editing tools and answers the node-editing kind too.
#pragma once

#include "pdfmodel/elements/XAElement.h"

class XAPathNodeEditor;

inline constexpr uint32_t kNodeEditKind = 0x1000;

class XASubPath : public XAElement {
 public:
  // Takes its own reference on the host path.
  XASubPath(PDEPath path, ASInt32 index);
  XASubPath(const XASubPath& other) = default;

  void AcceptExecute(XANodeVisitor& visitor) override { visitor.ExecuteSubPath(*this); }
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoSubPath(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoSubPath(*this); }

  XASubPath* Clone() const override { return new XASubPath(*this); }
  uint32_t GetKind() const override { return kSubPathKind; }
  // Sub-paths are graphic and painted objects; node-editing ones also
  // answer the node-editing kind.
  bool IsKindOf(uint32_t kind) const override;
  PDEPath GetHostPath() const { return static_cast<PDEPath>(fHost); }
  ASInt32 GetSubPathIndex() const { return fIndex; }
  // Painted with a fill or a stroke by the path's paint operation.
  bool HasFill() const override;
  bool HasStroke() const override;

  // The sub-path's part of the host path data: closed when it is a
  // rectangle or ends with a closepath.
  bool IsOpen() const;
  bool IsClosed() const;
  void OpenSubpath();
  void CloseSubpath();
  void ReverseSubpath();

  // The node editor while node editing is on (not owned), else null.
  XAPathNodeEditor* GetNodeEditor() const { return fEditor; }
  void BeginNodeEdit(XAPathNodeEditor* editor) { fEditor = editor; }
  void EndNodeEdit() { fEditor = nullptr; }

 private:
  // The index of this sub-path in the host data (0 for a single one).
  ASInt32 DataIndex() const;

  ASInt32 fIndex;
  XAPathNodeEditor* fEditor = nullptr;
};
