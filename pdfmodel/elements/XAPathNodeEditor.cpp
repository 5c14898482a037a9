/*
 * Edits the points and operators of one host path as a flat array of 32-bit words. A node or
 * control point is named by the byte offset of its coordinates in that array, and three sorted
 * offset lists hold the unselected anchors, the selected anchors and the shown control points. An
 * edit reads the words, changes them and writes them back; because offsets then move, it ends by
 * resetting the lists or by shifting them and rebuilding the shown points. Most edits have a
 * counterpart that undoes them, and its stored offsets fit only the data as that edit left it, so
 * undo has to run in reverse order. Hit tests and drawing take the stored points through the
 * element matrix to the page and then to the device.
 */
#include "pdfmodel/elements/XAPathNodeEditor.h"

#include <algorithm>
#include <cmath>

#include "binding/SupportCalls.h"
#include "foundation/base/GNumeric.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XAPathPart.h"
#include "ui/win32/UIPageViewDrawing.h"

namespace {
// A record is one operator word followed by its points, each a horizontal and a vertical word. A
// kind-3 curve stores no first control point, as that is the current point; a kind-4 curve stores
// no second one, as that is its end.
constexpr ASInt32 kMoveTo = 0, kLineTo = 1, kCurveTo = 2, kCurveV = 3, kCurveY = 4, kRect = 5, kClose = 6;
// Device pixels within which a node is hit.
constexpr ASInt32 kNodeReach = 3;

using Words = std::vector<ASInt32>;

double Real(ASFixed f) { return FixedToDouble(f); }
ASFixed Fixed(double d) { return DoubleToFixed(d); }

bool IsCurve(ASInt32 kind) { return kind == kCurveTo || kind == kCurveV || kind == kCurveY; }
bool HasAnchor(ASInt32 kind) { return kind == kMoveTo || kind == kLineTo || IsCurve(kind); }
// What a new path is continued with: lines, kind-3 curves and closepaths.
bool IsAppendable(ASInt32 kind) { return kind == kLineTo || kind == kCurveV || kind == kClose; }

// Calls f(kind, r) for every whole record of the data.
template <typename F>
void Walk(const Words& words, F f) {
  const ASInt32 size = static_cast<ASInt32>(words.size()) * 4;
  for (ASInt32 r = 0; r + 4 <= size;) {
    const ASInt32 kind = words[r / 4];
    const ASInt32 bytes = PathRecordBytes(kind);
    if (r + bytes > size) break;
    f(kind, r);
    r += bytes;
  }
}

ASFixedPoint PointAt(const Words& words, ASInt32 offset) {
  return ASFixedPoint{words[offset / 4], words[offset / 4 + 1]};
}

// A binary search, so the list must be sorted. Insert keeps that order and drops duplicates.
bool Contains(const std::vector<ASInt32>& list, ASInt32 offset) {
  return std::binary_search(list.begin(), list.end(), offset);
}
void Insert(std::vector<ASInt32>& list, ASInt32 offset) {
  auto at = std::lower_bound(list.begin(), list.end(), offset);
  if (at == list.end() || *at != offset) list.insert(at, offset);
}
void Erase(std::vector<ASInt32>& list, ASInt32 offset) {
  auto at = std::lower_bound(list.begin(), list.end(), offset);
  if (at != list.end() && *at == offset) list.erase(at);
}

// The kind of the whole record starting at the offset, or -1.
ASInt32 KindAt(const Words& words, ASInt32 offset) {
  ASInt32 found = -1;
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (r == offset) found = kind;
  });
  return found;
}

// A reference filled from the record at r.
PathNodeRef RefAt(const Words& words, ASInt32 kind, ASInt32 r) {
  PathNodeRef ref(r, kind);
  if (kind == kCurveTo) {
    ref.control1 = PointAt(words, r + 4);
    ref.control2 = PointAt(words, r + 12);
    ref.end = PointAt(words, r + 20);
  } else if (kind == kCurveV || kind == kCurveY) {
    ref.control1 = PointAt(words, r + 4);
    ref.end = PointAt(words, r + 12);
  } else if (kind == kMoveTo || kind == kLineTo) {
    ref.end = PointAt(words, r + 4);
  }
  return ref;
}

// The record of a reference as words: operator and stored points.
Words RecordOf(const PathNodeRef& ref) {
  switch (ref.kind) {
    case kMoveTo:
    case kLineTo: return {ref.kind, ref.end.h, ref.end.v};
    case kCurveTo:
      return {kCurveTo, ref.control1.h, ref.control1.v, ref.control2.h, ref.control2.v, ref.end.h, ref.end.v};
    case kCurveV:
    case kCurveY: return {ref.kind, ref.control1.h, ref.control1.v, ref.end.h, ref.end.v};
    case kClose: return {kClose};
    default: return {};
  }
}

// The element matrix in reals, row vectors: x' = a x + c y + e.
struct RealMatrix6 {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  static RealMatrix6 Of(const ASFixedMatrix& m) {
    return {Real(m.a), Real(m.b), Real(m.c), Real(m.d), Real(m.h), Real(m.v)};
  }
  // The inputs are taken by value, so a caller may pass the same variables for input and output,
  // as TransformPoints does.
  void Apply(double x, double y, double& ox, double& oy) const {
    ox = a * x + c * y + e;
    oy = b * x + d * y + f;
  }
  // Fails for a matrix that flattens the plane, leaving out as it was. With a = 2, d = 4 and e =
  // 10 the determinant is 8, and the inverse gets a = 4 / 8 = 0.5 and e = -40 / 8 = -5, which
  // undoes x' = 2x + 10.
  bool Invert(RealMatrix6& out) const {
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return false;
    out = {d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
    return true;
  }
};

ASFixedPoint ToPage(const ASFixedMatrix& m, const ASFixedPoint& p) {
  ASFixedPoint out;
  ASFixedMatrixTransform(&out, &m, &p);
  return out;
}

// The edges count as inside. The rectangle must be ordered, with left not above right and bottom
// not above top; ReachRect sees to that for its own.
bool InRect(const ASFixedRect& rect, const ASFixedPoint& p) {
  const double x = Real(p.h), y = Real(p.v);
  return Real(rect.left) <= x && x <= Real(rect.right) && Real(rect.bottom) <= y && y <= Real(rect.top);
}

// The page rectangle of the device square of the node reach around (x, y).
ASFixedRect ReachRect(AVPageView view, ASInt32 x, ASInt32 y) {
  const AVDevRect device{x - kNodeReach, y - kNodeReach, x + kNodeReach, y + kNodeReach};
  ASFixedRect page{};
  PageViewDeviceRectToPage(view, &device, &page);
  // Device rows grow downwards and a page may be rotated, so the converted corners can come out in
  // either order; unsorted, InRect would find nothing.
  if (page.left > page.right) std::swap(page.left, page.right);
  if (page.bottom > page.top) std::swap(page.bottom, page.top);
  return page;
}

struct DirectionLine {
  int32_t x0, y0, x1, y1;
};
// One list for all editors and views. It is filled and emptied within a single drawing call.
std::vector<DirectionLine>& DirectionLines() {
  static std::vector<DirectionLine> lines;
  return lines;
}
}  // namespace

