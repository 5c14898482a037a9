// The font type, embedding and subsetting checks over pages of text in
// simple, composite, Type 3, embedded and subset fonts.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckFontEmbedding.h"
#include "operations/checks/XAVCheckFontType.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// Shows text in simple, composite, Type 3 and embedded fonts and checks which fonts the font
// checks report, how often and under how many records. FontPages gives each page the same
// resources, while Show decides which fonts are really used; the expected lines name used fonts
// only. RunOne runs a check and returns its lines. Where the lines do not tell enough, the tests
// count the child records in records or ask ReportWriter for the linked pages.
class FontChecksTest : public CheckTest {
 protected:
  // Fonts: /H Helvetica (Type 1, not embedded), /H2 a second Helvetica
  // object, /T Times-Roman (Type 1), /TT Arial (TrueType), /C0 a composite
  // over a CIDFontType0, /C2 a composite over a CIDFontType2, /T3 a Type 3
  // font, /S "ABCDEF+Sample" (embedded Type 1 subset), /E "Full" (embedded
  // TrueType). Each page's content is given; the objects follow the pages.
  PDDoc FontPages(const std::vector<std::string>& contents) {
    const int n = static_cast<int>(contents.size());
    // The catalog and page tree are objects 1 and 2, and each page takes two numbers from 3 on, so
    // font k is object 3 + 2n + k. With one page, /T3 with k = 6 becomes 11 0 R, the number a
    // report line below expects.
    auto ref = [n](int k) { return std::to_string(3 + 2 * n + k) + " 0 R"; };
    const std::string fonts = "/Font << /H " + ref(0) + " /H2 " + ref(1) + " /T " + ref(2) + " /TT " + ref(3) +
                              " /C0 " + ref(4) + " /C2 " + ref(5) + " /T3 " + ref(6) + " /S " + ref(7) + " /E " +
                              ref(8) + " >>";
    // The page tree stays empty here to hold its place as object 2; it is filled in once the loop
    // has collected the kids.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    // Page i is object 3 + 2i and its contents 4 + 2i. The two push_back calls must keep this
    // order for the numbers to hold.
    for (int i = 0; i < n; ++i) {
      kids += std::to_string(3 + 2 * i) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " + std::to_string(4 + 2 * i) +
                        " 0 R /Resources << " + fonts + " >> >>");
      objects.push_back(StreamObject("", contents[i]));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>";
    // Builds a Type0 font with its descendant written inline, so a composite font takes a single
    // object number. The subtype of the descendant decides whether it counts as Type 1 or
    // TrueType.
    auto cid = [](const std::string& subtype, const std::string& name) {
      return "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
             " /Encoding /Identity-H /DescendantFonts [<< /Type /Font /Subtype /" + subtype + " /BaseFont /" + name +
             " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 600 >>] >>";
    };
    // The key for the font file and the index of its stream are passed in because they depend on
    // the kind of font: FontFile3 for the Type 1 font, FontFile2 for the TrueType one.
    auto embedded = [&](const std::string& subtype, const std::string& name, const std::string& fileKey, int file) {
      return "<< /Type /Font /Subtype /" + subtype + " /BaseFont /" + name +
             " /FirstChar 65 /LastChar 66 /Widths [500 500] /FontDescriptor << /Type /FontDescriptor /FontName /" +
             name + " /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 "
             "/StemV 80 /" + fileKey + " " + ref(file) + " >> >>";
    };
    // The index in front of each entry is the k used by ref. An entry inserted in the middle
    // shifts the later ones, so the font resources and the references to 9, 10 and 11 would need
    // to follow. Entry 9 draws the Type 3 glyph; 10 and 11 stand in for font files, whose mere
    // presence makes the fonts embedded here.
    const std::vector<std::string> more = {
        /* 0 */ "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        /* 1 */ "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        /* 2 */ "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>",
        /* 3 */ "<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>",
        /* 4 */ cid("CIDFontType0", "KozMin"),
        /* 5 */ cid("CIDFontType2", "Gothic"),
        /* 6 */
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << "
        "/sq " + ref(9) + " >> /Encoding << /Type /Encoding /Differences [65 /sq] >> /FirstChar 65 /LastChar 65 "
        "/Widths [1000] /Resources << >> >>",
        /* 7 */ embedded("Type1", "ABCDEF+Sample", "FontFile3", 10),
        /* 8 */ embedded("TrueType", "Full", "FontFile2", 11),
        /* 9 */ StreamObject("", "1000 0 d0 0 0 1000 1000 re f"),
        /* 10 */ StreamObject("/Subtype /Type1C", "data"),
        /* 11 */ StreamObject("", "true"),
    };
    objects.insert(objects.end(), more.begin(), more.end());
    return Open(objects);
  }
  // Each Tj is a separate text run, so times is the number of hits a matching font collects. The
  // letter A is code 65, the one code the Type 3 font defines.
  static std::string Show(const std::string& font, int times = 1) {
    std::string ops = "BT /" + font + " 12 Tf 10 10 Td ";
    for (int i = 0; i < times; ++i) ops += "(A) Tj ";
    return ops + "ET ";
  }
  Lines RunOne(PDDoc pdf, XAVOperation& check) {
    RunChecks(pdf, {&check});
    return ReportLines();
  }
  std::unique_ptr<XAVOperation> FontType(int32_t type, bool simpleOnly = true, bool skipOpenType = false) {
    auto check = std::make_unique<XAVCheckFontType>(type, simpleOnly, skipOpenType);
    check->SetSeverity(2);
    return check;
  }
};

