// Change Page Box on pages written for it: boxes set, resized, grown into
// the media box, removed and made the smallest page size; undo puts every
// box back as it was (an absent entry absent again) and redo sets it again;
// the report lines and the stored parameters.
#include "operations/actions/XAVChangePageBox.h"

#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// Box entries are compared as text, so an absent entry and one that merely equals its default stay
// distinguishable.
class ChangePageBoxTest : public ActionTest {
 protected:
  // The page's box entries as written ("-" when absent).
  std::string Boxes(int page = 0) {
    // Acquire and release must pair; the page is let go as soon as its dictionary handle has been
    // taken.
    PDPage p = PDDocAcquirePage(pd_, page);
    QPDFObjectHandle dict = host_->Documents().PageDict(p);
    PDPageRelease(p);
    std::string out;
    // The fixed key order makes the result independent of how the dictionary is sorted, and the
    // expected strings below rely on it.
    for (const char* key : {"/MediaBox", "/CropBox", "/ArtBox", "/TrimBox", "/BleedBox"}) {
      out += key;
      // Looks only at the page's own dictionary, so a box inherited from the page tree would show
      // as "-".
      if (!dict.hasKey(key)) {
        out += " - ";
        continue;
      }
      for (QPDFObjectHandle v : dict.getKey(key).getArrayAsVector()) {
        char text[32];
        // %g drops trailing zeros and keeps six significant digits: 190 prints as "190" and 190.05
        // as "190.05".
        std::snprintf(text, sizeof text, " %g", v.getNumericValue());
        out += text;
      }
      // Each entry ends in a space, the last one too, which is why the expected strings end with
      // one.
      out += " ";
    }
    return out;
  }
  // Checks the boxes after the run, one undo and one redo. The action must be fully set up before
  // it is passed in, because it is run at once.
  void RunAndUndo(XAVOperation* action, const std::string& expected) {
    const std::string before = Boxes();
    action->SetEnabled(true);
    Run(action);
    EXPECT_EQ(Boxes(), expected);
    History().Undo();
    EXPECT_EQ(Boxes(), before);
    History().Redo();
    EXPECT_EQ(Boxes(), expected);
  }
  std::vector<std::string> Lines(int32_t code) {
    ReportWriter writer;
    // A new operation made from the type code writes the report, so the line depends on the record
    // and not on the settings of the action that ran.
    auto action = std::unique_ptr<XAVOperation>(CreateOperationByType(code));
    XACosDict record = XACosDict::OpenChildAt(records_.get(), code, 0);
    action->Report(record, writer);
    std::vector<std::string> out;
    for (int32_t i = 0; i < writer.GetFixedLines().Count(); ++i) out.push_back(S(writer.GetFixedLines()[i]));
    return out;
  }
};

// The 200 point page inset by 10 on each side, which leaves 180 by 180.
const XARect kInner{10, 10, 190, 190};

TEST_F(ChangePageBoxTest, ACropBoxIsSetAndUndoRemovesItAgain) {
  OpenPdf(OnePage("0 g 20 20 40 40 re f"));
  // The first argument picks the box: 1 media, 2 crop, 3 art, 4 trim.
  RunAndUndo(new XAVChangePageBox(2, kInner, 0, false, 0.1, true),
             "/MediaBox 0 0 200 200 /CropBox 10 10 190 190 /ArtBox - /TrimBox - /BleedBox - ");
  EXPECT_EQ(Reported(1045), 1);
  const std::vector<std::string> lines = Lines(1045);
  ASSERT_EQ(lines.size(), 1u);
  // The report gives the box moved to the origin: 190 - 10 = 180 each way, while the page entry
  // keeps 10 10 190 190.
  EXPECT_NE(lines[0].find("Changed crop box to ((0.0, 0.0), (180.0, 180.0)) points (1x)"), std::string::npos);
}

TEST_F(ChangePageBoxTest, WithoutAlwaysDefineTheArtBoxIsWrittenNotTheCropBox) {
  OpenPdf(OnePage("0 g 20 20 40 40 re f"));
  RunAndUndo(new XAVChangePageBox(3, kInner, 0, false, 0.1, false),
             "/MediaBox 0 0 200 200 /CropBox - /ArtBox 10 10 190 190 /TrimBox - /BleedBox - ");
}

