// Check required Color Set over pages written by hand: which fills, strokes
// and images lie outside the set, the one shared result line, and stored
// settings read back with their count and image mapping checked.
#include <gtest/gtest.h>

#include "color/XAColor.h"
#include "operations/checks/XAVCheckRequiredColorSet.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

// Gold: a Separation whose full tint is CMYK (0, 0.5, 1, 0); Gold2 the same
// name with a yellow of 1.2 at full tint.
const char* const kResources =
    "/ColorSpace << /Gold [/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
    "/C1 [0 0.5 1 0] /N 1 >>] /Gold2 [/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] "
    "/C0 [0 0 0 0] /C1 [0 0.5 1.2 0] /N 1 >>] /Silver [/Separation /Silver /DeviceCMYK << /FunctionType 2 "
    "/Domain [0 1] /C0 [0 0 0 0] /C1 [0 0 0 0.3] /N 1 >>] >> "
    "/XObject << /Gray 6 0 R /Cmyk 7 0 R /Spot 8 0 R >>";

// Entries hold percentages from 0 to 100, while the content operators and XAColor use 0 to 1:
// Process(100, 0, 0, 0) is the colour painted by "1 0 0 0 k".
XAVColorSetEntry Process(double c, double m, double y, double k) { return XAVColorSetEntry{c, m, y, k, false, ""}; }
// The name is matched with the Separation's name and the four values with its colour at full tint,
// so Gold's 0, 50, 100, 0 stands for a /C1 of [0 0.5 1 0].
XAVColorSetEntry Spot(const char* name, double c, double m, double y, double k) {
  return XAVColorSetEntry{c, m, y, k, true, name};
}

// Paints the operators of a test on a single page and reads the number of hits back from the
// report text, so the wording of the result line is tested along the way.
class RequiredColorSetTest : public CheckTest {
 protected:
  // Object numbers follow from the position in this list: 4 is the content, and the empty
  // dictionary fills number 5 so that the images land on 6, 7 and 8, the numbers kResources refers
  // to. An object put in before them would break those references.
  PDDoc Page(const std::string& ops) {
    return Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << ") + kResources +
                     " >> /Contents 4 0 R >>",
                 StreamObject("", ops), "<< >>",
                 StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                              "/BitsPerComponent 8",
                              "A"),
                 StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceCMYK "
                              "/BitsPerComponent 8",
                              "ABCD"),
                 StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace [/Separation /Gold "
                              "/DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.5 1 0] /N 1 >>] "
                              "/BitsPerComponent 8",
                              "A")});
  }
  // The hits of a run as the count of its one result line (0 for none).
  int32_t Hits(const std::string& ops, bool black, std::vector<XAVColorSetEntry> entries, int32_t mapping = -1) {
    PDDoc pdf = Page(ops);
    // The negative results, -1 for a document that did not open and -2 for an unexpected report,
    // can't be taken for a count, so such a run fails its comparison instead of passing as "no
    // hits".
    if (pdf == nullptr) return -1;
    XAVCheckRequiredColorSet check;
    check.SetSeverity(2);
    check.GetSet().black = black;
    check.GetSet().entries = std::move(entries);
    check.GetSet().imageMapping = mapping;
    RunChecks(pdf, {&check});
    const std::vector<std::string> lines = ReportLines();
    if (lines.empty()) return 0;
    const std::string base = "Caution: Color used that is not from the required color set";
    if (lines.size() != 1 || lines[0].rfind(base, 0) != 0) return -2;
    // A single hit is reported without a count.
    if (lines[0] == base) return 1;
    // Skips the space and the bracket before the count; stoi then stops at the first character
    // that is no digit, so "10x)" gives 10.
    return std::stoi(lines[0].substr(base.size() + 2));
  }
};

