// Remove Rendering Intent, Remove Halftone and Change Page Blending Color
// Space over documents written for them: what each takes out or sets,
// what it leaves, the report counts, and undo back to the saved pages
// (redo forward again), with shared objects left as other pages see them.
#include "operations/fixes/XAVChangePageBlendingColorSpace.h"
#include "operations/fixes/XAVExtGStateCache.h"
#include "operations/fixes/XAVRemoveHalftone.h"
#include "operations/fixes/XAVRemoveRenderingIntent.h"

#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// Two pages (objects 3 and 4, contents 5 and 6) over the same resources
// and extra objects numbered from 7.
std::vector<std::string> TwoPages(const std::string& content, const std::string& resources,
                                  const std::vector<std::string>& extra, const std::string& page1Extra = "",
                                  const std::string& page2Extra = "") {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << " + resources +
          " >> /Contents 5 0 R " + page1Extra + " >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << " + resources +
          " >> /Contents 6 0 R " + page2Extra + " >>",
      Stream("", content),
      Stream("", content),
  };
  objects.insert(objects.end(), extra.begin(), extra.end());
  return objects;
}

// A 2 x 2 RGB image XObject.
std::string RgbImage(const std::string& entries) {
  return Stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                "/Filter /ASCIIHexDecode " + entries,
                "FF0000 00FF00 0000FF 808080>");
}

class GraphicStateFixTest : public ActionTest {
 protected:
  void RunOnPages(XAVOperation* fix, int32_t first, int32_t last) {
    if (!records_)
      records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
    ASSERT_EQ(RunActionAsEdit(fix, 0, 0, first, last, records_.get()), 0);
  }
  // A page dictionary entry with every reference followed.
  std::string PageEntry(int page, const char* key) {
    PDPage p = PDDocAcquirePage(pd_, page);
    const std::string out = Deep(host_->Documents().PageDict(p).getKey(key));
    PDPageRelease(p);
    return out;
  }
  std::vector<std::string> Groups() { return {PageEntry(0, "/Group"), PageEntry(1, "/Group")}; }
  // The result lines the fix's summary writes.
  std::vector<std::string> Lines(XAVOperation& fix) {
    ReportWriter writer;
    XACosDict record = XACosDict::OpenChildAt(records_.get(), fix.GetTypeCode(), 0);
    fix.Report(record, writer);
    std::vector<std::string> out;
    for (int32_t i = 0; i < writer.GetFixedLines().Count(); ++i) out.push_back(S(writer.GetFixedLines()[i]));
    return out;
  }
  int32_t Recorded() {
    XAEditCommand* last = LastCommand();
    return last != nullptr ? last->ChangeCount() : 0;
  }
};

// ---- Remove Rendering Intent ----

TEST_F(GraphicStateFixTest, IntentsOfPathsBecomeTheMarkerAndAreNotWritten) {
  OpenPdf(OnePage("/Perceptual ri 0 g 20 20 40 40 re f\n/Saturation ri 1 0 0 rg 80 80 40 40 re f\n"));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVRemoveRenderingIntent));
  const std::vector<std::string> after = AllPages();
  EXPECT_TRUE(Operands(PageContent(), "ri").empty()) << PageContent();
  EXPECT_EQ(after[0].find(XAVRemoveRenderingIntent::MarkerAtom()), std::string::npos) << after[0];
  EXPECT_EQ(Reported(kRemoveRenderingIntentCode), 2);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(AllPages(), after);
  // A second run finds nothing left to remove.
  Run(Logged(new XAVRemoveRenderingIntent));
  EXPECT_EQ(Reported(kRemoveRenderingIntentCode), 2);
  EXPECT_EQ(Recorded(), 0);
}

TEST_F(GraphicStateFixTest, AnElementWithoutAnIntentIsNotReported) {
  OpenPdf(OnePage("0 g 20 20 40 40 re f\n"));
  const std::vector<std::string> before = AllPages();
  auto* fix = Logged(new XAVRemoveRenderingIntent);
  Run(fix);
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(kRemoveRenderingIntentCode), 0);
  XAVRemoveRenderingIntent summary;
  EXPECT_TRUE(Lines(summary).empty());
}

