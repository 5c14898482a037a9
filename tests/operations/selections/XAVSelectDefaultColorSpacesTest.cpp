// The default colour space selection over pages and forms that paint in
// device spaces with and without default spaces, under documents with a
// CMYK, a gray or no PDF/X output intent.
#include "operations/selections/XAVSelectDefaultColorSpaces.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "binding/CosCalls.h"
#include "operations/framework/PDFXOutputIntent.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "tests/operations/selections/SelectionFixture.h"

namespace {

// Each test assembles a one-page PDF from object strings, runs the selection over it and compares
// the resulting bits with a list written by hand. Page() has to run before Marks(), because it
// sets the document the walk reads; the test with nested forms opens its own objects and sets the
// document itself. The mode flag picks the question: false asks whether a default space is in use,
// true whether a device colour is left without the default space or output intent it needs.
const std::string kCalRGB = "[/CalRGB << /WhitePoint [0.9505 1 1.089] >>]";
const std::string kCalGray = "[/CalGray << /WhitePoint [0.9505 1 1.089] >>]";

// Binary mode keeps the profile bytes unchanged on platforms that translate line ends. If the file
// cannot be opened, the result is an empty string, not an error.
std::string GrayProfile() {
  std::ifstream file(std::filesystem::path(DV_ICC_DIR) / "Generic Tarlemo Gray.icm", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

class DefaultColorSpacesTest : public SelectionTest {
 protected:
  // One page with its default spaces and content; the catalog carries the
  // output intents (further objects from 5).
  PDDoc Page(const std::string& defaults, const std::string& content, const std::string& intents = "",
             const std::vector<std::string>& more = {}) {
    // The position in this list is the object number: the first entry is object 1, the content is
    // 4 and the extras start at 5. Every page names object 5 as form F, so callers put a form
    // first in "more".
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R " + (intents.empty() ? "" : "/OutputIntents [" + intents + "]") + " >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /ColorSpace << " + defaults +
            " /Gold [/Separation /Gold /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0.8 0] "
            "/N 1 >>] >> /XObject << /F 5 0 R >> >> /Contents 4 0 R >>",
        StreamObject("", content)};
    objects.insert(objects.end(), more.begin(), more.end());
    PDDoc pdf = Open(objects);
    // The document is replaced only after a successful open; after a failure the former one stays,
    // so callers must check the returned value before they call Marks().
    if (pdf != nullptr) document = std::make_unique<XADocument>(pdf);
    return pdf;
  }
  // The page's bit and the bits of its sub-paths and forms in walk order.
  std::vector<bool> Marks(bool notAsPDFX3) {
    XAVSelectDefaultColorSpaces select(notAsPDFX3);
    Run({&select});
    // The bits are copied out before the second operator runs, so whatever that does to the
    // selection cannot change the result.
    std::vector<bool> out = {pageBits[0]};
    for (const Marked& m : Walk())
      if (m.kind == kSubPathKind || m.kind == kFormKind) out.push_back(m.selected);
    XAVSelectionOperator pop(5);
    Run({&pop});
    return out;
  }
  // Names a condition and registry but embeds no profile, so the intent can only be judged by its
  // identifier.
  static std::string Registered(const std::string& id) {
    return "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (" + id + ") /RegistryName (" +
           kOutputConditionRegistry + ") >>";
  }
};

using Bits = std::vector<bool>;

// The first bit is the page, the others its paths. One RGB stroke under DefaultRGB gives 1, 1, 1:
// the CMYK fill beside it is selected too, since the decision is made for the page as a whole. The
// DefaultGray case sets no colour, because PDF content starts in DeviceGray black.
TEST_F(DefaultColorSpacesTest, DefaultSpacesInUseSelectThePageAndEverythingOnIt) {
  const struct {
    const char* what;
    std::string defaults;
    std::string content;
    Bits bits;
  } cases[] = {
      {"DefaultRGB, only CMYK painted", "/DefaultRGB " + kCalRGB, "0 0 0 1 k 0 0 5 5 re f 0 1 0 0 K 10 0 5 5 re S",
       {0, 0, 0}},
      {"DefaultRGB, one RGB colour", "/DefaultRGB " + kCalRGB, "0 0 0 1 k 0 0 5 5 re f 1 0 0 RG 10 0 5 5 re S",
       {1, 1, 1}},
      {"DefaultGray, the initial colour", "/DefaultGray " + kCalGray, "0 0 5 5 re f", {1, 1}},
      {"no default spaces", "", "1 0 0 rg 0 0 5 5 re f 0.5 g 10 0 5 5 re f", {0, 0, 0}},
      // A spot colour counts by its process alternate.
      {"DefaultRGB, a spot over RGB", "/DefaultRGB " + kCalRGB, "/Gold cs 1 scn 0 0 5 5 re f", {1, 1}},
  };
  for (const auto& c : cases) {
    // The empty form only gives the F resource a target. No content here draws it, so it adds no
    // bit.
    ASSERT_NE(Page(c.defaults, c.content, "", {StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 1 1]", "")}),
              nullptr)
        << c.what;
    EXPECT_EQ(Marks(false), c.bits) << c.what;
  }
}

// A page is selected when it paints in a device space that neither the intent nor a default space
// covers. The CMYK intent covers CMYK and gray, the gray intent gray but not CMYK, and without an
// intent even gray needs its DefaultGray.
TEST_F(DefaultColorSpacesTest, AgainstPDFX3TheOutputIntentDecidesWhichDefaultsAreNeeded) {
  const std::string cmyk = Registered("FOGRA27");
  // The profile is object 6 because the form always takes object 5; the order of the extras passed
  // to Page() below must match.
  const std::string gray =
      "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (Press A) /DestOutputProfile 6 0 R >>";
  const std::string profile = StreamObject("/N 1", GrayProfile());
  const struct {
    const char* what;
    std::string intents;
    std::string defaults;
    std::string content;
    bool selected;
  } cases[] = {
      {"CMYK intent, RGB without DefaultRGB", cmyk, "", "1 0 0 rg 0 0 5 5 re f", true},
      {"CMYK intent, RGB with DefaultRGB", cmyk, "/DefaultRGB " + kCalRGB, "1 0 0 rg 0 0 5 5 re f", false},
      {"CMYK intent, Gray without DefaultGray", cmyk, "", "0.5 g 0 0 5 5 re f", false},
      {"CMYK intent, CMYK", cmyk, "", "0 0 0 1 k 0 0 5 5 re f", false},
      {"Gray intent, Gray", gray, "", "0.5 g 0 0 5 5 re f", false},
      {"Gray intent, CMYK without DefaultCMYK", gray, "", "0 0 0 1 k 0 0 5 5 re f", true},
      {"no intent, Gray", "", "", "0.5 g 0 0 5 5 re f", true},
      {"no intent, Gray with DefaultGray", "", "/DefaultGray " + kCalGray, "0.5 g 0 0 5 5 re f", false},
      {"no intent, CMYK", "", "", "0 0 0 1 k 0 0 5 5 re f", true},
  };
  for (const auto& c : cases) {
    ASSERT_NE(Page(c.defaults, c.content, c.intents,
                   {StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 1 1]", ""), profile}),
              nullptr)
        << c.what;
    EXPECT_EQ(Marks(true), (Bits{c.selected, c.selected})) << c.what;
  }
}

TEST_F(DefaultColorSpacesTest, FormsAreDecidedByTheirOwnContentAndResources) {
  // The page paints CMYK only; the first form paints RGB under its own
  // DefaultRGB, the second paints RGB without one. Leaving a form gives the
  // page's decision back to what follows.
  auto form = [](const std::string& resources, const std::string& content) {
    // The Resources dictionary is written even when it is empty, so form B has resources of its
    // own that lack DefaultRGB and the page's entry does not count for it.
    return StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << " + resources + " >>",
                        content);
  };
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /ColorSpace << /DefaultRGB " + kCalRGB +
          " >> /XObject << /A 5 0 R /B 6 0 R >> >> /Contents 4 0 R >>",
      StreamObject("", "0 0 0 1 k 0 0 5 5 re f /A Do /B Do 10 0 5 5 re f"),
      form("/ColorSpace << /DefaultRGB " + kCalRGB + " >>", "1 0 0 rg 0 0 1 1 re f"),
      form("", "1 0 0 rg 0 0 1 1 re f")};
  // Page() is bypassed because its fixed resources hold only one form, so the document has to be
  // set here before Marks() is called.
  PDDoc doc = Open(objects);
  ASSERT_NE(doc, nullptr);
  document = std::make_unique<XADocument>(doc);
  // Page, its first path, form A and its path, form B and its path, the
  // page's last path.
  EXPECT_EQ(Marks(false), (Bits{0, 0, 1, 1, 0, 0, 0}));
}

TEST_F(DefaultColorSpacesTest, NameStoredModeAndPrototype) {
  XAVSelectDefaultColorSpaces select(true);
  EXPECT_EQ(Name(select), "Select Default Color Spaces");
  EXPECT_EQ(Description(select), "Select Default Color Spaces");
  EXPECT_EQ(select.GetTypeCode(), 3201);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  select.WriteProperties(dict, nullptr);
  bool mode = false;
  ASSERT_TRUE(dict.GetBool(1, mode));
  EXPECT_TRUE(mode);
  // Starts with the opposite value, so the true read back can only come from the dictionary.
  XAVSelectDefaultColorSpaces read(false);
  read.ReadProperties(dict, nullptr);
  EXPECT_TRUE(read.GetMode());
  RegisterSelectionPrototypes();
  std::unique_ptr<XAVOperation> prototype(CreateOperationByType(3201));
  ASSERT_NE(prototype, nullptr);
  // The registered prototype starts with the plain test for default spaces in use, not the PDF/X-3
  // one.
  EXPECT_FALSE(dynamic_cast<XAVSelectDefaultColorSpaces*>(prototype.get())->GetMode());
}

}  // namespace