TEST_F(ChangePageBoxTest, ATrimBoxBeyondTheMediaBoxGrowsTheMediaBox) {
  OpenPdf(OnePage("0 g 20 20 40 40 re f"));
  // The media box becomes the union of both boxes: right goes from 200 to 250 and top from 200 to
  // 260, while left stays 0 although the trim box starts at 10. The trim box itself is written
  // uncut.
  RunAndUndo(new XAVChangePageBox(4, XARect{10, 0, 250, 260}, 0, false, 0.1, true),
             "/MediaBox 0 0 250 260 /CropBox - /ArtBox - /TrimBox 10 0 250 260 /BleedBox - ");
}

TEST_F(ChangePageBoxTest, ResizingAMissingBoxStartsFromTheBoxThePageShows) {
  OpenPdf(OnePage("0 g 20 20 40 40 re f"));
  // The empty rectangle adds nothing to the result; the size comes from the resize set next.
  auto* action = new XAVChangePageBox(4, XARect{0, 0, 0, 0}, 0, false, 0.1, true);
  // The amounts apply to each side. There is no trim box, so the start is 0 0 200 200: -5 gives 5
  // and 195 across, -10 gives 10 and 190 upwards.
  action->SetResize(XAVChangePageBox::kResize, -5, -10, 0);
  RunAndUndo(action, "/MediaBox 0 0 200 200 /CropBox - /ArtBox - /TrimBox 5 10 195 190 /BleedBox - ");
}

TEST_F(ChangePageBoxTest, APageAfterARefusedOneIsCountedByItsOwnOutcome) {
  // Grown by 20000 points and then narrowed by margins of 20100, the small
  // first page's box turns inside out and is refused; the large second
  // page's grown box lies beyond 16.16 fixed point and fails.
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>", Stream("", ""),
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 32000 32000] /Contents 4 0 R >>"});
  auto* action = new XAVChangePageBox(0.0, 0, 1, 0.1, true, false);
  // The first page grows to -20000..20100, and the margins turn that into 100..0, with left beyond
  // right. The second grows to -20000..52000, past the 16.16 limit just under 32768. Its final box
  // would be 100..31900, which fits, so the failure comes from the grown box in between.
  action->SetResize(XAVChangePageBox::kResize, 20000, 20000, 2);
  action->SetMargins(-20100, -20100, -20100, -20100, false);
  action->SetEnabled(true);
  Run(action);
  EXPECT_EQ(Boxes(0), "/MediaBox 0 0 100 100 /CropBox - /ArtBox - /TrimBox - /BleedBox - ");
  EXPECT_EQ(Boxes(1), "/MediaBox 0 0 32000 32000 /CropBox - /ArtBox - /TrimBox - /BleedBox - ");
  // Both outcomes are counters in one record, key 33 for refused pages and key 26 for failed ones.
  // One each shows that the first page's refusal isn't carried over to the second.
  XACosDict record = XACosDict::OpenChildAt(records_.get(), 1044, 0);
  int32_t refused = 0, failed = 0;
  EXPECT_TRUE(record.GetInt(33, refused));
  EXPECT_EQ(refused, 1);
  EXPECT_TRUE(record.GetInt(26, failed));
  EXPECT_EQ(failed, 1);
}

TEST_F(ChangePageBoxTest, RemovingABoxAndPuttingItBack) {
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /ArtBox [5 5 100 100] /Contents 4 0 R >>",
           Stream("", "0 g 20 20 40 40 re f")});
  // The leading 3.0 asks for removal and the 3 after it names the art box. A removal is reported
  // under 3130 instead of a code of the box.
  RunAndUndo(new XAVChangePageBox(3.0, 3, 1, 0.1, true, true),
             "/MediaBox 0 0 200 200 /CropBox - /ArtBox - /TrimBox - /BleedBox - ");
  const std::vector<std::string> lines = Lines(3130);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Art Box removed (1x)"), std::string::npos);
}

