// The table of registered output conditions and the PDF/X output intents of
// documents written by hand, with the generic ICC profiles as their
// destination profiles.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "color/XAColor.h"
#include "operations/framework/PDFXOutputIntent.h"
#include "pdfmodel/elements/XAElement.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using namespace std::string_literals;

// Builds small PDF documents as lists of object strings and runs the output condition lookup, the
// output intent reader and the profile validation against them. The fixture's helpers spell the
// intents and wrap ICC files as streams, and a colour probe walks a page to get the colour object
// that the profile validation takes. The numbers returned as colour classes mean the same
// throughout: 3 is Gray, 4 is CMYK and 5 is RGB. A profile file that can't be opened reads as an
// empty string here, without an error of its own.
std::string Profile(const char* name) {
  std::ifstream file(std::filesystem::path(DV_ICC_DIR) / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The fill colour of the first graphic element a walk meets.
class FillColorProbe : public XAVOperation {
 public:
  uint32_t GetObjectMask() const override { return kElementKind; }
  void VisitGraphicObject(XAElement& e) override {
    // The walk goes on after the first element, so the flag keeps later ones from overwriting the
    // colour.
    if (!found) e.GetFillColor(color);
    found = true;
  }
  XAColor color{-1.0};
  bool found = false;
};

class OutputIntentTest : public CheckTest {
 protected:
  // A document whose catalog has the output intents (further objects from 4
  // on) and whose page fills a box in the colour space /CS of its resources.
  PDDoc Document(const std::string& intents, const std::vector<std::string>& more = {},
                 const std::string& colorSpace = "/DeviceCMYK") {
    // An object's number is its place in this list counted from 1, so the references 2 0 R to 4 0
    // R hold only while these four stay first and in this order. The first entry of more becomes 5
    // 0 R.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R " + (intents.empty() ? "" : "/OutputIntents [" + intents + "]") + " >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /ColorSpace << /CS " + colorSpace +
            " >> >> /Contents 4 0 R >>",
        StreamObject("", "/CS cs 0 0 0 1 scn 0 0 10 10 re f")};
    objects.insert(objects.end(), more.begin(), more.end());
    return Open(objects);
  }
  static std::string Intent(const std::string& entries) { return "<< /Type /OutputIntent " + entries + " >>"; }
  // The id goes unescaped into a PDF string, so it must not hold a backslash or an unpaired
  // parenthesis.
  static std::string Registered(const std::string& id) {
    return "/S /GTS_PDFX /OutputConditionIdentifier (" + id + ") /RegistryName (" + kOutputConditionRegistry + ")";
  }
  // n is the number of colour components and has to fit the profile: 1 for Gray, 3 for RGB and
  // Lab, 4 for CMYK.
  static std::string ProfileStream(const char* name, int n) {
    return StreamObject("/N " + std::to_string(n), Profile(name));
  }
  // The ICC-based colour of a page filled in the profile.
  XAColor ProfileColor(const char* name, int n) {
    // Without intents the profile is reached only through the page's colour space, again as object
    // 5.
    PDDoc pdf = Document("", {ProfileStream(name, n)}, "[/ICCBased 5 0 R]");
    XADocument document(pdf);
    FillColorProbe probe;
    document.GetPage(0)->AcceptExecute(probe);
    // A fatal assertion can't be used in a function that returns a value, so a page without
    // elements fails here and still hands back the probe's starting colour.
    EXPECT_TRUE(probe.found);
    return probe.color;
  }
};

TEST_F(OutputIntentTest, TheTableHoldsFiftySixRegisteredConditions) {
  // Indices start at 0, so 55, used below, is the last condition.
  EXPECT_EQ(CountOutputConditions(), 56);
  GText text;
  GetOutputConditionIdentifier(36, text);
  EXPECT_EQ(Utf8Of(text), "FOGRA27");
  GetOutputConditionRegistry(55, text);
  EXPECT_EQ(Utf8Of(text), kOutputConditionRegistry);
  GetOutputConditionColorSpace(0, text);
  EXPECT_EQ(Utf8Of(text), "CMYK");
  // A text's id is a base plus an index: 500200 + 52 is 500252.
  EXPECT_EQ(Utf8Of(GetLocalizedText(500200 + 52)), "JC200103");
  // The string tables keep the system's line end (CR LF) for the line feed.
  EXPECT_EQ(Utf8Of(GetLocalizedText(500300 + 0)), "CGATS TR 001 \r\nSWOP (Publication) printing in USA");
  EXPECT_EQ(Utf8Of(GetLocalizedText(500300 + 9)), "SC-GC2-CO-F30 \r\n");
  EXPECT_EQ(Utf8Of(GetLocalizedText(500300 + 48)),
            "Coldset offset printing, computer to plate (tone value increase of 22%), newsprint, screen ruling 40 "
            "lines per cm.");
  // A condition is found only if identifier and registry both match, with case counting in the
  // identifier; -1 means not found.
  EXPECT_EQ(FindOutputCondition(GText("FOGRA27"), GText(kOutputConditionRegistry)), 36);
  EXPECT_EQ(FindOutputCondition(GText("Fogra27"), GText(kOutputConditionRegistry)), -1);
  EXPECT_EQ(FindOutputCondition(GText("FOGRA27"), GText("http://example.org")), -1);
  // The same identifier is CMYK with its registry and falls to class 1 without it, while
  // IsKnownOutputCondition goes by the identifier alone.
  EXPECT_EQ(GetOutputConditionColorClass(GBytes("IFRA30"), GBytes(kOutputConditionRegistry)), 4);
  EXPECT_EQ(GetOutputConditionColorClass(GBytes("IFRA30"), GBytes()), 1);
  EXPECT_TRUE(IsKnownOutputCondition(GBytes("JCW2003")));
  EXPECT_FALSE(IsKnownOutputCondition(GBytes("JCW2004")));
}

TEST_F(OutputIntentTest, OutputIntentsAreReadAndClassed) {
  struct Case {
    const char* what;
    std::string intents;
    std::vector<std::string> more;
    // True needs exactly one PDF/X intent whose identifier is a string, and either a registered
    // condition or a DestOutputProfile entry. The entry only has to be present: the number 7 in
    // place of a stream still reads.
    bool read;
    // Only intents of the subtype GTS_PDFX count, so two of them beside a PDF/A one give 2.
    int32_t count;
    // Besides Gray, CMYK and RGB, 2 stands for no output intent, and 1 for whatever can't be
    // settled, such as two intents, a Lab profile or an unregistered condition without a profile.
    int32_t colorClass;
  } cases[] = {
      {"none", "", {}, false, 0, 2},
      {"two PDF/X intents and another", Intent(Registered("FOGRA27")) + Intent(Registered("FOGRA28")) +
                                            Intent("/S /GTS_PDFA1 /OutputConditionIdentifier (sRGB)"),
       {}, false, 2, 1},
      {"registered, no profile", Intent(Registered("FOGRA27")), {}, true, 1, 4},
      {"registered without its registry", Intent("/S /GTS_PDFX /OutputConditionIdentifier (FOGRA27)"), {}, false,
       1, 1},
      {"unregistered without a profile", Intent("/S /GTS_PDFX /OutputConditionIdentifier (Press A)"), {}, false, 1,
       1},
      {"unregistered with an RGB profile",
       Intent("/S /GTS_PDFX /OutputConditionIdentifier (Press A) /DestOutputProfile 5 0 R"),
       {ProfileStream("Generic Tarlemo RGB.icm", 3)}, true, 1, 5},
      {"unregistered with a Gray profile",
       Intent("/S /GTS_PDFX /OutputConditionIdentifier (Press A) /DestOutputProfile 5 0 R"),
       {ProfileStream("Generic Tarlemo Gray.icm", 1)}, true, 1, 3},
      {"unregistered with a Lab profile",
       Intent("/S /GTS_PDFX /OutputConditionIdentifier (Press A) /DestOutputProfile 5 0 R"),
       {ProfileStream("Generic Tarlemo Lab.icm", 3)}, true, 1, 1},
      {"a profile that is no stream",
       Intent("/S /GTS_PDFX /OutputConditionIdentifier (Press A) /DestOutputProfile 7"), {}, true, 1, 1},
      {"an identifier that is a name", Intent("/S /GTS_PDFX /OutputConditionIdentifier /FOGRA27"), {}, false, 1, 1},
  };
  for (const Case& c : cases) {
    PDDoc pdf = Document(c.intents, c.more);
    ASSERT_NE(pdf, nullptr) << c.what;
    // Starts at a value no case expects, so a reader that leaves the count unset fails even where
    // 0 is right.
    int32_t count = -1;
    GBytes identifier, registry;
    CosObj profile;
    EXPECT_EQ(ReadPDFXOutputIntent(PDDocGetCosDoc(pdf), count, identifier, registry, profile), c.read) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
    EXPECT_EQ(GetOutputIntentColorClass(PDDocGetCosDoc(pdf)), c.colorClass) << c.what;
  }
}

TEST_F(OutputIntentTest, ProfilesAreValidatedForThePDFXVersion) {
  const XAColor rgb = ProfileColor("Generic Tarlemo RGB.icm", 3);
  const XAColor gray = ProfileColor("Generic Tarlemo Gray.icm", 1);
  const XAColor cmyk = ProfileColor("Generic Tarlemo CMYK.icm", 4);
  EXPECT_EQ(GetProfileColorClass(rgb), 5);
  EXPECT_EQ(GetProfileColorClass(gray), 3);
  EXPECT_EQ(GetProfileColorClass(cmyk), 4);
  // Four components without an ICC profile behind them are not classed as CMYK.
  EXPECT_EQ(GetProfileColorClass(XAColor(0.0, 0.0, 0.0, 1.0)), 1);
  const GText registry(kOutputConditionRegistry);
  struct Case {
    const char* what;
    // requireCmyk refuses a used profile that isn't CMYK. checkCondition compares the profile with
    // the registered condition: Gray (3) against FOGRA27 (4) fails, but against Press A, which the
    // table doesn't hold, there is nothing to compare and it passes.
    bool requireCmyk, checkCondition;
    const char* identifier;
    bool useProfile;
    // A reference to one of the colours above, which therefore have to outlive the table.
    const XAColor& profile;
    bool valid;
  } cases[] = {
      {"CMYK only, RGB profile", true, false, "Press A", true, rgb, false},
      {"CMYK only, RGB profile not used", true, false, "Press A", false, rgb, true},
      {"CMYK only, CMYK profile, registered CMYK condition", true, true, "FOGRA27", true, cmyk, true},
      {"any colour, registered CMYK condition, Gray profile", false, true, "FOGRA27", true, gray, false},
      {"any colour, unregistered condition, Gray profile", false, true, "Press A", true, gray, true},
      {"any colour, registered CMYK condition, CMYK profile", false, true, "FOGRA27", true, cmyk, true},
  };
  for (const Case& c : cases) {
    GText message;
    EXPECT_EQ(ValidateOutputIntentProfile(c.requireCmyk, c.checkCondition, GText(c.identifier), registry,
                                          c.useProfile, c.profile, message),
              c.valid)
        << c.what;
    // A valid profile must leave the message empty; on failure the placeholder %1 comes back
    // unfilled.
    EXPECT_EQ(Utf8Of(message), c.valid ? "" : "Line %1: ICC Profile incompatible with PDF/X version") << c.what;
  }
}

}  // namespace