// Four bytes for the operator and eight for each point: 12 with one point, 20 with two, 28 with
// three. A rectangle stores its corner and its size, also four words.
ASInt32 PathRecordBytes(ASInt32 kind) {
  switch (kind) {
    case kMoveTo:
    case kLineTo: return 12;
    case kCurveTo: return 28;
    case kCurveV:
    case kCurveY:
    case kRect: return 20;
    default: return 4;
  }
}

// The anchor is the last point of the record, where the segment ends: for a curveto at 12 it is
// 32. The answer 0 means no anchor, which is unambiguous because the first word of the data is an
// operator.
ASInt32 PathRecordAnchor(ASInt32 kind, ASInt32 r) {
  switch (kind) {
    case kMoveTo:
    case kLineTo: return r + 4;
    case kCurveTo: return r + 20;
    case kCurveV:
    case kCurveY: return r + 12;
    default: return 0;
  }
}

// Turns each rectangle into a moveto, three linetos and a closepath, so that its corners become
// nodes like any others. The record grows from 20 to 52 bytes and all later offsets by 32. With
// corner (10, 20), width 30 and height 5 the points are (10, 20), (40, 20), (40, 25) and (10, 25).
std::vector<ASInt32> ExpandPathRectangles(const std::vector<ASInt32>& words) {
  Words out;
  out.reserve(words.size());
  const ASInt32 size = static_cast<ASInt32>(words.size()) * 4;
  ASInt32 r = 0;
  Walk(words, [&](ASInt32 kind, ASInt32 at) {
    // Keeps the end of the last whole record, from which the torn rest is copied after the walk.
    r = at + PathRecordBytes(kind);
    if (kind != kRect) {
      out.insert(out.end(), words.begin() + at / 4, words.begin() + r / 4);
      return;
    }
    // The order in which PDF paints "x y w h re"; reals, so that a crafted
    // width cannot overflow the fixed-point sum.
    const double x = Real(words[at / 4 + 1]), y = Real(words[at / 4 + 2]);
    const double w = Real(words[at / 4 + 3]), h = Real(words[at / 4 + 4]);
    const Words expanded = {kMoveTo, Fixed(x),     Fixed(y),     kLineTo, Fixed(x + w), Fixed(y),
                            kLineTo, Fixed(x + w), Fixed(y + h), kLineTo, Fixed(x),     Fixed(y + h),
                            kClose};
    out.insert(out.end(), expanded.begin(), expanded.end());
  });
  // A torn last record stays as it was.
  if (r < size) out.insert(out.end(), words.begin() + r / 4, words.end());
  return out;
}

XAPathNodeEditor::XAPathNodeEditor(PDEPath path) : fPath(path) {
  if (fPath) PDEAcquire(fPath);
}

// The copy takes a reference of its own on the path, because each editor's destructor releases
// one.
XAPathNodeEditor::XAPathNodeEditor(const XAPathNodeEditor& other)
    : fPath(other.fPath), fUnselected(other.fUnselected), fSelected(other.fSelected), fShown(other.fShown),
      fDragMode(other.fDragMode), fCurrentPoint(other.fCurrentPoint) {
  if (fPath) PDEAcquire(fPath);
}

XAPathNodeEditor::~XAPathNodeEditor() {
  if (fPath) PDERelease(fPath);
}

void XAPathNodeEditor::GetMatrix(ASFixedMatrix& out) const {
  out = ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
  if (fPath) PDEElementGetMatrix(fPath, &out);
}

// The first call asks only for the size, which is rounded down to whole words. Offsets used
// anywhere in the editor refer to the expanded form returned here, which the host itself doesn't
// hold until the first Write.
std::vector<ASInt32> XAPathNodeEditor::Read() const {
  if (!fPath) return {};
  const ASUns32 size = PDEPathGetData(fPath, nullptr, 0) & ~3u;
  Words words(size / 4);
  if (size > 0) PDEPathGetData(fPath, words.data(), size);
  return ExpandPathRectangles(words);
}

void XAPathNodeEditor::Write(const std::vector<ASInt32>& words) {
  if (fPath) WritePathData(fPath, words.data(), static_cast<ASUns32>(words.size() * 4));
}

bool XAPathNodeEditor::IsNodeSelected(ASInt32 offset) const { return Contains(fSelected, offset); }
bool XAPathNodeEditor::IsControlPointShown(ASInt32 offset) const { return Contains(fShown, offset); }

// Takes the anchor out of one list as it enters the other, so that an anchor is not in both.
void XAPathNodeEditor::SelectAnchor(ASInt32 offset) {
  Insert(fSelected, offset);
  Erase(fUnselected, offset);
}

void XAPathNodeEditor::DeselectAnchor(ASInt32 offset) {
  Insert(fUnselected, offset);
  Erase(fSelected, offset);
}

void XAPathNodeEditor::ShowControlPoint(ASInt32 offset) { Insert(fShown, offset); }

// A selected anchor shows the control points on both of its sides: the one arriving in its own
// record and the one leaving in the next. With a moveto at 0 and a curveto at 12, selecting anchor
// 4 shows point 16, and selecting anchor 32 shows point 24.
void XAPathNodeEditor::RebuildControlPointList() {
  fShown.clear();
  bool previous = false;
  Walk(Read(), [&](ASInt32 kind, ASInt32 r) {
    if (!HasAnchor(kind)) return;
    // Looks at the preceding anchor, so it has to come before previous is overwritten with this
    // record's own state. A kind-3 curve has no leaving control point to show.
    if ((kind == kCurveTo || kind == kCurveY) && previous) ShowControlPoint(r + 4);
    previous = IsNodeSelected(PathRecordAnchor(kind, r));
    if (previous && kind == kCurveTo) ShowControlPoint(r + 12);
    if (previous && kind == kCurveV) ShowControlPoint(r + 4);
  });
  // In mode 2 the current point is a control point; once it is no longer shown it can't be dragged
  // either.
  if (fCurrentPoint != 0 && fDragMode == 2 && !IsControlPointShown(fCurrentPoint)) fCurrentPoint = 0;
}

// Used after edits that move records about: all anchors start again as unselected and no control
// point is shown.
void XAPathNodeEditor::ResetNodeLists() {
  fUnselected.clear();
  fSelected.clear();
  fShown.clear();
  Walk(Read(), [&](ASInt32 kind, ASInt32 r) {
    if (const ASInt32 anchor = PathRecordAnchor(kind, r)) Insert(fUnselected, anchor);
  });
}