TEST_F(RequiredColorSetTest, FillsAndStrokesAgainstTheSet) {
  // Each use closes with its own f, so every colour followed by this text is one painted object
  // and can be one hit.
  const std::string rect = " 0 0 10 10 re f\n";
  struct Case {
    const char* what;
    std::string ops;
    bool black;
    std::vector<XAVColorSetEntry> entries;
    int32_t hits;
  } cases[] = {
      {"empty set without black: every coloured fill", "0.5 g" + rect + "0 0 0 1 k" + rect, false, {}, 2},
      {"black allows gray and near-black CMYK",
       "0.3 g" + rect + "0 0 0 0.4 k" + rect + "0.05 0.05 0 1 k" + rect, true, {}, 1},
      {"tints of a full cyan", "0.5 0 0 0 k" + rect + "0.5 0.1 0 0 k" + rect, false, {Process(100, 0, 0, 0)}, 1},
      {"beyond a half cyan", "0.55 0 0 0 k" + rect + "0.6 0 0 0.05 k" + rect, false, {Process(50, 0, 0, 0)}, 1},
      {"spot tints by name and value",
       "/Gold cs 0.5 scn" + rect + "/Gold2 cs 0.5 scn" + rect + "/Silver cs 1 scn" + rect, false,
       {Spot("Gold", 0, 50, 100, 0)}, 2},
      {"spot entries are not compared with CMYK", "0 0.5 1 0 k" + rect, false, {Spot("Gold", 0, 50, 100, 0)}, 1},
      {"RGB is always outside", "1 0 0 rg" + rect, true, {Process(0, 100, 100, 0)}, 1},
      {"stroke and fill of one path are one hit", "0 0 1 0 k 0 1 0 0 K 0 0 10 10 re B\n", false, {}, 1},
      {"a stroke alone", "0 0 0 0 k 1 0 0 0 K 0 0 10 10 re B\n", false, {Process(0, 0, 0, 0)}, 1},
  };
  // For full cyan, 0.5 0 0 0 lies on the line of its tints and passes, while the 0.1 magenta of
  // the second fill takes it off the line. For half cyan, 0.55 is still near enough to the end of
  // the line, but 0.6 with 0.05 black is not. In the spot case Gold2 fails on its values and
  // Silver on its name. B paints fill and stroke of the same path, so two colours outside the set
  // still count once.
  for (const Case& c : cases) EXPECT_EQ(Hits(c.ops, c.black, c.entries), c.hits) << c.what;
}

TEST_F(RequiredColorSetTest, ImagesAgainstTheMapping) {
  // Each image sits in its own q and Q, so the matrices don't add up and the images stand apart at
  // x = 0, 20 and 40.
  const std::string images = "q 10 0 0 10 0 0 cm /Gray Do Q q 10 0 0 10 20 0 cm /Cmyk Do Q q 10 0 0 10 40 0 cm /Spot Do Q";
  const std::vector<XAVColorSetEntry> set = {Process(100, 0, 0, 0), Spot("Gold", 0, 50, 100, 0),
                                             Spot("Other", 0, 0, 0, 50)};
  // The mapping alone decides for images: black is allowed in all four runs, yet the gray image is
  // a hit as soon as images map to something else. A mapping of 0 or more is an index into the
  // entries, so 1 is Gold and 2 is Other.
  EXPECT_EQ(Hits(images, true, set, kMapImagesToBlack), 2);  // the CMYK and the spot image
  EXPECT_EQ(Hits(images, true, set, kMapImagesToCMYK), 2);   // the gray and the spot image
  EXPECT_EQ(Hits(images, true, set, 1), 2);                  // Gold: the gray and the CMYK image
  EXPECT_EQ(Hits(images, true, set, 2), 3);                  // Other: every image
}

TEST_F(RequiredColorSetTest, TenHitsGiveOneLine) {
  std::string ops;
  // The squares are 10 wide and 12 apart, so they stay separate objects, and the last one ends at
  // 118, inside the page's 200.
  for (int i = 0; i < 10; ++i) ops += "1 0 0 rg " + std::to_string(i * 12) + " 0 10 10 re f\n";
  EXPECT_EQ(Hits(ops, true, {}), 10);
}

