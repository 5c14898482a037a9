// Change Layering run as edits after a selection of images on a page of
// non-overlapping paths and images: the stacking order changes as each
// direction says, the page looks the same, undo gives the saved page back
// and redo the moved one; the report counts each direction.
#include "operations/actions/XAVChangeLayering.h"

#include <sstream>

#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// 2 x 2 gray images, placed apart from each other and from the paths.
const std::string kImage = "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                           "/BitsPerComponent 8 /Length 4 >>\nstream\n\x20\x40\x60\x80\nendstream";
const std::string kImages = "/XObject << /I1 5 0 R /I2 5 0 R /I3 5 0 R >>";
// The content's objects by their marks: paths "Pn" (a rectangle at
// x = 10 + 40n) and images "In" (drawn by "/In Do").
std::string Path(int n) { return std::to_string(10 + 40 * n) + " 10 20 20 re f\n"; }
std::string Image(int n) {
  return "q 20 0 0 20 " + std::to_string(10 + 40 * n) + " 100 cm /I" + std::to_string(n) + " Do Q\n";
}

class ChangeLayeringTest : public ActionTest {
 protected:
  // The order of the objects in the saved page content, "P0 I1 ..."; a
  // rectangle's x operand comes four tokens before "re".
  std::string OrderOfMarks() {
    std::istringstream in(PageContent());
    std::vector<std::string> tokens;
    for (std::string token; in >> token;) tokens.push_back(token);
    std::string out;
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i] == "re" && i >= 4) out += " P" + std::to_string((std::stoi(tokens[i - 4]) - 10) / 40);
      if (tokens[i] == "Do" && i >= 1) out += " " + tokens[i - 1].substr(1);
    }
    return out.empty() ? out : out.substr(1);
  }
  // The images selected, then the moves.
  void RunOnImages(const std::vector<int32_t>& directions) {
    XAVActionSequence sequence(1113, 0, -1, -1);
    for (int32_t direction : directions) {
      sequence.Append(new XAVKindSelection(kImageKind));
      sequence.Append(Logged(new XAVChangeLayering(direction)));
    }
    if (!records_) records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
    RunEditCommand(&sequence, records_.get());
  }
  std::vector<std::string> FixedLines() {
    ReportWriter writer;
    XAVChangeLayering summary;
    XACosDict record = XACosDict::OpenChildAt(records_.get(), 1113, 0);
    EXPECT_TRUE(summary.Report(record, writer));
    std::vector<std::string> out;
    for (int32_t i = 0; i < writer.GetFixedLines().Count(); ++i) out.push_back(S(writer.GetFixedLines()[i]));
    return out;
  }
};

struct MoveCase {
  const char* name;
  int32_t direction;
  std::string content;
  const char* expected;
};

class ChangeLayeringMoveTest : public ChangeLayeringTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ChangeLayeringMoveTest, TheSelectedObjectsMoveAndTheLookStays) {
  const MoveCase& c = GetParam();
  OpenPdf(OnePage(c.content, kImages, {kImage}));
  const std::vector<std::string> before = AllPages();
  const std::string orderBefore = OrderOfMarks();
  const std::string rendered = Render();
  ASSERT_FALSE(rendered.empty());
  RunOnImages({c.direction});
  EXPECT_EQ(OrderOfMarks(), c.expected);
  EXPECT_EQ(Render(), rendered);
  const std::vector<std::string> after = AllPages();
  if (orderBefore == c.expected) return;
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(OrderOfMarks(), orderBefore);
  History().Redo();
  EXPECT_EQ(AllPages(), after);
}

const std::string kOneImage = Path(0) + Image(1) + Path(2) + Path(3);
const std::string kThreeImages = Image(1) + Path(0) + Image(2) + Path(3) + Image(3);

INSTANTIATE_TEST_SUITE_P(
    Directions, ChangeLayeringMoveTest,
    ::testing::Values(MoveCase{"Forward", XAVChangeLayering::kForward, kOneImage, "P0 P2 I1 P3"},
                      MoveCase{"Backward", XAVChangeLayering::kBackward, kOneImage, "I1 P0 P2 P3"},
                      MoveCase{"ToFront", XAVChangeLayering::kToFront, kOneImage, "P0 P2 P3 I1"},
                      MoveCase{"ToBack", XAVChangeLayering::kToBack, kOneImage, "I1 P0 P2 P3"},
                      // The topmost selected object cannot go forward: nothing
                      // on the page moves.
                      MoveCase{"ForwardAtTheTop", XAVChangeLayering::kForward, kThreeImages, "I1 P0 I2 P3 I3"},
                      MoveCase{"BackwardAtTheBottom", XAVChangeLayering::kBackward, kThreeImages, "I1 P0 I2 P3 I3"},
                      // Three objects keep their order and the move stops at
                      // the first one moved.
                      MoveCase{"ThreeToFront", XAVChangeLayering::kToFront, kThreeImages, "P0 P3 I1 I2 I3"},
                      MoveCase{"ThreeToBack", XAVChangeLayering::kToBack, kThreeImages, "I1 I2 I3 P0 P3"},
                      // Moves cross the boundaries of marked contents: into
                      // one past its first object, out of one past the
                      // object beside it, and to the front of the page.
                      MoveCase{"ForwardIntoMarkedContent", XAVChangeLayering::kForward,
                               Path(0) + Image(1) + "/Tag BMC\n" + Path(2) + Path(3) + "EMC\n", "P0 P2 I1 P3"},
                      MoveCase{"BackwardOutOfMarkedContent", XAVChangeLayering::kBackward,
                               Path(0) + "/Tag BMC\n" + Image(1) + Path(2) + "EMC\n" + Path(3), "I1 P0 P2 P3"},
                      MoveCase{"ToFrontOutOfMarkedContent", XAVChangeLayering::kToFront,
                               Path(0) + "/Tag BMC\n" + Image(1) + "EMC\n" + Path(2), "P0 P2 I1"}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST_F(ChangeLayeringTest, EachDirectionIsReportedOnItsOwnLine) {
  OpenPdf(OnePage(Image(1) + Path(0) + Image(2) + Path(3), kImages, {kImage}));
  RunOnImages({XAVChangeLayering::kForward, XAVChangeLayering::kToBack});
  const std::vector<std::string> lines = FixedLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Changed object layering to forward (2 x)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("Changed object layering to to back (2 x)"), std::string::npos) << lines[1];
}

TEST_F(ChangeLayeringTest, TheDirectionIsStoredUnderKeyOneAndNamedInTheDescription) {
  OpenPdf(OnePage(Path(0)));
  XAVChangeLayering action(XAVChangeLayering::kToBack);
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  action.WriteProperties(dict, nullptr);
  int32_t direction = -1;
  ASSERT_TRUE(dict.GetInt(1, direction));
  EXPECT_EQ(direction, 3);
  XAVChangeLayering read(XAVChangeLayering::kToFront);
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetDirection(), 3);
  XAVPropertyDictionary empty(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  read.ReadProperties(empty, nullptr);
  EXPECT_EQ(read.GetDirection(), 0);
  GText text;
  action.GetDescription(text);
  EXPECT_EQ(S(text), "Change Layering To Back");
  action.GetName(text);
  EXPECT_EQ(S(text), "Change Layering");
  EXPECT_EQ(action.GetReportVersion(), 2);
  EXPECT_TRUE(action.WalkBackwards());
  EXPECT_FALSE(XAVChangeLayering(XAVChangeLayering::kToFront).WalkBackwards());
}

}  // namespace
}  // namespace action_test
