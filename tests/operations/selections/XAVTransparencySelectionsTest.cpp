// The transparency and mask selections over pages painted for them.
#include "operations/selections/XAVTransparencySelections.h"

#include "operations/framework/XAVFormFindings.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "tests/operations/selections/SelectionFixture.h"
#include "tests/pdfmodel/elements/ElementFixture.h"

namespace {

const std::string kStates =
    "/ExtGState << /Half << /ca 0.5 >> /Opaque << /ca 1.0 /CA 1.0 /BM /Normal >> /Mul << /BM [/Multiply] >> "
    "/NormArr << /BM [/Normal] >> /Two << /BM [/Normal /Multiply] >> /NoMask << /SMask /None >> "
    "/Knock << /TK false >> >>";

class TransparencySelectionsTest : public SelectionTest {
 protected:
  std::vector<bool> BitsOf(uint32_t kind) {
    std::vector<bool> out;
    for (const Marked& m : Walk())
      if (m.kind == kind) out.push_back(m.selected);
    return out;
  }
};

TEST_F(TransparencySelectionsTest, ExtGStateEntriesDecideTransparency) {
  std::string content;
  int y = 0;
  for (const char* gs : {"Half", "Opaque", "Mul", "NormArr", "Two", "NoMask", "Knock"})
    content += "q /" + std::string(gs) + " gs 0 " + std::to_string(y += 6) + " 5 5 re f Q ";
  content += "/Tag BMC q /Half gs 50 0 5 5 re f Q EMC";
  ASSERT_NE(OnePage("", kStates, content), nullptr);
  XAVSelectTransparentObjects select;
  Run({&select});
  EXPECT_EQ(BitsOf(kSubPathKind), (std::vector<bool>{1, 0, 1, 0, 1, 0, 1, 1}));
  EXPECT_EQ(BitsOf(kMarkedContentKind), std::vector<bool>{0});  // never itself
  EXPECT_FALSE(Page().TopBit());
  EXPECT_EQ(Name(select), "Select Transparent Objects");
  EXPECT_EQ(select.GetTypeCode(), 3143);
}

TEST_F(TransparencySelectionsTest, ImagesWithASoftMaskAndFormsWithAGroupAreTransparent) {
  ASSERT_NE(OnePage("", "/XObject << /Im 5 0 R /Fm 7 0 R /Plain 8 0 R >>",
                    "q 10 0 0 10 0 0 cm /Im Do Q /Fm Do /Plain Do",
                    {StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                  "/BitsPerComponent 8 /SMask 6 0 R",
                                  "\x80"),
                     StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                  "/BitsPerComponent 8",
                                  "\x40"),
                     StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Group << /S /Transparency >>",
                                  "0 0 5 5 re f"),
                     StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 0 5 5 re f")}),
            nullptr);
  XAVSelectTransparentObjects select;
  Run({&select});
  EXPECT_EQ(BitsOf(kImageKind), std::vector<bool>{1});
  EXPECT_EQ(BitsOf(kFormKind), (std::vector<bool>{1, 0}));
}

TEST_F(TransparencySelectionsTest, PagesHoldTransparencyAlsoInsideMarkedContent) {
  ASSERT_NE(Pages({{"", "/Tag BMC q /Half gs 0 0 5 5 re f Q EMC"},
                   {"", "q /Opaque gs 0 0 5 5 re f Q"},
                   {"/Annots [11 0 R]", "0 0 5 5 re f"},
                   {"", "q /Mul gs 0 0 5 5 re f Q"}},
                  kStates,
                  {"<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /AP << /N 12 0 R >> >>",
                   StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Group << /S /Transparency >>",
                                "0 0 5 5 re f")}),
            nullptr);
  XAVSelectPagesWithTransparency select;
  Run({&select});
  EXPECT_EQ(SelectedPages(), (std::vector<int>{1, 3, 4}));
  for (size_t i = 0; i < pageKinds.size(); ++i)
    EXPECT_EQ(pageKinds[i], pageBits[i] ? std::vector<uint32_t>{kPageKind} : std::vector<uint32_t>{}) << i;
  EXPECT_FALSE(document->TopBit());
  EXPECT_EQ(select.GetTypeCode(), 3148);
}

TEST_F(TransparencySelectionsTest, FormsDrawnAgainHoldTheTransparencyOfTheirOwnElements) {
  // Two forms, one painting a square under a transparent state of its own
  // and one opaque, each drawn on several pages, plainly and inside other
  // states: a page holds transparency where it draws the first, also in a
  // run that only reads, where a use in the inherited state of an earlier
  // use of the same form takes its answer.
  const std::string see = "/See Do", opaque = "/Opaque Do";
  ASSERT_NE(Pages({{"", opaque},
                   {"", see},
                   {"", "q /Mul gs " + opaque + " Q"},
                   {"", "q /Mul gs " + see + " Q"},
                   {"", opaque + " " + opaque},
                   {"", "q 0.5 g " + opaque + " Q " + see},
                   {"", "q /Mul gs " + opaque + " Q"},
                   {"", see}},
                  kStates + " /XObject << /See 19 0 R /Opaque 20 0 R >>",
                  {StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << " + kStates + " >>",
                                "q /Half gs 0 0 5 5 re f Q"),
                   StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 0 5 5 re f")}),
            nullptr);
  for (const bool keep : {false, true}) {
    const XAVFormFindings findings(keep);
    XAVSelectPagesWithTransparency select;
    Run({&select});
    EXPECT_EQ(SelectedPages(), (std::vector<int>{2, 4, 6, 8})) << keep;
  }
}

TEST_F(TransparencySelectionsTest, ElementsHiddenByTheirClipAreSelected) {
  // Far outside its clip; inside its clip; overlapping the clip's box but
  // outside the clipping triangle; without clip; a marked-content section.
  ASSERT_NE(OnePage("", "",
                    "q 50 50 10 10 re W n 0 0 5 5 re f Q "
                    "q 0 0 10 10 re W n 0 0 20 20 re f Q "
                    "q 0 0 m 10 0 l 0 10 l h W n 8 8 2 2 re f Q "
                    "0 30 5 5 re f "
                    "/Tag BMC q 50 50 10 10 re W n 0 40 5 5 re f Q EMC"),
            nullptr);
  ScopedOverlayPage overlay;
  GPtrArray results;
  XAVSelectionOperator all(1);
  XAVSelectOutsideMask select(&results);
  Run({&all, &select});
  // Each clip's own path comes before the element it clips, and is not
  // tested (it has no clip).
  EXPECT_EQ(BitsOf(kSubPathKind), (std::vector<bool>{0, 1, 0, 0, 0, 1, 0, 0, 1}));
  // The section itself got 0 on top of Select All's 1.
  EXPECT_EQ(BitsOf(kMarkedContentKind), std::vector<bool>{0});
  EXPECT_EQ(results.Count(), 3);
  EXPECT_EQ(Name(select), "Select objects that lie outside of a mask");
  EXPECT_EQ(select.GetTypeCode(), 2063);

  RegisterMaskSelectionPrototype();
  std::unique_ptr<XAVOperation> proto(CreateOperationByType(2063));
  ASSERT_NE(proto, nullptr);
  EXPECT_EQ(proto->GetKind(), kSelectionOperation);
}

}  // namespace
