// Settings of the current numbering for fonts, text and line art in, items
// out: one table row per case.
#include "report/ProfileStoredOperation.h"
#include "tests/report/ProfileConversionFixture.h"

namespace {

// Feeds small sets of numbered settings to the builders for fonts, text and line art and compares
// the sequence they fill with an expected string. Table tests go through Run, which makes a new
// profile and sequence for each row, so rows can't affect one another. Where the string is not
// enough, a test keeps its sequence, checks the description and then reads stored parameters by
// item index. Each word of the description is one item, operators included, so a change in the
// order of items shifts those indices. Operators follow their operands: "1220 1234 NOT AND"
// selects 1220 and not 1234.
class FontsTable : public ConversionTest {};

// Slot switches step by two and severity keys by one, so 19014, the eighth slot, takes 19107. A
// stored severity of 1 reads as @3, 2 as @1, and a missing key gives @2. In the fourth row 19000
// therefore stays at @2 and 19004 gets @3 from 19102, while 19101 belongs to slot 19002, which is
// off. Setting 2001 turns "-" into "+"; 2000 drops the fix but leaves the check.
TEST_F(FontsTable, FontNames) {
  Run({
      {"nothing on", AddFontNameItems, {}, ""},
      {"one slot, error", AddFontNameItems, {{19000, "1"}, {19001, "Helvetica"}, {19100, "1"}}, "1220 3126@3"},
      {"report 2 switches the check off", AddFontNameItems, {{19014, "1"}, {19107, "2"}}, "1220 3126@1"},
      {"one text selection before all checks", AddFontNameItems,
       {{19000, "1"}, {19004, "1"}, {19101, "1"}, {19102, "1"}}, "1220 3126@2 3126@3"},
      {"fix without its problem is no fix", AddFontNameItems, {{19200, "1"}, {19201, "Arial"}}, ""},
      {"fix and check", AddFontNameItems,
       {{19000, "1"}, {19001, "A"}, {19200, "1"}, {19201, "X"}, {2001, "1"}}, "1220 1040+ 3126@2"},
      {"fixes disabled", AddFontNameItems,
       {{19000, "1"}, {19001, "A"}, {19200, "1"}, {19201, "X"}, {2000, "1"}}, "1220 3126@2"},
  });
}

// Slots 19000 and 19006 both name Times with different substitutes. The single fix must hold each
// name once, with the later slot's substitute, while the checks still come one per slot.
TEST_F(FontsTable, TwoSlotsOfOneNameGiveOneSubstitution) {
  JobProfile& profile = Profile(2, {{19000, "1"}, {19001, "Times"}, {19200, "1"}, {19201, "First"},
                                    {19006, "1"}, {19007, "Times"}, {19206, "1"}, {19207, "Second"},
                                    {19002, "1"}, {19003, "Courier"}, {19202, "1"}, {19203, "Mono"}});
  XAVActionSequence sequence(0, 0, -1, -1);
  AddFontNameItems(sequence, profile);
  // Must hold before item 1 is read as the fix; the assertion ends the test if the order has
  // changed.
  ASSERT_EQ(Describe(sequence), "1220 1040- 3126@2 3126@2 3126@2");
  XAVPropertyDictionary map = Properties(sequence, 1);
  // Key 1 holds the number of pairs, and pair n lies at keys 10 + 2n and 11 + 2n: Times at 10 and
  // 11, Courier at 12 and 13.
  int32_t count = 0;
  ASSERT_TRUE(map.GetInt(1, count));
  EXPECT_EQ(count, 2);
  GBytes name, substitute;
  ASSERT_TRUE(map.GetString(10, name));
  ASSERT_TRUE(map.GetString(11, substitute));
  EXPECT_EQ(std::string(name.CStr()), "Times");
  EXPECT_EQ(std::string(substitute.CStr()), "Second");
  ASSERT_TRUE(map.GetString(12, name));
  ASSERT_TRUE(map.GetString(13, substitute));
  EXPECT_EQ(std::string(name.CStr()), "Courier");
  EXPECT_EQ(std::string(substitute.CStr()), "Mono");
}

// Most rows repeat the selection, once for the fix and once for the check, and with 2000 set the
// fix's copy goes too. The two selections can differ: in the 21006 rows the fix is narrowed by
// 1235 or its negation, the check by 1234 alone. There 21007 also picks the pair, 1039 with 1185
// for "1" and 3196 with 1184 for "0". Setting 21202 replaces fix 1034 with 1038.
TEST_F(FontsTable, Embedding) {
  Run({
      {"open type", AddFontEmbeddingItems, {{34009, "1"}, {34203, "1"}, {34102, "1"}}, "3302 1035- 3301@3"},
      {"emulatable", AddFontEmbeddingItems, {{21000, "1"}, {21200, "1"}}, "1237 1037- 1237 1183@2"},
      {"not embedded, embed complete", AddFontEmbeddingItems, {{21001, "1"}, {21201, "1"}},
       "1220 1234 NOT AND 1034- 1220 1234 NOT AND 1180@2"},
      {"not embedded, embed subset", AddFontEmbeddingItems, {{21001, "1"}, {21201, "1"}, {21202, "1"}},
       "1220 1234 NOT AND 1038- 1220 1234 NOT AND 1180@2"},
      {"exemptions", AddFontEmbeddingItems, {{21001, "1"}, {21002, "1"}, {21003, "1"}, {21004, "1"}},
       "1220 1234 NOT AND 1236 NOT AND 1237 NOT AND 2004 AND 1180@2"},
      {"subsets are embedded completely", AddFontEmbeddingItems, {{21006, "1"}, {21203, "1"}, {21007, "1"}},
       "1234 1235 AND 1039- 1234 1185@2"},
      {"complete fonts are subset", AddFontEmbeddingItems, {{21006, "1"}, {21203, "1"}, {21007, "0"}},
       "1234 1235 NOT AND 3196- 1234 1184@2"},
      {"composite fonts", AddFontEmbeddingItems, {{32000, "1"}, {32100, "1"}}, "1234 1238 AND 1184@3"},
      {"fixes disabled", AddFontEmbeddingItems, {{21000, "1"}, {21200, "1"}, {2000, "1"}}, "1237 1183@2"},
  });
}

// Setting 21005 is mapped, not copied: 2 becomes region 4 and 4 becomes 3. Both the unknown value
// 9 and an empty string fall back to region 1, the same as "0".
TEST_F(FontsTable, EmbeddingScopeBoxAndReportKind) {
  for (const auto& [box, region] : std::vector<std::pair<const char*, int32_t>>{
           {"0", 1}, {"1", 2}, {"2", 4}, {"3", 5}, {"4", 3}, {"9", 1}, {"", 1}}) {
    JobProfile& profile = Profile(2, {{21001, "1"}, {21004, "1"}, {21005, box}, {21201, "1"}, {21101, "1"}});
    XAVActionSequence sequence(0, 0, -1, -1);
    AddFontEmbeddingItems(sequence, profile);
    ASSERT_EQ(Describe(sequence), "1220 1234 NOT AND 2004 AND 1034- 1220 1234 NOT AND 2004 AND 1180@3");
    int32_t value = 0;
    bool flag = false;
    // Item 4 is the 2004 selection in front of the fix; the check has its own copy at item 11.
    XAVPropertyDictionary selection = Properties(sequence, 4);
    ASSERT_TRUE(selection.GetInt(4, value));
    EXPECT_EQ(value, region) << box;
    ASSERT_TRUE(selection.GetBool(2, flag));
    EXPECT_TRUE(flag);  // inside
    ASSERT_TRUE(selection.GetBool(5, flag));
    EXPECT_FALSE(flag);  // no annotations
    // The report kind is not among the described words, so the fix is cast to its stored form to
    // read it.
    auto* fix = dynamic_cast<ProfileStoredOperation*>(sequence.At(6));
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->Item().GetReportKind(), 2);
  }
}

