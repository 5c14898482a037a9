/*
 * Edits and measures the flat operator array of a host path. An operation reads the data into a
 * PathDataBuffer, walks it one whole operator at a time, finds the byte range of one sub-path, and
 * hands a changed array back through WritePathData, which counts the writes. All buffers share one
 * scratch array, held from a buffer's constructor to its destructor or its first growth, so a
 * second buffer alive meanwhile uses the heap. Bounds are gathered in path space and mapped to the
 * page point by point. The last functions reduce text runs to a point and a slope, so that two
 * baselines can be compared.
 */
#include "pdfmodel/cos/CosPathData.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "binding/HostCalls.h"
#include "foundation/base/GNumeric.h"
#include "foundation/base/XARect.h"
#include "pdfmodel/cos/CosElementCopy.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {

// Slightly more than one step of a 16.16 number (1/65536, about 0.0000153), so values that differ
// only by the last fixed bit still count as equal.
constexpr double kTolerance = 0.000016;

PathDataScratchBuffer gPathDataScratch;
// Set by each PathDataBuffer constructor. It tells where the data was first read, and stays true
// when that buffer later grows onto the heap.
bool gLastReadUsedScratch = false;

}  // namespace

// One code word plus 4 bytes per operand: a move-to has two (4 + 8 = 12), a full curve six (4 + 24
// = 28). The result is never 0, so a walk that adds it always advances.
ASUns32 PathOpBytes(ASInt32 code) {
  switch (code) {
    case kPDEMoveTo:
    case kPDELineTo: return 12;
    case kPDECurveTo: return 28;
    case kPDECurveToV:
    case kPDECurveToY:
    case kPDERect: return 20;
    default: return 4;  // close path, and unknown codes skipped one word at a time
  }
}