// Carries the lists over a change of one record's length. If a curveto at 12 becomes a lineto,
// anchor 32 becomes 16, a later anchor 44 becomes 44 + 12 - 28 = 28, and the control points 16 and
// 24 vanish. Offsets before the record stay.
void XAPathNodeEditor::ShiftLists(ASInt32 r, ASInt32 oldBytes, ASInt32 newBytes, ASInt32 oldAnchor,
                                  ASInt32 newAnchor) {
  const auto shift = [&](ASInt32 offset) -> ASInt32 {
    // Has to be tested first: the old anchor lies inside the changed record and would otherwise be
    // dropped with its control points.
    if (offset == oldAnchor) return newAnchor;
    if (offset >= r + oldBytes) return offset + newBytes - oldBytes;
    if (offset > r) return 0;  // a control point of the changed record
    return offset;
  };
  for (std::vector<ASInt32>* list : {&fUnselected, &fSelected, &fShown}) {
    std::vector<ASInt32> shifted;
    for (ASInt32 offset : *list)
      if (const ASInt32 moved = shift(offset)) shifted.push_back(moved);
    std::sort(shifted.begin(), shifted.end());
    *list = std::move(shifted);
  }
  fCurrentPoint = fCurrentPoint != 0 ? shift(fCurrentPoint) : 0;
}

// In mode 2 the dragged control point alone moves. Otherwise the selected anchors move and take
// the control points on both sides along, by the rule that RebuildControlPointList uses for
// showing them.
bool XAPathNodeEditor::PointMoves(const std::vector<ASInt32>& words, ASInt32 offset) const {
  if (fDragMode == 2) return offset == fCurrentPoint && IsControlPointShown(offset);
  if (IsNodeSelected(offset)) return true;
  bool previous = false, moves = false;
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (!HasAnchor(kind) || moves) return;
    const bool own = IsNodeSelected(PathRecordAnchor(kind, r));
    if ((kind == kCurveTo || kind == kCurveY) && offset == r + 4 && previous) moves = true;
    if (kind == kCurveTo && offset == r + 12 && own) moves = true;
    if (kind == kCurveV && offset == r + 4 && own) moves = true;
    previous = own;
  });
  return moves;
}

// Gathers the offsets for TransformPoints by the same rule as PointMoves, but within the edited
// sub-path when there is one. Each offset goes in once; a second entry would move its point twice.
void XAPathNodeEditor::CollectMovingPoints(std::vector<ASInt32>& out) const {
  out.clear();
  const Words words = Read();
  const int32_t only = EditedSubPath();
  int32_t subPath = -1;
  bool previous = false;
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    // Counted before the filter below, so that skipped sub-paths still advance the number.
    if (kind == kMoveTo) ++subPath;
    if (!HasAnchor(kind) || (only >= 0 && subPath != only)) return;
    const ASInt32 anchor = PathRecordAnchor(kind, r);
    const bool own = IsNodeSelected(anchor);
    if (fDragMode == 2) {
      // Steps through the control points only, stopping short of the anchor: 16 and 24 for a
      // curveto at 12, whose anchor is 32.
      for (ASInt32 p = r + 4; p < anchor; p += 8)
        if (p == fCurrentPoint && IsControlPointShown(p)) out.push_back(p);
      return;
    }
    if ((kind == kCurveTo || kind == kCurveY) && previous) out.push_back(r + 4);
    if (kind == kCurveTo && own) out.push_back(r + 12);
    if (kind == kCurveV && own) out.push_back(r + 4);
    if (own) out.push_back(anchor);
    previous = own;
  });
}

// Searches from the highest offset down, so among overlapping nodes the one latest in the path is
// hit. Answers 0 for no hit.
ASInt32 XAPathNodeEditor::FindIn(const std::vector<ASInt32>& list, ASInt32 x, ASInt32 y, AVPageView view) const {
  if (list.empty()) return 0;
  const ASFixedRect reach = ReachRect(view, x, y);
  const Words words = Read();
  ASFixedMatrix m;
  GetMatrix(m);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    // An offset that no longer has both its words within the data is passed over.
    if (*it < 4 || *it / 4 + 1 >= static_cast<ASInt32>(words.size())) continue;
    if (InRect(reach, ToPage(m, PointAt(words, *it)))) return *it;
  }
  return 0;
}

ASInt32 XAPathNodeEditor::FindUnselectedAnchorAt(ASInt32 x, ASInt32 y, AVPageView view) const {
  return FindIn(fUnselected, x, y, view);
}
ASInt32 XAPathNodeEditor::FindSelectedAnchorAt(ASInt32 x, ASInt32 y, AVPageView view) const {
  return FindIn(fSelected, x, y, view);
}
ASInt32 XAPathNodeEditor::FindControlPointAt(ASInt32 x, ASInt32 y, AVPageView view) const {
  return FindIn(fShown, x, y, view);
}
bool XAPathNodeEditor::IsNodeAt(ASInt32 x, ASInt32 y, AVPageView view) const {
  return FindUnselectedAnchorAt(x, y, view) != 0 || FindSelectedAnchorAt(x, y, view) != 0 ||
         FindControlPointAt(x, y, view) != 0;
}

// Nodes inside are selected, along with their control points. Those outside are deselected only
// without extend, so that an extending call adds to the selection. Control points are only added
// to the shown list here; RebuildControlPointList is what clears it.
void XAPathNodeEditor::SelectNodesInRect(const ASFixedRect& rect, bool extend) {
  const Words words = Read();
  ASFixedMatrix m;
  GetMatrix(m);
  bool previous = extend;
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (!HasAnchor(kind)) return;
    if ((kind == kCurveTo || kind == kCurveY) && previous) ShowControlPoint(r + 4);
    const ASInt32 anchor = PathRecordAnchor(kind, r);
    if (InRect(rect, ToPage(m, PointAt(words, anchor)))) {
      SelectAnchor(anchor);
      if (kind == kCurveTo) ShowControlPoint(r + 12);
      if (kind == kCurveV) ShowControlPoint(r + 4);
      previous = true;
    } else {
      if (!extend) DeselectAnchor(anchor);
      previous = false;
    }
  });
}

void XAPathNodeEditor::SelectNodesAtPoint(ASInt32 x, ASInt32 y, AVPageView view, bool extend) {
  SelectNodesInRect(ReachRect(view, x, y), extend);
}

// Redraws the area of one anchor and the control points on its two sides, which may lie in two
// different records.
void XAPathNodeEditor::InvalidateNode(ASInt32 anchor, AVPageView view) const {
  const Words words = Read();
  ASFixedMatrix m;
  GetMatrix(m);
  ASFixedRect area{};
  bool any = false, previous = false;
  const auto include = [&](ASInt32 offset) {
    const ASFixedPoint p = ToPage(m, PointAt(words, offset));
    // The first point sets the rectangle; growing the zero rectangle instead would pull in the
    // page origin and redraw far too much.
    if (!any) area = ASFixedRect{p.h, p.v, p.h, p.v};
    GrowRectToPoint(area, p);
    any = true;
  };
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (!HasAnchor(kind)) return;
    const bool own = PathRecordAnchor(kind, r) == anchor;
    if ((kind == kCurveTo || kind == kCurveY) && previous) include(r + 4);
    if (own && kind == kCurveTo) include(r + 12);
    if (own && kind == kCurveV) include(r + 4);
    if (own) include(anchor);
    previous = own;
  });
  if (!any) return;
  AVDevRect device{};
  PageViewRectToDevice(view, &area, &device);
  if (device.left > device.right) std::swap(device.left, device.right);
  if (device.top > device.bottom) std::swap(device.top, device.bottom);
  // The points are drawn with handles and with squares reaching 4 pixels out, so the bare bounds
  // of the points would leave marks behind.
  InflateDeviceRect(device, 8, 8);
  PageViewInvalidateRect(view, &device);
}

