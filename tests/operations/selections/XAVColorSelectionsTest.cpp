// The colour selections over pages painted for them: device, Separation and
// Indexed colours compared with given colours and ranges.
#include "operations/selections/XAVColorSelections.h"

#include "binding/CosCalls.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "tests/operations/selections/SelectionFixture.h"

namespace {

// Paints rectangles in known colours, runs a colour selection and compares the flags of the
// subpaths in painting order. These resources supply a Separation space and an Indexed space, both
// over CMYK, beside the device colours. RunAndPop() reads the bits and then pops them, so that the
// cases of a table can share one page. FillOf() takes a colour from the page itself, to be altered
// and used for comparison.
const std::string kSpaces =
    "/ColorSpace << /Spot [/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
    "/C1 [0 0.2 1 0] /N 1 >>] /Idx [/Indexed /DeviceCMYK 1 <00000000FF000000>] >>";

class ColorSelectionsTest : public SelectionTest {
 protected:
  // Other node kinds are passed over unchecked, so the result has one entry for each painted
  // rectangle.
  std::vector<bool> SubPathBits() {
    std::vector<bool> out;
    for (const Marked& m : Walk())
      if (m.kind == kSubPathKind) out.push_back(m.selected);
    return out;
  }
  std::vector<bool> RunAndPop(XAVOperation& select) {
    Run({&select});
    // The bits have to be read before the second run, which changes the flags again.
    std::vector<bool> bits = SubPathBits();
    XAVSelectionOperator pop(5);
    Run({&pop});
    return bits;
  }
  // The index counts the children of the page's content, so 0 is the first painted rectangle.
  XAColor FillOf(int i) {
    XAColor color;
    Page().GetContent()->Children().At(i)->GetFillColor(color);
    return color;
  }
};

TEST_F(ColorSelectionsTest, SelectColorComparesFillAndStroke) {
  // A Gold fill at 100 %, a magenta fill and stroke, a magenta fill.
  ASSERT_NE(OnePage("", kSpaces,
                    "/Spot cs 1 scn 0 0 5 5 re f 0 1 0 0 k 0 1 0 0 K 0 10 5 5 re B 0 1 0 0 k 0 20 5 5 re f"),
            nullptr);
  // Taken from the page, the colour has the page's own Separation space (family 8). Only its tint
  // then differs, 0.4 against the painted 1.
  XAColor gold40 = FillOf(0);
  ASSERT_EQ(gold40.GetFamily(), 8);
  gold40.SetComponent(0, 0.4);
  const XAColor magenta(0, 1, 0, 0), cyan(1, 0, 0, 0);
  // Mode 2 tests the fill, 3 the stroke and 4 both. The final flag asks for equal components, so
  // Gold at 0.4 matches the painted Gold only when it is false. The third rectangle still has the
  // magenta stroke colour in force, but f paints no stroke, so modes 3 and 4 leave it out.
  const struct {
    XAVSelectColor select;
    std::vector<bool> bits;
  } cases[] = {
      {XAVSelectColor(2, &gold40, nullptr, false), {1, 0, 0}},  // any tint of Gold
      {XAVSelectColor(2, &gold40, nullptr, true), {0, 0, 0}},
      {XAVSelectColor(2, &magenta, nullptr, true), {0, 1, 1}},
      {XAVSelectColor(3, nullptr, &magenta, true), {0, 1, 0}},
      {XAVSelectColor(4, &magenta, &magenta, true), {0, 1, 0}},  // needs both
      {XAVSelectColor(4, &magenta, &cyan, true), {0, 0, 0}},
      {XAVSelectColor(1, &magenta, &magenta, true), {0, 0, 0}},
      {XAVSelectColor(2), {0, 0, 0}},  // no colour set
      {XAVSelectColor(3, &magenta, nullptr, true), {0, 0, 0}},
  };
  for (const auto& c : cases) {
    // The table is const and a run needs a modifiable operation, hence the copy.
    XAVSelectColor select(c.select);
    EXPECT_EQ(RunAndPop(select), c.bits) << select.GetMode();
  }
  const struct {
    int32_t mode;
    const char* text;
  } texts[] = {{1, "Select Nothing"}, {2, "Select Fill Color"}, {3, "Select Stroke Color"},
               {4, "Select Fill and Stroke Color"}, {5, ""}};
  // A mode outside 1 to 4 has an empty description.
  for (const auto& t : texts) EXPECT_EQ(Description(XAVSelectColor(t.mode)), t.text);
  // Stored: mode and sources (a missing source reads 1).
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  XAVSelectColor(3).WriteProperties(dict, nullptr);
  // Starts in another mode, so that 3 can only have come from the dictionary.
  XAVSelectColor read(1);
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetMode(), 3);
  int32_t source = 0;
  ASSERT_TRUE(dict.GetInt(2, source));
  EXPECT_EQ(source, 1);
}

