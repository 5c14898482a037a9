#include "pdfmodel/elements/XAPathNodeEditor.h"

#include <algorithm>
#include <cmath>

#include "pdfmodel/cos/CosUtilities.h"

namespace {
constexpr ASInt32 kMoveTo = 0, kLineTo = 1, kCurveTo = 2, kCurveV = 3, kCurveY = 4, kClose = 6;

double Real(ASFixed f) { return FixedToDouble(f); }
ASFixed Fixed(double d) { return DoubleToFixed(d); }

// The anchor of a record, or 0 for none.
ASInt32 AnchorOf(ASInt32 kind, ASInt32 r) {
  switch (kind) {
    case kMoveTo:
    case kLineTo: return r + 4;
    case kCurveTo: return r + 20;
    case kCurveV:
    case kCurveY: return r + 12;
    default: return 0;
  }
}
bool IsCurve(ASInt32 kind) { return kind == kCurveTo || kind == kCurveV || kind == kCurveY; }

// Calls f(kind, r) for every whole record of the data.
template <typename F>
void Walk(const std::vector<ASInt32>& words, F f) {
  const ASInt32 size = static_cast<ASInt32>(words.size()) * 4;
  for (ASInt32 r = 0; r + 4 <= size;) {
    const ASInt32 kind = words[r / 4];
    const ASInt32 bytes = PathRecordBytes(kind);
    if (r + bytes > size) break;
    f(kind, r);
    r += bytes;
  }
}

ASFixedPoint PointAt(const std::vector<ASInt32>& words, ASInt32 offset) {
  return ASFixedPoint{words[offset / 4], words[offset / 4 + 1]};
}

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

// True when a whole record whose operator passes the test starts at the
// offset.
template <typename Test>
bool RecordAt(const std::vector<ASInt32>& words, ASInt32 offset, Test test) {
  bool found = false;
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (r == offset && test(kind)) found = true;
  });
  return found;
}

// A reference filled from the record at r.
PathNodeRef RefAt(const std::vector<ASInt32>& words, ASInt32 kind, ASInt32 r) {
  PathNodeRef ref;
  ref.offset = r;
  ref.kind = kind;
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
}  // namespace

ASInt32 PathRecordBytes(ASInt32 kind) {
  switch (kind) {
    case kMoveTo:
    case kLineTo: return 12;
    case kCurveTo: return 28;
    case kCurveV:
    case kCurveY:
    case 5: return 20;
    default: return 4;
  }
}

XAPathNodeEditor::XAPathNodeEditor(PDEPath path) : fPath(path) {
  if (fPath) PDEAcquire(fPath);
}

XAPathNodeEditor::XAPathNodeEditor(const XAPathNodeEditor& other)
    : fPath(other.fPath), fUnselected(other.fUnselected), fSelected(other.fSelected), fShown(other.fShown),
      fDragMode(other.fDragMode), fCurrentPoint(other.fCurrentPoint) {
  if (fPath) PDEAcquire(fPath);
}

XAPathNodeEditor::~XAPathNodeEditor() {
  if (fPath) PDERelease(fPath);
}

std::vector<ASInt32> XAPathNodeEditor::Read() const {
  if (!fPath) return {};
  const ASUns32 size = PDEPathGetData(fPath, nullptr, 0) & ~3u;
  std::vector<ASInt32> words(size / 4);
  if (size > 0) PDEPathGetData(fPath, words.data(), size);
  return words;
}

void XAPathNodeEditor::Write(const std::vector<ASInt32>& words) {
  PDEPathSetData(fPath, words.data(), static_cast<ASUns32>(words.size() * 4));
}

bool XAPathNodeEditor::IsNodeSelected(ASInt32 offset) const { return Contains(fSelected, offset); }
bool XAPathNodeEditor::IsControlPointShown(ASInt32 offset) const { return Contains(fShown, offset); }

void XAPathNodeEditor::SelectAnchor(ASInt32 offset) {
  Insert(fSelected, offset);
  Erase(fUnselected, offset);
}

void XAPathNodeEditor::DeselectAnchor(ASInt32 offset) {
  Insert(fUnselected, offset);
  Erase(fSelected, offset);
}

