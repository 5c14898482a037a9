// Change Page Contents on a page holding one black square: where poppler
// draws the square after each kind of change, undo back to the saved page
// and redo back to the changed drawing; contents that already fit or that
// have no size; the stored parameters and the refused scale factor 0.
#include "operations/actions/XAVChangePageContents.h"

#include <cstdio>
#include <functional>

#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// A 40 point square from (20, 20) to (60, 60) on a 200 point page.
const std::string kSquare = "0 g 20 20 40 40 re f\n";

// The box of the dark pixels of a gray PGM at 72 dpi, in page space (left,
// bottom, right, top); all -1 when there are none.
XARect DarkBox(const std::string& pgm) {
  int width = 0, height = 0, maxGray = 0, header = 0;
  XARect out{-1, -1, -1, -1};
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &maxGray, &header) != 3) return out;
  const unsigned char* pixels = reinterpret_cast<const unsigned char*>(pgm.data()) + header + 1;
  bool any = false;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (pixels[y * width + x] > 128) continue;
      const double px = x, py = height - 1 - y;
      if (!any) out = XARect{px, py, px + 1, py + 1};
      out.left = std::min(out.left, px), out.right = std::max(out.right, px + 1);
      out.bottom = std::min(out.bottom, py), out.top = std::max(out.top, py + 1);
      any = true;
    }
  return out;
}

struct ContentsCase {
  const char* name;
  std::function<XAVOperation*()> make;
  XARect expected;
  // Records are kept only for type codes that have a prototype.
  int32_t reported = 1;
};

class ChangePageContentsTest : public ActionTest {};
class ContentsCaseTest : public ChangePageContentsTest, public ::testing::WithParamInterface<ContentsCase> {};

TEST_P(ContentsCaseTest, TheSquareLandsWhereTheKindPutsIt) {
  const ContentsCase& c = GetParam();
  OpenPdf(OnePage(kSquare));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  XAVOperation* action = c.make();
  action->SetEnabled(true);
  const int32_t code = action->GetTypeCode();
  Run(action);
  const std::string renderedAfter = Render();
  const XARect box = DarkBox(renderedAfter);
  EXPECT_NEAR(box.left, c.expected.left, 1.5);
  EXPECT_NEAR(box.bottom, c.expected.bottom, 1.5);
  EXPECT_NEAR(box.right, c.expected.right, 1.5);
  EXPECT_NEAR(box.top, c.expected.top, 1.5);
  EXPECT_EQ(Reported(code), c.reported);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), renderedBefore);
  History().Redo();
  EXPECT_EQ(Render(), renderedAfter);
}

const XARect kNone{0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Kinds, ContentsCaseTest,
    ::testing::Values(
        ContentsCase{"Center", [] { return new XAVChangePageContents(XAVChangePageContents::kCenter, 0, kNone, 1); },
                     {80, 80, 120, 120}},
        ContentsCase{"UpperRight",
                     [] { return new XAVChangePageContents(XAVChangePageContents::kUpperRight, 0, kNone, 1); },
                     {160, 160, 200, 200},
                     0},
        ContentsCase{"LowerLeft",
                     [] { return new XAVChangePageContents(XAVChangePageContents::kLowerLeft, 0, kNone, 1); },
                     {0, 0, 40, 40}},
        // Offsets are taken as the page is shown, downwards for a positive
        // vertical offset.
        ContentsCase{"Move", [] { return new XAVChangePageContents(30.0, 10.0); }, {50, 10, 90, 50}},
        ContentsCase{"ScaleToFit",
                     [] { return new XAVChangePageContents(XAVChangePageContents::kScaleToFit, 0, kNone, 1); },
                     {0, 0, 200, 200}},
        ContentsCase{"ScaleFromTheLowerLeft", [] { return new XAVChangePageContents(2.0, 2.0, 1, 1); },
                     {0, 0, 80, 80}},
        ContentsCase{"FlipHorizontally",
                     [] { return new XAVChangePageContents(XAVChangePageContents::kFlipHorizontally, 0, kNone, 1); },
                     {140, 20, 180, 60}},
        ContentsCase{"RotateAboutTheCentre", [] { return new XAVChangePageContents(90.0, 0, 1); },
                     {140, 20, 180, 60}}),
    [](const ::testing::TestParamInfo<ContentsCase>& info) { return info.param.name; });

TEST_F(ChangePageContentsTest, ContentsThatFitAreNotShrunk) {
  OpenPdf(OnePage(kSquare));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVChangePageContents(XAVChangePageContents::kShrinkToFit, 0, kNone, 1)));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(1054), 0);
}

TEST_F(ChangePageContentsTest, AnEmptyPageIsNotFitted) {
  OpenPdf(OnePage(""));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVChangePageContents(XAVChangePageContents::kScaleToFit, 0, kNone, 1)));
  Run(Logged(new XAVChangePageContents(XAVChangePageContents::kShrinkToFit, 0, kNone, 1)));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(2017), 0);
}

TEST_F(ChangePageContentsTest, AScaleFactorOfZeroIsRefused) {
  GText message;
  EXPECT_FALSE(XAVChangePageContents(0.0, 1.0, 0, 1).Validate(message));
  EXPECT_FALSE(S(message).empty());
  EXPECT_FALSE(XAVChangePageContents(1.0, 0.0, 0, 1).Validate(message));
  EXPECT_TRUE(XAVChangePageContents(0.5, 2.0, 0, 1).Validate(message));
  // Other kinds keep their values unchecked.
  EXPECT_TRUE(XAVChangePageContents(0.0, 0.0).Validate(message));
}

TEST_F(ChangePageContentsTest, ParametersAreStoredAndDescribed) {
  OpenPdf(OnePage(kSquare));
  CosDoc cos = PDDocGetCosDoc(pd_);
  XAVChangePageContents rotate(30.0, 2, 5);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  rotate.WriteProperties(dict, nullptr);
  XAVChangePageContents read(XAVChangePageContents::kCenter, 0, kNone, 1);
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetContentsKind(), XAVChangePageContents::kRotate);
  GText text;
  read.GetDescription(text);
  EXPECT_EQ(S(text), "Rotate Contents 30.0 degrees");
  XAVChangePageContents(12.5, -3.0).GetDescription(text);
  EXPECT_EQ(S(text), "Move Page Contents to (12.5, -3.0)");
  // A stored move without offsets takes them from the rectangle.
  XAVPropertyDictionary old(CosNewDict(cos, false, 8));
  old.SetInt(1, XAVChangePageContents::kMove);
  const double rect[4] = {0, 0, 7, 9};
  old.SetRect(2, rect);
  XAVChangePageContents move(0.0, 0.0);
  move.ReadProperties(old, nullptr);
  move.GetDescription(text);
  EXPECT_EQ(S(text), "Move Page Contents to (7.0, 9.0)");
}

}  // namespace
}  // namespace action_test