TEST_F(FontChecksTest, EachFontTypeFindsItsFonts) {
  PDDoc pdf = FontPages({Show("H") + Show("TT") + Show("C0") + Show("C2") + Show("T3")});
  ASSERT_NE(pdf, nullptr);
  struct Case {
    int32_t type;
    bool simpleOnly;
    Lines lines;
  };
  // With simpleOnly false, Type 1 also takes in the composite font over a CIDFontType0, and
  // TrueType the one over a CIDFontType2. The three composite types find their fonts even with
  // simpleOnly true.
  const Case cases[] = {
      {kFontTypeType1, true, {"Caution: Font Helvetica is a Type 1 font"}},
      {kFontTypeType1, false, {"Caution: Font Helvetica is a Type 1 font", "Caution: Font KozMin is a Type 1 font"}},
      {kFontTypeTrueType, true, {"Caution: Font Arial is a TrueType font"}},
      {kFontTypeTrueType, false, {"Caution: Font Arial is a TrueType font", "Caution: Font Gothic is a TrueType font"}},
      // The Type 3 font has no name: its resource key and object name it.
      {kFontTypeType3, true, {"Caution: Font T3 (11 0 R) is a Type3 font"}},
      {kFontTypeComposite, true,
       {"Caution: Font KozMin is a composite font", "Caution: Font Gothic is a composite font"}},
      {kFontTypeMultipleMaster, true, {}},
      {kFontTypeCompositeType1, true, {"Caution: Font KozMin is a composite Type 1 font"}},
      {kFontTypeCompositeTrueType, true, {"Caution: Font Gothic is a composite TrueType font"}},
  };
  for (const Case& c : cases) {
    auto check = FontType(c.type, c.simpleOnly);
    EXPECT_EQ(RunOne(pdf, *check), c.lines) << c.type << " " << c.simpleOnly;
  }
}

TEST_F(FontChecksTest, OneFontInManyRunsIsOneLineLinkedToItsFirstUse) {
  PDDoc pdf = FontPages({Show("H"), Show("T", 4) + Show("H"), Show("T", 5)});
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> check = Make(1129, 3);
  ASSERT_NE(check, nullptr);
  // Two fonts: two records and lines in the order of first use.
  EXPECT_EQ(RunOne(pdf, *check),
            (Lines{"Error: Font Helvetica is a Type 1 font (2x)", "Error: Font Times-Roman is a Type 1 font (9x)"}));
  ASSERT_EQ(ReportWriter::Get().GetLocations().size(), 2u);
  EXPECT_EQ(ReportWriter::Get().GetLocations()[0].page, 1);
  EXPECT_EQ(ReportWriter::Get().GetLocations()[1].page, 2);
  // Two checks of the same font type in one run share the font's record.
  std::unique_ptr<XAVOperation> twin = Make(1129, 3);
  RunChecks(pdf, {check.get(), twin.get()});
  // Both checks hit both fonts, yet there are two child records, one for each font, and not four.
  EXPECT_EQ(XACosDict::OpenChildAt(records.get(), 1129, 0).CountChildren(1129), 2);
}

TEST_F(FontChecksTest, FontTypeSettingsAreStoredByVersion) {
  struct Case {
    int32_t type;
    bool simpleOnly;
    bool skipOpenType;
    int32_t version;  // of the stored list
  };
  // Version 1 is enough for a simple font type with both switches at their usual values. Composite
  // fonts taken in, OpenType fonts skipped or a composite type each call for version 2, which is
  // also the one that writes key 2.
  const Case cases[] = {
      {kFontTypeTrueType, true, false, 1},
      {kFontTypeType3, true, false, 1},
      {kFontTypeType1, false, false, 2},
      {kFontTypeTrueType, true, true, 2},
      {kFontTypeCompositeType1, true, false, 2},
  };
  for (const Case& c : cases) {
    auto check = FontType(c.type, c.simpleOnly, c.skipOpenType);
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    check->WriteProperties(dict, nullptr);
    GArray<int32_t> versions;
    ASSERT_TRUE(dict.GetIntList(kVersionListKey, versions));
    ASSERT_EQ(versions.Count(), 1);
    EXPECT_EQ(versions[0], c.version) << c.type;
    EXPECT_EQ(dict.Has(2), c.version == 2) << c.type;
    // Read back into a prototype of another type.
    XAVCheckFontType back(kFontTypeComposite, false, true);
    back.ReadProperties(dict, nullptr);
    EXPECT_EQ(back.GetFontType(), c.type);
    EXPECT_EQ(back.GetSimpleFontsOnly(), c.simpleOnly);
    EXPECT_EQ(back.GetSkipEmbeddedOpenType(), c.skipOpenType);
  }
  // A stored font type outside the table finds nothing and names nothing.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  FontType(kFontTypeType1)->WriteProperties(dict, nullptr);
  // Font type 99 has no name, which leaves two spaces in the description below.
  dict.SetInt(1, 99);
  XAVCheckFontType odd(kFontTypeType1, true, false);
  odd.SetSeverity(2);
  odd.ReadProperties(dict, nullptr);
  PDDoc pdf = FontPages({Show("H")});
  EXPECT_EQ(RunOne(pdf, odd), Lines{});
  GText text;
  odd.GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check for  Fonts");
  EXPECT_EQ(Make(1128)->GetListCategory(), 4);
  EXPECT_EQ(Make(1129)->GetListCategory(), 1);
}