TEST_F(ChangePageBoxTest, AnEqualBoxIsWrittenOnlyWithANegativeTolerance) {
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /TrimBox [10 10 190 190] /Contents 4 0 R >>",
           Stream("", "0 g 20 20 40 40 re f")});
  // The right edge differs by 0.05, which is within the tolerance of 0.1, so the box counts as
  // equal and nothing is reported.
  Run(Logged(new XAVChangePageBox(4, XARect{10, 10, 190.05, 190}, 0, false, 0.1, true)));
  EXPECT_EQ(Reported(1047), 0);
  // The box is now identical, but a difference of 0 is still greater than -1, so it is written and
  // counted.
  Run(Logged(new XAVChangePageBox(4, kInner, 0, false, -1.0, true)));
  EXPECT_EQ(Reported(1047), 1);
}

TEST_F(ChangePageBoxTest, TheSmallestPageSizeTakesWidthAndHeightApart) {
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>", Stream("", ""),
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>"});
  const std::string first = Boxes(0), second = Boxes(1);
  // Width and height are minimised separately: 595 comes from the first page and 792 from the
  // second, giving a size neither page had.
  Run(Logged(new XAVChangePageBox(2.0, 0, 1, 0.1, true, true)));
  EXPECT_EQ(Boxes(0), "/MediaBox 0 0 595 792 /CropBox - /ArtBox - /TrimBox - /BleedBox - ");
  EXPECT_EQ(Boxes(1), "/MediaBox 0 0 595 792 /CropBox - /ArtBox - /TrimBox - /BleedBox - ");
  // A single undo has to restore both pages, since one run changed them together.
  History().Undo();
  EXPECT_EQ(Boxes(0), first);
  EXPECT_EQ(Boxes(1), second);
}

TEST_F(ChangePageBoxTest, TheContentsFollowIntoTheNewBox) {
  OpenPdf(OnePage("0 g 0 0 40 40 re f"));
  const std::vector<std::string> before = AllPages();
  // A smaller media box with the contents centred in it.
  Run(Logged(new XAVChangePageBox(1, XARect{0, 0, 100, 100}, 1, false, 0.1, true)));
  // This asserts only that the pages differ, not where the contents land. The single undo must
  // then take back the box and the moved contents together.
  EXPECT_NE(AllPages(), before);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

TEST_F(ChangePageBoxTest, ParametersAreStoredByVersion) {
  OpenPdf(OnePage(""));
  CosDoc cos = PDDocGetCosDoc(pd_);
  // Tolerance 0.5 and the final false differ from the reader's 0.1 and true below, so values that
  // were not read back would show up.
  XAVChangePageBox action(4, kInner, 3, true, 0.5, false);
  action.SetResize(XAVChangePageBox::kSourceSize, 0, 0, 2);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  action.WriteProperties(dict, nullptr);
  XAVChangePageBox read(1, XARect{0, 0, 0, 0}, 0, false, 0.1, true);
  read.ReadProperties(dict, nullptr);
  GText text;
  read.GetDescription(text);
  EXPECT_EQ(S(text), "Change TrimBox to CropBox Size");
  // The description doesn't show the tolerance or the always-define flag, so the reader is written
  // out again and keys 14 and 15 are checked there.
  XAVPropertyDictionary check(CosNewDict(cos, false, 8));
  read.WriteProperties(check, nullptr);
  double tolerance = 0;
  ASSERT_TRUE(check.GetReal(14, tolerance));
  EXPECT_DOUBLE_EQ(tolerance, 0.5);
  // Starts as true, so the false expected below has to come from the dictionary.
  bool always = true;
  ASSERT_TRUE(check.GetBool(15, always));
  EXPECT_FALSE(always);
  XAVChangePageBox(2.0, 0, 1, 0.1, true, true).GetName(text);
  EXPECT_EQ(S(text), "Set Page Size to the Smallest in Document");
  XAVChangePageBox(3.0, 5, 1, 0.1, true, true).GetName(text);
  EXPECT_EQ(S(text), "Remove BleedBox");
}

TEST(RectSurvivesFixedRoundingTest, CoordinatesBeyondFixedPointFail) {
  // The fractions .5 and .25 are exact in 16.16 fixed point. 40000 is beyond its signed range, so
  // no tolerance of 0.1 can cover the loss.
  EXPECT_TRUE(RectSurvivesFixedRounding(XARect{0, 0, 595.5, 842.25}, 0.1));
  EXPECT_FALSE(RectSurvivesFixedRounding(XARect{0, 0, 40000, 100}, 0.1));
}

}  // namespace
}  // namespace action_test