// In the black and white text rows an enabled fix replaces the check instead of joining it, and
// 2000 brings the check back. The order differs as well: checks put stroke before fill, fixes fill
// before stroke. Each half combines three 1229 colour ranges with two ORs and then ANDs them with
// the text selection, which is 1220, or 1233 when 22006 limits the size. Some scopes appear even
// with nothing to scope, such as the lone 1220 of the style checks.
TEST_F(FontsTable, StylesAndText) {
  Run({
      {"style scope always", AddFontStyleChecks, {}, "1220"},
      {"bold and outline", AddFontStyleChecks, {{20000, "1"}, {20002, "1"}, {20102, "1"}}, "1220 1186@2 1188@3"},
      {"small text", AddSmallTextCheck, {{22000, "1"}, {22001, "5"}, {22100, "1"}}, "ALL 1121@3"},
      {"small text off", AddSmallTextCheck, {{22001, "5"}}, ""},
      {"small separated text", AddSmallSeparatedTextCheck, {{22002, "1"}, {22004, "2"}}, "ALL 1226 1147@2"},
      {"black text checks: stroke then fill", AddBlackTextOverprintItems, {{22005, "1"}},
       "ALL 1220 1229 1229 1229 OR OR AND 3135@2 1220 1229 1229 1229 OR OR AND 3135@2"},
      {"black text fixes: fill then stroke", AddBlackTextOverprintItems, {{22005, "1"}, {22200, "1"}, {2001, "1"}},
       "ALL 1220 1229 1229 1229 OR OR AND 1016+ 1220 1229 1229 1229 OR OR AND 1016+"},
      {"black text by size", AddBlackTextOverprintItems, {{22005, "1"}, {22006, "1"}, {22007, "12"}},
       "ALL 1233 1229 1229 1229 OR OR AND 3135@2 1233 1229 1229 1229 OR OR AND 3135@2"},
      {"black text fix, fixes disabled", AddBlackTextOverprintItems, {{22005, "1"}, {22200, "1"}, {2000, "1"}},
       "ALL 1220 1229 1229 1229 OR OR AND 3135@2 1220 1229 1229 1229 OR OR AND 3135@2"},
      {"white text checks", AddWhiteTextKnockoutItems, {{22008, "1"}, {22103, "1"}},
       "ALL 1220 1229 1229 1229 OR OR AND 3136@3 1220 1229 1229 1229 OR OR AND 3136@3"},
      {"white text fixes", AddWhiteTextKnockoutItems, {{22008, "1"}, {22201, "1"}},
       "ALL 1220 1229 1229 1229 OR OR AND 1017- 1220 1229 1229 1229 OR OR AND 1017-"},
      {"invisible text fix", AddInvisibleTextFix, {{22009, "1"}, {22202, "1"}}, "1220 3139-"},
      {"invisible text scope without fix", AddInvisibleTextFix, {{22009, "1"}}, "1220"},
      {"invisible text check", AddInvisibleTextCheck, {{22009, "1"}, {22104, "1"}}, "1220 3138@3"},
  });
}