void XAPathNodeEditor::ShowControlPoint(ASInt32 offset) { Insert(fShown, offset); }

void XAPathNodeEditor::RebuildControlPointList() {
  fShown.clear();
  bool previous = false;
  Walk(Read(), [&](ASInt32 kind, ASInt32 r) {
    if (kind == kCurveTo || kind == kCurveY) {
      if (previous) ShowControlPoint(r + 4);
    }
    if (kind == kMoveTo || kind == kLineTo || IsCurve(kind)) {
      const bool selected = IsNodeSelected(AnchorOf(kind, r));
      if (selected && kind == kCurveTo) ShowControlPoint(r + 12);
      if (selected && kind == kCurveV) ShowControlPoint(r + 4);
      previous = selected;
    }
  });
  if (fCurrentPoint != 0 && fDragMode == 2 && !IsControlPointShown(fCurrentPoint)) fCurrentPoint = 0;
}

void XAPathNodeEditor::ResetNodeLists() {
  fUnselected.clear();
  fSelected.clear();
  fShown.clear();
  Walk(Read(), [&](ASInt32 kind, ASInt32 r) {
    if (const ASInt32 anchor = AnchorOf(kind, r)) Insert(fUnselected, anchor);
  });
}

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
  const std::vector<ASInt32> words = Read();
  curveAnchor = lineAnchor = notSmooth = false;
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (!IsNodeSelected(AnchorOf(kind, r))) return;
    if (IsCurve(kind)) curveAnchor = true;
    if (kind == kLineTo) lineAnchor = true;
  });
  if (fShown.size() != 2 || fSelected.empty()) return;
  const ASFixedPoint q = PointAt(words, fSelected.front());
  const ASFixedPoint a = PointAt(words, fShown[0]), b = PointAt(words, fShown[1]);
  const double ax = Real(a.h) - Real(q.h), ay = Real(a.v) - Real(q.v);
  const double bx = Real(b.h) - Real(q.h), by = Real(b.v) - Real(q.v);
  if (std::fabs(ax * by - ay * bx) >= 0.00001)
    notSmooth = true;
  else
    notSmooth = (ax >= 0) == (bx >= 0);
}

void XAPathNodeEditor::RecordSelectedCurve(PathNodeRef& out) const {
  const std::vector<ASInt32> words = Read();
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (IsCurve(kind) && IsNodeSelected(AnchorOf(kind, r))) out = RefAt(words, kind, r);
  });
}

bool XAPathNodeEditor::MakeSegmentStraight(ASInt32 offset) {
  std::vector<ASInt32> words = Read();
  if (!RecordAt(words, offset, IsCurve)) return false;
  const ASInt32 at = offset / 4;
  const ASInt32 removed = words[at] == kCurveTo ? 4 : 2;
  words.erase(words.begin() + at + 1, words.begin() + at + 1 + removed);
  words[at] = kLineTo;
  Write(words);
  RefreshNodes();
  return true;
}

bool XAPathNodeEditor::RestoreCurveSegment(const PathNodeRef& curve) {
  std::vector<ASInt32> words = Read();
  if (!IsCurve(curve.kind) || !RecordAt(words, curve.offset, [](ASInt32 kind) { return kind == kLineTo; }))
    return false;
  const ASInt32 at = curve.offset / 4;
  words[at] = curve.kind;
  const ASInt32 points[4] = {curve.control1.h, curve.control1.v, curve.control2.h, curve.control2.v};
  words.insert(words.begin() + at + 1, points, points + (curve.kind == kCurveTo ? 4 : 2));
  Write(words);
  RefreshNodes();
  return true;
}

