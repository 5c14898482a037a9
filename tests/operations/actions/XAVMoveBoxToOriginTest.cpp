// Move Box To Origin on pages written for it: the page boxes and the
// contents shifted together (the rendered page looks the same), undo back to
// the saved page and boxes, nothing done for a page already at the target,
// the report lines per box.
#include "operations/actions/XAVMoveBoxToOrigin.h"

#include <cstdio>

#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ActionFixture.h"
#include "tests/operations/actions/MovedInk.h"

namespace action_test {
namespace {

// The fixture turns the state after a run into plain strings: the boxes are read from the page
// dictionary and the report lines from the records the run left, so one comparison covers a whole
// page or report.
class MoveBoxToOriginTest : public ActionTest {
 protected:
  // Gives the three boxes of the first page in a fixed order, with a dash for a missing one, so a
  // box that is added or dropped shows up just as a moved one does. %g prints whole numbers
  // without decimals, hence "/MediaBox 0 0 612 792 ".
  std::string Boxes() {
    PDPage p = PDDocAcquirePage(pd_, 0);
    QPDFObjectHandle dict = host_->Documents().PageDict(p);
    PDPageRelease(p);
    std::string out;
    for (const char* key : {"/MediaBox", "/CropBox", "/TrimBox"}) {
      out += key;
      if (!dict.hasKey(key)) {
        out += " - ";
        continue;
      }
      for (QPDFObjectHandle v : dict.getKey(key).getArrayAsVector()) {
        char text[32];
        std::snprintf(text, sizeof text, " %g", v.getNumericValue());
        out += text;
      }
      out += " ";
    }
    return out;
  }
  std::vector<std::string> Lines() {
    ReportWriter writer;
    // The record is reported by a fresh action with default settings, so the text can only come
    // from what the run recorded. The TrimBox test relies on this: its line names TrimBox although
    // this action was never given that box.
    XACosDict record = XACosDict::OpenChildAt(records_.get(), 2056, 0);
    XAVMoveBoxToOrigin().Report(record, writer);
    std::vector<std::string> out;
    for (int32_t i = 0; i < writer.GetFixedLines().Count(); ++i) out.push_back(S(writer.GetFixedLines()[i]));
    return out;
  }
  void OpenShifted(const std::string& boxes) {
    // The objects are numbered from 1 in the order listed, which is why the page is 3 0 R and its
    // contents 4 0 R.
    OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R " + boxes + " /Contents 4 0 R >>",
             Stream("", "0 g 30 40 50 50 re f\n")});
  }
};

TEST_F(MoveBoxToOriginTest, TheMediaBoxCornerGoesToTheOriginWithEverythingOnThePage) {
  OpenShifted("/MediaBox [10 20 622 812] /CropBox [15 25 600 800]");
  const std::string boxesBefore = Boxes();
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  // The square is drawn from 30, 40 and is 50 wide. Measured from the media box corner at 10, 20
  // it covers 20 to 70 both ways.
  ASSERT_EQ(InkOf(renderedBefore), (InkBox{20, 20, 70, 70}));
  Run(Logged(new XAVMoveBoxToOrigin()));
  // The corner 10, 20 goes to 0, 0, so 10 is taken from each x and 20 from each y: the crop box 15
  // 25 600 800 becomes 5 5 590 780. The missing TrimBox is not created.
  EXPECT_EQ(Boxes(), "/MediaBox 0 0 612 792 /CropBox 5 5 590 780 /TrimBox - ");
  // The contents moved by the same amount as the boxes: the page looks the
  // same, and the square now starts at 20, 20 in page space.
  EXPECT_EQ(Render(), renderedBefore);
  EXPECT_EQ(Reported(2056), 1);
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Moved MediaBox to origin (1x)"), std::string::npos) << lines[0];
  const std::vector<std::string> after = AllPages();
  EXPECT_NE(after[0], before[0]);
  History().Undo();
  EXPECT_EQ(Boxes(), boxesBefore);
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(Boxes(), "/MediaBox 0 0 612 792 /CropBox 5 5 590 780 /TrimBox - ");
  // Undo must match exactly, but after redo the object numbers may differ, so they are taken out
  // before comparing.
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

TEST_F(MoveBoxToOriginTest, AnotherBoxToAnotherPoint) {
  OpenShifted("/MediaBox [0 0 200 200] /TrimBox [10 10 190 190]");
  auto* action = new XAVMoveBoxToOrigin();
  // Box 4 is the TrimBox, as the report line below confirms. Its corner goes from 10, 10 to 20,
  // 30, so the MediaBox, too, shifts by 10 and 20, to 10 20 210 220.
  action->SetBox(4);
  action->SetTarget(20, 30);
  Run(Logged(action));
  EXPECT_EQ(Boxes(), "/MediaBox 10 20 210 220 /CropBox - /TrimBox 20 30 200 210 ");
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Moved TrimBox to origin (1x)"), std::string::npos) << lines[0];
}

TEST_F(MoveBoxToOriginTest, APageAlreadyAtTheTargetIsLeftAlone) {
  // The second box is off the origin by 0.0005 each way, which must count as already there;
  // otherwise the page would be rewritten for a shift nobody can see.
  for (const char* boxes : {"/MediaBox [0 0 200 200]", "/MediaBox [0.0005 -0.0005 200 200]"}) {
    OpenShifted(boxes);
    const std::string boxesBefore = Boxes();
    const std::vector<std::string> before = AllPages();
    Run(Logged(new XAVMoveBoxToOrigin()));
    EXPECT_EQ(Boxes(), boxesBefore) << boxes;
    EXPECT_EQ(AllPages(), before) << boxes;
    EXPECT_EQ(Reported(2056), 0) << boxes;
    // Records and document are dropped so that the next pass counts only its own report entries.
    records_.reset();
    Close();
  }
}

TEST_F(MoveBoxToOriginTest, StoredSettings) {
  OpenShifted("/MediaBox [0 0 200 200]");
  // The dictionary needs a Cos document to live in, which is the only reason a PDF is opened here.
  XAVPropertyDictionary stored(CosNewDict(PDDocGetCosDoc(pd_), false, 4));
  XAVMoveBoxToOrigin written;
  written.SetBox(2);
  written.SetTarget(5, 6);
  written.WriteProperties(stored, nullptr);
  int32_t box = 0;
  double x = 0, y = 0;
  // The settings lie under small integer keys: 0 for the box, 1 for the target's x and 2 for its
  // y. Files with stored settings depend on these keys staying the same.
  ASSERT_TRUE(stored.GetInt(0, box));
  ASSERT_TRUE(stored.GetReal(1, x));
  ASSERT_TRUE(stored.GetReal(2, y));
  EXPECT_EQ(box, 2);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  XAVMoveBoxToOrigin read;
  read.ReadProperties(stored, nullptr);
  EXPECT_EQ(read.GetBox(), 2);
}

}  // namespace
}  // namespace action_test
