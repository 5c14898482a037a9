// The font-kind selections over a page of text runs in fonts of each kind:
// embedded OpenType, embedded TrueType, a standard 14 font, a composite
// TrueType font, a Type 3 font and a symbolic embedded TrueType font.
#include "operations/selections/XAVFontSelections.h"

#include "binding/CosCalls.h"
#include "operations/framework/XAVFormFindings.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "tests/operations/selections/SelectionFixture.h"

namespace {

class FontSelectionsTest : public SelectionTest {
 protected:
  PDDoc Fonts() {
    auto simple = [](const std::string& subtype, const std::string& name, int descriptor) {
      return "<< /Type /Font /Subtype /" + subtype + " /BaseFont /" + name +
             " /FirstChar 97 /LastChar 101 /Widths [500 500 500 500 500] /FontDescriptor " +
             std::to_string(descriptor) + " 0 R >>";
    };
    auto descriptor = [](const std::string& name, int flags, const std::string& file) {
      return "<< /Type /FontDescriptor /FontName /" + name + " /Flags " + std::to_string(flags) +
             " /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 " +
             file + " >>";
    };
    return OnePage(
        "",
        "/Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R /F4 8 0 R /F5 9 0 R /F6 10 0 R >>",
        "BT /F1 12 Tf 10 10 Td (a) Tj /F2 12 Tf (c) Tj /F3 12 Tf (d) Tj /F4 12 Tf <0041> Tj /F5 12 Tf (a) Tj "
        "/F6 12 Tf (c) Tj ET",
        {/* 5 */ simple("Type1", "ABCDEF+Sample", 11),
         /* 6 */ simple("TrueType", "Other", 12),
         /* 7 */ "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
         /* 8 */ "<< /Type /Font /Subtype /Type0 /BaseFont /Courier /Encoding /Identity-H /DescendantFonts [15 0 R] >>",
         /* 9 */ "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                 "/CharProcs << /a 17 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 "
                 "/LastChar 97 /Widths [500] /Resources << >> >>",
         /* 10 */ simple("TrueType", "Dings", 13),
         /* 11 */ descriptor("ABCDEF+Sample", 32, "/FontFile3 14 0 R"),
         /* 12 */ descriptor("Other", 32, "/FontFile2 16 0 R"),
         /* 13 */ descriptor("Dings", 4, "/FontFile2 16 0 R"),
         /* 14 */ StreamObject("/Subtype /OpenType", "OTTO"),
         /* 15 */ "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Courier /CIDSystemInfo << /Registry (Adobe) "
                  "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 18 0 R >>",
         /* 16 */ StreamObject("", "true"),
         /* 17 */ StreamObject("", "500 0 d0"),
         /* 18 */ descriptor("Courier", 32, "")});
  }
  std::vector<bool> RunBits(XAVOperation& select) {
    Run({&select});
    std::vector<bool> out;
    for (const Marked& m : Walk()) {
      if (m.kind == kTextRunKind)
        out.push_back(m.selected);
      else
        EXPECT_FALSE(m.selected) << std::hex << m.kind;
    }
    XAVSelectionOperator pop(5);
    Run({&pop});
    return out;
  }
  std::vector<bool> LightBits(XAVLightOperation* light) {
    XAVItemWrapper select(light);
    return RunBits(select);
  }
};

TEST_F(FontSelectionsTest, HeavySelectionsTestOpenTypeAndFontType) {
  ASSERT_NE(Fonts(), nullptr);
  XAVSelectOpenTypeEmbeddedFonts openType(true), notOpenType(false);
  ASSERT_EQ(RunBits(openType).size(), 6u);
  EXPECT_EQ(RunBits(openType), (std::vector<bool>{1, 0, 0, 0, 0, 0}));
  // A Type 3 font's glyphs are in the file: it counts as embedded.
  EXPECT_EQ(RunBits(notOpenType), (std::vector<bool>{0, 1, 0, 0, 1, 1}));
  EXPECT_EQ(Description(notOpenType), "Select Embedded Fonts that are not OpenType");
  const struct {
    int32_t type;
    std::vector<bool> bits;
    const char* description;
  } cases[] = {
      {1, {1, 0, 1, 0, 0, 0}, "Select Type 1 Fonts"}, {2, {0, 0, 0, 0, 1, 0}, "Select Type 3 Fonts"},
      {3, {0, 0, 0, 1, 0, 0}, "Select Composite Fonts"}, {5, {0, 1, 0, 0, 0, 1}, "Select TrueType Fonts"},
      {6, {0, 0, 0, 0, 0, 0}, "Select Composite T1 Fonts"}, {7, {0, 0, 0, 1, 0, 0}, "Select Composite TT Fonts"},
      {9, {0, 0, 0, 0, 0, 0}, "Select  Fonts"},
  };
  for (const auto& c : cases) {
    XAVSelectByFontType select(c.type);
    EXPECT_EQ(RunBits(select), c.bits) << c.type;
    EXPECT_EQ(Description(select), c.description);
  }
  // Types 1-5 are stored for readers of version 1, 6 and 7 for version 2;
  // a missing key keeps the prototype's type.
  for (int32_t type : {5, 6}) {
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    XAVSelectByFontType(type).WriteProperties(dict, nullptr);
    GArray<int32_t> versions;
    ASSERT_TRUE(dict.GetIntList(kVersionListKey, versions));
    EXPECT_EQ(versions[0], type == 5 ? 1 : 2);
  }
  XAVSelectByFontType kept(7);
  kept.ReadProperties(XAVPropertyDictionary(CosNewDict(cos, false, 8)), nullptr);
  EXPECT_EQ(Description(kept), "Select Composite TT Fonts");
}

TEST_F(FontSelectionsTest, AFormDrawnAgainHasItsRunsSelectedAtEachUse) {
  // A form of a Type 1 run and a TrueType run, drawn in two colours on each
  // page: at every use the Type 1 run alone is selected, also in a run that
  // only reads (where a use in the state of an earlier one takes its flags).
  const std::string gray = "/Fm Do", red = "q 1 0 0 rg 1 0 0 1 30 30 cm /Fm Do Q";
  ASSERT_NE(Pages({{"", gray + " " + red}, {"", red}, {"", gray + " " + gray}, {"", red + " " + gray}},
                  "/XObject << /Fm 11 0 R >>",
                  {/* 11 */ StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /Font << "
                                         "/F1 12 0 R /F2 13 0 R >> >>",
                                         "BT /F1 12 Tf 10 10 Td (a) Tj /F2 12 Tf (c) Tj ET"),
                   /* 12 */ "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                   /* 13 */ "<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>"}),
            nullptr);
  for (const bool keep : {false, true}) {
    const XAVFormFindings findings(keep);
    XAVSelectByFontType select(1);
    Run({&select});
    // The kinds selected on each page, read while the run had it: one
    // Type 1 run a use.
    ASSERT_EQ(pageKinds.size(), 4u);
    for (size_t page = 0; page < 4; ++page)
      EXPECT_EQ(pageKinds[page], std::vector<uint32_t>(page == 1 ? 1 : 2, kTextRunKind)) << keep << " " << page;
  }
}

TEST_F(FontSelectionsTest, LightSelectionsTestTheRunsFont) {
  ASSERT_NE(Fonts(), nullptr);
  EXPECT_EQ(LightBits(new XAVSelectSubsettedFonts), (std::vector<bool>{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(LightBits(new XAVSelectEmbeddedFonts), (std::vector<bool>{1, 1, 0, 0, 1, 1}));
  const std::vector<bool> standard = LightBits(new XAVSelectStandard14Fonts);
  EXPECT_TRUE(standard[2]);   // Helvetica
  EXPECT_FALSE(standard[3]);  // a composite font named Courier
  EXPECT_FALSE(standard[0]);
  const std::vector<bool> emulatable = LightBits(new XAVSelectEmulatableFonts);
  EXPECT_TRUE(emulatable[0]);   // non-symbolic Type 1
  EXPECT_TRUE(emulatable[1]);   // non-symbolic TrueType
  EXPECT_FALSE(emulatable[3]);  // composite
  EXPECT_FALSE(emulatable[4]);  // Type 3
  EXPECT_FALSE(emulatable[5]);  // symbolic TrueType

  RegisterSelectionPrototypes();
  const struct {
    int32_t code;
    const char* name;
  } cases[] = {{3302, "Select OpenType Embedded Fonts"}, {1238, "Select by Font Type"},
               {1235, "Select Subsetted Fonts"},         {1236, "Select Standard 14 Fonts"},
               {1234, "Select Embedded Fonts"},          {1237, "Select Fonts that can be Emulated"}};
  for (const auto& c : cases) {
    std::unique_ptr<XAVOperation> op(CreateOperationByType(c.code));
    ASSERT_NE(op, nullptr) << c.code;
    EXPECT_EQ(Name(*op), c.name);
    EXPECT_EQ(op->GetKind(), kSelectionOperation);
  }
}

}  // namespace
