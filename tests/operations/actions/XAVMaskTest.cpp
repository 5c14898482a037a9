// Make Mask run as an edit after a selection of every object of a page: the
// first selected path without a clip leaves the content and clips the other
// selected objects; poppler draws the page as a page written with that clip
// by hand; undo gives the saved page back and redo the masked one.
#include "operations/actions/XAVMask.h"

#include <algorithm>

#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// A 2 x 2 gray image drawn by "/In Do".
const std::string kImage = "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                           "/BitsPerComponent 8 /Length 4 >>\nstream\n\x20\x40\x60\x80\nendstream";
const std::string kImages = "/XObject << /I1 5 0 R /I2 5 0 R /I3 5 0 R >>";
const std::string kMask = "0.5 g 20 20 100 100 re f\n";
std::string Image(int n, int x, int y) {
  return "q 80 0 0 80 " + std::to_string(x) + " " + std::to_string(y) + " cm /I" + std::to_string(n) + " Do Q\n";
}
const std::string kThreeImages = Image(1, 0, 0) + Image(2, 60, 60) + Image(3, 100, 10);

class MakeMaskTest : public ActionTest {
 protected:
  void RunOnAll() {
    XAVActionSequence sequence(1117, 0, -1, -1);
    sequence.Append(new XAVKindSelection(kGraphicObjectKind));
    sequence.Append(Logged(new XAVMakeMask));
    if (!records_) records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
    RunEditCommand(&sequence, records_.get());
  }
  // The page drawn by poppler from a hand-written content.
  std::string RenderOf(const std::string& content) {
    Close();
    OpenPdf(OnePage(content, kImages, {kImage}));
    return Render();
  }
};

struct MaskCase {
  const char* name;
  std::string content;
  // The same page written with the clips Make Mask should give.
  std::string expected;
  int32_t changes;
};

class MakeMaskCaseTest : public MakeMaskTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(MakeMaskCaseTest, TheMaskClipsTheOtherObjectsAndUndoGivesThePageBack) {
  const MaskCase& c = GetParam();
  OpenPdf(OnePage(c.content, kImages, {kImage}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  RunOnAll();
  EXPECT_EQ(Reported(1117), c.changes);
  const std::vector<std::string> after = AllPages();
  const std::string rendered = Render();
  ASSERT_FALSE(rendered.empty());
  if (c.changes == 0) {
    EXPECT_EQ(after, before);
  } else {
    EXPECT_NE(after, before);
    EXPECT_NE(rendered, renderedBefore);
    // The mask left the content: nothing is filled any more.
    EXPECT_TRUE(Operands(PageContent(), "f").empty()) << PageContent();
  }
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), renderedBefore);
  History().Redo();
  EXPECT_EQ(AllPages(), after);
  EXPECT_EQ(Render(), rendered);
  EXPECT_EQ(RenderOf(c.expected), rendered);
}

const std::string kClip = "20 20 100 100 re W n\n";
const std::string kOldClip = "0 0 150 70 re W n\n";

INSTANTIATE_TEST_SUITE_P(
    Pages, MakeMaskCaseTest,
    ::testing::Values(
        // Three images without a clip share one clip made of the path.
        MaskCase{"ThreeImages", kMask + kThreeImages, "q " + kClip + kThreeImages + "Q\n", 3},
        // Objects drawn before the mask are left alone.
        MaskCase{"ObjectBelowTheMask", Image(1, 0, 0) + kMask + Image(2, 60, 60),
                 Image(1, 0, 0) + "q " + kClip + Image(2, 60, 60) + "Q\n", 1},
        // Images sharing a clip get its copy with the mask added; the image
        // with the clip outside the selection's order keeps its own.
        MaskCase{"SharedClip", kMask + "q " + kOldClip + Image(1, 0, 0) + Image(2, 60, 60) + "Q\n" + Image(3, 100, 10),
                 "q " + kOldClip + kClip + Image(1, 0, 0) + Image(2, 60, 60) + "Q\nq " + kClip + Image(3, 100, 10) + "Q\n",
                 3},
        // A path that has a clip of its own is no mask: nothing changes.
        MaskCase{"NoMask", "q " + kOldClip + kMask + "Q\n" + kThreeImages,
                 "q " + kOldClip + kMask + "Q\n" + kThreeImages, 0}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return info.param.name; });

struct ReleaseCase {
  const char* name;
  std::string content;
  int32_t changes;
  // The page after the release: the objects unclipped and each distinct
  // clipping path once on top, an ordinary path that paints nothing, as it
  // painted nothing as a clip.
  std::string expected;
  size_t paths;
};

class ReleaseMaskCaseTest : public MakeMaskTest, public ::testing::WithParamInterface<ReleaseCase> {
 protected:
  void RunRelease() {
    XAVActionSequence sequence(1118, 0, -1, -1);
    sequence.Append(new XAVKindSelection(kGraphicObjectKind));
    sequence.Append(Logged(new XAVReleaseMask));
    records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
    RunEditCommand(&sequence, records_.get());
  }
};

