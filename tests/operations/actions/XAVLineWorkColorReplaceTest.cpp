// Line-work layer colour replace over pages written for it: the whole layer
// recoloured, image masks and paths split where the area's outline crosses
// them, checked as poppler renders the page, undone back to the saved page
// and redone; layers of other kinds, other colours, overprint states and
// damaged or oversized inputs left alone.
#include "operations/actions/XAVLineWorkColorReplace.h"

#include <sstream>

#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"

#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

const std::string kLineWork = "/SCTX_TagLayer << /Layer /Scitex_LW >> BDC\n";
const std::string kContinuousTone = "/SCTX_TagLayer << /Layer /Scitex_CT >> BDC\n";
// An 8 x 8 image mask painted everywhere (0 paints with the default Decode).
const std::string kMask = "<< /Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true /BitsPerComponent 1 "
                          "/Length 8 >>\nstream\n" + std::string(8, '\0') + "\nendstream";
// The left half of the page.
const std::vector<XAPoint> kLeftHalf = {{-10, -10}, {50, -10}, {50, 210}, {-10, 210}};

class LineWorkColorReplaceTest : public ActionTest {
 protected:
  // Black (CMYK) replaced by cyan, overprint left as it is.
  XAVLineWorkColorReplace* BlackToCyan(const std::vector<XAPoint>* area = nullptr, int32_t from = 0, int32_t to = 1) {
    return Logged(new XAVLineWorkColorReplace(XAColor(0.0, 0.0, 0.0, 1.0), from, XAColor(1.0, 0.0, 0.0, 0.0), to, area));
  }
  // The gray value poppler renders at a page point (y up), -1 outside.
  static int Gray(const std::string& pgm, int x, int y) {
    std::istringstream in(pgm);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    const std::streamoff start = in.tellg();
    const int row = height - 1 - y;
    if (magic != "P5" || x < 0 || x >= width || row < 0 || row >= height) return -1;
    return static_cast<unsigned char>(pgm[static_cast<size_t>(start) + static_cast<size_t>(row * width + x)]);
  }
  // As the Inspector runs it: after a kind selection of layers, in one edit.
  void RunOnLayers(XAVOperation* action) {
    XAVActionSequence sequence(action->GetTypeCode(), 0, -1, -1);
    sequence.Append(new XAVKindSelection(kLayerKind));
    sequence.Append(action);
    if (!records_) records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
    RunEditCommand(&sequence, records_.get());
  }
  std::vector<const XAVLineWorkColorReplace*> Recorded() {
    std::vector<const XAVLineWorkColorReplace*> out;
    XAEditCommand* command = LastCommand();
    for (int32_t i = 0; command != nullptr && i < command->ChangeCount(); ++i)
      if (auto* change = dynamic_cast<const XAVLineWorkColorReplace*>(command->ChangeAt(i))) out.push_back(change);
    return out;
  }
  static int Count(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
  }
  // Runs the action, checks that undo gives the saved page and its look
  // back and that redo gives the changed page again.
  void RunUndoRedo(XAVOperation* action, const std::vector<std::string>& before, const std::string& renderedBefore) {
    RunOnLayers(action);
    const std::vector<std::string> after = AllPages();
    const std::string renderedAfter = Render();
    History().Undo();
    EXPECT_EQ(AllPages(), before);
    EXPECT_EQ(Render(), renderedBefore);
    History().Redo();
    EXPECT_EQ(AllPages(), after);
    EXPECT_EQ(Render(), renderedAfter);
  }
};

TEST_F(LineWorkColorReplaceTest, TheWholeLineWorkLayerIsRecolouredAndNothingElse) {
  OpenPdf(OnePage(kLineWork + "0 0 0 1 k 20 20 60 60 re f\n0 1 0 0 k 100 20 60 60 re f\n"
                  "q 0 0 0 1 k 60 0 0 60 20 110 cm /Im1 Do Q\nEMC\n" +
                  kContinuousTone + "0 0 0 1 k 100 110 30 30 re f\nEMC\n0 0 0 1 k 150 150 30 30 re f\n",
                  "/XObject << /Im1 5 0 R >>", {kMask}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  ASSERT_FALSE(renderedBefore.empty());
  ASSERT_EQ(Gray(renderedBefore, 50, 50), 0);
  RunOnLayers(BlackToCyan());
  const std::string rendered = Render();
  const int cyan = Gray(rendered, 50, 50);
  EXPECT_GT(cyan, 40);
  EXPECT_EQ(Gray(rendered, 50, 140), cyan);                            // the image mask
  EXPECT_EQ(Gray(rendered, 130, 50), Gray(renderedBefore, 130, 50));   // magenta stays
  EXPECT_EQ(Gray(rendered, 115, 125), 0);                              // continuous tone
  EXPECT_EQ(Gray(rendered, 165, 165), 0);                              // outside any layer
  // One change for the line-work layer: the rectangle and the mask.
  const std::vector<const XAVLineWorkColorReplace*> changes = Recorded();
  ASSERT_EQ(changes.size(), 1u);
  ASSERT_EQ(changes[0]->GetChanges().size(), 2u);
  EXPECT_EQ(changes[0]->GetChanges()[0].kind, XAVLineWorkColorReplace::ChangeKind::kRecoloredImage);
  EXPECT_EQ(changes[0]->GetChanges()[1].kind, XAVLineWorkColorReplace::ChangeKind::kRecoloredPath);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), renderedBefore);
}

