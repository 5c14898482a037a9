// Change OPI Info on pages written for it: the file paths of a record
// written into the OPI dictionaries of proxy forms (OPI 1.3 and 2.0, direct
// and file-specification paths), shared forms changed only where the action
// ran, forms without OPI and records without an OPI version neither touched
// nor counted; undo and redo back to the same stream bytes.
#include "operations/actions/XAVChangeOpiInfo.h"

#include "color/XAUndoEntry.h"
#include "foundation/base/GLocalizedText.h"
#include "tests/operations/images/ImageFixture.h"

namespace image_test {
namespace {

constexpr int32_t kOpiInfoCode = 2061;

std::string Proxy(const std::string& opi) {
  return Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /OPI " + opi, "0.5 g 0 0 60 60 re f");
}
const std::string kOPI13 = "<< /1.3 << /Type /OPI /Version 1.3 /F (old13.tif) /Size [16 16] /CropRect [0 0 16 16] "
                           "/Position [0 0 0 16 16 16 16 0] >> >>";
const std::string kOPI20 = "<< /2.0 << /Type /OPI /Version 2.0 /F << /Type /Filespec /F (old20.tif) >> >> >>";

XAOPIInfo NewPaths() {
  XAOPIInfo info;
  info.present = 3;
  info.file13.Assign("new13.tif", 9);
  info.file20.Assign("new20.tif", 9);
  return info;
}

class ChangeOpiInfoTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    SetPendingFlag(0);
  }
  // The .tif paths in the OPI dictionaries of the forms that the page draws
  // (references followed).
  std::vector<std::string> Paths(int page) {
    PDPage p = PDDocAcquirePage(pd_, page);
    QPDFObjectHandle dict = host_->Documents().PageDict(p);
    PDPageRelease(p);
    const std::string content = HostContentBytes(dict.getKey("/Contents"), nullptr);
    QPDFObjectHandle xobjects = dict.getKey("/Resources").getKey("/XObject");
    std::string all;
    for (const std::string& name : xobjects.getKeys()) {
      QPDFObjectHandle x = xobjects.getKey(name);
      if (x.isStream() && Draws(content, name) && x.getDict().hasKey("/OPI")) all += Deep(x.getDict().getKey("/OPI"));
    }
    std::vector<std::string> out;
    size_t at = 0;
    while ((at = all.find(".tif)", at)) != std::string::npos) {
      const size_t open = all.rfind('(', at);
      out.push_back(all.substr(open + 1, at + 4 - open - 1));
      at += 5;
    }
    return out;
  }
};

TEST_F(ChangeOpiInfoTest, BothVersionsTakeTheNewPathsAndUndoBringsBackTheOld) {
  OpenPdf(OnePage("/Fm1 Do 20 0 0 20 110 110 cm /Fm2 Do\n", "/XObject << /Fm1 5 0 R /Fm2 6 0 R >>",
                  {Proxy(kOPI13), Proxy(kOPI20)}));
  const std::vector<std::string> before = RawStreams();
  EXPECT_EQ(Paths(0), (std::vector<std::string>{"old13.tif", "old20.tif"}));
  Run(Logged(new XAVChangeOpiInfo(NewPaths())));
  EXPECT_EQ(Paths(0), (std::vector<std::string>{"new13.tif", "new20.tif"}));
  EXPECT_EQ(Reported(kOpiInfoCode), 2);
  const std::vector<std::string> after = RawStreams();
  EXPECT_TRUE(QpdfAccepts(Save()));
  History().Undo();
  EXPECT_EQ(RawStreams(), before);
  History().Redo();
  EXPECT_EQ(RawStreams(), after);
}

// Nothing written is nothing changed: no count, no change to undo.
TEST_F(ChangeOpiInfoTest, AFormWithoutOPIIsNeitherWrittenNorCounted) {
  OpenPdf(OnePage("/Fm1 Do\n", "/XObject << /Fm1 5 0 R >>",
                  {Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100]", "0 g 0 0 10 10 re f")}));
  Run(Logged(new XAVChangeOpiInfo(NewPaths())));
  EXPECT_EQ(Reported(kOpiInfoCode), 0);
  EXPECT_EQ(RawStreams()[0].find("/OPI"), std::string::npos);
}

// The record an Action List makes holds no OPI version: proxies keep theirs.
TEST_F(ChangeOpiInfoTest, ARecordWithoutOPIChangesNoProxy) {
  OpenPdf(OnePage("/Fm1 Do\n", "/XObject << /Fm1 5 0 R >>", {Proxy(kOPI13)}));
  const std::vector<std::string> before = RawStreams();
  Run(Logged(new XAVChangeOpiInfo(XAOPIInfo())));
  EXPECT_EQ(Reported(kOpiInfoCode), 0);
  EXPECT_EQ(RawStreams(), before);
  EXPECT_EQ(Paths(0), std::vector<std::string>{"old13.tif"});
}

TEST_F(ChangeOpiInfoTest, ASharedProxyChangesOnlyOnThePageRun) {
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
                           "/Resources << /XObject << /Fm1 5 0 R >> >> /Contents 6 0 R >>";
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", page, page,
           Proxy(kOPI13), Stream("", "/Fm1 Do\n")});
  const std::vector<std::string> before = RawStreams();
  RunOn(Logged(new XAVChangeOpiInfo(NewPaths())), 1, 1);
  EXPECT_EQ(Paths(0), std::vector<std::string>{"old13.tif"});
  EXPECT_EQ(Paths(1), std::vector<std::string>{"new13.tif"});
  EXPECT_TRUE(QpdfAccepts(Save()));
  History().Undo();
  EXPECT_EQ(RawStreams(), before);
}

TEST_F(ChangeOpiInfoTest, TheSummaryCountsTheChanges) {
  OpenPdf(OnePage(""));
  ReportDatabase records(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
  XACosDict record = XACosDict::OpenChild(&records, kOpiInfoCode, false);
  record.SetInt(kRecordOccurrencesKey, 4);
  ReportWriter writer;
  XAVChangeOpiInfo action;
  EXPECT_TRUE(action.Report(record, writer));
  ASSERT_EQ(writer.GetFixedLines().Count(), 1);
  EXPECT_EQ(S(writer.GetFixedLines()[0]), S(GetLocalizedText(301000)) + ": Changed OPI (4x)");
}

}  // namespace
}  // namespace image_test