TEST_F(FontChecksTest, EmbeddingCodesReportByEmbeddedState) {
  PDDoc pdf = FontPages({Show("H", 3) + Show("T3") + Show("S") + Show("E"), Show("H2", 2)});
  ASSERT_NE(pdf, nullptr);
  struct Case {
    int32_t code;
    Lines lines;
  };
  // The 5x is made of 3 runs in /H on the first page and 2 in /H2 on the second. The Type 3 font
  // has no name, hence the double space in its lines, and the subset prefix "ABCDEF+" is dropped
  // from Sample.
  const Case cases[] = {
      // Two Helvetica objects share one record by their name; Type 3 fonts
      // count as embedded.
      {1180, {"Caution: Font Helvetica is not embedded (5x)"}},
      {1182, {"Caution: Font Helvetica can not be emulated and is not embedded (5x)"}},
      {1181, {"Caution: Font  is embedded", "Caution: Font Sample is embedded", "Caution: Font Full is embedded"}},
      {1183,
       {"Caution: Font  is embedded and can be emulated for viewing",
        "Caution: Font Sample is embedded and can be emulated for viewing",
        "Caution: Font Full is embedded and can be emulated for viewing"}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<XAVOperation> check = Make(c.code);
    ASSERT_NE(check, nullptr) << c.code;
    EXPECT_EQ(RunOne(pdf, *check), c.lines) << c.code;
  }
  GText text;
  Make(1183)->GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Font is Embedded");
}

TEST_F(FontChecksTest, SubsettingCodesKeepRecordsPerLevel) {
  PDDoc pdf = FontPages({Show("H") + Show("T3") + Show("S", 2) + Show("E")});
  ASSERT_NE(pdf, nullptr);
  // Not subsets: Helvetica (not embedded) and Full; Type 3 never counts.
  std::unique_ptr<XAVOperation> notSubset = Make(kCheckFontNotSubsetCode);
  EXPECT_EQ(RunOne(pdf, *notSubset),
            (Lines{"Caution: Embedded font Helvetica is not subsetted", "Caution: Embedded font Full is not subsetted"}));
  std::unique_ptr<XAVOperation> subset = Make(kCheckFontSubsetCode, 3);
  EXPECT_EQ(RunOne(pdf, *subset), Lines{"Error: Embedded font Sample is not complete (2x)"});
  // Two checks of one code at levels 2 and 3 keep their own records.
  std::unique_ptr<XAVOperation> warning = Make(kCheckFontSubsetCode, 2);
  // In contrast to two checks of the same level, which share a record, the different levels lead
  // to two records and two lines for the same font.
  RunChecks(pdf, {warning.get(), subset.get()});
  XACosDict record = XACosDict::OpenChildAt(records.get(), kCheckFontSubsetCode, 0);
  EXPECT_EQ(record.CountChildren(kCheckFontSubsetCode), 2);
  EXPECT_EQ(ReportLines(), (Lines{"Caution: Embedded font Sample is not complete (2x)",
                                  "Error: Embedded font Sample is not complete (2x)"}));
}

TEST_F(FontChecksTest, ReportDataModeGivesEveryHitItsRecord) {
  PDDoc pdf = FontPages({Show("H", 3)});
  ASSERT_NE(pdf, nullptr);
  // In this mode hits are no longer gathered by font: the three runs in Helvetica, which would
  // make one record with 3x, give three records.
  SetReportDataMode(true);
  // Helvetica is a Type 1 font, not embedded and not a subset, so the one document hits with all
  // three codes.
  for (int32_t code : {1129, 1180, 1184}) {
    std::unique_ptr<XAVOperation> check = Make(code);
    RunChecks(pdf, {check.get()});
    EXPECT_EQ(XACosDict::OpenChildAt(records.get(), code, 0).CountChildren(code), 3) << code;
  }
}

}  // namespace