TEST_F(LineWorkColorReplaceTest, AMaskTheOutlineCrossesIsSplitIntoItsOutsideAndInsideParts) {
  OpenPdf(OnePage(kLineWork + "q 0 0 0 1 k 60 0 0 60 20 20 cm /Im1 Do Q\nEMC\n", "/XObject << /Im1 5 0 R >>", {kMask}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  RunOnLayers(BlackToCyan(&kLeftHalf));
  const std::string rendered = Render();
  EXPECT_GT(Gray(rendered, 30, 50), 40);
  EXPECT_EQ(Gray(rendered, 70, 50), 0);
  EXPECT_EQ(Count(PageContent(), " Do"), 2);
  const std::vector<const XAVLineWorkColorReplace*> changes = Recorded();
  ASSERT_EQ(changes.size(), 1u);
  ASSERT_EQ(changes[0]->GetChanges().size(), 1u);
  EXPECT_EQ(changes[0]->GetChanges()[0].kind, XAVLineWorkColorReplace::ChangeKind::kSplitImage);
  EXPECT_EQ(changes[0]->GetChanges()[0].count, 2);
  // Undo puts the old mask back as one element.
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), renderedBefore);
  History().Redo();
  EXPECT_EQ(Render(), rendered);
}

TEST_F(LineWorkColorReplaceTest, AMaskWhollyInsideTheAreaIsRecolouredAsAWhole) {
  OpenPdf(OnePage(kLineWork + "q 0 0 0 1 k 20 0 0 20 10 20 cm /Im1 Do Q\nEMC\n", "/XObject << /Im1 5 0 R >>", {kMask}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  RunOnLayers(BlackToCyan(&kLeftHalf));
  EXPECT_GT(Gray(Render(), 20, 30), 40);
  EXPECT_EQ(Count(PageContent(), " Do"), 1);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), renderedBefore);
}

// The masks made from the crossed path reach the layer in the same step:
// the first application already shows them, and undo gives the path back.
TEST_F(LineWorkColorReplaceTest, ACrossedPathBecomesMasksAtTheLineWorkResolution) {
  OpenPdf(OnePage(kLineWork + "0 0 0 1 k 20 20 60 60 re f\nEMC\n", "", {"<< /LW#20Resolution (144) >>"}),
          " /Info 5 0 R");
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  RunUndoRedo(BlackToCyan(&kLeftHalf), before, renderedBefore);
  const std::string rendered = Render();
  EXPECT_GT(Gray(rendered, 30, 50), 40);
  EXPECT_EQ(Gray(rendered, 70, 50), 0);
  EXPECT_EQ(Gray(rendered, 90, 50), 255);
  EXPECT_EQ(Gray(rendered, 50, 90), 255);
  EXPECT_EQ(Count(PageContent(), " Do"), 2);
  EXPECT_EQ(Count(PageContent(), " re"), 0);
  const std::vector<const XAVLineWorkColorReplace*> changes = Recorded();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0]->GetResolution(), 144);
  ASSERT_EQ(changes[0]->GetChanges().size(), 1u);
  EXPECT_EQ(changes[0]->GetChanges()[0].kind, XAVLineWorkColorReplace::ChangeKind::kRasterisedPath);
}

// A round path keeps its shape as masks: outside its curve nothing paints.
TEST_F(LineWorkColorReplaceTest, ARasterisedCurveKeepsItsShape) {
  OpenPdf(OnePage(kLineWork + "0 0 0 1 k 80 50 m 80 66.6 66.6 80 50 80 c 33.4 80 20 66.6 20 50 c "
                              "20 33.4 33.4 20 50 20 c 66.6 20 80 33.4 80 50 c f\nEMC\n",
                  "", {"<< /LW#20Resolution (144) >>"}),
          " /Info 5 0 R");
  RunOnLayers(BlackToCyan(&kLeftHalf));
  const std::string rendered = Render();
  EXPECT_GT(Gray(rendered, 35, 50), 40);
  EXPECT_EQ(Gray(rendered, 65, 50), 0);
  EXPECT_EQ(Gray(rendered, 23, 23), 255);
  EXPECT_EQ(Gray(rendered, 77, 77), 255);
}

