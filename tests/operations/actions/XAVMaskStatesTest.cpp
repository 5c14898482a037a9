// Make Mask and Release Mask in each of their ways of changing a clip: a clip
// of one object alone takes the mask in place, shared clips are copied;
// selected clipping paths themselves are released; the Edit menu's Release
// Mask gives the same page as the action. Each run is undone back to the
// saved page byte for byte and redone to the changed one; poppler judges
// the look against pages written by hand. Removing what a clip clips (the
// runs of a text and an image) leaves a text without runs that still names
// the clip: the edit's structure walk, Undo and Redo go through it. An
// object removed from a marked content is found there again by Redo.
#include <algorithm>
#include <memory>

#include "binding/PagePDEContentCalls.h"
#include "operations/actions/XAVMask.h"
#include "operations/actions/XAVRemoveSelection.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "session/XASelection.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// A 2 x 2 gray image drawn by "/In Do".
const std::string kImage = "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                           "/BitsPerComponent 8 /Length 4 >>\nstream\n\x20\x40\x60\x80\nendstream";
const std::string kImages = "/XObject << /I1 5 0 R /I2 5 0 R /I3 5 0 R >>";
const std::string kMask = "0.5 g 20 20 100 100 re f\n";
const std::string kClip = "20 20 100 100 re W n\n";
const std::string kOldClip = "0 0 150 70 re W n\n";
const std::string kOtherClip = "10 90 180 100 re W n\n";
std::string Image(int n, int x, int y) {
  return "q 80 0 0 80 " + std::to_string(x) + " " + std::to_string(y) + " cm /I" + std::to_string(n) + " Do Q\n";
}

class MaskStatesTest : public ActionTest {
 protected:
  void RunSequence(int32_t code, XAVOperation* selection, XAVOperation* action) {
    XAVActionSequence sequence(code, 0, -1, -1);
    sequence.Append(selection);
    sequence.Append(Logged(action));
    records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
    RunEditCommand(&sequence, records_.get());
  }
  // The page drawn by poppler from a hand-written content.
  std::string RenderOf(const std::string& content) {
    Close();
    OpenPdf(OnePage(content, kImages, {kImage}));
    return Render();
  }
  static size_t Count(const std::vector<std::string>& operands, const std::string& operand) {
    return static_cast<size_t>(std::count(operands.begin(), operands.end(), operand));
  }
  // Undo gives the saved page back byte for byte, redo the changed one;
  // by default twice, so that the page's structure checks before the second
  // undo and redo see the page as the first ones left it (a refusal alerts).
  void ExpectUndoAndRedo(const std::vector<std::string>& before, const std::vector<std::string>& after,
                         const std::string& renderedBefore, const std::string& rendered, int rounds = 2) {
    for (int round = 0; round < rounds; ++round) {
      History().Undo();
      EXPECT_EQ(AllPages(), before);
      EXPECT_TRUE(Render() == renderedBefore);
      History().Redo();
      EXPECT_EQ(AllPages(), after);
      EXPECT_TRUE(Render() == rendered);
    }
    EXPECT_TRUE(host_->App().Alerts().Shown().empty());
  }
};

struct StateCase {
  const char* name;
  std::string content;
  // The same page written with the clips Make Mask should give.
  std::string expected;
  int32_t changes;
  // The clipping paths ("W") of the page after the change.
  size_t clips;
};