// Checks the numbers behind the 1229 items, which the description can't show. With the fix on,
// items 2 to 4 are the fill ranges, 8 is the fill fix, and 10 to 12 are the stroke ranges.
TEST_F(FontsTable, ColourRangesOfBlackAndWhiteText) {
  struct Range {
    int32_t item, model, paint;
    std::vector<double> low, high;
  };
  // A failed ASSERT inside the lambda returns from the lambda only, so the white text call still
  // runs after a failure in the black one.
  auto verify = [&](Builder builder, std::vector<std::pair<int32_t, std::string>> settings,
                    const std::vector<Range>& ranges, int32_t fixItem, int32_t fill, int32_t stroke) {
    XAVActionSequence sequence(0, 0, -1, -1);
    builder(sequence, Profile(2, settings));
    for (const Range& r : ranges) {
      XAVPropertyDictionary dict = Properties(sequence, r.item);
      int32_t value = 0;
      ASSERT_TRUE(dict.GetInt(1, value));
      EXPECT_EQ(value, r.model) << r.item;
      ASSERT_TRUE(dict.GetInt(2, value));
      EXPECT_EQ(value, r.paint) << r.item;
      // Bounds lie at 10 + i and 20 + i, one pair per colour component, so the length of low
      // decides how many are read: four for CMYK, three for RGB, one for Gray.
      for (size_t i = 0; i < r.low.size(); ++i) {
        double low = -1, high = -1;
        ASSERT_TRUE(dict.GetReal(10 + static_cast<int32_t>(i), low));
        ASSERT_TRUE(dict.GetReal(20 + static_cast<int32_t>(i), high));
        EXPECT_NEAR(low, r.low[i], 1e-4) << r.item << " " << i;
        EXPECT_NEAR(high, r.high[i], 1e-4) << r.item << " " << i;
      }
    }
    XAVPropertyDictionary fix = Properties(sequence, fixItem);
    int32_t value = 0;
    ASSERT_TRUE(fix.GetInt(1, value));
    EXPECT_EQ(value, fill);
    ASSERT_TRUE(fix.GetInt(3, value));
    EXPECT_EQ(value, stroke);
    ASSERT_TRUE(fix.GetInt(4, value));
    EXPECT_EQ(value, 1);  // unchanged reads as latent in the reduced form
  };
  // Black: CMYK with K at least 0.95, RGB and Gray up to 0.05; fill first.
  verify(AddBlackTextOverprintItems, {{22005, "1"}, {22200, "1"}},
         {{2, 3, 1, {0, 0, 0, 0.95}, {1, 1, 1, 1}}, {3, 2, 1, {0, 0, 0}, {0.05, 0.05, 0.05}},
          {4, 1, 1, {0}, {0.05}}, {10, 3, 2, {0, 0, 0, 0.95}, {1, 1, 1, 1}}},
         8, 2, 999);
  // White: CMYK up to 0.05, RGB and Gray from 0.95; fill first.
  verify(AddWhiteTextKnockoutItems, {{22008, "1"}, {22201, "1"}},
         {{2, 3, 1, {0, 0, 0, 0}, {0.05, 0.05, 0.05, 0.05}}, {3, 2, 1, {0.95, 0.95, 0.95}, {1, 1, 1}},
          {4, 1, 1, {0.95}, {1}}, {12, 1, 2, {0.95}, {1}}},
         8, 0, 999);
}

