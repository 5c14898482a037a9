/*
 * Packs outline records into one byte string and reads the first point back. Each drawing call has
 * AppendRecord lengthen the string by the whole record, then writes the tag and the doubles
 * through the returned pointer, which must not be kept past the next append. Both rectangle calls
 * end in WriteRect, which discards the records held so far.
 */
#include "foundation/base/GFGlyphPath.h"

#include <cstring>

namespace {
constexpr int32_t kFirstReserve = 126;
constexpr int32_t kNumber = static_cast<int32_t>(sizeof(double));

uint8_t* Put(uint8_t* at, double v) {
  // Copied bytewise because the one-byte tags leave the doubles unaligned.
  std::memcpy(at, &v, kNumber);
  return at + kNumber;
}

double Get(const uint8_t* at) {
  double v;
  std::memcpy(&v, at, kNumber);
  return v;
}
}  // namespace

uint8_t* GFGlyphPath::AppendRecord(int32_t n) {
  const int32_t start = fRecords.Length();
  if (start == 0) {
    fRecords.Reserve(kFirstReserve);
  } else if (fRecords.Capacity() < start + n) {
    // With 119 bytes held and a capacity of 126, a 17-byte line needs 136, so 252 is reserved.
    const int32_t doubled = 2 * fRecords.Capacity();
    fRecords.Reserve(doubled > start + n ? doubled : start + n);
  }
  fRecords.SetLength(start + n);
  return fRecords.TerminatedData() + start;
}

void GFGlyphPath::MoveTo(const Point& p) {
  uint8_t* at = AppendRecord(1 + 2 * kNumber);
  *at++ = kMove;
  Put(Put(at, p.x), p.y);
}

void GFGlyphPath::LineTo(const Point& p) {
  uint8_t* at = AppendRecord(1 + 2 * kNumber);
  *at++ = kLine;
  Put(Put(at, p.x), p.y);
}

void GFGlyphPath::CurveTo(const Point& c1, const Point& c2, const Point& end) {
  uint8_t* at = AppendRecord(1 + 6 * kNumber);
  *at++ = kCurve;
  at = Put(Put(at, c1.x), c1.y);
  at = Put(Put(at, c2.x), c2.y);
  Put(Put(at, end.x), end.y);
}

void GFGlyphPath::ClosePath() { *AppendRecord(1) = kClose; }

void GFGlyphPath::WriteRect(double x, double y, double width, double height) {
  // Emptied first: should growing fail, the path is left empty.
  fRecords.SetLength(0);
  fRecords.Reserve(kFirstReserve);
  fRecords.SetLength(1 + 4 * kNumber);
  uint8_t* at = fRecords.TerminatedData();
  *at++ = kRect;
  Put(Put(Put(Put(at, x), y), width), height);
}

void GFGlyphPath::SetRect(const Rect& rect) {
  WriteRect(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
}

void GFGlyphPath::SetOriginSize(const Point& origin, const Size& size) {
  WriteRect(origin.x, origin.y, size.width, size.height);
}

GFGlyphPath::Point GFGlyphPath::GetFirstPoint() {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(fRecords.CStr());
  // The length test rejects an empty path and a lone close; the tag test rejects a close that has
  // further records behind it.
  if (fRecords.Length() < 1 + 2 * kNumber || bytes[0] < kMove || bytes[0] > kCurve) {
    return Point{0, 0};
  }
  return Point{Get(bytes + 1), Get(bytes + 1 + kNumber)};
}