void XAPathNodeEditor::PlanCurveForSelectedLine(PathNodeRef& out) const {
  const std::vector<ASInt32> words = Read();
  ASFixedPoint current{};
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (kind == kLineTo && IsNodeSelected(r + 4)) {
      const ASFixedPoint p1 = PointAt(words, r + 4);
      const double x0 = Real(current.h), y0 = Real(current.v), x1 = Real(p1.h), y1 = Real(p1.v);
      out.offset = r;
      out.kind = kCurveTo;
      out.control1 = ASFixedPoint{Fixed((2 * x0 + x1) * (1.0 / 3)), Fixed((2 * y0 + y1) * (1.0 / 3))};
      out.control2 = ASFixedPoint{Fixed((x0 + 2 * x1) * (1.0 / 3)), Fixed((y0 + 2 * y1) * (1.0 / 3))};
      out.end = p1;
    }
    if (const ASInt32 anchor = AnchorOf(kind, r)) current = PointAt(words, anchor);
  });
}

bool XAPathNodeEditor::MakeSegmentCurved(const PathNodeRef& curve) {
  std::vector<ASInt32> words = Read();
  if (curve.kind != kCurveTo || !RecordAt(words, curve.offset, [](ASInt32 kind) { return kind == kLineTo; }))
    return false;
  const ASInt32 at = curve.offset / 4;
  words[at] = curve.kind;
  const ASInt32 points[4] = {curve.control1.h, curve.control1.v, curve.control2.h, curve.control2.v};
  words.insert(words.begin() + at + 1, points, points + 4);
  Write(words);
  RefreshNodes();
  return true;
}

bool XAPathNodeEditor::RemoveCurveControls(ASInt32 offset) {
  std::vector<ASInt32> words = Read();
  if (!RecordAt(words, offset, [](ASInt32 kind) { return kind == kCurveTo; })) return false;
  const ASInt32 at = offset / 4;
  words.erase(words.begin() + at + 1, words.begin() + at + 5);
  words[at] = kLineTo;
  Write(words);
  RefreshNodes();
  return true;
}

bool XAPathNodeEditor::ComputeSmoothNode(PathNodeRef& in, PathNodeRef& out, PathNodeRef& newIn,
                                         PathNodeRef& newOut) const {
  const std::vector<ASInt32> words = Read();
  bool previous = false, haveIn = false, haveOut = false;
  Walk(words, [&](ASInt32 kind, ASInt32 r) {
    if (!IsCurve(kind)) return;
    if (previous) {
      out = RefAt(words, kind, r);
      haveOut = true;
    }
    const bool selected = IsNodeSelected(AnchorOf(kind, r));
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
  const bool inMoves = IsControlPointShown(out.offset + 4) && fDragMode == 2 && fCurrentPoint == out.offset + 4;
  ASFixedPoint& moving = inMoves ? inHandle : outHandle;
  const ASFixedPoint& staying = inMoves ? outHandle : inHandle;
  const double nx = Real(newIn.end.h), ny = Real(newIn.end.v);
  const double fx = Real(staying.h) - nx, fy = Real(staying.v) - ny;
  const double mx = Real(moving.h) - nx, my = Real(moving.v) - ny;
  const double f2 = fx * fx + fy * fy;
  // A handle on the anchor gives no direction: the node stays as it is.
  if (f2 == 0) return false;
  const double r = std::sqrt((mx * mx + my * my) / f2);
  moving = ASFixedPoint{Fixed(nx - r * fx), Fixed(ny - r * fy)};
  return true;
}

void XAPathNodeEditor::WriteSegments(const PathNodeRef& a, const PathNodeRef& b) {
  std::vector<ASInt32> words = Read();
  for (const PathNodeRef* ref : {&a, &b}) {
    const ASInt32 at = ref->offset / 4;
    if (ref->offset < 0 || at + PathRecordBytes(ref->kind) / 4 > static_cast<ASInt32>(words.size())) continue;
    if (ref->kind == kCurveTo) {
      const ASInt32 v[6] = {ref->control1.h, ref->control1.v, ref->control2.h,
                            ref->control2.v, ref->end.h,      ref->end.v};
      std::copy(v, v + 6, words.begin() + at + 1);
    } else if (ref->kind == kCurveV || ref->kind == kCurveY) {
      const ASInt32 v[4] = {ref->control1.h, ref->control1.v, ref->end.h, ref->end.v};
      std::copy(v, v + 4, words.begin() + at + 1);
    }
  }
  Write(words);
  RebuildControlPointList();
}
