// The colour-plate and no-stroke-no-fill selections over pages painted for
// them, through the item wrapper as sequences run them.
#include "operations/selections/XAVPlateSelections.h"

#include "binding/CosCalls.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAPath.h"
#include "pdfmodel/elements/XASubPath.h"
#include "tests/operations/selections/SelectionFixture.h"

namespace {

// Checks the selection by number of colour plates and the one for objects that are neither stroked
// nor filled. Both are light operations, so a wrapper turns them into something the fixture can
// run over the page. A test paints objects in known colours or render modes and compares their
// selected flags, in walk order, with the expected bits. One case changes the parsed page directly
// before selecting. The colour spaces below serve the plate test, and /DN finds its tint transform
// as object 5, the first extra object of the page.
const std::string kPlateSpaces =
    "/ColorSpace << /Spot [/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
    "/C1 [0 0.2 1 0] /N 1 >>] /Idx [/Indexed /DeviceCMYK 1 <00000000FF800000>] "
    "/DN [/DeviceN [/A /B /C] /DeviceCMYK 5 0 R] >>";
// Drops the three tints and returns four zeros, so in the alternate CMYK space the DeviceN colour
// has no ink at all. It is still selected as having two plates, which shows that its own
// colourants are counted.
const std::string kTintTransform = StreamObject(
    "/FunctionType 4 /Domain [0 1 0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{ pop pop pop 0 0 0 0 }");

class PlateSelectionsTest : public SelectionTest {
 protected:
  // Takes an object made with new and hands it to the wrapper. Callers keep no pointer to it, so
  // each call needs a fresh one. The flags are read before operator 5 runs.
  std::vector<bool> BitsOf(XAVLightOperation* light, uint32_t kind) {
    XAVItemWrapper select(light);
    Run({&select});
    std::vector<bool> out;
    for (const Marked& m : Walk())
      if (m.kind == kind) out.push_back(m.selected);
    XAVSelectionOperator pop(5);
    Run({&pop});
    return out;
  }
};

TEST_F(PlateSelectionsTest, PlatesAreCountedOnCMYKAndDeviceNColours) {
  // CMYK with two plates; gray; RGB; Separation; Indexed with an entry of
  // two plates; a fill of one plate and a stroke of four; DeviceN with one
  // of three colourants at 0.
  ASSERT_NE(OnePage("", kPlateSpaces,
                    "0 0.5 1 0 k 0 0 5 5 re f 0.5 g 0 6 5 5 re f 0.2 0.3 0.4 rg 0 12 5 5 re f "
                    "/Spot cs 1 scn 0 18 5 5 re f /Idx cs 1 sc 0 24 5 5 re f "
                    "1 0 0 0 k 1 1 1 1 K 0 30 5 5 re B /DN cs 0.5 0 1 scn 0 36 5 5 re f",
                    {kTintTransform}),
            nullptr);
  // Mode 6 means more than the given number and mode 3 means equal to it. The CMYK, Indexed and
  // DeviceN paths have two plates each, so {6, 1} and {3, 2} both find them. The sixth path has
  // one plate in its fill and four in its stroke: {3, 2} misses it, while {6, 3} finds it through
  // the stroke. The gray, RGB and Separation paths are not selected in these cases, not even with
  // {0, 0}.
  const struct {
    int32_t mode, plates;
    std::vector<bool> bits;
  } cases[] = {
      {6, 1, {1, 0, 0, 0, 1, 1, 1}}, {3, 2, {1, 0, 0, 0, 1, 0, 1}}, {2, 2, {1, 0, 0, 0, 1, 1, 1}},
      {6, 2, {0, 0, 0, 0, 0, 1, 0}}, {1, 1, {0, 0, 0, 0, 0, 0, 0}}, {6, 3, {0, 0, 0, 0, 0, 1, 0}},
      {0, 0, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BitsOf(new XAVSelectByColorPlates(c.mode, c.plates), kSubPathKind), c.bits) << c.mode << " " << c.plates;

  GText text;
  XAVSelectByColorPlates(6, 2).GetDescription(text);
  EXPECT_EQ(Utf8(text), "Select if nr. of Color Plates is > 2");
  // A missing key leaves its field.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  // Key 2 is the number of plates. Only that is stored, so the mode stays at 3 from the
  // constructor and the text becomes "= 4".
  dict.SetInt(2, 4);
  XAVSelectByColorPlates read(3, 1);
  read.ReadProperties(dict, nullptr);
  read.GetDescription(text);
  EXPECT_EQ(Utf8(text), "Select if nr. of Color Plates is = 4");
}

TEST_F(PlateSelectionsTest, InvisibleTextAndUnpaintedPathsAreSelected) {
  ASSERT_NE(OnePage("", "/Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> /XObject << /Im 5 0 R >>",
                    "BT /F 12 Tf 3 Tr 10 10 Td (A) Tj ET BT /F 12 Tf 7 Tr 10 30 Td (B) Tj ET BT /F 12 Tf 10 50 Td (C) Tj ET "
                    "0 0 5 5 re f 0 10 5 5 re S q 10 0 0 10 40 40 cm /Im Do Q",
                    {StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                  "/BitsPerComponent 8",
                                  "\x80")}),
            nullptr);
  // Only the invisible run (the clipping text also stands in its clip).
  const std::vector<bool> runs = BitsOf(new XAVSelectNoStrokeNoFill, kTextRunKind);
  // Guards the index below and sets only a lower bound, because the walk may meet the clipping
  // text more than once. The exact check is the count of one selected run.
  ASSERT_GE(runs.size(), 3u);
  EXPECT_TRUE(runs[0]);
  EXPECT_EQ(std::count(runs.begin(), runs.end(), true), 1);
  // A fill alone or a stroke alone is enough to keep a path out of the selection, and the image is
  // not selected either.
  EXPECT_EQ(BitsOf(new XAVSelectNoStrokeNoFill, kSubPathKind), (std::vector<bool>{0, 0}));
  EXPECT_EQ(BitsOf(new XAVSelectNoStrokeNoFill, kImageKind), std::vector<bool>{0});
  // A sub-path without a paint operation.
  ASSERT_NE(OnePage("", "", "0 0 5 5 re f"), nullptr);
  // The new page has a single path as its first element. The cast is checked before use, since the
  // children are held by a more general type.
  auto* path = dynamic_cast<XAPath*>(Page().GetContent()->Children().At(0));
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->GetSubPathCount(), 1);
  // Clears the paint operation in the parsed page, not in the content stream, so the selection
  // must run on this same page without a new parse.
  path->GetSubPath(0)->SetPaintOp(0);
  EXPECT_EQ(BitsOf(new XAVSelectNoStrokeNoFill, kSubPathKind), std::vector<bool>{1});

  RegisterSelectionPrototypes();
  for (int32_t code : {1226, 2025}) {
    std::unique_ptr<XAVOperation> proto(CreateOperationByType(code));
    ASSERT_NE(proto, nullptr) << code;
    EXPECT_EQ(proto->GetKind(), kSelectionOperation);
  }
}

}  // namespace