TEST_P(ReleaseMaskCaseTest, TheClipsGoAndTheirPathsComeBackOnce) {
  const ReleaseCase& c = GetParam();
  OpenPdf(OnePage(c.content, kImages, {kImage}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  RunRelease();
  EXPECT_EQ(Reported(1118), c.changes);
  // Rectangles that paint nothing ("re n"), none filled.
  const std::vector<std::string> paths = Operands(PageContent(), "n"), fills = Operands(PageContent(), "f");
  EXPECT_EQ(static_cast<size_t>(std::count(paths.begin(), paths.end(), "re")), c.paths) << PageContent();
  EXPECT_EQ(std::count(fills.begin(), fills.end(), "re"), 0) << PageContent();
  const std::vector<std::string> after = AllPages();
  const std::string rendered = Render();
  EXPECT_TRUE(rendered == RenderOf(c.expected));
  Close();
  OpenPdf(OnePage(c.content, kImages, {kImage}));
  RunRelease();
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), renderedBefore);
  History().Redo();
  EXPECT_EQ(AllPages(), after);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(AllPages(), after);
  EXPECT_TRUE(host_->App().Alerts().Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ReleaseMaskCaseTest,
    ::testing::Values(
        ReleaseCase{"SharedClip", "q " + kClip + Image(1, 0, 0) + Image(2, 60, 60) + "Q\n" + Image(3, 100, 10), 2,
                    kThreeImages, 1},
        ReleaseCase{"TwoClips",
                    "q " + kClip + Image(1, 0, 0) + "Q\nq " + kOldClip + Image(2, 60, 60) + Image(3, 100, 10) + "Q\n", 3,
                    kThreeImages, 2}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return info.param.name; });

TEST_F(MakeMaskTest, ReleasedClippingPathsThatWereSelectedThemselvesComeBackOnUndoAndGoOnRedo) {
  // Select All marks the clipping paths too: each is taken out of its clip
  // (a removal of its own, found again through the clip) as well as put back
  // on top.
  OpenPdf(OnePage("q " + kClip + Image(1, 0, 0) + Image(2, 60, 60) + "Q\n" + Image(3, 100, 10), kImages, {kImage}));
  const std::vector<std::string> before = AllPages();
  XAVActionSequence sequence(1118, 0, -1, -1);
  sequence.Append(new XAVSelectionOperator(1));
  sequence.Append(new XAVReleaseMask);
  RunEditCommand(&sequence, nullptr);
  const std::vector<std::string> after = AllPages();
  EXPECT_EQ(PageContent().find("W n"), std::string::npos) << PageContent();
  for (int i = 0; i < 2; ++i) {
    History().Undo();
    EXPECT_EQ(AllPages(), before);
    History().Redo();
    EXPECT_EQ(AllPages(), after);
  }
  EXPECT_TRUE(host_->App().Alerts().Shown().empty());
}

TEST_F(MakeMaskTest, EachPageUsesItsOwnFirstPathAsTheMask) {
  const std::string first = kMask + Image(1, 0, 0);
  const std::string second = "0.5 g 50 50 60 60 re f\n" + Image(1, 0, 0);
  const std::string resources = "/Resources << /XObject << /I1 7 0 R >> >>";
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " + resources + " /Contents 4 0 R >>",
           Stream("", first),
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " + resources + " /Contents 6 0 R >>",
           Stream("", second), kImage});
  const std::vector<std::string> before = AllPages();
  RunOnAll();
  EXPECT_EQ(Reported(1117), 2);
  for (int page = 0; page < 2; ++page) {
    PDPage p = PDDocAcquirePage(pd_, page);
    const std::string content = HostContentBytes(host_->Documents().PageDict(p).getKey("/Contents"), nullptr);
    PDPageRelease(p);
    // The page's own path clips its image and is no longer painted.
    const std::vector<std::string> clips = Operands(content, "W");
    ASSERT_EQ(clips.size(), 1u) << content;
    EXPECT_NE(content.find(page == 0 ? "20 20 100 100 re" : "50 50 60 60 re"), std::string::npos) << content;
    EXPECT_TRUE(Operands(content, "f").empty()) << content;
  }
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

TEST_F(MakeMaskTest, ThePrototypeIsRegisteredWithItsTexts) {
  OpenPdf(OnePage(kMask));
  XAVMakeMask action;
  GText name;
  action.GetName(name);
  EXPECT_EQ(S(name), "Make Mask");
  EXPECT_EQ(action.GetTypeCode(), 1117);
  EXPECT_EQ(action.GetObjectMask(), 0xffc10u);
}

}  // namespace
}  // namespace action_test
