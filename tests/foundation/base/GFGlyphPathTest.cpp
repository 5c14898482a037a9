/*
 * Checks how a glyph path packs its drawing calls into one byte buffer, each record being a tag
 * byte followed by its doubles. Decode turns the buffer back into comparable records, and DrawSome
 * supplies a path with four of them. Appending calls add records at the end, while the rectangle
 * calls replace the whole content.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/base/GFGlyphPath.h"

namespace {
// The records decoded back: tag, then its numbers.
struct Record {
  int tag;
  std::vector<double> numbers;
  bool operator==(const Record&) const = default;
};

std::vector<Record> Decode(const GBytes& bytes) {
  // Indexed by tag: 1 is a move with two numbers, 2 a rectangle with four, 3 a line with two, 4 a
  // curve with six and 5 a close with none. Entry 0 is only filler.
  static const int kCounts[] = {0, 2, 4, 2, 6, 0};
  std::vector<Record> out;
  int32_t at = 0;
  while (at < bytes.Length()) {
    Record r{bytes[at++], {}};
    if (r.tag < 1 || r.tag > 5) ADD_FAILURE() << "bad tag " << r.tag;
    for (int k = 0; k < kCounts[r.tag]; ++k, at += 8) {
      double v;
      // Copied bytewise because a double that follows a one-byte tag is not aligned.
      std::memcpy(&v, bytes.Data() + at, 8);
      r.numbers.push_back(v);
    }
    out.push_back(r);
  }
  // A cut-off last record would carry the position past the end.
  EXPECT_EQ(at, bytes.Length());
  return out;
}

void DrawSome(GFGlyphPath& path) {
  path.MoveTo({1, 2});
  path.LineTo({3, 4});
  path.CurveTo({5, 6}, {7, 8}, {9, 10});
  path.ClosePath();
}
}  // namespace

TEST(GFGlyphPathTest, AppendsPackRecordsBackToBack) {
  GFGlyphPath path;
  DrawSome(path);
  // A move or line takes 1 + 2 * 8 = 17 bytes, a curve 1 + 6 * 8 = 49, a close just its tag.
  EXPECT_EQ(path.Records().Length(), 17 + 17 + 49 + 1);
  EXPECT_EQ(Decode(path.Records()), (std::vector<Record>{{1, {1, 2}},
                                                         {3, {3, 4}},
                                                         {4, {5, 6, 7, 8, 9, 10}},
                                                         {5, {}}}));
  EXPECT_GE(path.Records().Capacity(), 126);
  // Growing past the first reservation keeps every record.
  for (int i = 0; i < 20; ++i) path.LineTo({double(i), -double(i)});
  const std::vector<Record> records = Decode(path.Records());
  ASSERT_EQ(records.size(), 24u);
  EXPECT_EQ(records.back(), (Record{3, {19, -19}}));
  GFGlyphPath copy(path);
  EXPECT_EQ(copy.Records(), path.Records());
}

TEST(GFGlyphPathTest, RectangleReplacesThePath) {
  // The input is two corners, the record an origin and a size: 110 - 10 = 100 and 70 - 20 = 50.
  // Corners in reverse order give negative sizes, which are kept.
  const struct {
    GFGlyphPath::Rect rect;
    std::vector<double> numbers;
  } cases[] = {{{10, 20, 110, 70}, {10, 20, 100, 50}},
               {{10, 20, 0, 5}, {10, 20, -10, -15}},
               {{0, 0, 0, 0}, {0, 0, 0, 0}}};
  for (const auto& c : cases) {
    GFGlyphPath path;
    DrawSome(path);
    const uint8_t* buffer = path.Records().Data();
    path.SetRect(c.rect);
    EXPECT_EQ(path.Records().Length(), 1 + 4 * 8);
    EXPECT_EQ(Decode(path.Records()), (std::vector<Record>{{2, c.numbers}}));
    EXPECT_EQ(path.Records().Data(), buffer) << "the buffer stays";
  }
}

TEST(GFGlyphPathTest, OriginAndSizeAndTheLastRectangleWins) {
  GFGlyphPath path;
  DrawSome(path);
  path.SetRect({1, 1, 2, 2});
  path.SetOriginSize({3.5, -2}, {7, 8});
  EXPECT_EQ(Decode(path.Records()), (std::vector<Record>{{2, {3.5, -2, 7, 8}}}));
  const GFGlyphPath::Point p = path.GetFirstPoint();
  EXPECT_EQ(p.x, 3.5);
  EXPECT_EQ(p.y, -2);
}

// Only the first record counts: a curve answers with its first control point, and a leading close
// gives 0, 0 even though a move follows.
TEST(GFGlyphPathTest, FirstPointOfEachKindOfFirstRecord) {
  const struct {
    void (*draw)(GFGlyphPath&);
    double x, y;
  } cases[] = {
      {[](GFGlyphPath& p) { p.MoveTo({4, 5}); p.LineTo({6, 7}); }, 4, 5},
      {[](GFGlyphPath& p) { p.LineTo({6, 7}); }, 6, 7},
      {[](GFGlyphPath& p) { p.CurveTo({8, 9}, {1, 1}, {2, 2}); }, 8, 9},
      {[](GFGlyphPath&) {}, 0, 0},
      {[](GFGlyphPath& p) { p.ClosePath(); p.MoveTo({4, 5}); }, 0, 0},
  };
  for (const auto& c : cases) {
    GFGlyphPath path;
    c.draw(path);
    const GBytes before = path.Records();
    const GFGlyphPath::Point p = path.GetFirstPoint();
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(path.Records(), before) << "reading changes nothing";
  }
}