// Any later anchor cancels an earlier closepath: a closed sub-path followed by an open one gives
// false.
bool XAPathNodeEditor::EndsWithClosePath() const {
  bool closed = false;
  Walk(Read(), [&](ASInt32 kind, ASInt32) {
    if (HasAnchor(kind)) closed = false;
    if (kind == kClose) closed = true;
  });
  return closed;
}

// Leaves out unchanged when the path has no anchor. The offset -1 says that the point stands for
// no record in the data.
void XAPathNodeEditor::GetStartPoint(PathNodeRef& out) const {
  const Words words = Read();
  bool found = false;
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (found || !HasAnchor(kind)) return;
    const ASFixedPoint p = PointAt(words, PathRecordAnchor(kind, r));
    out.Set(-1, kMoveTo, p.h, p.v);
    found = true;
  });
}

// Opening and closing are offered only for a path of at most one sub-path with no node selected,
// and at most one of the two is true.
void XAPathNodeEditor::GetSubpathStates(bool& canOpen, bool& canClose, bool& several) const {
  ASInt32 moves = 0;
  bool closes = false;
  Walk(Read(), [&](ASInt32 kind, ASInt32) {
    if (kind == kMoveTo) ++moves;
    if (kind == kClose) closes = true;
  });
  several = moves > 1;
  canClose = !closes && moves <= 1 && fSelected.empty();
  canOpen = closes && moves <= 1 && fSelected.empty();
}

void XAPathNodeEditor::GetPathCommandStates(bool& curveAnchor, bool& lineAnchor, bool& notSmooth) const {
  const Words words = Read();
  curveAnchor = lineAnchor = notSmooth = false;
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (!IsNodeSelected(PathRecordAnchor(kind, r))) return;
    if (IsCurve(kind)) curveAnchor = true;
    if (kind == kLineTo) lineAnchor = true;
  });
  if (fShown.size() != 2 || fSelected.empty()) return;
  // The last offset at which a whole point of 8 bytes still fits; list entries beyond it would be
  // read past the end.
  const ASInt32 last = static_cast<ASInt32>(words.size()) * 4 - 8;
  if (fSelected.front() > last || fShown[0] > last || fShown[1] > last) return;
  const ASFixedPoint q = PointAt(words, fSelected.front());
  const ASFixedPoint a = PointAt(words, fShown[0]), b = PointAt(words, fShown[1]);
  const double ax = Real(a.h) - Real(q.h), ay = Real(a.v) - Real(q.v);
  const double bx = Real(b.h) - Real(q.h), by = Real(b.v) - Real(q.v);
  // The cross product of the two handle directions is zero when they lie on one line through the
  // node. Directions (-10, 0) and (20, 5) give -50, so that node has a corner.
  if (std::fabs(ax * by - ay * bx) >= 0.00001)
    notSmooth = true;
  else
    notSmooth = (ax >= 0) == (bx >= 0);
}

// Replaces anchors but appends to segments. The segments come in rising offset order, as
// RemoveSegments needs them.
void XAPathNodeEditor::CollectSelectedSegments(std::vector<PathNodeRef>& segments,
                                               std::vector<ASInt32>& anchors) const {
  anchors = fSelected;
  const Words words = Read();
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (HasAnchor(kind) && IsNodeSelected(PathRecordAnchor(kind, r))) segments.push_back(RefAt(words, kind, r));
  });
}

// The transform is meant in page space while the points are stored in element space, so each goes
// through the element matrix, the transform and the inverse. With an element scale of 2 and a page
// shift of 10, a stored 5 becomes 10, then 20, then 10 again: a stored shift of 5.
bool XAPathNodeEditor::TransformPoints(const double t[6], const std::vector<ASInt32>& points) {
  if (points.empty()) return false;
  // A value that is not finite would spoil the coordinates when turned into fixed point, so
  // nothing is written.
  for (int i = 0; i < 6; ++i)
    if (!std::isfinite(t[i])) return false;
  ASFixedMatrix fixed;
  GetMatrix(fixed);
  const RealMatrix6 m = RealMatrix6::Of(fixed);
  RealMatrix6 inverse;
  // Without an inverse there is no way back from the page to stored coordinates.
  if (!m.Invert(inverse)) return false;
  const RealMatrix6 move{t[0], t[1], t[2], t[3], t[4], t[5]};
  Words words = Read();
  for (ASInt32 offset : points) {
    if (offset < 4 || offset / 4 + 1 >= static_cast<ASInt32>(words.size())) continue;
    double x = Real(words[offset / 4]), y = Real(words[offset / 4 + 1]);
    m.Apply(x, y, x, y);
    move.Apply(x, y, x, y);
    inverse.Apply(x, y, x, y);
    words[offset / 4] = Fixed(x);
    words[offset / 4 + 1] = Fixed(y);
  }
  Write(words);
  return true;
}

// Copies the records that stay and notes in changed what it had to alter. If a moveto is removed,
// the next remaining segment turns into a moveto at its end point. Removing the first of moveto
// (0, 0), lineto (10, 0), lineto (20, 0) leaves moveto (10, 0), lineto (20, 0), and changed holds
// the lineto to (10, 0) at offset 0.
bool XAPathNodeEditor::RemoveSegments(const std::vector<PathNodeRef>& removed, std::vector<PathNodeRef>& changed) {
  changed.clear();
  const Words words = Read();
  Words out;
  size_t i = 0;
  bool pendingMove = false;
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    // The removed list is followed in step with the walk, so it must be in offset order; an entry
    // that matches no record would block those after it.
    const bool remove = i < removed.size() && removed[i].offset == r;
    if (remove) ++i;
    const ASInt32 o = static_cast<ASInt32>(out.size()) * 4;
    if (kind == kMoveTo) {
      if (remove)
        pendingMove = true;
      else
        out.insert(out.end(), words.begin() + r / 4, words.begin() + r / 4 + 3);
      return;
    }
    if (kind == kClose) {
      // A closepath cannot begin the data, so it is left out and noted for RestoreSegments.
      if (out.empty())
        changed.emplace_back(0, kClose);
      else
        out.push_back(kClose);
      return;
    }
    if (!HasAnchor(kind)) {
      out.insert(out.end(), words.begin() + r / 4, words.begin() + (r + PathRecordBytes(kind)) / 4);
      return;
    }
    if (remove) return;
    if (pendingMove) {
      PathNodeRef ref = RefAt(words, kind, r);
      // The offset in the shortened data, not in the source, because RestoreSegments looks for the
      // moveto there.
      ref.offset = o;
      changed.push_back(ref);
      out.insert(out.end(), {kMoveTo, ref.end.h, ref.end.v});
    } else {
      out.insert(out.end(), words.begin() + r / 4, words.begin() + (r + PathRecordBytes(kind)) / 4);
    }
    pendingMove = false;
  });
  // The host path is left untouched when nothing would remain; the caller learns it from the
  // false.
  if (out.empty()) return false;
  Write(out);
  ResetNodeLists();
  return true;
}