// The distance is squared and runs to the nearest point on the line from no ink to the full
// colour, with the tint stopping at 1. An offset of 0.1 in magenta gives 0.01; 0.55 against a half
// cyan overshoots by 0.05 and gives 0.0025.
TEST_F(RequiredColorSetTest, TintDistances) {
  const double cyan[4] = {1, 0, 0, 0}, half[4] = {0.5, 0, 0, 0}, zero[4] = {0, 0, 0, 0};
  double tint = 0;
  const double x1[4] = {0.5, 0, 0, 0};
  EXPECT_NEAR(TintLineDistance(x1, cyan, tint), 0, 1e-12);
  EXPECT_NEAR(tint, 0.5, 1e-12);
  const double x2[4] = {0.5, 0.1, 0, 0};
  EXPECT_NEAR(TintLineDistance(x2, cyan, tint), 0.01, 1e-12);
  const double x3[4] = {0.55, 0, 0, 0};
  EXPECT_NEAR(TintLineDistance(x3, half, tint), 0.0025, 1e-12);
  EXPECT_EQ(tint, 1);
  // An all-zero colour has no line of tints, so the result is a distance too large for anything to
  // count as near.
  EXPECT_EQ(TintLineDistance(x3, zero, tint), 1e37);
}

TEST_F(RequiredColorSetTest, StoredSettingsAreCheckedOnRead) {
  XAVColorSet set;
  set.black = false;
  set.entries = {Process(10, 20, 30, 40), Spot("Gold", 0, 50, 100, 0)};
  set.imageMapping = 1;
  XAVPropertyDictionary dict(CosNewDict(cos, false, 16));
  set.Write(dict);
  XAVColorSet read;
  read.Read(dict);
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_FALSE(read.black);
  EXPECT_EQ(read.imageMapping, 1);
  EXPECT_EQ(read.entries[0].Y, 30);
  EXPECT_TRUE(read.entries[1].isSpot);
  EXPECT_EQ(read.entries[1].spotName, "Gold");
  // A mapping beyond the entries, a negative or huge count.
  struct Case {
    int32_t count, mapping;
    size_t entries;
    int32_t readMapping;
  } cases[] = {{2, 5, 2, -1}, {2, -7, 2, -1}, {-3, -2, 0, -2}, {-3, 0, 0, -1}, {0x7FFFFFFF, -2, kMaxColorSetEntries, -2}};
  // The count is under key 3 and the mapping under key 2. The count is brought into the range 0 to
  // kMaxColorSetEntries before the mapping is checked against it: with -3 no entry is left, so
  // even mapping 0 falls back to -1, while -2 is kept because it names no entry. The same object
  // is read into each time, so the sizes also show that old entries are replaced.
  for (const Case& c : cases) {
    dict.SetInt(3, c.count);
    dict.SetInt(2, c.mapping);
    read.Read(dict);
    EXPECT_EQ(read.entries.size(), c.entries) << c.count;
    EXPECT_EQ(read.imageMapping, c.readMapping) << c.count;
  }
  // Editor steps.
  XAVColorSet edit;
  edit.entries = {Process(0, 0, 0, 0), Spot("A", 0, 0, 0, 0), Spot("B", 0, 0, 0, 0)};
  edit.imageMapping = 2;
  // The mapping points at B. Removing an entry before it moves the index from 2 to 1, so it still
  // means B; removing B itself resets it to -1.
  edit.RemoveEntry(0);
  EXPECT_EQ(edit.imageMapping, 1);
  edit.RemoveEntry(1);
  EXPECT_EQ(edit.imageMapping, -1);
  // The second argument picks the component, 0 for C and 3 for K, and values are limited to 0 to
  // 100.
  edit.SetValue(0, 0, 150);
  edit.SetValue(0, 3, -5);
  EXPECT_EQ(edit.entries[0].C, 100);
  EXPECT_EQ(edit.entries[0].K, 0);
}

}  // namespace