// The scope in front of a thin line fix depends on the problem setting alone, so it stays when the
// fix is disabled or not set. With 23000 and 23002 both on and no fix, both fix scopes come first
// and then each check with its own. For separated lines the fix is scoped by 1226 and 1232
// together, its check by 1226 only. A severity of 7, outside the known values, reads as @1.
TEST_F(FontsTable, LineArt) {
  Run({
      {"thin lines, fix first", AddThinLineItems, {{23000, "1"}, {23001, "0.3"}, {23200, "1"}},
       "1232 1010- 1232 3140@2"},
      {"thin lines, fixes disabled keep the scope", AddThinLineItems,
       {{23000, "1"}, {23200, "1"}, {2000, "1"}}, "1232 1232 3140@2"},
      {"thin separated lines", AddThinLineItems, {{23002, "1"}, {23201, "1"}, {23101, "1"}},
       "1226 1232 AND 1010- 1226 3140@3"},
      {"both thin line settings", AddThinLineItems, {{23000, "1"}, {23002, "1"}},
       "1232 1226 1232 AND 1232 3140@2 1226 3140@2"},
      {"path nodes", AddPathNodesCheck, {{23005, "1"}, {23006, "300"}}, "ALL 1123@2"},
      {"flatness too high", AddFlatnessItems, {{23007, "1"}, {23202, "1"}, {2001, "1"}}, "3142 1057+ 3142 3141@2"},
      {"flatness too low", AddFlatnessItems, {{23009, "1"}, {23203, "1"}, {23104, "1"}}, "3142 1057- 3142 3141@3"},
      {"invisible line art fix", AddInvisibleLineArtFix, {{23011, "1"}, {23204, "1"}}, "1221 3139-"},
      {"invisible line art check", AddInvisibleLineArtCheck, {{23011, "1"}, {23105, "7"}}, "1221 3138@1"},
  });
}

// Uses values outside 0 to 100 on both sides, so that the limits applied to the fix show up
// against the raw values kept elsewhere.
TEST_F(FontsTable, FlatnessValuesAndModes) {
  JobProfile& profile = Profile(2, {{23007, "1"}, {23008, "150"}, {23202, "1"}, {23009, "1"}, {23010, "-4"},
                                    {23203, "1"}});
  XAVActionSequence sequence(0, 0, -1, -1);
  AddFlatnessItems(sequence, profile);
  ASSERT_EQ(Describe(sequence), "3142 1057- 3142 1057- 3142 3141@2 3142 3141@2");
  // Selections and checks take the values as stored; the change keeps
  // within 0 to 100.
  const struct {
    int32_t item;
    double value;
    // Mode 2 goes with the upper limit and mode 1 with the lower one; -1 marks the fixes, where no
    // mode is read.
    int32_t mode;
  } expected[] = {{0, 150, 2}, {1, 100, -1}, {2, -4, 1}, {3, 0, -1}, {5, 150, 2}, {7, -4, 1}};
  for (const auto& e : expected) {
    XAVPropertyDictionary dict = Properties(sequence, e.item);
    double value = 0;
    ASSERT_TRUE(dict.GetReal(1, value)) << e.item;
    EXPECT_NEAR(value, e.value, 1e-4) << e.item;
    if (e.mode == -1) continue;
    int32_t mode = 0;
    ASSERT_TRUE(dict.GetInt(2, mode));
    EXPECT_EQ(mode, e.mode) << e.item;
  }
}

}  // namespace
