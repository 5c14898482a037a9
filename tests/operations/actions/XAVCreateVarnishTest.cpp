// Create Varnish run as edits over pages of black objects of each kind:
// drawn by poppler without anti-aliasing, the varnish (a Separation whose
// alternate is white) covers exactly what the objects painted, so the page
// turns white; each varnish object stands right in front of its object, in
// the varnish's plate with the overprint asked for; undo gives the saved
// page back and redo the varnished one.
#include "operations/actions/XAVCreateVarnish.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/elements/XAContent.h"
#include "session/XASelection.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

const std::string kFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
// A black 2 x 2 image, a 2 x 2 stencil and a form holding a black square.
const std::string kVarnishImage = Stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                                  "/BitsPerComponent 8", std::string(4, '\0'));
const std::string kVarnishMask = Stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ImageMask true "
                                 "/BitsPerComponent 1 /Decode [1 0]", std::string("\xC0\xC0", 2));
const std::string kForm = Stream("/Type /XObject /Subtype /Form /BBox [0 0 50 50]", "0 g 10 10 30 30 re f");
const std::string kShading = "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 200 0] "
                             "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0.2] /N 1 >> >>";

class CreateVarnishTest : public ActionTest {
 protected:
  // The first page drawn by poppler in gray without anti-aliasing (PGM
  // bytes, empty when poppler fails).
  std::string Drawn() {
    const std::string path = Save();
    const std::string prefix = (root_ / ("drawn" + std::to_string(files_++))).string();
    const std::string command =
        "pdftoppm -r 72 -gray -aa no -aaVector no -singlefile '" + path + "' '" + prefix + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return "";
    std::ifstream image(prefix + ".pgm", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(image), {});
  }
  // The number of pixels darker than mid-gray in a PGM picture.
  static int DarkPixels(const std::string& pgm) {
    // The header: "P5", width, height, maximum, each followed by white space.
    size_t at = 0;
    for (int field = 0; field < 4; ++field) {
      at = pgm.find_first_of(" \n", at);
      if (at == std::string::npos) return -1;
      ++at;
    }
    int n = 0;
    for (size_t i = at; i < pgm.size(); ++i) n += static_cast<unsigned char>(pgm[i]) < 128 ? 1 : 0;
    return n;
  }
  // The fill colours and the painting operators of the saved content, in
  // order ("g re scn re ...").
  std::string PaintOrder() {
    std::string out;
    const std::string bytes = PageContent();
    size_t at = 0;
    while (at < bytes.size()) {
      const size_t end = bytes.find_first_of(" \n\r\t", at);
      const std::string token = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (token == "g" || token == "scn" || token == "Do" || token == "sh" || token == "re" || token == "Tj" ||
          token == "TJ")
        out += (out.empty() ? "" : " ") + token;
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return out;
  }
  // The saved page's resources as one text.
  std::string Resources() {
    PDPage p = PDDocAcquirePage(pd_, 0);
    const std::string out = Deep(host_->Documents().PageDict(p).getKey("/Resources"));
    PDPageRelease(p);
    return out;
  }
  std::vector<std::string> FixedLines(int32_t typeCode) {
    ReportWriter writer;
    XAVCreateVarnish summary(GBytes(), false);
    XACosDict record = XACosDict::OpenChildAt(records_.get(), typeCode, 0);
    EXPECT_TRUE(summary.Report(record, writer));
    std::vector<std::string> out;
    for (int32_t i = 0; i < writer.GetFixedLines().Count(); ++i) out.push_back(S(writer.GetFixedLines()[i]));
    return out;
  }
};

struct CoverCase {
  const char* name;
  std::string content;
  std::string resources;
  std::vector<std::string> extra;
  // Pixels along a turned image's edge that poppler draws for the image but
  // not for the quadrilateral of the same geometry.
  int edgePixels = 0;
};

class CreateVarnishCoverTest : public CreateVarnishTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CreateVarnishCoverTest, TheVarnishCoversWhatTheObjectPaintsAndUndoAndRedoFollow) {
  const CoverCase& c = GetParam();
  OpenPdf(OnePage(c.content, c.resources, c.extra));
  const std::vector<std::string> before = AllPages();
  const int dark = DarkPixels(Drawn());
  ASSERT_GT(dark, 20) << "the object paints too little to judge";
  Run(Logged(new XAVCreateVarnish(GBytes("Varnish"), false)));
  ASSERT_NE(AllPages(), before);
  const std::string painted = PaintOrder();
  EXPECT_LE(DarkPixels(Drawn()), c.edgePixels) << PageContent();
  // The varnish plate is a Separation of that name.
  EXPECT_NE(Resources().find("/Separation /Varnish"), std::string::npos) << Resources();
  EXPECT_EQ(Reported(XAVCreateVarnish::kTypeCode), 1);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(PaintOrder(), painted);
  EXPECT_LE(DarkPixels(Drawn()), c.edgePixels);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CreateVarnishCoverTest,
    ::testing::Values(
        CoverCase{"FilledAndStrokedPath", "0 g 0 G 6 w 30 30 80 50 re B", "", {}},
        CoverCase{"StrokedPath", "0 G 8 w 20 20 m 170 150 l S", "", {}},
        CoverCase{"Text", "0 g BT /F1 36 Tf 1 0 0 1 20 90 Tm (Varnish) Tj ET", "/Font << /F1 5 0 R >>", {kFont}},
        CoverCase{"TextUnderAMatrix", "q 0.8 0.6 -0.6 0.8 60 20 cm 0 g BT /F1 30 Tf 10 10 Td (Turned) Tj ET Q",
                  "/Font << /F1 5 0 R >>", {kFont}},
        CoverCase{"TurnedImage", "q 50 50 -50 50 100 30 cm /Im1 Do Q", "/XObject << /Im1 5 0 R >>", {kVarnishImage}, 2},
        CoverCase{"ImageMask", "q 0 g 120 0 0 80 40 60 cm /Im1 Do Q", "/XObject << /Im1 5 0 R >>", {kVarnishMask}},
        CoverCase{"Form", "q 2 0 0 2 30 30 cm /Fm1 Do Q", "/XObject << /Fm1 5 0 R >>", {kForm}},
        CoverCase{"ClippedShading", "q 40 40 90 60 re W n /Sh1 sh Q", "/Shading << /Sh1 5 0 R >>", {kShading}},
        CoverCase{"PathInMarkedContent", "/Span <</MCID 0>> BDC 0 g 50 50 60 60 re f EMC", "", {}}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return info.param.name; });