namespace {

// SnapColorToSet changes the colour in place and returns whether it did, so the tests look at both
// the result and the colour afterwards.
class SnapColorTest : public RequiredColorSetTest {
 protected:
  static std::vector<double> CMYK(const XAColor& c) {
    // A component that GetCMYK left unset would show up as -1, which is no valid ink amount.
    double v[4] = {-1, -1, -1, -1};
    c.GetCMYK(v[0], v[1], v[2], v[3]);
    return {v[0], v[1], v[2], v[3]};
  }
};

TEST_F(SnapColorTest, NearestTintOfBlackOrASetColour) {
  XAColor gray50(0.2, 0.1, 0.1, 0.5);
  EXPECT_TRUE(SnapColorToSet(gray50, true, {}));
  ASSERT_EQ(gray50.GetFamily(), kColorFamilyDeviceGray);
  // The nearest point on the black line has 0.5 black, which as a gray value is 1 - 0.5.
  EXPECT_NEAR(gray50.GetGray(), 0.5, 1e-4);

  XAColor untouched(0.2, 0.1, 0.1, 0.5);
  // Without black and without entries there is nothing to snap to.
  EXPECT_FALSE(SnapColorToSet(untouched, false, {}));

  XAColor magenta(0.05, 0.6, 0.05, 0);
  ASSERT_TRUE(SnapColorToSet(magenta, false, {Process(0, 100, 0, 0)}));
  ASSERT_EQ(magenta.GetFamily(), kColorFamilyDeviceCMYK);
  const std::vector<double> m = CMYK(magenta);
  // Only the magenta part survives, since the nearest tint of pure magenta drops the 0.05 of cyan
  // and yellow.
  EXPECT_NEAR(m[1], 0.6, 1e-4);
  EXPECT_NEAR(m[0] + m[2] + m[3], 0, 1e-4);

  // Black and a full black entry are equally near: black wins.
  XAColor dark(0.1, 0.1, 0.1, 0.8);
  ASSERT_TRUE(SnapColorToSet(dark, true, {Process(0, 0, 0, 100)}));
  EXPECT_EQ(dark.GetFamily(), kColorFamilyDeviceGray);

  // The nearest spot entry gives a Separation of its name at the tint.
  XAColor orange(0, 0.3, 0.55, 0.1);
  ASSERT_TRUE(SnapColorToSet(orange, false, {Process(100, 0, 0, 0), Spot("Gold", 0, 50, 100, 0)}));
  ASSERT_EQ(orange.GetFamily(), kColorFamilySeparation);
  EXPECT_EQ(std::string(orange.GetSpotName().CStr()), "Gold");
  // Projecting on Gold gives (0.3 * 0.5 + 0.55 * 1) / (0.5 * 0.5 + 1 * 1) = 0.7 / 1.25, a tint of
  // 0.56.
  EXPECT_GT(orange.GetComponent(0), 0.5);
  EXPECT_LE(orange.GetComponent(0), 1.0);

  // A colour that already is a tint of a set colour stays as it is.
  XAColor tint(0.5, 0, 0, 0);
  EXPECT_FALSE(SnapColorToSet(tint, false, {Process(100, 0, 0, 0)}));
  EXPECT_EQ(CMYK(tint), (std::vector<double>{0.5, 0, 0, 0}));

  // RGB is taken to CMYK first, then snapped; with only an all-zero entry
  // nothing is near.
  XAColor red(1.0, 0.0, 0.0);
  EXPECT_TRUE(SnapColorToSet(red, true, {}));
  EXPECT_EQ(red.GetFamily(), kColorFamilyDeviceGray);
  XAColor blue(0.0, 0.0, 1.0);
  EXPECT_FALSE(SnapColorToSet(blue, false, {Process(0, 0, 0, 0)}));
}

}  // namespace
