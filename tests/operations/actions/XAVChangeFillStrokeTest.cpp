// Change Fill and/or Stroke: the paint operators and render modes each
// choice gives, a compound path changed as one element, undo back to the
// saved page, the refused no-effect action and the description.
#include "operations/actions/XAVChangeFillStroke.h"

#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

const std::string kFillStrokeFont = "/Font << /F1 5 0 R >>";
const std::string kFillStrokeFontObject = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

TEST(XAVChangeFillStrokeMapsTest, RenderModesAndPaintOperators) {
  // Invisible text: fill on gives 0, stroke on 1, both 2; clipping stays.
  EXPECT_EQ(XAVChangeFillStroke::MapRenderMode(3, 2, 1), 0);
  EXPECT_EQ(XAVChangeFillStroke::MapRenderMode(3, 1, 2), 1);
  EXPECT_EQ(XAVChangeFillStroke::MapRenderMode(3, 2, 2), 2);
  EXPECT_EQ(XAVChangeFillStroke::MapRenderMode(7, 0, 1), 7);
  EXPECT_EQ(XAVChangeFillStroke::MapRenderMode(6, 0, 0), 7);
  // An even-odd fill stays even-odd; fill off clears both fill bits.
  EXPECT_EQ(XAVChangeFillStroke::MapPaintOp(4, 2, 1), 4);
  EXPECT_EQ(XAVChangeFillStroke::MapPaintOp(1 | 4, 0, 1), 1);
  EXPECT_EQ(XAVChangeFillStroke::MapPaintOp(1, 2, 0), 2);
}

TEST_F(ActionTest, FillStrokeChangesPathsWholeAndTextRunsAndUndoes) {
  OpenPdf(OnePage("0 0 1 rg 2 w 20 20 40 40 re 100 20 40 40 re f\nBT /F1 24 Tf 3 Tr 20 120 Td (Hi) Tj ET\n", kFillStrokeFont,
                  {kFillStrokeFontObject}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  Run(Logged(new XAVChangeFillStroke(0, 2)));
  const std::string content = PageContent();
  // The two rectangles are one path, now only stroked; the text strokes.
  EXPECT_EQ(Reported(1007), 2);
  EXPECT_NE(content.find("\nS\n"), std::string::npos) << content;
  EXPECT_NE(content.find("1 Tr"), std::string::npos) << content;
  EXPECT_NE(Render(), renderedBefore);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

TEST_F(ActionTest, FillStrokeWithoutAChoiceIsRefused) {
  GText message, text;
  XAVChangeFillStroke none(1, 1);
  EXPECT_FALSE(none.Validate(message));
  EXPECT_EQ(S(message), "Line %1: Action has no effect");
  none.GetDescription(text);
  EXPECT_EQ(S(text), "Change Fill to Off and Stroke to Off");
  XAVChangeFillStroke(1, 2).GetDescription(text);
  EXPECT_EQ(S(text), "Change Stroke to On");
  EXPECT_TRUE(XAVChangeFillStroke(2, 1).Validate(message));
}

}  // namespace
}  // namespace action_test