// Undoes RemoveSegments in two passes with opposite directions. The changed offsets refer to the
// shortened data, so they are handled from the last back, before an insertion can shift them. The
// removed offsets refer to the original data, so they go in from the first on, when all that stood
// before each is back in place.
void XAPathNodeEditor::RestoreSegments(const std::vector<PathNodeRef>& removed,
                                       const std::vector<PathNodeRef>& changed) {
  Words words = Read();
  // Asking for 0 bytes also accepts the very end of the data, where a record can still be
  // inserted.
  const auto fits = [&](ASInt32 offset, ASInt32 bytes) {
    return offset >= 0 && offset % 4 == 0 && offset + bytes <= static_cast<ASInt32>(words.size()) * 4;
  };
  for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
    const ASInt32 at = it->offset / 4;
    if (it->kind == kClose) {
      if (fits(it->offset, 0)) words.insert(words.begin() + at, kClose);
      continue;
    }
    if (!fits(it->offset, 12)) continue;
    const Words record = RecordOf(*it);
    if (record.size() < 3) continue;
    // The moveto the removal made becomes the segment again.
    words.erase(words.begin() + at, words.begin() + at + 3);
    words.insert(words.begin() + at, record.begin(), record.end());
  }
  for (const PathNodeRef& ref : removed) {
    const Words record = RecordOf(ref);
    if (record.empty() || !fits(ref.offset, 0)) continue;
    words.insert(words.begin() + ref.offset / 4, record.begin(), record.end());
  }
  Write(words);
  ResetNodeLists();
}

// Tests one segment after another and takes the first that meets the rectangle. The segment goes
// to hit, and the two parts that a new node at the clicked point would make go to first and
// second, ready for InsertSegment.
bool XAPathNodeEditor::FindSegmentAt(const ASFixedRect& rect, AVPageView view, ASInt32 x, ASInt32 y,
                                     PathNodeRef& first, PathNodeRef& hit, PathNodeRef& second) const {
  const Words words = Read();
  if (words.empty() || !fPath) return false;
  ASFixedMatrix fixed;
  GetMatrix(fixed);
  RealMatrix6 inverse;
  if (!RealMatrix6::Of(fixed).Invert(inverse)) return false;
  // A hairline copy of the segment under test, stroked, in the element's
  // place.
  PDEPath scratch = PDEPathCreate();
  SetHairlineState(scratch);
  PDEPathSetPaintOp(scratch, kPDEStroke);
  PDEElementSetMatrix(scratch, fixed);
  // The start of the sub-path is kept because a closepath is tested as a line back to it.
  ASFixedPoint current{}, start{};
  bool found = false;
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (found) return;
    if (kind == kMoveTo) {
      current = start = PointAt(words, r + 4);
      return;
    }
    PathNodeRef segment;
    if (kind == kClose)
      segment = PathNodeRef(r, kLineTo, start.h, start.v);
    else if (HasAnchor(kind))
      segment = RefAt(words, kind, r);
    else
      return;
    Words data = {kMoveTo, current.h, current.v};
    const Words record = RecordOf(segment);
    data.insert(data.end(), record.begin(), record.end());
    // The segment's start is saved before current moves on; splitting a curve needs it as the
    // first point.
    const ASFixedPoint before = current;
    current = segment.end;
    PDEPathSetData(scratch, data.data(), static_cast<ASUns32>(data.size() * 4));
    if (!HostOrPolygonHitTest(scratch, rect)) return;
    found = true;
    hit = segment;
    ASFixedPoint page{};
    PageViewDevicePointToPage(view, x, y, &page);
    double px = 0, py = 0;
    // The clicked point is brought into element space, where the stored points of the segment are.
    inverse.Apply(Real(page.h), Real(page.v), px, py);
    if (segment.kind == kLineTo) {
      // A line needs no parameter: the new lineto ends at the clicked point and the old segment
      // carries on from there unchanged.
      first = PathNodeRef(r, kLineTo, Fixed(px), Fixed(py));
      second = segment;
      return;
    }
    const double p0x = Real(before.h), p0y = Real(before.v);
    double p1x = Real(segment.control1.h), p1y = Real(segment.control1.v);
    double p2x = Real(segment.control2.h), p2y = Real(segment.control2.v);
    const double p3x = Real(segment.end.h), p3y = Real(segment.end.v);
    // Both short kinds are written out as full curves first, the missing control point being the
    // start or the end, so that one formula splits all three.
    if (segment.kind == kCurveV) {
      p2x = p1x, p2y = p1y;
      p1x = p0x, p1y = p0y;
    } else if (segment.kind == kCurveY) {
      p2x = p3x, p2y = p3y;
    }
    // The parameter of the clicked point along the curve, from x (from y
    // when x gives no root, the middle when neither does).
    const auto parameter = [](double a0, double a1, double a2, double a3, double p, double& t) {
      double t1 = 0, t2 = 0, t3 = 0;
      // The curve equation in powers of t, less the wanted coordinate. For the points 0, 10, 20,
      // 30 and the coordinate 15 the cubic and square terms vanish and 30t - 15 = 0 is left, so t
      // = 0.5.
      const int n = SolveCubic(a3 - 3 * a2 + 3 * a1 - a0, 3 * (a0 - 2 * a1 + a2), 3 * (a1 - a0), a0 - p, t1, t2, t3);
      if (n < 1) return false;
      t = t1;
      if (n == 3) {
        // With three roots, one within 0 to 1 is preferred, because the others lie on the curve's
        // extension; the later one wins if several do.
        if (t2 >= 0 && t2 <= 1) t = t2;
        if (t3 >= 0 && t3 <= 1) t = t3;
      }
      return std::isfinite(t);
    };
    double t = 0.5;
    if (!parameter(p0x, p1x, p2x, p3x, px, t) && !parameter(p0y, p1y, p2y, p3y, py, t)) t = 0.5;
    t = std::clamp(t, 0.0, 1.0);
    const double s = 1 - t;
    // Splits the curve at t by repeated interpolation. At t = 0.5, x values of 0, 10, 20, 30 give
    // the first part control points 5 and 10 and the second 20 and 25. The parts meet at the
    // clicked point itself rather than at the computed one, so the new node lands where the click
    // was.
    first.Set(r, kCurveTo, Fixed(s * p0x + t * p1x), Fixed(s * p0y + t * p1y),
              Fixed(s * s * p0x + 2 * s * t * p1x + t * t * p2x), Fixed(s * s * p0y + 2 * s * t * p1y + t * t * p2y),
              Fixed(px), Fixed(py));
    second.Set(r, kCurveTo, Fixed(s * s * p1x + 2 * s * t * p2x + t * t * p3x),
               Fixed(s * s * p1y + 2 * s * t * p2y + t * t * p3y), Fixed(s * p2x + t * p3x), Fixed(s * p2y + t * p3y),
               segment.end.h, segment.end.v);
  });
  // The walk can't be left early, so found turns the remaining records into no-ops and the scratch
  // path is released here in either case.
  PDERelease(scratch);
  return found;
}