TEST_F(GraphicStateFixTest, ASharedImageIsCopiedWithoutItsIntentOnThePagesFixed) {
  OpenPdf(TwoPages("q 100 0 0 100 50 50 cm /Im1 Do Q\n", "/XObject << /Im1 7 0 R >>",
                   {RgbImage("/Intent /Saturation")}));
  const std::vector<std::string> before = AllPages();
  RunOnPages(Logged(new XAVRemoveRenderingIntent), 0, 0);
  const std::vector<std::string> after = AllPages();
  // The page places a copy of the image without "Intent".
  const std::vector<std::string> placed = Operands(PageContent(), "Do");
  ASSERT_EQ(placed.size(), 1u);
  PDPage p = PDDocAcquirePage(pd_, 0);
  QPDFObjectHandle image = host_->Documents().PageDict(p).getKey("/Resources").getKey("/XObject").getKey(placed[0]);
  PDPageRelease(p);
  ASSERT_TRUE(image.isStream());
  EXPECT_FALSE(image.getDict().hasKey("/Intent"));
  EXPECT_EQ(image.getDict().getKey("/Width").getIntValue(), 2);
  // The other page still places the image with its intent.
  EXPECT_EQ(after[1], before[1]);
  EXPECT_NE(after[1].find("/Intent /Saturation"), std::string::npos) << after[1];
  EXPECT_EQ(Reported(kRemoveRenderingIntentCode), 1);
  History().Undo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(before));
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

TEST_F(GraphicStateFixTest, TheSummaryCountsTheRemovedIntents) {
  OpenPdf(OnePage("/Perceptual ri 0 g 20 20 40 40 re f\n0 g 80 80 40 40 re f /AbsoluteColorimetric ri 0 0 m 9 9 l S\n"));
  Run(Logged(new XAVRemoveRenderingIntent));
  XAVRemoveRenderingIntent summary;
  const std::vector<std::string> lines = Lines(summary);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Rendering intent removed"), std::string::npos) << lines[0];
  // The second rectangle keeps the intent set before it.
  EXPECT_NE(lines[0].find("(3x)"), std::string::npos) << lines[0];
}

// ---- Remove Halftone ----

const std::string kHalftone = "<< /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 45 /SpotFunction /Round >>";

TEST_F(GraphicStateFixTest, TheHalftoneGoesFromEveryElementThatSharesTheStateAndComesBack) {
  OpenPdf(OnePage("/G1 gs 0 g 20 20 10 10 re f\n0 g 50 50 10 10 re f\n/G2 gs 0 g 90 90 10 10 re f\n",
                  "/ExtGState << /G1 5 0 R /G2 6 0 R >>",
                  {"<< /Type /ExtGState /HT " + kHalftone + " /LW 2 >>", "<< /Type /ExtGState /LW 3 >>"}));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVRemoveHalftone));
  const std::vector<std::string> after = AllPages();
  // No state the content sets has a halftone; the line widths stay.
  PDPage p = PDDocAcquirePage(pd_, 0);
  QPDFObjectHandle states = host_->Documents().PageDict(p).getKey("/Resources").getKey("/ExtGState");
  PDPageRelease(p);
  const std::vector<std::string> used = Operands(PageContent(), "gs");
  ASSERT_EQ(used.size(), 3u);
  for (const std::string& name : used) {
    EXPECT_FALSE(states.getKey(name).hasKey("/HT")) << name;
    EXPECT_TRUE(states.getKey(name).hasKey("/LW")) << name;
  }
  // Every element painted with the halftone is reported, also those that
  // took the remembered replacement and the last one, which inherits the
  // halftone through the second state.
  EXPECT_EQ(Reported(kRemoveHalftoneCode), 3);
  EXPECT_EQ(XAVRemoveHalftone::Memo().Count(), 0);
  // Undo gives each of them its halftone back (the remembered ones too).
  History().Undo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(before));
  EXPECT_NE(AllPages()[0].find("/HalftoneType 1"), std::string::npos);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

TEST_F(GraphicStateFixTest, OnlyTheHalftoneKeyIsTakenOut) {
  // "HTP" (the halftone origin) is no halftone: it stays, and a state
  // without "HT" is not reported.
  OpenPdf(OnePage("/G1 gs 0 g 20 20 10 10 re f\n", "/ExtGState << /G1 5 0 R >>",
                  {"<< /Type /ExtGState /HTP [0 0] >>"}));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVRemoveHalftone));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(kRemoveHalftoneCode), 0);
}