TEST_F(CreateVarnishTest, EachObjectGetsItsOwnVarnishRightInFrontAndTheVarnishIsNotVarnishedAgain) {
  OpenPdf(OnePage("0 g 10 10 30 30 re f 0.5 g 50 10 30 30 re f"));
  Run(Logged(new XAVCreateVarnish(GBytes("Varnish"), true)));
  EXPECT_EQ(PaintOrder(), "g re scn re g re scn re") << PageContent();
  EXPECT_EQ(Reported(XAVCreateVarnish::kTypeCode), 2);
  const std::vector<std::string> lines = FixedLines(XAVCreateVarnish::kTypeCode);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Created varnish object (2x)"), std::string::npos) << lines[0];
}

// Off is the value a reader assumes: the varnish then names no overprint.
TEST_F(CreateVarnishTest, TheOverprintOfTheVarnishIsSetOnOrLeftOff) {
  for (const bool overprint : {true, false}) {
    SCOPED_TRACE(overprint);
    OpenPdf(OnePage("0 g 0 G 4 w 20 20 60 60 re B"));
    Run(new XAVCreateVarnish(GBytes("Gloss"), overprint));
    const std::string resources = Resources();
    EXPECT_EQ(resources.find("/OP true") != std::string::npos, overprint) << resources;
    EXPECT_EQ(resources.find("/op false"), std::string::npos) << resources;
    EXPECT_EQ(resources.find("/OP false"), std::string::npos) << resources;
    EXPECT_NE(resources.find("/Separation /Gloss"), std::string::npos) << resources;
    Close();
  }
}

TEST_F(CreateVarnishTest, ATextWhoseRunsArePartlySelectedGetsACopyOfTheSelectedRunsOnly) {
  OpenPdf(OnePage("0 g BT /F1 24 Tf 20 150 Td (Alpha) Tj 0 -60 Td (Bravo) Tj ET", "/Font << /F1 5 0 R >>", {kFont}));
  XAContent* content = session_->GetCurrentPageContent();
  ASSERT_NE(content, nullptr);
  XAElement* text = content->GetChild(0, kWholeElement);
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->GetPartCount(), 2);
  GPtrArray bravo;
  bravo.Append(text->GetPart(1));
  session_->GetSelection().SetList(bravo);
  // On the current page's selection, as the Edit menu runs it.
  ASSERT_EQ(RunActionAsEdit(new XAVCreateVarnish(GBytes("Varnish"), false), 0, 2, -1, -1), 0);
  const std::string bytes = PageContent();
  // The text keeps both runs; the varnish copy in front of it holds Bravo.
  EXPECT_EQ(PaintOrder(), "g Tj Tj scn Tj") << bytes;
  EXPECT_LT(bytes.find("(Alpha)"), bytes.find("(Bravo)"));
  EXPECT_EQ(bytes.find("(Alpha)", bytes.find("scn")), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("(Bravo)", bytes.find("scn")), std::string::npos) << bytes;
}

TEST_F(CreateVarnishTest, TheColourantAndTheOverprintAreStoredUnderTheirKeys) {
  OpenPdf(OnePage("0 g 10 10 30 30 re f"));
  XAVCreateVarnish action(GBytes("Spot Varnish"), true);
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  action.WriteProperties(dict, nullptr);
  GBytes name;
  ASSERT_TRUE(dict.GetString(1, name));
  EXPECT_STREQ(name.CStr(), "Spot Varnish");
  bool overprint = false;
  ASSERT_TRUE(dict.GetBool(2, overprint));
  EXPECT_TRUE(overprint);
  XAVCreateVarnish read(GBytes(), false);
  read.ReadProperties(dict, nullptr);
  EXPECT_STREQ(read.GetColorant().CStr(), "Spot Varnish");
  EXPECT_TRUE(read.GetOverprint());
  GText text;
  read.GetName(text);
  EXPECT_EQ(S(text), "Create Varnish");
  // The registered prototype names no colourant and does not overprint.
  std::unique_ptr<XAVOperation> made(CreateOperationByType(XAVCreateVarnish::kTypeCode));
  auto* prototype = dynamic_cast<XAVCreateVarnish*>(made.get());
  ASSERT_NE(prototype, nullptr);
  EXPECT_EQ(prototype->GetColorant().Length(), 0);
  EXPECT_FALSE(prototype->GetOverprint());
}

TEST_F(CreateVarnishTest, WithoutAColourantNameNothingIsMade) {
  OpenPdf(OnePage("0 g 10 10 30 30 re f"));
  const std::vector<std::string> before = AllPages();
  Run(new XAVCreateVarnish(GBytes(), false));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(XAVCreateVarnish::kTypeCode), 0);
}

}  // namespace
}  // namespace action_test
