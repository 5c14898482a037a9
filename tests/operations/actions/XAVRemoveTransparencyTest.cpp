// Remove Transparency on pages written for it: transparent graphics states
// neutralised and the page group removed, undo putting back what was there,
// elements that the conditions or their opacity keep out left alone.
#include "operations/actions/XAVRemoveTransparency.h"

#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

const std::string kMultiply = "/ExtGState << /G1 5 0 R >>";
const std::string kMultiplyObject = "<< /Type /ExtGState /BM /Multiply /ca 0.5 /TK true >>";

class RemoveTransparencyTest : public ActionTest {
 protected:
  void TearDown() override {
    records_.reset();
    Close();
    ActionTest::TearDown();
  }
};

TEST_F(RemoveTransparencyTest, ATransparentStateIsNeutralisedAndUndoPutsItBack) {
  OpenPdf(OnePage("/G1 gs 0 0 1 rg 20 20 40 40 re f\n", kMultiply, {kMultiplyObject}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  Run(Logged(new XAVRemoveTransparency));
  // The written state holds nothing transparent any more, and the square
  // is drawn opaque.
  const std::string after = AllPages()[0];
  for (const char* entry : {"/Multiply", "/ca 0.5", "/TK"}) EXPECT_EQ(after.find(entry), std::string::npos) << after;
  EXPECT_EQ(Reported(kRemoveTransparencyCode), 1);
  // The document's own state object is left as it was.
  {
    PDPage p = PDDocAcquirePage(pd_, 0);
    QPDFObjectHandle shared = host_->Documents().PageDict(p).getOwningQPDF()->getObjectByID(5, 0);
    PDPageRelease(p);
    EXPECT_EQ(shared.getKey("/BM").unparse(), "/Multiply");
  }
  EXPECT_NE(Render(), renderedBefore);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(AllPages()[0].find("/Multiply"), std::string::npos);
}

TEST_F(RemoveTransparencyTest, APageGroupIsRemovedAndPutBack) {
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
           "/Group << /S /Transparency /CS /DeviceRGB >> >>",
           Stream("", "0 g 20 20 40 40 re f")});
  auto group = [this] {
    PDPage p = PDDocAcquirePage(pd_, 0);
    const bool has = host_->Documents().PageDict(p).hasKey("/Group");
    PDPageRelease(p);
    return has;
  };
  Run(Logged(new XAVRemoveTransparency));
  EXPECT_FALSE(group());
  History().Undo();
  EXPECT_TRUE(group());
  History().Redo();
  EXPECT_FALSE(group());
}

TEST_F(RemoveTransparencyTest, OpaqueElementsAndUnmetConditionsLeaveThePage) {
  OpenPdf(OnePage("0 0 1 rg 100 100 40 40 re f\n/G1 gs 0 0 1 rg 20 20 40 40 re f\n", kMultiply, {kMultiplyObject}));
  const std::vector<std::string> before = AllPages();
  // The transparent path paints with process colours only.
  Run(Logged(new XAVRemoveTransparency(false, false, true)));
  Run(Logged(new XAVRemoveTransparency(true, false, false)));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(kRemoveTransparencyCode), 0);
}

// Pages that share one group object (a profile in its blending space):
// undo gives each page that very object back, not a copy of its own.
TEST_F(RemoveTransparencyTest, UndoGivesThePagesTheirSharedGroupBack) {
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R /Group 6 0 R >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R /Group 6 0 R >>",
           Stream("", "0 g 20 20 40 40 re f"), "<< /S /Transparency /CS [/ICCBased 7 0 R] >>",
           Stream("/N 3", std::string(128, 'p'))});
  auto groups = [this] {
    std::vector<std::string> out;
    for (int i = 0; i < 2; ++i) {
      PDPage p = PDDocAcquirePage(pd_, i);
      QPDFObjectHandle group = host_->Documents().PageDict(p).getKey("/Group");
      PDPageRelease(p);
      out.push_back(group.isIndirect() ? group.getObjGen().unparse(' ') : group.unparse());
    }
    return out;
  };
  const std::vector<std::string> shared = {"6 0", "6 0"};
  ASSERT_EQ(groups(), shared);
  Run(Logged(new XAVRemoveTransparency));
  EXPECT_EQ(groups(), (std::vector<std::string>{"null", "null"}));
  History().Undo();
  EXPECT_EQ(groups(), shared);
  History().Redo();
  History().Undo();
  EXPECT_EQ(groups(), shared);
}

}  // namespace
}  // namespace action_test