// Carries out the split that FindSegmentAt worked out. A new lineto is put in front of the
// existing record, which then starts from the new node, so second is not needed. A curve is
// replaced by two curvetos, 56 bytes in all.
bool XAPathNodeEditor::InsertSegment(const PathNodeRef& first, const PathNodeRef& second) {
  Words words = Read();
  const ASInt32 kind = KindAt(words, first.offset);
  const ASInt32 at = first.offset / 4;
  if (first.kind == kLineTo) {
    if (kind != kLineTo && kind != kClose && !IsCurve(kind)) return false;
    const Words record = RecordOf(first);
    words.insert(words.begin() + at, record.begin(), record.end());
  } else {
    if (!IsCurve(kind) || first.kind != kCurveTo || second.kind != kCurveTo) return false;
    const ASInt32 bytes = PathRecordBytes(kind);
    words.erase(words.begin() + at, words.begin() + at + bytes / 4);
    const Words a = RecordOf(first), b = RecordOf(second);
    // Both go in at the same place, so the second part is inserted first and the first part pushes
    // it back.
    words.insert(words.begin() + at, b.begin(), b.end());
    words.insert(words.begin() + at, a.begin(), a.end());
  }
  Write(words);
  ResetNodeLists();
  return true;
}

// Takes back InsertSegment. The kinds found at the expected offsets are checked first, and nothing
// is changed if the data no longer looks as the insertion left it.
bool XAPathNodeEditor::RemoveInsertedSegment(const PathNodeRef& first, const PathNodeRef& former) {
  Words words = Read();
  const ASInt32 at = first.offset / 4;
  if (first.kind == kLineTo) {
    if (KindAt(words, first.offset) != kLineTo) return false;
    words.erase(words.begin() + at, words.begin() + at + 3);
  } else {
    // The two curvetos the insertion made become the former segment.
    if (KindAt(words, first.offset) != kCurveTo || KindAt(words, first.offset + 28) != kCurveTo) return false;
    const Words record = RecordOf(former);
    if (record.empty()) return false;
    // Fourteen words are two curvetos of seven. The former segment returns in its own kind, which
    // may be one of the shorter ones.
    words.erase(words.begin() + at, words.begin() + at + 14);
    words.insert(words.begin() + at, record.begin(), record.end());
  }
  Write(words);
  ResetNodeLists();
  return true;
}

bool XAPathNodeEditor::AppendSegment(const PathNodeRef& segment) {
  if (!IsAppendable(segment.kind)) return false;
  Words words = Read();
  const Words record = RecordOf(segment);
  words.insert(words.end(), record.begin(), record.end());
  Write(words);
  ResetNodeLists();
  return true;
}

// Looks as many words back from the end as the segment's kind takes up and expects its operator
// there: 3 for a lineto, 5 for a kind-3 curve, 1 for a closepath. The points are not compared.
bool XAPathNodeEditor::RemoveLastSegment(const PathNodeRef& segment) {
  if (!IsAppendable(segment.kind)) return false;
  Words words = Read();
  const size_t n = PathRecordBytes(segment.kind) / 4;
  if (words.size() < n || words[words.size() - n] != segment.kind) return false;
  words.resize(words.size() - n);
  Write(words);
  ResetNodeLists();
  return true;
}

// With several selected curves the last one is returned; with none, out stays as the caller set
// it.
void XAPathNodeEditor::FindSelectedCurve(PathNodeRef& out) const {
  const Words words = Read();
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (IsCurve(kind) && IsNodeSelected(PathRecordAnchor(kind, r))) out = RefAt(words, kind, r);
  });
}

// Drops the control points after the operator and keeps the end point, so the node itself doesn't
// move. Four words go from a curveto and two from the shorter kinds.
bool XAPathNodeEditor::MakeSegmentStraight(ASInt32 offset) {
  Words words = Read();
  const ASInt32 kind = KindAt(words, offset);
  if (!IsCurve(kind)) return false;
  const ASInt32 at = offset / 4;
  const ASInt32 removed = kind == kCurveTo ? 4 : 2;
  words.erase(words.begin() + at + 1, words.begin() + at + 1 + removed);
  words[at] = kLineTo;
  Write(words);
  // The lists are shifted before the shown points are rebuilt, since the rebuild looks up the
  // selected anchors at their new offsets.
  ShiftLists(offset, PathRecordBytes(kind), 12, PathRecordAnchor(kind, offset), offset + 4);
  RebuildControlPointList();
  return true;
}

// Takes back MakeSegmentStraight. Only the operator and the control points come from the
// reference; the end point is the one still in the data, directly after the inserted words.
bool XAPathNodeEditor::RestoreCurveSegment(const PathNodeRef& curve) {
  Words words = Read();
  if (!IsCurve(curve.kind) || KindAt(words, curve.offset) != kLineTo) return false;
  const ASInt32 at = curve.offset / 4;
  words[at] = curve.kind;
  const ASInt32 points[4] = {curve.control1.h, curve.control1.v, curve.control2.h, curve.control2.v};
  words.insert(words.begin() + at + 1, points, points + (curve.kind == kCurveTo ? 4 : 2));
  Write(words);
  ShiftLists(curve.offset, 12, PathRecordBytes(curve.kind), curve.offset + 4,
             PathRecordAnchor(curve.kind, curve.offset));
  RebuildControlPointList();
  return true;
}

// Prepares the curve for MakeSegmentCurved. Its control points lie at one and two thirds of the
// line, so the shape doesn't change: from 0 to 30 they are at 10 and 20. As in FindSelectedCurve,
// the last match wins.
void XAPathNodeEditor::FindSelectedLine(PathNodeRef& out) const {
  const Words words = Read();
  ASFixedPoint current{};
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (kind == kLineTo && IsNodeSelected(r + 4)) {
      const ASFixedPoint p1 = PointAt(words, r + 4);
      const double x0 = Real(current.h), y0 = Real(current.v), x1 = Real(p1.h), y1 = Real(p1.v);
      out.Set(r, kCurveTo, Fixed((2 * x0 + x1) / 3), Fixed((2 * y0 + y1) / 3), Fixed((x0 + 2 * x1) / 3),
              Fixed((y0 + 2 * y1) / 3), p1.h, p1.v);
    }
    // Updated after the test above, so that current is still the start of the line while that line
    // is handled.
    if (const ASInt32 anchor = PathRecordAnchor(kind, r)) current = PointAt(words, anchor);
  });
}