struct LeftAloneCase {
  const char* name;
  std::string content;
  std::string info;
  int32_t fromOverprint;
  int32_t toOverprint;
};

class LineWorkLeftAloneTest : public LineWorkColorReplaceTest, public ::testing::WithParamInterface<LeftAloneCase> {};

TEST_P(LineWorkLeftAloneTest, ThePageStaysAsItWasAndNothingIsRecorded) {
  const LeftAloneCase& c = GetParam();
  std::vector<std::string> extra = {kMask};
  if (!c.info.empty()) extra.push_back("<< /LW#20Resolution (" + c.info + ") >>");
  OpenPdf(OnePage(c.content, "/XObject << /Im1 5 0 R >> /ExtGState << /GS0 << /op false /OP false >> >>", extra),
          c.info.empty() ? "" : " /Info 6 0 R");
  const std::vector<std::string> before = AllPages();
  RunOnLayers(BlackToCyan(&kLeftHalf, c.fromOverprint, c.toOverprint));
  EXPECT_EQ(AllPages(), before);
  EXPECT_TRUE(Recorded().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, LineWorkLeftAloneTest,
    ::testing::Values(
        LeftAloneCase{"ContinuousToneLayer", kContinuousTone + "0 0 0 1 k 20 20 60 60 re f\nEMC\n", "", 0, 1},
        LeftAloneCase{"OtherColour", kLineWork + "0 0 0 0.9 k 20 20 20 60 re f\nEMC\n", "", 0, 1},
        LeftAloneCase{"OutsideTheArea", kLineWork + "0 0 0 1 k 120 20 60 60 re f\nEMC\n", "", 0, 1},
        // Crossed, but the document names no line-work resolution.
        LeftAloneCase{"CrossedPathWithoutResolution", kLineWork + "0 0 0 1 k 20 20 60 60 re f\nEMC\n", "", 0, 1},
        LeftAloneCase{"ResolutionNotANumber", kLineWork + "0 0 0 1 k 20 20 60 60 re f\nEMC\n", "many", 0, 1},
        // Overprint off where on is asked for.
        LeftAloneCase{"OtherOverprint", kLineWork + "/GS0 gs 0 0 0 1 k 10 20 20 60 re f\nEMC\n", "", 2, 0}),
    [](const ::testing::TestParamInfo<LeftAloneCase>& info) { return info.param.name; });

// "LW Resolution" sizes the masks: a huge value is bounded, and a path
// whose mask would still be too large stays as it is.
TEST_F(LineWorkColorReplaceTest, AHugeResolutionIsBoundedAndAnOversizedMaskIsNotMade) {
  OpenPdf(OnePage(kLineWork + "0 0 0 1 k 5 5 190 190 re f\n0 0 0 1 k 45 100 10 10 re f\nEMC\n", "",
                  {"<< /LW#20Resolution (99999999) >>"}),
          " /Info 5 0 R");
  RunOnLayers(BlackToCyan(&kLeftHalf));
  const std::vector<const XAVLineWorkColorReplace*> changes = Recorded();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0]->GetResolution(), XAVLineWorkColorReplace::kMaxResolution);
  // Only the small square became masks; the large one is still a path.
  ASSERT_EQ(changes[0]->GetChanges().size(), 1u);
  EXPECT_EQ(changes[0]->GetChanges()[0].index, 1);
  EXPECT_EQ(Count(PageContent(), " re"), 1);
}

TEST_F(LineWorkColorReplaceTest, AMaskWithTooFewSamplesIsLeftAsItIs) {
  const std::string shortMask = "<< /Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true "
                                "/BitsPerComponent 1 /Length 2 >>\nstream\n" + std::string(2, '\0') + "\nendstream";
  OpenPdf(OnePage(kLineWork + "q 0 0 0 1 k 60 0 0 60 20 20 cm /Im1 Do Q\nEMC\n", "/XObject << /Im1 5 0 R >>",
                  {shortMask}));
  const std::vector<std::string> before = AllPages();
  RunOnLayers(BlackToCyan(&kLeftHalf));
  EXPECT_EQ(AllPages(), before);
}

TEST_F(LineWorkColorReplaceTest, OverprintIsTestedAndSetAndColoursMatchWithinTheTolerance) {
  OpenPdf(OnePage(kLineWork + "/GS0 gs 0 0 0 0.9995 k 20 20 60 60 re f\nEMC\n",
                  "/ExtGState << /GS0 << /op false /OP false >> >>"));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  RunOnLayers(BlackToCyan(nullptr, 0, 2));
  EXPECT_NE(AllPages()[0].find("/op true"), std::string::npos) << AllPages()[0];
  EXPECT_GT(Gray(Render(), 50, 50), 40);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), renderedBefore);
}

}  // namespace
}  // namespace action_test