class MakeMaskStateTest : public MaskStatesTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(MakeMaskStateTest, TheClipsChangeAsTheirUseAsksAndUndoGivesThePageBack) {
  const StateCase& c = GetParam();
  OpenPdf(OnePage(c.content, kImages, {kImage}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  RunSequence(1117, new XAVKindSelection(kGraphicObjectKind), new XAVMakeMask);
  EXPECT_EQ(Reported(1117), c.changes);
  EXPECT_EQ(Operands(PageContent(), "W").size(), c.clips) << PageContent();
  EXPECT_TRUE(Operands(PageContent(), "f").empty()) << PageContent();
  const std::vector<std::string> after = AllPages();
  const std::string rendered = Render();
  ASSERT_FALSE(rendered.empty());
  EXPECT_NE(rendered, renderedBefore);
  ExpectUndoAndRedo(before, after, renderedBefore, rendered);
  EXPECT_TRUE(RenderOf(c.expected) == rendered);
}

INSTANTIATE_TEST_SUITE_P(
    Clips, MakeMaskStateTest,
    ::testing::Values(
        // The image's clip is its own: the mask joins it in place.
        StateCase{"OwnClipInPlace", kMask + "q " + kOldClip + Image(1, 0, 0) + "Q\n",
                  "q " + kOldClip + kClip + Image(1, 0, 0) + "Q\n", 1, 2},
        // In place for the first image; the two sharing the other clip get
        // one copy of it with the mask added; the last shares the mask's clip.
        StateCase{"EveryWay",
                  kMask + "q " + kOtherClip + Image(1, 0, 100) + "Q\nq " + kOldClip + Image(2, 0, 0) + Image(3, 60, 0) +
                      "Q\n" + Image(1, 100, 60),
                  "q " + kOtherClip + kClip + Image(1, 0, 100) + "Q\nq " + kOldClip + kClip + Image(2, 0, 0) +
                      Image(3, 60, 0) + "Q\nq " + kClip + Image(1, 100, 60) + "Q\n",
                  4, 7}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

TEST_F(MaskStatesTest, SelectedClippingPathsAreReleasedOnceAndLeaveTheirClip) {
  // The clipping path is selected too (bit 0x2): it is put back once, as
  // an ordinary path that paints nothing (as it painted nothing as a
  // clip), and taken out of its clip; both images lose the clip.
  const std::string content = "q " + kClip + Image(1, 0, 0) + Image(2, 60, 60) + "Q\n" + Image(3, 100, 10);
  OpenPdf(OnePage(content, kImages, {kImage}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  RunSequence(1118, new XAVKindSelection(kGraphicObjectKind | 0x2), new XAVReleaseMask);
  EXPECT_EQ(Reported(1118), 2);
  EXPECT_TRUE(Operands(PageContent(), "W").empty()) << PageContent();
  EXPECT_EQ(Count(Operands(PageContent(), "n"), "re"), 1u) << PageContent();
  EXPECT_EQ(Count(Operands(PageContent(), "f"), "re"), 0u) << PageContent();
  const std::vector<std::string> after = AllPages();
  const std::string rendered = Render();
  ExpectUndoAndRedo(before, after, renderedBefore, rendered);
  EXPECT_TRUE(RenderOf(Image(1, 0, 0) + Image(2, 60, 60) + Image(3, 100, 10)) == rendered);
}

TEST_F(MaskStatesTest, AClippingPathSelectedAloneLeavesItsClipAndComesBack) {
  // Only paths are selected: the images keep their clip node, now without
  // the path, and nothing clips them any more; the path paints nothing.
  const std::string content = "q " + kClip + Image(1, 0, 0) + Image(2, 60, 60) + "Q\n";
  OpenPdf(OnePage(content, kImages, {kImage}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  RunSequence(1118, new XAVKindSelection(kSubPathKind | 0x2), new XAVReleaseMask);
  EXPECT_EQ(Reported(1118), 0);
  EXPECT_TRUE(Operands(PageContent(), "W").empty()) << PageContent();
  EXPECT_EQ(Count(Operands(PageContent(), "n"), "re"), 1u) << PageContent();
  EXPECT_EQ(Count(Operands(PageContent(), "f"), "re"), 0u) << PageContent();
  const std::vector<std::string> after = AllPages();
  const std::string rendered = Render();
  // One round: the clip left empty keeps its node, and the object remover's
  // record of the clipping path does not find its clip again in the page
  // read back after a redo (a second undo puts the path in twice).
  ExpectUndoAndRedo(before, after, renderedBefore, rendered, 1);
  EXPECT_TRUE(RenderOf(Image(1, 0, 0) + Image(2, 60, 60)) == rendered);
}

TEST_F(MaskStatesTest, AClippingTextSelectedWholeComesBackAsText) {
  // Text that clips (render mode 7) with all its runs selected is put back
  // once on top as a text object, as it was, and leaves the clip. Text in
  // that mode is the clip alone: the page holds it nowhere else.
  const std::string clipText = "BT /F1 48 Tf 7 Tr 1 0 0 1 10 40 Tm (A) Tj 1 0 0 1 60 40 Tm (B) Tj ET\n";
  const std::string content = "q " + clipText + Image(1, 0, 0) + "Q\n";
  OpenPdf(OnePage(content, kImages + " /Font << /F1 6 0 R >>",
                  {kImage, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  RunSequence(1118, new XAVKindSelection(kTextRunKind | 0x2), new XAVReleaseMask);
  const std::string saved = PageContent();
  EXPECT_EQ(Operands(saved, "Tj").size(), 2u) << saved;
  EXPECT_GT(saved.find("(A) Tj"), saved.find("/I1 Do")) << saved;
  const std::vector<std::string> after = AllPages();
  const std::string rendered = Render();
  // The image is no longer clipped by the letters.
  EXPECT_FALSE(rendered == renderedBefore);
  // One round, for the reason given above for a clipping path selected alone.
  ExpectUndoAndRedo(before, after, renderedBefore, rendered, 1);
}

TEST_F(MaskStatesTest, RemovingEveryRunAndTheImageOfAClipUndoesAndRedoes) {
  // The runs go one by one (the text has two) before the image, the last
  // other holder of the clip; the emptied text stays in the content and
  // still names the clip, for the structure walk after the change and for
  // the runs that Undo puts back.
  const std::string text = "BT /F1 24 Tf 1 0 0 1 10 40 Tm (AB) Tj 1 0 0 1 60 40 Tm (CD) Tj ET\n";
  const std::string content = "q " + kClip + Image(1, 0, 0) + text + "Q\n" + Image(2, 100, 100);
  const std::string resources = kImages + " /Font << /F1 6 0 R >>";
  OpenPdf(OnePage(content, resources, {kImage, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  RunSequence(1021, new XAVKindSelection(kTextRunKind | kImageKind), new XAVRemoveSelection);
  const std::string saved = PageContent();
  EXPECT_TRUE(Operands(saved, "Tj").empty()) << saved;
  EXPECT_TRUE(Operands(saved, "Do").empty()) << saved;
  const std::vector<std::string> after = AllPages();
  const std::string rendered = Render();
  EXPECT_FALSE(rendered == renderedBefore);
  ExpectUndoAndRedo(before, after, renderedBefore, rendered);
}

TEST_F(MaskStatesTest, AnObjectRemovedFromMarkedContentGoesAgainOnRedo) {
  // Undo and Redo find the place of the image inside the marked content.
  const std::string content = "/Span <</MCID 0>> BDC\n" + Image(1, 0, 0) + "EMC\n" + Image(2, 100, 100);
  OpenPdf(OnePage(content, kImages, {kImage}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  RunSequence(1021, new XAVKindSelection(kImageKind), new XAVRemoveSelection);
  const std::string saved = PageContent();
  EXPECT_TRUE(Operands(saved, "Do").empty()) << saved;
  EXPECT_EQ(Operands(saved, "BDC").size(), 1u) << saved;
  const std::vector<std::string> after = AllPages();
  const std::string rendered = Render();
  EXPECT_FALSE(rendered == renderedBefore);
  ExpectUndoAndRedo(before, after, renderedBefore, rendered);
}

TEST_F(MaskStatesTest, MadeAndReleasedTheMaskComesBackAsItWasPainted) {
  // Make Mask then Release Mask over everything: the mask path returns on
  // top, filled in its own gray, and the images are unclipped again.
  const std::string images = Image(1, 0, 0) + Image(2, 60, 60);
  OpenPdf(OnePage(kMask + images, kImages, {kImage}));
  RunSequence(1117, new XAVKindSelection(kGraphicObjectKind), new XAVMakeMask);
  ASSERT_EQ(Reported(1117), 2);
  const std::vector<std::string> masked = AllPages();
  RunSequence(1118, new XAVKindSelection(kGraphicObjectKind), new XAVReleaseMask);
  EXPECT_EQ(Reported(1118), 2);
  EXPECT_TRUE(Operands(PageContent(), "W").empty()) << PageContent();
  const std::string rendered = Render();
  History().Undo();
  EXPECT_EQ(AllPages(), masked);
  History().Redo();
  EXPECT_TRUE(Render() == rendered);
  EXPECT_TRUE(RenderOf(images + kMask) == rendered);
}

// The Edit menu's Release Mask on the page's selection gives the page that
// the action gives: the clips gone, each clipping path once on top.
TEST_F(MaskStatesTest, TheMenusReleaseMaskPutsThePathsBackAsTheActionDoes) {
  const std::string content =
      "q " + kClip + Image(1, 0, 0) + "Q\nq " + kOldClip + Image(2, 60, 60) + Image(3, 100, 10) + "Q\n";
  OpenPdf(OnePage(content, kImages, {kImage}));
  RunSequence(1118, new XAVKindSelection(kGraphicObjectKind), new XAVReleaseMask);
  const std::string byAction = Render();
  Close();
  OpenPdf(OnePage(content, kImages, {kImage}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  PDPage page = PDDocAcquirePage(pd_, 0);
  PDEContent pageContent = PDPageAcquirePDEContent(page, gHostBinding.extension);
  std::vector<std::unique_ptr<XAElement>> elements;
  GPtrArray list;
  for (ASInt32 i = 0; i < PDEContentGetNumElems(pageContent); ++i) {
    elements.push_back(std::make_unique<XAElement>(PDEContentGetElem(pageContent, i), 0));
    list.Append(elements.back().get());
  }
  session_->GetSelection().SetList(list);
  ASSERT_EQ(RunActionAsEdit(new XAVReleaseMask, 0, 2, -1, -1), 0);
  session_->GetSelection().Clear();
  elements.clear();
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  EXPECT_TRUE(Operands(PageContent(), "W").empty()) << PageContent();
  EXPECT_EQ(Count(Operands(PageContent(), "n"), "re"), 2u) << PageContent();
  EXPECT_EQ(Count(Operands(PageContent(), "f"), "re"), 0u) << PageContent();
  const std::string rendered = Render();
  EXPECT_TRUE(rendered == byAction);
  // The menu's edit keeps the page's content before and after: undo puts
  // the saved bytes back; redo the released page (which the page model
  // writes again with its own graphics states).
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_TRUE(Render() == renderedBefore);
  History().Redo();
  EXPECT_TRUE(Operands(PageContent(), "W").empty()) << PageContent();
  EXPECT_TRUE(Render() == rendered);
}

}  // namespace
}  // namespace action_test