// The record grows from 12 to 28 bytes, and its anchor moves from 4 to 20 bytes behind the
// operator, which is what ShiftLists is told. The selection thus survives the change.
bool XAPathNodeEditor::MakeSegmentCurved(const PathNodeRef& curve) {
  Words words = Read();
  if (curve.kind != kCurveTo || KindAt(words, curve.offset) != kLineTo) return false;
  const ASInt32 at = curve.offset / 4;
  words[at] = kCurveTo;
  const ASInt32 points[4] = {curve.control1.h, curve.control1.v, curve.control2.h, curve.control2.v};
  words.insert(words.begin() + at + 1, points, points + 4);
  Write(words);
  ShiftLists(curve.offset, 12, 28, curve.offset + 4, curve.offset + 20);
  RebuildControlPointList();
  return true;
}

// Takes back MakeSegmentCurved and so accepts only a full curveto. The four words after the
// operator are the two control points; the end point behind them stays.
bool XAPathNodeEditor::RestoreLineSegment(ASInt32 offset) {
  Words words = Read();
  if (KindAt(words, offset) != kCurveTo) return false;
  const ASInt32 at = offset / 4;
  words.erase(words.begin() + at + 1, words.begin() + at + 5);
  words[at] = kLineTo;
  Write(words);
  ShiftLists(offset, 28, 12, offset + 20, offset + 4);
  RebuildControlPointList();
  return true;
}

// Looks for a selected curve end and the curve after it, and turns one handle to point straight
// away from the other while keeping its length. The originals go to in and out and the results to
// newIn and newOut; nothing is written, which is left to WriteSegments.
bool XAPathNodeEditor::ComputeSmoothNode(PathNodeRef& in, PathNodeRef& out, PathNodeRef& newIn,
                                         PathNodeRef& newOut) const {
  const Words words = Read();
  bool previous = false, haveIn = false, haveOut = false;
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (!IsCurve(kind)) return;
    if (previous) {
      out = RefAt(words, kind, r);
      haveOut = true;
    }
    const bool selected = IsNodeSelected(PathRecordAnchor(kind, r));
    if (selected) {
      in = RefAt(words, kind, r);
      haveIn = true;
    }
    previous = selected;
  });
  if (!haveIn || !haveOut) return false;
  newIn = in;
  newOut = out;
  ASFixedPoint& inHandle = newIn.kind == kCurveTo ? newIn.control2 : newIn.control1;
  ASFixedPoint& outHandle = newOut.control1;
  // The handle being dragged keeps its place and the other one follows. If it isn't the outgoing
  // handle that is dragged, the outgoing one is turned.
  const bool inMoves = IsControlPointShown(out.offset + 4) && fDragMode == 2 && fCurrentPoint == out.offset + 4;
  // References into newIn and newOut, so the assignment to moving below changes the result
  // directly.
  ASFixedPoint& moving = inMoves ? inHandle : outHandle;
  const ASFixedPoint& staying = inMoves ? outHandle : inHandle;
  const double nx = Real(newIn.end.h), ny = Real(newIn.end.v);
  const double fx = Real(staying.h) - nx, fy = Real(staying.v) - ny;
  const double mx = Real(moving.h) - nx, my = Real(moving.v) - ny;
  const double f2 = fx * fx + fy * fy;
  // A handle on the anchor gives no direction: the node stays as it is.
  if (f2 == 0) return false;
  // The ratio of the two lengths. With the node at (0, 0), the staying handle at (-3, 4) and the
  // moving one 10 long, the ratio is 10 / 5 = 2 and the moving handle goes to (6, -8).
  const double r = std::sqrt((mx * mx + my * my) / f2);
  moving = ASFixedPoint{Fixed(nx - r * fx), Fixed(ny - r * fy)};
  return true;
}

// Overwrites points only, in records of equal length, so all offsets remain valid and no shifting
// is needed. A reference that doesn't fit the record at its offset is skipped while the other is
// still written.
void XAPathNodeEditor::WriteSegments(const PathNodeRef& a, const PathNodeRef& b) {
  Words words = Read();
  for (const PathNodeRef* ref : {&a, &b}) {
    const ASInt32 kind = KindAt(words, ref->offset);
    if (!IsCurve(ref->kind) || PathRecordBytes(kind) != PathRecordBytes(ref->kind) || !IsCurve(kind)) continue;
    const Words record = RecordOf(*ref);
    std::copy(record.begin() + 1, record.end(), words.begin() + ref->offset / 4 + 1);
  }
  Write(words);
  RebuildControlPointList();
}