TEST_F(ColorSelectionsTest, ColorRangesTestDeviceComponents) {
  // Gray fills 0.5004, 0.5011 and 0.1999; an RGB grey; an Indexed cyan
  // over CMYK; a red fill with a 0.5 gray stroke.
  ASSERT_NE(OnePage("", kSpaces,
                    "0.5004 g 0 0 5 5 re f 0.5011 g 0 10 5 5 re f 0.1999 g 0 20 5 5 re f "
                    "0.5 0.5 0.5 rg 0 30 5 5 re f /Idx cs 1 sc 0 40 5 5 re f 0.9 0 0 rg 0.5 G 0 50 5 5 re B"),
            nullptr);
  const double rgbMin[3] = {0.4, 0.4, 0.4}, rgbMax[3] = {0.6, 0.6, 0.6};
  const double cyanMin[4] = {0.9, 0, 0, 0}, cyanMax[4] = {1, 0, 0, 0};
  // The sides are bits here, unlike the modes of XAVSelectColor: 1 fill, 2 stroke, 3 either, 0
  // none. The range 0.5 to 0.5 takes 0.5004 but not 0.5011, and 0.1999 misses a minimum of 0.2.
  // That fits values cut to thousandths (0.500, 0.501, 0.199); rounding would have let 0.1999 in.
  // A gray range passes over the RGB grey, and the Indexed fill is compared by its CMYK base
  // colour.
  const struct {
    XAVSelectColorRange select;
    std::vector<bool> bits;
  } cases[] = {
      {XAVSelectColorRange(0.5, 0.5, 1), {1, 0, 0, 0, 0, 0}},
      {XAVSelectColorRange(0.2, 0.8, 1), {1, 1, 0, 0, 0, 0}},
      {XAVSelectColorRange(0.2, 0.8, 3), {1, 1, 0, 0, 0, 1}},  // the stroke passes where the fill fails
      {XAVSelectColorRange(0.2, 0.8, 2), {0, 0, 0, 0, 0, 1}},
      {XAVSelectColorRange(0.0, 1.0, 0), {0, 0, 0, 0, 0, 0}},
      {XAVSelectColorRange(rgbMin, rgbMax, 1), {0, 0, 0, 1, 0, 0}},
      {XAVSelectColorRange(cyanMin, cyanMax, 1, true), {0, 0, 0, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    GText description;
    c.select.GetDescription(description);
    // A colour range cannot be run by itself; the wrapper makes it an operation, and the clone
    // leaves the table entry untouched.
    XAVItemWrapper select(c.select.Clone());
    EXPECT_EQ(RunAndPop(select), c.bits) << Utf8(description);
  }
  GText text;
  XAVSelectColorRange(rgbMin, rgbMax, 3).GetDescription(text);
  EXPECT_EQ(Utf8(text), "Select RGB Fill & Stroke Color");

  // Stored and read back through the wrapper: the same selection.
  XAVItemWrapper stored(new XAVSelectColorRange(cyanMin, cyanMax, 1, true));
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  stored.WriteProperties(dict, nullptr);
  // Starts from the default range, so the selection below shows that bounds, side and colour model
  // all came from the dictionary.
  XAVItemWrapper read(new XAVSelectColorRange);
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(RunAndPop(read), (std::vector<bool>{0, 0, 0, 0, 1, 0}));
  double value = 0;
  // Key 10 holds the lower cyan bound.
  ASSERT_TRUE(dict.GetReal(10, value));
  EXPECT_NEAR(value, 0.9, 1e-4);

  RegisterSelectionPrototypes();
  for (int32_t code : {2011, 1229}) {
    std::unique_ptr<XAVOperation> proto(CreateOperationByType(code));
    ASSERT_NE(proto, nullptr) << code;
    EXPECT_EQ(proto->GetKind(), kSelectionOperation);
  }
}

}  // namespace
