// The element of one sub-path of a host path: the host path it belongs to,
// its sub-path index, and what the geometry code asks of it (matrix, stroke
// and line style). A temporary sub-path element may wrap a whole new path.
#pragma once

#include "plugin/PDFEditCalls.h"

class XASubPath {
 public:
  // Takes its own reference on the host path.
  XASubPath(PDEPath path, ASInt32 index);
  XASubPath(const XASubPath& other);
  XASubPath& operator=(const XASubPath&) = delete;
  ~XASubPath();

  PDEPath GetHostPath() const { return fPath; }
  ASInt32 GetSubPathIndex() const { return fIndex; }
  // The element's matrix (page from path space), six 16.16 values.
  void GetMatrix(ASFixedMatrix& out) const;
  bool HasStroke() const;
  ASInt32 GetLineCap() const;
  ASInt32 GetLineJoin() const;
  double GetLineWidth() const;
  double GetMiterLimit() const;

 private:
  PDEGraphicState GState() const;
  PDEPath fPath;
  ASInt32 fIndex;
};
