// Path data of the editing layer: a flat array of 32-bit words, each operator
// code followed by its 16.16 operands (0 move to, 1 line to, 2 curve, 3 curve
// from the current point, 4 curve to its end point, 5 rectangle, 6 close).
// Every move-to and rectangle starts a sub-path. These operations count,
// extract, remove, open, close and reverse sub-paths, insert one path's data
// into another, bound a sub-path in page space with its stroke, and make
// rectangle and ellipse paths. Data that ends inside an operator's operands
// is read up to that operator only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "binding/PDFEditCalls.h"

// The one module-wide buffer the operations read path data into when the
// data and the room an operation adds stay below its size; larger data (and
// a nested use) takes a heap buffer for the call.
struct PathDataScratchBuffer {
  static constexpr ASUns32 kBytes = 8192;
  alignas(8) ASInt32 words[kBytes / 4];
  bool inUse = false;
};
// Whether the last read of path data used the module buffer (for tests).
bool PathDataLastReadUsedScratch();

// The size in bytes of an operator with its operands (unknown codes: one word).
ASUns32 PathOpBytes(ASInt32 code);

// The path data of one operation, read into the module buffer or the heap
// with room for `extra` more bytes.
class PathDataBuffer {
 public:
  PathDataBuffer(PDEPath path, ASUns32 extra);
  ~PathDataBuffer();
  PathDataBuffer(const PathDataBuffer&) = delete;
  PathDataBuffer& operator=(const PathDataBuffer&) = delete;

  ASInt32* At(ASUns32 offset) { return words_ + offset / 4; }
  const ASInt32* At(ASUns32 offset) const { return words_ + offset / 4; }
  ASInt32 Word(ASUns32 offset) const { return words_[offset / 4]; }
  ASUns32 Bytes() const { return size_; }
  // Whether a whole operator starts at offset (before limit); its code.
  bool OpAt(ASUns32 offset, ASUns32 limit, ASInt32& code) const;
  // Moves the bytes from offset on up by n, or down over n bytes.
  void Open(ASUns32 offset, ASUns32 n);
  void Erase(ASUns32 offset, ASUns32 n);
  void WriteBack(PDEPath path);

 private:
  void Grow(ASUns32 capacity);
  // Not cleared: only the bytes read or written are looked at.
  std::unique_ptr<ASInt32[]> heap_;
  ASInt32* words_ = nullptr;
  ASUns32 size_ = 0;
  ASUns32 capacity_ = 0;
  bool scratch_ = false;
};

// A path's data read once with where each of its sub-paths starts: the
// boxes of the many sub-paths of one path are measured from it.
struct PathDataCopy {
  std::vector<ASInt32> words;
  std::vector<ASUns32> starts;
};
void ReadPathData(PDEPath path, PathDataCopy& out);
// Every write of an element's path data through the page model goes
// through here, and the count of them tells a copy read before whether it
// may still stand for the data.
void WritePathData(PDEPath path, const ASInt32* words, ASUns32 bytes);
uint64_t PathDataWriteCount();

ASInt32 CountSubPaths(PDEPath path);
// A copy of the path element whose data is sub-path n alone (empty data when
// there is none); null when the element cannot be copied.
PDEPath ExtractSubPath(PDEPath path, ASInt32 n);
void RemoveSubPath(PDEPath path, ASInt32 n);
bool IsSubPathOpen(PDEPath path, ASInt32 n);
bool IsSubPathClosed(PDEPath path, ASInt32 n);
void OpenSubPath(PDEPath path, ASInt32 n);
void CloseSubPath(PDEPath path, ASInt32 n);
// A rectangle operator is reversed as the same rectangle drawn from its
// other lower corner with a negative width.
void ReverseSubPath(PDEPath path, ASInt32 n);
// position: the target sub-path to insert before, -1 the start, -2 the end.
void InsertPathData(PDEPath target, ASInt32 position, PDEPath source);

// What the bounds of a sub-path read of its element: the parent's host path
// (or its data read already), the sub-path's index and matrix (page from
// path space), and its stroke.
struct SubPathGeometry {
  PDEPath path = nullptr;
  const PathDataCopy* data = nullptr;
  ASInt32 index = 0;
  ASFixedMatrix matrix{};
  bool stroked = false;
  ASInt32 lineCap = 0;
  ASInt32 lineJoin = 0;
  double lineWidth = 0;
  double miterLimit = 0;
};
// The bounding box of the sub-path in page space, widened by its stroke;
// out stays as it was for an index without a sub-path.
void GetSubPathBounds(const SubPathGeometry& subPath, ASFixedRect& out);
// The same for a sub-path element of the page model, which answers each of
// the values above; data, when given, is its host path's data.
template <class SubPathElement>
void GetSubPathBounds(const SubPathElement& element, ASFixedRect& out, const PathDataCopy* data = nullptr) {
  SubPathGeometry g;
  g.path = element.GetHostPath();
  g.data = data;
  g.index = element.GetSubPathIndex();
  element.GetMatrix(g.matrix);
  g.stroked = element.HasStroke();
  if (g.stroked) {
    g.lineCap = element.GetLineCap();
    g.lineJoin = element.GetLineJoin();
    g.lineWidth = element.GetLineWidth();
    g.miterLimit = element.GetMiterLimit();
  }
  GetSubPathBounds(g, out);
}
void ExtendBoundsByPoint(ASFixedRect& box, const ASFixedPoint& point, const ASFixedMatrix& matrix);

// A filled path made below takes the look of the user's line-art sample: the
// attribute samples install that procedure when they are linked in. Without
// one the path keeps the editing layer's default state.
void SetNewPathLook(void (*apply)(PDEPath path));
PDEPath CreateRectanglePath(ASFixed x, ASFixed y, ASFixed width, ASFixed height, bool stroked);
PDEPath CreateEllipsePath(ASFixed x, ASFixed y, ASFixed width, ASFixed height, bool stroked);

// The slope that marks a vertical line.
inline constexpr double kVerticalSlope = 1e37;
// A point of the run's baseline and its slope: from the run's start along
// its advance, or with fromQuad from the bottom-left to the bottom-right
// corner of its quadrilateral.
void GetTextRunLine(PDEText text, ASInt32 run, double& x0, double& y0, double& slope, bool fromQuad);
bool IsPointOnTextRunLine(double x, double y, double slope, PDEText text, ASInt32 run, bool slopeOnly,
                          bool fromQuad);
// The line of a run of vertical writing: up its quadrilateral from the
// bottom-left to the top-left corner.
void GetTextRunColumnLine(PDEText text, ASInt32 run, double& x0, double& y0, double& slope);
// Whether the line through (x0, y0) with slope s is parallel to the
// reference slope (within 0.000016) and, unless slopeOnly, passes within
// 0.01 of the reference point (x, y).
bool IsLineOnReferenceLine(double x, double y, double slope, double x0, double y0, double s, bool slopeOnly);
// A run's baseline on the page (its text object's own matrix applied):
// horizontal writing from the run's start along its advance, vertical
// writing up its quadrilateral (GetTextRunColumnLine).
void GetRunBaseline(PDEText text, ASInt32 run, bool vertical, double& x0, double& y0, double& slope);
// Whether the run's page baseline is parallel to the reference line and,
// unless parallelOnly, starts on it (IsLineOnReferenceLine).
bool IsRunOnBaseline(PDEText text, ASInt32 run, bool vertical, double x0, double y0, double slope, bool parallelOnly);
