// The path part for sub-path j of a host path of n sub-paths (n at least 2),
// and the list of fixed points that the text-line tools keep beside it.
#pragma once

#include "foundation/base/GArray.h"
#include "pdfmodel/elements/XAPathPart.h"

class XASubPathPart : public XAPathPart {
 public:
  XASubPathPart(int32_t count, int32_t index);
  XAPathPart* Clone() const override { return new XASubPathPart(*this); }

  // A new path of sub-path j alone, with the old element's clip.
  void Isolate(PDEElement& host) override;
  // Sub-path j extracted into a path of its own and tested there; the host
  // path is not touched.
  bool HitTestShape(PDEElement host, bool outlineOnly, const ASFixedRect& rect) override;
  bool IsOpen(PDEElement host) override;
  bool IsClosed(PDEElement host) override;
  // A move-to with no line or curve after it before the next sub-path
  // (close-paths aside); a rectangle is never empty.
  bool IsEmpty(PDEElement host) override;
  // The points of sub-path j move by T in page space while the element's
  // matrix stays.
  void Transform(PDEElement host, const XAMatrix& t) override;
  void Open(PDEElement host) override;
  void Close(PDEElement host) override;
  void Reverse(PDEElement host) override;
  void DrawOutline(PDEElement host, bool mapped, AVPageView view, const ASFixedMatrix& matrix) override;
  int32_t GetSubPathIndex() const override { return fIndex; }
  int32_t GetSubPathCount() const override { return fCount; }
  int32_t CountNodes(PDEElement host) override;
  bool OnSubPathInserted(bool before) override;
  // At two sub-paths or fewer it asks to become the whole part and stays
  // as it is.
  bool OnSubPathRemoved(bool before) override;

 private:
  int32_t fIndex;
  int32_t fCount;
};

// Points in 16.16 that the text-line tools map and search.
class FixedPointList : public GArray<ASFixedPoint> {
 public:
  FixedPointList() = default;
  FixedPointList(const FixedPointList&) = delete;
  FixedPointList& operator=(const FixedPointList&) = delete;
  virtual ~FixedPointList() = default;

  virtual void TransformAll(const ASFixedMatrix& matrix);
  // The point nearest the target, rows first: a point is nearer when its
  // vertical distance is smaller by more than just under 4.0, or, within
  // that, when its horizontal distance is smaller. 0 for an empty list;
  // ties keep the earlier point.
  virtual int FindNearest(const ASFixedPoint& target) const;
};
