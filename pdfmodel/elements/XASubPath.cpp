#include "pdfmodel/elements/XASubPath.h"

#include "pdfmodel/cos/CosPathData.h"

XASubPath::XASubPath(PDEPath path, ASInt32 index) : XAElement(path), fIndex(index) {}

bool XASubPath::IsKindOf(uint32_t kind) const {
  if (kind == kSubPathKind || kind == kGraphicObjectKind || kind == kPaintedObjectKind) return true;
  if (kind == kNodeEditKind) return fEditor != nullptr;
  return XAElement::IsKindOf(kind);
}

bool XASubPath::HasFill() const {
  return fHost && (PDEPathGetPaintOp(GetHostPath()) & (kPDEFill | kPDEEoFill)) != 0;
}
bool XASubPath::HasStroke() const { return fHost && (PDEPathGetPaintOp(GetHostPath()) & kPDEStroke) != 0; }

ASInt32 XASubPath::DataIndex() const { return fHost && CountSubPaths(GetHostPath()) == 1 ? 0 : fIndex; }
bool XASubPath::IsOpen() const { return fHost && IsSubPathOpen(GetHostPath(), DataIndex()); }
bool XASubPath::IsClosed() const { return fHost && IsSubPathClosed(GetHostPath(), DataIndex()); }
void XASubPath::OpenSubpath() {
  if (fHost) OpenSubPath(GetHostPath(), DataIndex());
}
void XASubPath::CloseSubpath() {
  if (fHost) CloseSubPath(GetHostPath(), DataIndex());
}
void XASubPath::ReverseSubpath() {
  if (fHost) ReverseSubPath(GetHostPath(), DataIndex());
}
