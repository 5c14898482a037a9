// What a colour action cannot handle, found and recorded while it runs:
// shadings in another colour space, Type 3 text and pattern paints, each
// under its own result key, counted with their pages, or one record per
// find while the report appends records.
#include "operations/actions/XAVChangeColor.h"
#include "operations/framework/XAVElementColorMatch.h"
#include "operations/framework/XAVReportEntry.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

const std::string kShadingDict =
    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 40 0]"
    " /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";
const std::string kResources =
    "/Pattern << /Coloured 5 0 R /Uncoloured 6 0 R /Smooth 7 0 R >> /Font << /T3 8 0 R >>"
    " /Shading << /Sh " + kShadingDict + " >> /ColorSpace << /UP [/Pattern /DeviceGray] >>";
const std::vector<std::string> kObjects = {
    Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << >>",
           "1 0 0 rg 0 0 5 5 re f"),
    Stream("/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << >>",
           "0 0 5 5 re f"),
    "<< /PatternType 2 /Shading " + kShadingDict + " >>",
    "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0]"
    " /CharProcs << /a 9 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 /LastChar 97"
    " /Widths [1000] /Resources << >> >>",
    Stream("", "1000 0 d0 0 0 1000 1000 re f"),
};
// A path filled with a coloured tiling and stroked with an uncoloured one,
// a shading, Type 3 text, and a path filled with a shading pattern.
const std::string kPage =
    "q /Pattern cs /Coloured scn /UP CS 0.5 /Uncoloured SCN 4 w 20 20 60 60 re B Q\n"
    "q 100 20 40 40 re W n /Sh sh Q\n"
    "0 g BT /T3 12 Tf 20 150 Td (aa) Tj ET\n"
    "/Pattern cs /Smooth scn 150 150 30 30 re f\n";

class ColorCriterionMatchTest : public ActionTest {
 protected:
  int32_t Count(int32_t key) {
    int32_t n = 0;
    return XACosDict::OpenChildAt(records_.get(), key, 0).GetInt(kRecordOccurrencesKey, n) ? n : 0;
  }
};

TEST_F(ColorCriterionMatchTest, EachKindOfFindIsRecordedUnderItsCautionKeyWithItsPage) {
  OpenPdf(OnePage(kPage, kResources, kObjects));
  // A CMYK fill: the RGB shading does not match it.
  Run(Logged(new XAVChangeColor(XAColor(0, 1, 0, 0), true, false)));
  EXPECT_EQ(Count(kUnsupportedColouredPatternKey), 1);
  EXPECT_EQ(Count(kUnsupportedShadingKey), 1);
  EXPECT_EQ(Count(kUnsupportedType3Key), 1);
  EXPECT_EQ(Count(kUnsupportedShadingPatternKey), 1);
  // Only fills were asked about: the uncoloured stroke is no find.
  EXPECT_EQ(Count(kUnsupportedUncolouredPatternKey), 0);
  XACosDict first = XACosDict::OpenChildAt(records_.get(), kUnsupportedType3Key, 0);
  ParamKeyRef key{};
  ASSERT_TRUE(first.GetName(kRecordActionIdKey, key));
  EXPECT_EQ(key.key, kUnsupportedType3Key);
  int32_t page = -1, kind = 0;
  EXPECT_TRUE(first.GetInt(kRecordPageKey, page));
  EXPECT_EQ(page, 0);
  EXPECT_TRUE(first.GetInt(kRecordKindKey, kind));
  EXPECT_EQ(kind, kRecordGraphicElement);
  XAObjectRef ref;
  EXPECT_TRUE(first.GetObjectRef(kRecordFirstKey, ref));
}

TEST_F(ColorCriterionMatchTest, StrokesAskAboutTheUncolouredPatternAndAMatchingShadingIsNoFind) {
  OpenPdf(OnePage(kPage, kResources, kObjects));
  // An RGB stroke colour: strokes only, and the shading has no stroke.
  Run(Logged(new XAVChangeColor(XAColor(0, 0, 1), false, false)));
  EXPECT_EQ(Count(kUnsupportedUncolouredPatternKey), 1);
  EXPECT_EQ(Count(kUnsupportedColouredPatternKey), 0);
  EXPECT_EQ(Count(kUnsupportedShadingKey), 0);
  EXPECT_EQ(Count(kUnsupportedShadingPatternKey), 0);
}

TEST_F(ColorCriterionMatchTest, FindsAppendOneRecordEachWhileTheReportAppends) {
  OpenPdf(OnePage(kPage, kResources, kObjects));
  SetReportDataMode(true);
  Run(Logged(new XAVChangeColor(XAColor(0, 1, 0, 0), true, false)));
  SetReportDataMode(false);
  // Two Type 3 runs would share one record outside this mode; here each
  // find stands alone, with its reference and without a count.
  const int32_t finds = XACosDict::OpenChildRef(records_.get(), kUnsupportedType3Key).CountChildren(kUnsupportedType3Key);
  ASSERT_GE(finds, 1);
  for (int32_t i = 0; i < finds; ++i) {
    XACosDict find = XACosDict::OpenChildAt(records_.get(), kUnsupportedType3Key, i);
    int32_t n = 0;
    EXPECT_FALSE(find.GetInt(kRecordOccurrencesKey, n));
    XAObjectRef ref;
    EXPECT_TRUE(find.GetObjectRef(kRecordReferenceKey, ref));
  }
}

}  // namespace
}  // namespace action_test