namespace {

ASUns32 OpBytes(ASInt32 code) { return PathOpBytes(code); }
// A close path does not end a sub-path here: operators after it belong to the same one until the
// next move-to or rectangle.
bool StartsSubPath(ASInt32 code) { return code == kPDEMoveTo || code == kPDERect; }

// Wrapping addition of fixed numbers (crafted data must not overflow).
ASFixed Add(ASFixed a, ASFixed b) { return static_cast<ASFixed>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// Where sub-path n lies: from its starting operator up to the next starting
// operator or the end of the data.
struct SubPathRange {
  bool found = false;
  ASUns32 start = 0, end = 0;
};
// For move-to, line-to, close, rectangle, the operators start at 0, 12, 24 and 28 and the data
// ends at 48: sub-path 0 is [0, 28) and sub-path 1 is [28, 48). A negative or too large n leaves
// found false, and start and end then mean nothing.
SubPathRange FindSubPath(const PathDataBuffer& d, ASInt32 n) {
  SubPathRange r;
  ASInt32 index = -1, code = 0;
  ASUns32 off = 0;
  while (d.OpAt(off, d.Bytes(), code)) {
    if (StartsSubPath(code)) {
      ++index;
      if (index == n) {
        r.found = true;
        r.start = off;
      } else if (index > n) {
        r.end = off;
        return r;
      }
    }
    off += OpBytes(code);
  }
  r.end = d.Bytes();
  return r;
}

// Whether a whole operator starts at offset (before limit and the data's
// size); its code.
bool WholeOpAt(const ASInt32* words, ASUns32 size, ASUns32 offset, ASUns32 limit, ASInt32& code) {
  // The code word must fit before it is read, and its operands after that. A true result therefore
  // lets the caller read each operand of this operator without a further check.
  if (offset + 4 > limit || offset + 4 > size) return false;
  code = words[offset / 4];
  return offset + PathOpBytes(code) <= limit && offset + PathOpBytes(code) <= size;
}

// Uses the same stopping rule as FindSubPath, so starts[n] equals the start that FindSubPath
// reports for n.
void FindStarts(const ASInt32* words, ASUns32 bytes, std::vector<ASUns32>& starts) {
  starts.clear();
  ASInt32 code = 0;
  for (ASUns32 off = 0; WholeOpAt(words, bytes, off, bytes, code); off += OpBytes(code))
    if (StartsSubPath(code)) starts.push_back(off);
}

// Where each sub-path of the path data last measured starts. The boxes of
// a path's sub-paths are asked one after the other, by each item that looks
// at them: found by a walk from the start each time, a path of many
// sub-paths (TikZ writes thousands into one) cost the square of its length.
// Kept for the data alone, compared whole, so any change reads it afresh.
const std::vector<ASUns32>& SubPathStarts(const PathDataBuffer& d) {
  // The returned reference points at this static state: it holds only until a call with other data
  // refills keptStarts.
  static std::vector<ASInt32> keptData;
  static std::vector<ASUns32> keptStarts;
  static bool kept = false;
  const ASUns32 bytes = d.Bytes();
  // The sizes are compared first, so memcmp never reads past the kept words. With zero bytes it is
  // skipped, because an empty vector may have no address to compare.
  if (kept && keptData.size() * 4 == bytes && (bytes == 0 || std::memcmp(keptData.data(), d.At(0), bytes) == 0))
    return keptStarts;
  keptData.assign(d.At(0), d.At(0) + bytes / 4);
  FindStarts(d.At(0), bytes, keptStarts);
  kept = true;
  return keptStarts;
}

uint64_t gPathDataWrites = 0;

XAPoint Map(const XAMatrix& m, double x, double y) {
  XAPoint p{x, y};
  return p.Transform(m);
}
ASFixedPoint MapFixed(const XAMatrix& m, ASFixed x, ASFixed y) {
  const XAPoint p = Map(m, FixedToDouble(x), FixedToDouble(y));
  return {DoubleToFixed(p.x), DoubleToFixed(p.y)};
}

// The box must already hold a point. Starting from a zeroed box would keep the origin inside the
// result, so callers first set all four sides to their first point.
void Extend(ASFixedRect& box, const ASFixedPoint& p) {
  if (p.h < box.left) box.left = p.h;
  if (p.h > box.right) box.right = p.h;
  if (p.v < box.bottom) box.bottom = p.v;
  if (p.v > box.top) box.top = p.v;
}

// One operator of a sub-path being reversed (the path-node record).
struct PathNodeRef {
  ASUns32 offset = 0;
  // 7 matches none of the operator codes 0 to 6, so a node that was never filled emits nothing.
  ASInt32 code = 7;
  ASFixedPoint c1{}, c2{}, end{};
};

void Put(std::vector<ASInt32>& out, ASInt32 code, std::initializer_list<ASFixedPoint> points) {
  out.push_back(code);
  for (const ASFixedPoint& p : points) out.insert(out.end(), {p.h, p.v});
}

}  // namespace

bool PathDataLastReadUsedScratch() { return gLastReadUsedScratch; }

PathDataBuffer::PathDataBuffer(PDEPath path, ASUns32 extra) {
  // The first call passes no buffer and only asks for the size. It is rounded down to whole words,
  // since offsets are divided by 4 everywhere.
  const ASUns32 size = PDEPathGetData(path, nullptr, 0) & ~3u;
  // Data beyond a gigabyte is no path: refused as memory the block pool
  // cannot give, before a size that wraps could allocate too little.
  if (static_cast<uint64_t>(size) + extra > (1u << 30)) ASRaise(kErrNoMemory);
  capacity_ = size + extra;
  if (capacity_ < PathDataScratchBuffer::kBytes && !gPathDataScratch.inUse) {
    words_ = gPathDataScratch.words;
    gPathDataScratch.inUse = true;
    scratch_ = true;
  } else {
    // The division rounds down; the additional word covers a remainder and keeps the array from
    // being empty for a path without data.
    heap_ = std::make_unique_for_overwrite<ASInt32[]>(capacity_ / 4 + 1);
    words_ = heap_.get();
  }
  gLastReadUsedScratch = scratch_;
  if (size > 0) {
    // The second call's answer is not taken beyond the size asked for, so size_ cannot exceed the
    // allocated room.
    const ASUns32 got = PDEPathGetData(path, words_, size) & ~3u;
    size_ = got < size ? got : size;
  }
}

PathDataBuffer::~PathDataBuffer() {
  // Only the buffer that took the scratch array gives it back. Grow clears scratch_ when it lets
  // go early, so a flag since taken by another buffer is not cleared here.
  if (scratch_) gPathDataScratch.inUse = false;
}

bool PathDataBuffer::OpAt(ASUns32 offset, ASUns32 limit, ASInt32& code) const {
  return WholeOpAt(words_, size_, offset, limit, code);
}

void PathDataBuffer::Open(ASUns32 offset, ASUns32 n) {
  // Growing moves the data, so pointers obtained from At before this call must be fetched again.
  // The opened n bytes keep old contents until the caller fills them.
  if (size_ + n > capacity_) Grow(size_ + n);
  std::memmove(At(offset + n), At(offset), size_ - offset);
  size_ += n;
}

void PathDataBuffer::Erase(ASUns32 offset, ASUns32 n) {
  // The caller must pass a range inside the data. The two areas can overlap, hence memmove; the
  // capacity stays as it is.
  std::memmove(At(offset), At(offset + n), size_ - offset - n);
  size_ -= n;
}

void PathDataBuffer::WriteBack(PDEPath path) { WritePathData(path, words_, size_); }

void ReadPathData(PDEPath path, PathDataCopy& out) {
  PathDataBuffer d(path, 0);
  out.words.assign(d.At(0), d.At(0) + d.Bytes() / 4);
  // The starts are byte offsets: the operator's word index is the start divided by 4.
  FindStarts(out.words.data(), d.Bytes(), out.starts);
}

void WritePathData(PDEPath path, const ASInt32* words, ASUns32 bytes) {
  // Counted before the host is called, so a copy read earlier is treated as outdated even if the
  // host raises an error during the write.
  ++gPathDataWrites;
  PDEPathSetData(path, words, bytes);
}

uint64_t PathDataWriteCount() { return gPathDataWrites; }

void PathDataBuffer::Grow(ASUns32 capacity) {
  auto bigger = std::make_unique_for_overwrite<ASInt32[]>(capacity / 4 + 1);
  // words_ may point into heap_, so the data is copied before the assignment below frees the old
  // array.
  std::memcpy(bigger.get(), words_, size_);
  heap_ = std::move(bigger);
  if (scratch_) gPathDataScratch.inUse = false;
  scratch_ = false;
  words_ = heap_.get();
  capacity_ = capacity;
}


ASInt32 CountSubPaths(PDEPath path) {
  PathDataBuffer d(path, 0);
  ASInt32 count = 0, code = 0;
  for (ASUns32 off = 0; d.OpAt(off, d.Bytes(), code); off += OpBytes(code))
    if (StartsSubPath(code)) ++count;
  return count;
}

PDEPath ExtractSubPath(PDEPath path, ASInt32 n) {
  // The copy brings the element's other properties along; its data is then replaced by the one
  // range, while the original path is only read.
  PDEPath copy = CopyHostElement(path, kPDEElementCopyClipping, false, false, nullptr);
  if (copy == nullptr) return nullptr;
  PathDataBuffer d(path, 0);
  const SubPathRange r = FindSubPath(d, n);
  if (r.found) WritePathData(copy, d.At(r.start), r.end - r.start);
  else WritePathData(copy, nullptr, 0);
  return copy;
}

void RemoveSubPath(PDEPath path, ASInt32 n) {
  PathDataBuffer d(path, 0);
  const SubPathRange r = FindSubPath(d, n);
  // Without such a sub-path nothing is written, so the write count stays the same too.
  if (!r.found) return;
  d.Erase(r.start, r.end - r.start);
  d.WriteBack(path);
}

// The last drawing operator decides: a rectangle alone is closed, but a rectangle followed by a
// line-to is open. Both callers pass false for absent, so an index without a sub-path reads as
// open and not as closed.
static bool SubPathEndsClosed(PDEPath path, ASInt32 n, bool absent) {
  PathDataBuffer d(path, 0);
  const SubPathRange r = FindSubPath(d, n);
  if (!r.found) return absent;
  bool closed = false;
  ASInt32 code = 0;
  for (ASUns32 off = r.start; d.OpAt(off, r.end, code); off += OpBytes(code)) {
    if (code == kPDERect || code == kPDEClosePath) closed = true;
    else if (code <= kPDECurveToY) closed = false;
  }
  return closed;
}
bool IsSubPathOpen(PDEPath path, ASInt32 n) { return !SubPathEndsClosed(path, n, false); }
bool IsSubPathClosed(PDEPath path, ASInt32 n) { return SubPathEndsClosed(path, n, false); }

void OpenSubPath(PDEPath path, ASInt32 n) {
  // 28 is the growth of one rectangle turned into a move-to and three line-tos (48 - 20). One is
  // enough, because a rectangle starts a sub-path and so can stand only at the front of the range.
  PathDataBuffer d(path, 28);
  SubPathRange r = FindSubPath(d, n);
  if (!r.found) return;
  ASInt32 code = 0;
  // The loop has no step of its own: after an erase the next operator already lies at off, while
  // the other branches advance by what they left there.
  for (ASUns32 off = r.start; d.OpAt(off, r.end, code);) {
    if (code == kPDERect) {
      const ASInt32* w = d.At(off);
      // The operands are taken out before Open, which may move the data and invalidate w.
      const ASFixed x = w[1], y = w[2], wd = w[3], h = w[4];
      d.Open(off + 20, 28);
      ASInt32* o = d.At(off);
      // The fourth side is left undrawn, which is what makes the result open: a rectangle at 0 0
      // of size 10 by 20 becomes a move to 0 0 and lines to 0 20, 10 20 and 10 0.
      const ASInt32 words[12] = {kPDEMoveTo, x,          y,          kPDELineTo, x, Add(y, h),
                                 kPDELineTo, Add(x, wd), Add(y, h), kPDELineTo, Add(x, wd), y};
      std::memcpy(o, words, sizeof words);
      r.end += 28;
      off += 48;
    } else if (code == kPDEClosePath) {
      d.Erase(off, 4);
      r.end -= 4;
    } else {
      off += OpBytes(code);
    }
  }
  d.WriteBack(path);
}

void CloseSubPath(PDEPath path, ASInt32 n) {
  PathDataBuffer d(path, 4);
  const SubPathRange r = FindSubPath(d, n);
  if (!r.found) return;
  // Starts as true so that a lone rectangle, which neither branch below touches, counts as closed
  // and gets no close operator.
  bool closed = true;
  ASInt32 code = 0;
  for (ASUns32 off = r.start; d.OpAt(off, r.end, code); off += OpBytes(code)) {
    if (code == kPDEClosePath) closed = true;
    else if (code <= kPDECurveToY) closed = false;
  }
  if (closed) return;
  // r.end is where the next sub-path starts or the data ends, so the close operator goes in before
  // any following sub-path.
  d.Open(r.end, 4);
  *d.At(r.end) = kPDEClosePath;
  d.WriteBack(path);
}

// Works in two passes: the forward pass notes each operator's end point, the backward pass redraws
// each segment to the end of the one before it. For move A, line B, line C, close, it gives move
// C, line B, line A, close, again 40 bytes.
void ReverseSubPath(PDEPath path, ASInt32 n) {
  PathDataBuffer d(path, 0);
  const SubPathRange r = FindSubPath(d, n);
  if (!r.found) return;
  std::vector<PathNodeRef> nodes;
  ASFixedPoint start{}, current{};
  ASInt32 code = 0;
  ASUns32 off = r.start;
  for (; d.OpAt(off, r.end, code); off += OpBytes(code)) {
    const ASInt32* w = d.At(off);
    PathNodeRef node;
    node.offset = off;
    node.code = code;
    switch (code) {
      case kPDEMoveTo: start = node.end = {w[1], w[2]}; break;
      case kPDELineTo: node.end = {w[1], w[2]}; break;
      case kPDECurveTo: node.c1 = {w[1], w[2]}, node.c2 = {w[3], w[4]}, node.end = {w[5], w[6]}; break;
      case kPDECurveToV:
      case kPDECurveToY: node.c1 = {w[1], w[2]}, node.end = {w[3], w[4]}; break;
      case kPDERect: {
        // The same rectangle from its lower right corner, drawn the other way.
        ASInt32* rw = d.At(off);
        // For x = 10 and width = 30 this gives x = 40 and width = -30: the same area. The x must
        // change first, as it needs the old width.
        rw[1] = Add(rw[1], rw[3]);
        rw[3] = static_cast<ASFixed>(0u - static_cast<uint32_t>(rw[3]));
        // w and rw address the same words, so this reads the corner already moved.
        start = node.end = {w[1], w[2]};
        break;
      }
      case kPDEClosePath: node.end = start; break;  // back where the sub-path began
      // This continues the for loop, so off counts the word although no node is kept for it; the
      // length comparison at the end takes that into account.
      default: continue;                            // unknown words stay as they are
    }
    current = node.end;
    nodes.push_back(node);
  }
  (void)current;
  // The rectangle's words were already changed in the buffer, so it is written back without the
  // backward pass.
  if (!nodes.empty() && nodes.front().code == kPDERect) {
    d.WriteBack(path);
    return;
  }
  std::vector<ASInt32> out;
  bool startPending = true, closePending = false;
  for (size_t i = nodes.size(); i-- > 0;) {
    const PathNodeRef& node = nodes[i];
    // The end of the preceding operator is where this segment began, hence where its reversed form
    // must end.
    const ASFixedPoint prev = i > 0 ? nodes[i - 1].end : node.end;
    switch (node.code) {
      case kPDEClosePath:
        closePending = true;
        // When the sub-path ends with a close, the reversed one begins at the last point before
        // it; the close itself is held back until the move-to is reached.
        if (startPending) startPending = false, Put(out, kPDEMoveTo, {prev});
        break;
      case kPDELineTo:
        if (startPending) startPending = false, Put(out, kPDEMoveTo, {node.end});
        Put(out, kPDELineTo, {prev});
        break;
      case kPDECurveTo:
        if (startPending) startPending = false, Put(out, kPDEMoveTo, {node.end});
        // Running a curve backwards swaps its two control points.
        Put(out, kPDECurveTo, {node.c2, node.c1, prev});
        break;
      case kPDECurveToV:
        if (startPending) startPending = false, Put(out, kPDEMoveTo, {node.end});
        // The missing first control point was the curve's start. Reversed, that start is the end,
        // so the curve becomes the kind whose second control point is its end point, and the case
        // below does the opposite.
        Put(out, kPDECurveToY, {node.c1, prev});
        break;
      case kPDECurveToY:
        if (startPending) startPending = false, Put(out, kPDEMoveTo, {node.end});
        Put(out, kPDECurveToV, {node.c1, prev});
        break;
      case kPDEMoveTo:
        if (closePending) closePending = false, Put(out, kPDEClosePath, {});
        startPending = true;
        break;
      default: break;
    }
  }
  // The reversed operators fill the same bytes; anything else leaves the
  // data as it was.
  if (out.size() * 4 != off - r.start) return;
  std::memcpy(d.At(r.start), out.data(), out.size() * 4);
  d.WriteBack(path);
}

void InsertPathData(PDEPath target, ASInt32 position, PDEPath source) {
  ASFixedMatrix tf, sf;
  PDEElementGetMatrix(target, &tf);
  PDEElementGetMatrix(source, &sf);
  // The source's space into the target's: the source's matrix, then the
  // inverse of the target's.
  XAMatrix toTarget = FixedMatrixToXAMatrix(tf);
  toTarget.Invert();
  XAMatrix M = FixedMatrixToXAMatrix(sf);
  M.Concat(toTarget);
  // Only an unrotated, unskewed mapping passes. A quarter turn fails too, and its rectangles are
  // rewritten as corners.
  const bool keepsAxes = NearlyEqual(M.b, 0, kTolerance) && NearlyEqual(M.c, 0, kTolerance);

  // The source's operators, converted into the target's space.
  std::vector<ASInt32> src;
  {
    // The inner block ends this buffer before the target's is made, so the scratch array is free
    // again. It also means the source is fully copied before the target changes, even if both are
    // one path.
    PathDataBuffer s(source, 0);
    ASInt32 code = 0;
    ASUns32 end = 0;
    while (s.OpAt(end, s.Bytes(), code)) end += OpBytes(code);
    // Copies up to the last whole operator only, so a cut-off tail is not carried into the middle
    // of the target's data.
    src.assign(s.At(0), s.At(0) + end / 4);
  }
  auto convert = [&](size_t at) {
    const ASFixedPoint p = MapFixed(M, src[at], src[at + 1]);
    src[at] = p.h, src[at + 1] = p.v;
  };
  // Between paths of one space the points go over as they are: a round trip
  // through the inverse would move them by the fixed values' last bits.
  const bool sameSpace = std::memcmp(&tf, &sf, sizeof tf) == 0;
  for (size_t i = 0; i < src.size() && !sameSpace;) {
    const ASInt32 code = src[i];
    switch (code) {
      case kPDEMoveTo:
      case kPDELineTo: convert(i + 1); break;
      case kPDECurveTo: convert(i + 1), convert(i + 3), convert(i + 5); break;
      case kPDECurveToV:
      case kPDECurveToY: convert(i + 1), convert(i + 3); break;
      case kPDERect: {
        const ASFixed x = src[i + 1], y = src[i + 2], w = src[i + 3], h = src[i + 4];
        if (keepsAxes) {
          // Two opposite corners are mapped and the size is their difference: at scale 2, a
          // rectangle at 10 10 of size 5 by 5 gives corners 20 20 and 30 30, so size 10 by 10. A
          // mirroring matrix gives a negative size.
          const ASFixedPoint a = MapFixed(M, x, y), b = MapFixed(M, Add(x, w), Add(y, h));
          src[i + 1] = a.h, src[i + 2] = a.v;
          src[i + 3] = Add(b.h, static_cast<ASFixed>(0u - static_cast<uint32_t>(a.h)));
          src[i + 4] = Add(b.v, static_cast<ASFixed>(0u - static_cast<uint32_t>(a.v)));
          break;
        }
        // A rectangle turned off the axes becomes its four corners.
        const ASInt32 corners[13] = {kPDEMoveTo, x,         y,          kPDELineTo, Add(x, w), y,      kPDELineTo,
                                     Add(x, w),  Add(y, h), kPDELineTo, x,          Add(y, h), kPDEClosePath};
        src.erase(src.begin() + static_cast<std::ptrdiff_t>(i), src.begin() + static_cast<std::ptrdiff_t>(i) + 5);
        src.insert(src.begin() + static_cast<std::ptrdiff_t>(i), corners, corners + 13);
        // i is not advanced, so the inserted move-to and line-tos pass through the cases above in
        // turn.
        continue;  // the new move-to is converted next
      }
      default: break;
    }
    i += OpBytes(code) / 4;
  }
  const ASUns32 len = static_cast<ASUns32>(src.size() * 4);

  PathDataBuffer t(target, len);
  // The end of the data is the default: it serves -2 and also a position that has no sub-path.
  ASUns32 at = t.Bytes();
  if (position == -1) {
    at = 0;
  } else if (position >= 0) {
    const SubPathRange r = FindSubPath(t, position);
    if (r.found) at = r.start;
  }
  // The buffer was made with room for len more bytes, so this does not have to grow it.
  t.Open(at, len);
  if (len > 0) std::memcpy(t.At(at), src.data(), len);
  t.WriteBack(target);
}

void ExtendBoundsByPoint(ASFixedRect& box, const ASFixedPoint& point, const ASFixedMatrix& matrix) {
  Extend(box, MapFixed(FixedMatrixToXAMatrix(matrix), point.h, point.v));
}

// First collects the sub-path's points and the box of the unstroked shape, then widens the box by
// the line width, then adds the tips of sharp mitred corners.
void GetSubPathBounds(const SubPathGeometry& element, ASFixedRect& out) {
  const ASInt32 n = element.index;
  const ASFixedMatrix& fm = element.matrix;
  const XAMatrix m = FixedMatrixToXAMatrix(fm);
  const bool exact = GetExactCurveBounds();

  std::vector<ASFixedPoint> points;  // path space
  // Kinds and points advance at different rates: move and line have one point each, a curve three,
  // a close none. The corner walk at the end depends on this.
  std::vector<ASInt32> kinds;        // 0 move, 1 line, 2 curve, 6 close
  ASFixedRect box{};
  bool found = false;
  ASFixedPoint current{};
  {
    // The data given, or read here.
    std::optional<PathDataBuffer> read;
    const ASInt32* words = nullptr;
    ASUns32 bytes = 0;
    if (element.data != nullptr) {
      words = element.data->words.data();
      bytes = static_cast<ASUns32>(element.data->words.size() * 4);
    } else {
      read.emplace(element.path, 0);
      words = read->At(0);
      bytes = read->Bytes();
    }
    // The walk starts at sub-path n itself (its first operator sets the
    // current point): the operators before it only count the sub-paths.
    ASInt32 index = -1, code = 0;
    ASUns32 from = 0;
    if (n >= 0) {
      const std::vector<ASUns32>& starts = read ? SubPathStarts(*read) : element.data->starts;
      // The operator at from is itself a start and raises index to n. When n is past the last
      // sub-path, from is the data's end, the loop does not run and found stays false.
      index = n - 1;
      from = static_cast<size_t>(n) < starts.size() ? starts[static_cast<size_t>(n)] : bytes;
    }
    for (ASUns32 off = from; WholeOpAt(words, bytes, off, bytes, code) && index <= n; off += OpBytes(code)) {
      if (StartsSubPath(code)) ++index;
      const ASInt32* w = words + off / 4;
      if (index != n) {
        if (code == kPDEMoveTo || code == kPDELineTo) current = {w[1], w[2]};
        continue;
      }
      switch (code) {
        case kPDEMoveTo:
          current = {w[1], w[2]};
          points.push_back(current), kinds.push_back(0);
          // The first point sets all four sides, so that Extend has a real point to grow from.
          box.left = box.right = MapFixed(m, w[1], w[2]).h;
          box.top = box.bottom = MapFixed(m, w[1], w[2]).v;
          found = true;
          break;
        case kPDELineTo:
          current = {w[1], w[2]};
          points.push_back(current), kinds.push_back(1);
          Extend(box, MapFixed(m, w[1], w[2]));
          break;
        case kPDECurveTo:
        case kPDECurveToV:
        case kPDECurveToY: {
          ASFixedPoint c1{w[1], w[2]}, c2{w[3], w[4]}, end{w[5], w[6]};
          if (code == kPDECurveToV) c1 = current, c2 = {w[1], w[2]}, end = {w[3], w[4]};
          if (code == kPDECurveToY) c2 = end = {w[3], w[4]};
          // Both short curve forms have been completed to full cubics by now, so each curve adds
          // exactly three points.
          points.insert(points.end(), {c1, c2, end}), kinds.push_back(2);
          // The exact way asks for the curve's own extent after mapping its points. The other way
          // takes the control points, which enclose the curve but can make the box larger than it.
          if (exact) {
            const XAPoint p0 = Map(m, FixedToDouble(current.h), FixedToDouble(current.v));
            const XAPoint p1 = Map(m, FixedToDouble(c1.h), FixedToDouble(c1.v));
            const XAPoint p2 = Map(m, FixedToDouble(c2.h), FixedToDouble(c2.v));
            const XAPoint p3 = Map(m, FixedToDouble(end.h), FixedToDouble(end.v));
            double x0, y0, x1, y1;
            BezierBounds(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, x0, y0, x1, y1);
            Extend(box, {DoubleToFixed(x0), DoubleToFixed(y0)});
            Extend(box, {DoubleToFixed(x1), DoubleToFixed(y1)});
          } else {
            for (const ASFixedPoint& p : {c1, c2, end}) Extend(box, MapFixed(m, p.h, p.v));
          }
          current = end;
          break;
        }
        case kPDERect: {
          const ASFixed x = w[1], y = w[2], wd = w[3], h = w[4];
          const ASFixedPoint corners[4] = {{x, y}, {x, Add(y, h)}, {Add(x, wd), Add(y, h)}, {Add(x, wd), y}};
          const ASFixedPoint first = MapFixed(m, x, y);
          box.left = box.right = first.h;
          box.top = box.bottom = first.v;
          for (const ASFixedPoint& c : corners) points.push_back(c), Extend(box, MapFixed(m, c.h, c.v));
          // Stored as if drawn with a move, three lines and a close, so the corner walk needs no
          // case for rectangles.
          kinds.insert(kinds.end(), {0, 1, 1, 1, 6});
          current = {x, y};
          found = true;
          break;
        }
        case kPDEClosePath: kinds.push_back(6); break;
        default: break;
      }
    }
  }
  if (!found) return;
  out = box;
  if (!element.stroked) return;

  const double width = element.lineWidth;
  // The corner of a projecting square cap lies half the width times the square root of two from
  // the line's end: for width 2 that is 1.414 instead of 1.
  const ASFixed s = DoubleToFixed(element.lineCap == 2 ? width * 0.707106781 : width * 0.5);
  out.left -= s, out.bottom -= s, out.right += s, out.top += s;

  const double limit = element.miterLimit;
  // Tips exist only for mitred joins. The negated comparison also turns away a limit that is not a
  // number, and keeps 1 / limit within asin's range.
  if (element.lineJoin != 0 || width == 0 || !(limit > 1)) return;
  // The smallest corner angle that keeps its tip, from miter length / width = 1 / sin(angle / 2).
  // A limit of 10 gives about 0.2 radians, or 11.5 degrees.
  const double L = 2 * std::asin(1 / limit);
  auto real = [&](size_t i) { return XAPoint{FixedToDouble(points[i].h), FixedToDouble(points[i].v)}; };
  auto join = [&](size_t v, size_t p, size_t nx) {
    // Indices past the points are turned away here, so the walk below may name a following point
    // that does not exist.
    if (v >= points.size() || p >= points.size() || nx >= points.size()) return;
    const XAPoint V = real(v), P = real(p), N = real(nx);
    const double a1 = std::atan2(P.y - V.y, P.x - V.x), a2 = std::atan2(N.y - V.y, N.x - V.x);
    // Adding a full turn keeps the difference from being negative; the next line folds it to the
    // smaller angle between the two segments.
    double d = std::fmod(a2 - a1 + 6.2831853, 6.2831853);
    if (d > 3.14159265) d = 6.2831853 - d;
    if (!(d < 1.570796325 && d >= L)) return;
    // The stroke's edges cross at V plus or minus r along each segment. For width 2 and a 30
    // degree corner, r = 1 / 0.5 = 2 and the tip lies about 3.86 from V. All four crossings are
    // added, which saves finding out which one is the outer tip.
    const double r = width * 0.5 / std::sin(d);
    const double ux = r * std::cos(a1), uy = r * std::sin(a1), vx = r * std::cos(a2), vy = r * std::sin(a2);
    for (int su : {1, -1})
      for (int sv : {1, -1})
        ExtendBoundsByPoint(out, {DoubleToFixed(V.x + su * ux + sv * vx), DoubleToFixed(V.y + su * uy + sv * vy)},
                            fm);
  };
  // cursor is the index of the next unused point, first that of the starting point. A rectangle's
  // points 0 to 3 are joined at 1, 2 and 3 as the lines pass, and at 0 by the close.
  size_t cursor = 0, first = 0;
  for (size_t k = 0; k < kinds.size(); ++k) {
    const ASInt32 kind = kinds[k];
    const ASInt32 next = k + 1 < kinds.size() ? kinds[k + 1] : -1;
    if (kind == 0) {
      first = cursor++;
    } else if (kind == 1 || kind == 2) {
      // The index of the segment's end point. For a curve, end - 1 is its second control point,
      // which gives the direction in which it arrives.
      const size_t end = cursor + (kind == 1 ? 0 : 2);
      if (end == 0) break;
      if (next == 1 || next == 2) join(end, end - 1, end + 1);
      else if (next == 6) join(end, end - 1, first);
      cursor = end + 1;
    } else if (kind == 6 && k > 0 && (kinds[k - 1] == 1 || kinds[k - 1] == 2) && cursor > 0) {
      // The close makes a corner at the starting point too, between the last point drawn and the
      // one after the start.
      join(first, cursor - 1, first + 1);
    }
  }
}

namespace {
// Null until a procedure is installed; filled paths are then left as the host creates them.
void (*gNewPathLook)(PDEPath) = nullptr;
}  // namespace

void SetNewPathLook(void (*apply)(PDEPath path)) { gNewPathLook = apply; }

static void GiveLook(PDEPath path, bool stroked) {
  if (!stroked) {
    if (gNewPathLook) gNewPathLook(path);
    return;
  }
  PDEGraphicState state;
  // The default values fill the whole record first, so only the line width and the flag that marks
  // it as set differ from them.
  PDEDefaultGState(&state, sizeof state);
  state.lineWidth = fixedOne;
  state.wasSetFlags |= kPDELineWidthWasSet;
  PDEElementSetGState(path, &state, sizeof state);
  PDEPathSetPaintOp(path, kPDEStroke);
}

PDEPath CreateRectanglePath(ASFixed x, ASFixed y, ASFixed w, ASFixed h, bool stroked) {
  PDEPath path = PDEPathCreate();
  PDEPathAddSegment(path, kPDEMoveTo, x, y, 0, 0, 0, 0);
  PDEPathAddSegment(path, kPDELineTo, Add(x, w), y, 0, 0, 0, 0);
  PDEPathAddSegment(path, kPDELineTo, Add(x, w), Add(y, h), 0, 0, 0, 0);
  PDEPathAddSegment(path, kPDELineTo, x, Add(y, h), 0, 0, 0, 0);
  PDEPathAddSegment(path, kPDEClosePath, 0, 0, 0, 0, 0, 0);
  GiveLook(path, stroked);
  return path;
}

PDEPath CreateEllipsePath(ASFixed x, ASFixed y, ASFixed w, ASFixed h, bool stroked) {
  // 0.276 is half the usual circle factor 0.552, because it is applied to the full width and not
  // to the radius: for width 100 the control points lie 27.6 from the middle.
  const ASFixed kx = DoubleToFixed(FixedToDouble(w) * 0.276), ky = DoubleToFixed(FixedToDouble(h) * 0.276);
  const ASFixed cx = Add(x, w >> 1), cy = Add(y, h >> 1);
  const ASFixed right = Add(x, w), top = Add(y, h);
  auto neg = [](ASFixed v) { return static_cast<ASFixed>(0u - static_cast<uint32_t>(v)); };
  PDEPath path = PDEPathCreate();
  // Starts at the middle of the bottom edge and goes round by right, top and left, one curve per
  // quarter.
  PDEPathAddSegment(path, kPDEMoveTo, cx, y, 0, 0, 0, 0);
  PDEPathAddSegment(path, kPDECurveTo, Add(cx, kx), y, right, Add(cy, neg(ky)), right, cy);
  PDEPathAddSegment(path, kPDECurveTo, right, Add(cy, ky), Add(cx, kx), top, cx, top);
  PDEPathAddSegment(path, kPDECurveTo, Add(cx, neg(kx)), top, x, Add(cy, ky), x, cy);
  PDEPathAddSegment(path, kPDECurveTo, x, Add(cy, neg(ky)), Add(cx, neg(kx)), y, cx, y);
  PDEPathAddSegment(path, kPDEClosePath, 0, 0, 0, 0, 0, 0);
  GiveLook(path, stroked);
  return path;
}

void GetTextRunLine(PDEText text, ASInt32 run, double& x0, double& y0, double& slope, bool fromQuad) {
  double dx = 0, dy = 0;
  if (fromQuad) {
    ASFixedQuad q;
    PDETextGetQuad(text, kPDETextRun, run, &q);
    x0 = FixedToDouble(q.bl.h), y0 = FixedToDouble(q.bl.v);
    dx = FixedToDouble(q.br.h) - x0, dy = FixedToDouble(q.br.v) - y0;
  } else {
    ASFixedPoint advance;
    PDETextGetAdvance(text, kPDETextRun, run, &advance);
    ASFixedMatrix tm;
    PDETextGetTextMatrix(text, kPDETextRun, run, &tm);
    const XAMatrix R = FixedMatrixToXAMatrix(tm);
    x0 = R.e, y0 = R.f;
    // The advance is mapped as a point, translation included, so subtracting the start leaves the
    // direction alone.
    const XAPoint end = Map(R, FixedToDouble(advance.h), FixedToDouble(advance.v));
    dx = end.x - x0, dy = end.y - y0;
  }
  // A horizontal extent below 0.015 counts as vertical, which also keeps the division away from
  // zero. A run with no advance therefore reads as vertical as well.
  slope = std::fabs(dx) < 0.015 ? kVerticalSlope : dy / dx;
}

bool IsPointOnTextRunLine(double x, double y, double slope, PDEText text, ASInt32 run, bool slopeOnly,
                          bool fromQuad) {
  double x0 = 0, y0 = 0, s = 0;
  GetTextRunLine(text, run, x0, y0, s, fromQuad);
  return IsLineOnReferenceLine(x, y, slope, x0, y0, s, slopeOnly);
}

void GetTextRunColumnLine(PDEText text, ASInt32 run, double& x0, double& y0, double& slope) {
  ASFixedQuad q;
  PDETextGetQuad(text, kPDETextRun, run, &q);
  x0 = FixedToDouble(q.bl.h), y0 = FixedToDouble(q.bl.v);
  const double dx = FixedToDouble(q.tl.h) - x0, dy = FixedToDouble(q.tl.v) - y0;
  slope = std::fabs(dx) < 0.015 ? kVerticalSlope : dy / dx;
}

void GetRunBaseline(PDEText text, ASInt32 run, bool vertical, double& x0, double& y0, double& slope) {
  if (vertical) {
    GetTextRunColumnLine(text, run, x0, y0, slope);
    return;
  }
  ASFixedPoint advance;
  PDETextGetAdvance(text, kPDETextRun, run, &advance);
  ASFixedMatrix tm, placement;
  PDETextGetTextMatrix(text, kPDETextRun, run, &tm);
  PDEElementGetMatrix(reinterpret_cast<PDEElement>(text), &placement);
  XAMatrix R = FixedMatrixToXAMatrix(tm);
  // The text object's own matrix is applied after the run's text matrix; GetTextRunLine leaves it
  // out, so the two results are comparable only when that matrix changes nothing.
  R.Concat(FixedMatrixToXAMatrix(placement));
  x0 = R.e, y0 = R.f;
  const XAPoint end = Map(R, FixedToDouble(advance.h), FixedToDouble(advance.v));
  const double dx = end.x - x0, dy = end.y - y0;
  slope = std::fabs(dx) < 0.015 ? kVerticalSlope : dy / dx;
}

bool IsRunOnBaseline(PDEText text, ASInt32 run, bool vertical, double x0, double y0, double slope, bool parallelOnly) {
  double x = 0, y = 0, s = 0;
  GetRunBaseline(text, run, vertical, x, y, s);
  // The line passed in is the reference and the run's is the one tested, so the distance is taken
  // at the run's start.
  return IsLineOnReferenceLine(x0, y0, slope, x, y, s, parallelOnly);
}

bool IsLineOnReferenceLine(double x, double y, double slope, double x0, double y0, double s, bool slopeOnly) {
  // Two vertical lines pass because both carry exactly kVerticalSlope.
  if (!NearlyEqual(s, slope, kTolerance)) return false;
  if (slopeOnly) return true;
  // The gap is measured straight up or down, not at right angles to the line: with reference 0 0
  // and slope 0.5, the point 10 5.005 is 0.005 off and lies on it.
  if (s != kVerticalSlope) return std::fabs((y0 - y) - (x0 - x) * s) < 0.01;
  return std::fabs(x0 - x) < 0.01;
}