// Drawn in exclusive-or mode: the same call a second time with unchanged data and arguments takes
// the drawing off the screen again.
void XAPathNodeEditor::DrawDragFeedback(AVPageView view, const ASFixedMatrix& matrix, bool mapped,
                                        const PathNodeRef* pending) const {
  const Words words = Read();
  ASFixedMatrix element, m;
  GetMatrix(element);
  ASFixedMatrixConcat(&m, &element, &matrix);
  const PathOutlineLook look = GetPathOutlineLook(mapped);
  BeginPageViewDrawing(view);
  SetDrawingColor(look.color.red, look.color.green, look.color.blue);
  BeginXorDrawing();
  ASFixedRect bounds{};
  bool any = false;
  const auto device = [&](const ASFixedPoint& p, int32_t& x, int32_t& y) {
    const ASFixedPoint page = ToPage(m, p);
    if (!any) bounds = ASFixedRect{page.h, page.v, page.h, page.v};
    GrowRectToPoint(bounds, page);
    any = true;
    PageViewPointToDevice(view, &page, &x, &y);
  };
  const int32_t only = EditedSubPath();
  int32_t subPath = -1;
  // The device positions of the sub-path's start, for closepaths, and of the last point reached,
  // from which a pending segment is drawn.
  int32_t sx = 0, sy = 0, lx = 0, ly = 0;
  ASFixedPoint last{};
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (kind == kMoveTo) ++subPath;
    if (only >= 0 && subPath != only) return;
    int32_t x[3] = {}, y[3] = {};
    switch (kind) {
      case kMoveTo:
        device(PointAt(words, r + 4), sx, sy);
        DrawMoveTo(sx, sy), DrawHandle(sx, sy);
        lx = sx, ly = sy;
        break;
      case kLineTo:
        device(PointAt(words, r + 4), x[0], y[0]);
        DrawLineTo(x[0], y[0]), DrawHandle(x[0], y[0]);
        lx = x[0], ly = y[0];
        break;
      case kCurveTo:
        for (int i = 0; i < 3; ++i) device(PointAt(words, r + 4 + 8 * i), x[i], y[i]);
        DrawCurveTo(x[0], y[0], x[1], y[1], x[2], y[2]), DrawHandle(x[2], y[2]);
        lx = x[2], ly = y[2];
        break;
      case kCurveV:
      case kCurveY:
        for (int i = 0; i < 2; ++i) device(PointAt(words, r + 4 + 8 * i), x[i], y[i]);
        if (kind == kCurveV)
          DrawCurveV(x[0], y[0], x[1], y[1]);
        else
          DrawCurveY(x[0], y[0], x[1], y[1]);
        DrawHandle(x[1], y[1]);
        lx = x[1], ly = y[1];
        break;
      case kClose: DrawLineTo(sx, sy), lx = sx, ly = sy; break;
      default: break;
    }
    if (const ASInt32 anchor = PathRecordAnchor(kind, r)) last = PointAt(words, anchor);
  });
  // A segment that is still being placed and isn't in the data yet. Only the two kinds that a new
  // path is continued with, apart from the closepath, are drawn.
  if (pending != nullptr && (pending->kind == kLineTo || pending->kind == kCurveV)) {
    int32_t ex = 0, ey = 0;
    device(pending->end, ex, ey);
    DrawMoveTo(lx, ly);
    if (pending->kind == kLineTo) {
      DrawLineTo(ex, ey), DrawHandle(ex, ey);
    } else {
      int32_t cx = 0, cy = 0;
      device(pending->control1, cx, cy);
      DrawCurveV(cx, cy, ex, ey);
      DrawHandle(ex, ey), DrawHandle(cx, cy);
      // The line from the new node to its control point shows the direction being pulled.
      DrawMoveTo(ex, ey), DrawLineTo(cx, cy);
    }
  }
  (void)last;
  // The bounds include control points, so the centre mark can lie away from the middle of the
  // visible outline.
  if (look.centre && any) {
    AVDevRect b{};
    PageViewRectToDevice(view, &bounds, &b);
    DrawHandle((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  }
  EndXorDrawing();
  EndPageViewDrawing();
}

void ClearDirectionLines() { DirectionLines().clear(); }

void AddDirectionLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  std::vector<DirectionLine>& lines = DirectionLines();
  // A line that is already listed is not added again: drawn twice in exclusive-or mode it would
  // vanish.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (it->x0 == x0 && it->y0 == y0 && it->x1 == x1 && it->y1 == y1) return;
  lines.push_back({x0, y0, x1, y1});
}

// Draws with the colour and mode in force, so it has to be called between the begin and end calls
// of a drawing.
void DrawDirectionLines() {
  for (const DirectionLine& line : DirectionLines()) {
    DrawHandle(line.x0, line.y0);
    DrawLineTo(line.x1, line.y1);
  }
}

// Draws the outline as it would look after the drag, with squares on the selected nodes and lines
// to their control points. Direction lines are collected during the walk and drawn after it, so
// that they don't break into the outline.
void XAPathNodeEditor::DrawOutlineWithNodes(AVPageView view, bool mapped, const ASFixedMatrix& drag) const {
  const Words words = Read();
  ASFixedMatrix m, moved;
  GetMatrix(m);
  ASFixedMatrixConcat(&moved, &m, &drag);
  const PathOutlineLook look = GetPathOutlineLook(mapped);
  BeginPageViewDrawing(view);
  SetDrawingColor(look.color.red, look.color.green, look.color.blue);
  BeginXorDrawing();
  ClearDirectionLines();
  ASFixedRect bounds{};
  bool any = false;
  struct Device {
    int32_t x = 0, y = 0;
  };
  const auto device = [&](ASInt32 offset) {
    // The matrix is chosen for each point: those that the drag takes along use the moved one, the
    // rest keep their place, and a segment between the two kinds is seen to stretch.
    const ASFixedPoint page = ToPage(PointMoves(words, offset) ? moved : m, PointAt(words, offset));
    if (!any) bounds = ASFixedRect{page.h, page.v, page.h, page.v};
    GrowRectToPoint(bounds, page);
    any = true;
    Device d;
    PageViewPointToDevice(view, &page, &d.x, &d.y);
    return d;
  };
  const auto square = [](const Device& d) { DrawRect(d.x - 4, d.y - 4, d.x + 4, d.y + 4, false); };
  const int32_t only = EditedSubPath();
  int32_t subPath = -1;
  Device start, previousAnchor;
  bool previous = false;
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (kind == kMoveTo) ++subPath;
    if (only >= 0 && subPath != only) return;
    const ASInt32 anchor = PathRecordAnchor(kind, r);
    const bool own = anchor != 0 && IsNodeSelected(anchor);
    switch (kind) {
      case kMoveTo: {
        start = device(r + 4);
        DrawMoveTo(start.x, start.y);
        DrawHandle(start.x, start.y);
        if (own) square(start);
        DrawMoveTo(start.x, start.y);
        previousAnchor = start;
        break;
      }
      case kLineTo: {
        const Device p = device(r + 4);
        DrawLineTo(p.x, p.y);
        if (own) square(p);
        DrawHandle(p.x, p.y);
        previousAnchor = p;
        break;
      }
      case kCurveTo:
      case kCurveV:
      case kCurveY: {
        const Device c = device(r + 4);
        const Device e = device(anchor);
        // A short curve has just one stored control point, so c2 repeats it and the code below can
        // use c2 for the arriving handle of a kind-3 curve too.
        const Device c2 = kind == kCurveTo ? device(r + 12) : c;
        // The start is set explicitly, because handles and squares have been drawn since the
        // previous segment.
        DrawMoveTo(previousAnchor.x, previousAnchor.y);
        if (kind == kCurveTo)
          DrawCurveTo(c.x, c.y, c2.x, c2.y, e.x, e.y);
        else if (kind == kCurveV)
          DrawCurveV(c.x, c.y, e.x, e.y);
        else
          DrawCurveY(c.x, c.y, e.x, e.y);
        if (own) {
          square(e);
          // A selected node gets a line to the control point arriving at it, which a kind-4 curve
          // doesn't have; the test of previous below adds the leaving one, which a kind-3 curve
          // doesn't have.
          if (kind != kCurveY) AddDirectionLine(c2.x, c2.y, e.x, e.y);
        }
        if (previous && kind != kCurveV) AddDirectionLine(c.x, c.y, previousAnchor.x, previousAnchor.y);
        DrawHandle(e.x, e.y);
        previousAnchor = e;
        break;
      }
      case kClose: DrawLineTo(start.x, start.y); break;
      default: break;
    }
    // A closepath has no anchor and leaves the state of the last node standing.
    if (HasAnchor(kind)) previous = own;
  });
  DrawDirectionLines();
  ClearDirectionLines();
  if (look.centre && any) {
    AVDevRect b{};
    PageViewRectToDevice(view, &bounds, &b);
    DrawHandle((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  }
  EndXorDrawing();
  EndPageViewDrawing();
}