// ---- Change Page Blending Color Space ----

struct BlendingCase {
  const char* name;
  std::string group;  // page dictionary entries of both pages
  int32_t space;
  std::vector<std::string> expected;  // in the groups after; empty: no change
};

class BlendingTest : public GraphicStateFixTest, public ::testing::WithParamInterface<BlendingCase> {};

TEST_P(BlendingTest, TheGroupSpaceIsSetOrRemovedAndUndone) {
  const BlendingCase& c = GetParam();
  OpenPdf(TwoPages("0 g 20 20 10 10 re f\n", "", {"<< /N 3 /Length 0 >>\nstream\n\nendstream"}, c.group, c.group));
  const std::vector<std::string> before = Groups();
  Run(Logged(new XAVChangePageBlendingColorSpace(c.space)));
  const std::vector<std::string> after = Groups();
  if (c.expected.empty()) {
    EXPECT_EQ(after, before);
    EXPECT_EQ(Reported(kChangePageBlendingColorSpaceCode), 0);
    return;
  }
  for (const std::string& page : after)
    for (const std::string& text : c.expected) EXPECT_NE(page.find(text), std::string::npos) << page;
  EXPECT_EQ(Reported(kChangePageBlendingColorSpaceCode), 2);
  XAVChangePageBlendingColorSpace summary;
  const std::vector<std::string> lines = Lines(summary);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("(2 x)"), std::string::npos) << lines[0];
  History().Undo();
  EXPECT_EQ(Groups(), before);
  History().Redo();
  EXPECT_EQ(Groups(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Spaces, BlendingTest,
    ::testing::Values(
        BlendingCase{"NoGroupGetsOne", "", 3, {"<< /CS /DeviceCMYK /S /Transparency >>"}},
        BlendingCase{"TheSameSpaceStays", "/Group << /S /Transparency /CS /DeviceCMYK >>", 3, {}},
        BlendingCase{"AnICCSpaceIsReplaced", "/Group << /S /Transparency /CS [/ICCBased 7 0 R] /I true >>", 2,
                     {"/CS /DeviceRGB /I true"}},
        BlendingCase{"AGroupWithoutSpaceStays", "/Group << /S /Transparency >>", 1, {}},
        BlendingCase{"NoneRemovesTheSpaceOnly", "/Group << /S /Transparency /CS /DeviceRGB /K true >>", 0,
                     {"<< /K true /S /Transparency >>"}}),
    [](const ::testing::TestParamInfo<BlendingCase>& info) { return info.param.name; });

TEST_F(GraphicStateFixTest, ASharedGroupKeepsItsSpaceForPagesNotFixed) {
  OpenPdf(TwoPages("0 g 20 20 10 10 re f\n", "", {"<< /S /Transparency /CS /DeviceRGB >>"}, "/Group 7 0 R",
                   "/Group 7 0 R"));
  RunOnPages(Logged(new XAVChangePageBlendingColorSpace(1)), 0, 0);
  EXPECT_NE(PageEntry(0, "/Group").find("/CS /DeviceGray"), std::string::npos) << PageEntry(0, "/Group");
  EXPECT_NE(PageEntry(1, "/Group").find("/CS /DeviceRGB"), std::string::npos) << PageEntry(1, "/Group");
}

TEST_F(GraphicStateFixTest, AStoredSpaceIsTakenAsItStands) {
  OpenPdf(OnePage(""));
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  XAVChangePageBlendingColorSpace(2).WriteProperties(dict, nullptr);
  dict.SetInt(1, 7);
  auto* fix = new XAVChangePageBlendingColorSpace(0);
  fix->ReadProperties(dict, nullptr);
  EXPECT_EQ(fix->GetSpace(), 7);
  EXPECT_EQ(XAVChangePageBlendingColorSpace(9).GetSpace(), 0);
  Run(Logged(fix));
  EXPECT_NE(PageEntry(0, "/Group").find("/CS /DeviceCMYK"), std::string::npos) << PageEntry(0, "/Group");
}

}  // namespace
}  // namespace action_test
