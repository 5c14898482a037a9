// The element of one sub-path of a host path: the host path it belongs to,
// its sub-path index, and what the geometry code asks of it (matrix, stroke
// and line style). A temporary sub-path element may wrap a whole new path.
#pragma once

#include "pdfmodel/elements/XAElement.h"

class XASubPath : public XAElement {
 public:
  // Takes its own reference on the host path.
  XASubPath(PDEPath path, ASInt32 index);
  XASubPath(const XASubPath& other) = default;

  XASubPath* Clone() const override { return new XASubPath(*this); }
  PDEPath GetHostPath() const { return static_cast<PDEPath>(fHost); }
  ASInt32 GetSubPathIndex() const { return fIndex; }
  // Painted with a fill or a stroke by the path's paint operation.
  bool HasFill() const override;
  bool HasStroke() const override;

 private:
  ASInt32 fIndex;
};
