// The PDF/X output intent selection over documents with no, one, several
// and damaged output intents, registered and unregistered conditions, and
// embedded destination profiles; its settings stored and read back.
#include "operations/selections/XAVSelectPDFXOutputIntent.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "binding/CosCalls.h"
#include "operations/framework/PDFXOutputIntent.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "session/CoreLibrary.h"
#include "session/XARepositoryDocument.h"
#include "tests/operations/selections/SelectionFixture.h"

namespace {

// Checks the output intent selection in two ways: by calling the static ReadOutputIntent() for its
// numeric code, and by running the selection and reading the bits of document and page. Code 0
// means the intent passes and nothing is selected; any other code selects. Document() must succeed
// before either check, as both use the document it sets. Further tests cover how a condition is
// looked up, which profiles Validate() accepts, and how settings survive a write and a read with a
// repository, without one and from version 1.
std::filesystem::path ProfilePath(const char* name) { return std::filesystem::path(DV_ICC_DIR) / name; }

// A file that cannot be opened gives an empty string, so a missing profile shows up only later, as
// an empty stream or a failed expectation.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The generic gray profile claiming to be an output device's: a printer
// profile without an 'A2B1' tag.
std::string GrayPrinterProfile() {
  std::string data = ReadFile(ProfilePath("Generic Tarlemo Gray.icm"));
  // In an ICC header the four bytes at offset 12 hold the device class, and "prtr" marks an output
  // device. Nothing else changes, so the tag table still has no A2B1. The size check keeps
  // replace() from throwing on an empty string when the file was not read.
  if (data.size() > 16) data.replace(12, 4, "prtr");
  return data;
}

// Starts from the invalid colour made with -1.0, which the tests also use for "no profile", and
// turns it into a CMYK colour with full black. It stays invalid if the profile cannot be used, so
// the comparison test checks IsValid() first.
XAColor CMYKProfileColor() {
  GFile file;
  file.SetNativePath(GText(ProfilePath("Generic Tarlemo CMYK.icm").string().c_str(), UTF8Encoding::Instance()));
  XAColor color(-1.0);
  color.MakeICCBased(file, 0, 0, 0, 1);
  return color;
}

const std::string kRegistry = kOutputConditionRegistry;

// The extra text replaces the default Info entry and does not add to it: passing an empty string
// gives an intent without Info.
std::string Registered(const std::string& id, const std::string& extra = "/Info (Coated)") {
  return "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (" + id + ") /RegistryName (" + kRegistry +
         ") " + extra + " >>";
}
// Has no registry, Info or profile unless the caller puts them in the extra text, so each case
// shows exactly what its intent holds.
std::string Own(const std::string& extra) {
  return "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (Press A) " + extra + " >>";
}

class PDFXOutputIntentSelectionTest : public SelectionTest {
 protected:
  // A one-page document whose catalog carries the given "OutputIntents"
  // value (none when empty); object 5 is the CMYK printer profile, 6 the
  // gray printer profile.
  bool Document(const std::string& intents) {
    // The profiles are static so that the files are read once, although every table row builds a
    // new document.
    static const std::string cmyk = ReadFile(ProfilePath("Generic Tarlemo CMYK.icm"));
    static const std::string gray = GrayPrinterProfile();
    // The list order fixes the object numbers the cases refer to: 5 must stay the CMYK profile and
    // 6 the gray one. Both are in every document, even when no intent refers to them.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R " + (intents.empty() ? "" : "/OutputIntents " + intents) + " >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>",
        StreamObject("", "0 0 5 5 re f"),
        StreamObject("/N 4", cmyk),
        StreamObject("/N 1", gray)};
    PDDoc pdf = Open(objects);
    if (pdf != nullptr) document = std::make_unique<XADocument>(pdf);
    return pdf != nullptr;
  }
  // Hands the selection's own flags, condition and colour to the static reader, but leaves the
  // three texts empty. Cases that compare a chosen condition therefore fetch the texts themselves
  // and do not use this helper.
  int32_t Code(const XAVSelectPDFXOutputIntent& s) {
    GText id, reg, space;
    return XAVSelectPDFXOutputIntent::ReadOutputIntent(PDDocGetCosDoc(document->GetHostDocument()), s.IsPDFX1a(),
                                                       s.UsesCharacterization(), s.GetCondition(), id, reg, space,
                                                       s.UsesProfile(), s.GetProfileColor());
  }
  // The selection's bits on the document and on the page after it.
  std::pair<bool, bool> Selected(XAVSelectPDFXOutputIntent& s) {
    // The bits are read straight after the run, and at() throws if the run left no bit for the
    // page.
    Run({&s});
    return {document->TopBit(), pageBits.at(0)};
  }
};

// Each row has one code per version: PDF/X-1a reports 1 for a failing intent and PDF/X-3 reports
// 2. The versions differ in places. A registered condition without Info gives 0 and 2, since only
// PDF/X-3 asks for Info; a printer profile without A2B1 gives 1 and 0. Two GTS_PDFX intents fail
// in both, while an intent of another subtype is not counted.
TEST_F(PDFXOutputIntentSelectionTest, UnusableOrUnsuitedIntentsGiveTheVersionsCode) {
  const XAColor none(-1.0);
  const struct {
    const char* what;
    std::string intents;
    int32_t pdfx1a;
    int32_t pdfx3;
  } cases[] = {
      {"no output intents", "", 1, 2},
      {"an empty array", "[]", 1, 2},
      {"a dictionary instead of an array", Registered("CGATS TR 001"), 1, 2},
      {"registered, with Info, no profile", "[" + Registered("CGATS TR 001") + "]", 0, 0},
      {"registered, without Info", "[" + Registered("CGATS TR 001", "") + "]", 0, 2},
      {"registered, registry missing",
       "[<< /S /GTS_PDFX /OutputConditionIdentifier (CGATS TR 001) /Info (x) >>]", 1, 2},
      {"registered, registry a name",
       "[<< /S /GTS_PDFX /OutputConditionIdentifier (CGATS TR 001) /RegistryName /color /Info (x) >>]", 1, 2},
      {"two GTS_PDFX intents", "[" + Registered("CGATS TR 001") + Registered("FOGRA4") + "]", 1, 2},
      {"one GTS_PDFX beside another subtype",
       "[" + Registered("CGATS TR 001") + "<< /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB) >>]", 0, 0},
      {"subtype as a string", "[<< /S (GTS_PDFX) /OutputConditionIdentifier (CGATS TR 001) /RegistryName (" +
                                  kRegistry + ") /Info (x) >>]",
       1, 2},
      {"identifier missing", "[<< /S /GTS_PDFX /RegistryName (" + kRegistry + ") /Info (x) >>]", 1, 2},
      {"identifier a name", "[<< /S /GTS_PDFX /OutputConditionIdentifier /FOGRA4 /Info (x) >>]", 1, 2},
      {"own condition without profile", "[" + Own("/Info (x)") + "]", 1, 2},
      {"own condition, CMYK printer profile", "[" + Own("/Info (x) /DestOutputProfile 5 0 R") + "]", 0, 0},
      {"own condition, CMYK profile, no Info", "[" + Own("/DestOutputProfile 5 0 R") + "]", 0, 2},
      {"own condition, printer profile without A2B1", "[" + Own("/Info (x) /DestOutputProfile 6 0 R") + "]", 1, 0},
      {"own condition, profile not a stream", "[" + Own("/Info (x) /DestOutputProfile 12") + "]", 0, 0},
      {"Info a name", "[" + Registered("CGATS TR 001", "/Info /Coated") + "]", 0, 2},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Document(c.intents)) << c.what;
    // A new selection tests for PDF/X-1a, so the first code is checked without setting anything.
    XAVSelectPDFXOutputIntent select;
    EXPECT_EQ(Code(select), c.pdfx1a) << c.what;
    EXPECT_EQ(Selected(select), std::make_pair(c.pdfx1a != 0, c.pdfx1a != 0)) << c.what;
    // Switches to PDF/X-3 with both comparisons off. The condition named here then has no effect,
    // which is why intents for "Press A" can still give 0.
    select.SetCondition(false, false, false, GText("CGATS TR 001"), GText(kRegistry.c_str()), GText("CMYK"), none);
    EXPECT_EQ(Code(select), c.pdfx3) << c.what;
    EXPECT_EQ(Selected(select), std::make_pair(c.pdfx3 != 0, c.pdfx3 != 0)) << c.what;
  }
}

// These rows test PDF/X-3 with the comparisons switched on. Code 4 means the condition differs
// from the chosen one, code 3 that the profile does. "None" is a choice too: with the condition
// set to none, an intent that names FOGRA4 gives 4, and with no profile chosen, an embedded one
// gives 3.
TEST_F(PDFXOutputIntentSelectionTest, TheChosenConditionAndProfileAreCompared) {
  const XAColor none(-1.0);
  const XAColor cmyk = CMYKProfileColor();
  // An invalid colour stands for "no profile", so without this check a profile that failed to load
  // would turn the "same profile" row into a different test.
  ASSERT_TRUE(cmyk.IsValid());
  const GText registry(kRegistry.c_str());
  const struct {
    const char* what;
    std::string intents;
    bool characterization;
    std::string identifier;  // empty: condition "none"
    bool profile;
    bool withColor;
    int32_t code;
  } cases[] = {
      {"same registered condition", "[" + Registered("FOGRA4") + "]", true, "FOGRA4", false, false, 0},
      {"another registered condition", "[" + Registered("FOGRA4") + "]", true, "FOGRA5", false, false, 4},
      {"condition none, intent names one", "[" + Registered("FOGRA4") + "]", true, "", false, false, 4},
      {"own condition chosen and found", "[" + Own("/RegistryName (reg) /Info (x) /DestOutputProfile 5 0 R") + "]",
       true, "Press A", false, false, 0},
      {"own condition, registry missing", "[" + Own("/Info (x) /DestOutputProfile 5 0 R") + "]", true, "Press A",
       false, false, 4},
      {"profile none, intent embeds one", "[" + Own("/Info (x) /DestOutputProfile 5 0 R") + "]", false, "", true,
       false, 3},
      {"profile none, intent embeds none", "[" + Registered("FOGRA4") + "]", false, "", true, false, 0},
      {"same profile", "[" + Own("/Info (x) /DestOutputProfile 5 0 R") + "]", false, "", true, true, 0},
      {"another profile", "[" + Own("/Info (x) /DestOutputProfile 6 0 R") + "]", false, "", true, true, 3},
      {"profile chosen, none embedded", "[" + Registered("FOGRA4") + "]", false, "", true, true, 3},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Document(c.intents)) << c.what;
    XAVSelectPDFXOutputIntent select;
    // The user's own condition is compared by registry as well: "reg" matches the row whose intent
    // has RegistryName (reg), and the row without a registry gives 4.
    const GText reg(c.identifier == "Press A" ? "reg" : kRegistry.c_str());
    select.SetCondition(false, c.characterization, c.profile, GText(c.identifier.c_str()), reg, GText("CMYK"),
                        c.withColor ? cmyk : none);
    // Has to follow the full call above, which sets the condition from its texts; -1 then replaces
    // that with none.
    if (c.identifier.empty()) select.SetCondition(-1);
    GText id, r, space;
    // The expected texts are taken from the selection, not from the row, so the lookup of table
    // rows and the cleared texts of condition none are part of the test.
    select.GetConditionIdentifier(id);
    select.GetConditionRegistry(r);
    EXPECT_EQ(XAVSelectPDFXOutputIntent::ReadOutputIntent(PDDocGetCosDoc(document->GetHostDocument()), false,
                                                          c.characterization, select.GetCondition(), id, r, space,
                                                          c.profile, select.GetProfileColor()),
              c.code)
        << c.what;
    EXPECT_EQ(Selected(select).first, c.code != 0) << c.what;
  }
}

// Identifier and registry together decide the index: FOGRA4 in the known registry is found as row
// 14, even with an empty colour space. "Press A" is not in the table, so it gets the row count
// plus one and keeps the caller's texts.
TEST_F(PDFXOutputIntentSelectionTest, SetConditionFindsTableRowsOrKeepsTheUsersOwn) {
  XAVSelectPDFXOutputIntent select;
  GText text;
  select.GetConditionIdentifier(text);
  EXPECT_EQ(text, GText("CGATS TR 001"));
  select.SetCondition(true, true, false, GText("FOGRA4"), GText(kRegistry.c_str()), GText(""), XAColor(-1.0));
  EXPECT_EQ(select.GetCondition(), 14);
  select.SetCondition(true, true, false, GText("Press A"), GText("reg"), GText("RGB"), XAColor(-1.0));
  EXPECT_EQ(select.GetCondition(), CountOutputConditions() + 1);
  select.GetConditionInfo(text);
  // SetCondition() takes no info text, so the user's own condition shows its identifier instead.
  EXPECT_EQ(text, GText("Press A"));
  select.GetConditionColorSpace(text);
  EXPECT_EQ(text, GText("RGB"));
  // With -1 the texts of the user's own condition are no longer returned; the registry reads as
  // empty.
  select.SetCondition(-1);
  select.GetConditionRegistry(text);
  EXPECT_EQ(text.Length(), 0);
}

TEST_F(PDFXOutputIntentSelectionTest, ValidateRejectsProfilesThatDoNotSuitTheVersion) {
  GFile file;
  file.SetNativePath(GText(ProfilePath("Generic Tarlemo RGB.icm").string().c_str(), UTF8Encoding::Instance()));
  XAColor rgb(-1.0);
  // All components are 0 because only the profile's colour space matters for the checks below.
  rgb.MakeICCBased(file, 0, 0, 0, 0);
  ASSERT_TRUE(rgb.IsValid());
  XAVSelectPDFXOutputIntent select;
  GText message;
  select.SetCondition(true, false, true, GText("Press A"), GText("reg"), GText(""), rgb);
  EXPECT_FALSE(select.Validate(message));
  // The %1 is still in the text: Validate() does not fill in a line number.
  EXPECT_EQ(message, GText("Line %1: ICC Profile incompatible with PDF/X version"));
  select.SetCondition(true, false, true, GText("Press A"), GText("reg"), GText(""), CMYKProfileColor());
  EXPECT_TRUE(select.Validate(message));
  // PDF/X-3: an RGB profile against a CMYK table condition.
  select.SetCondition(false, true, true, GText("FOGRA4"), GText(kRegistry.c_str()), GText(""), rgb);
  // The same RGB profile fails here and passes below. The only change is the characterization
  // flag: once it is off, the CMYK condition is no longer held against the profile.
  EXPECT_FALSE(select.Validate(message));
  select.SetCondition(false, false, true, GText("FOGRA4"), GText(kRegistry.c_str()), GText(""), rgb);
  EXPECT_TRUE(select.Validate(message));
}

TEST_F(PDFXOutputIntentSelectionTest, SettingsAreStoredAndReadBack) {
  ASSERT_TRUE(Document(""));
  // The core library is started before the repository is created and reset; if it does not start,
  // the test stops here.
  ASSERT_TRUE(CoreLibrary::Start());
  XARepositoryDocument repository;
  repository.Reset();
  // The settings dictionaries are created in the document this test has just opened, through this
  // local handle.
  CosDoc cos = PDDocGetCosDoc(document->GetHostDocument());
  // The value -2 exists only in this table. It is translated below to the row count plus one, so
  // the table does not depend on how many conditions there are.
  const struct {
    const char* what;
    std::string identifier;
    std::string registry;
    int32_t condition;  // as read back; -2: the user's own
  } cases[] = {
      {"table row", "FOGRA4", kRegistry, 14},
      {"own condition", "Press A", "reg", -2},
      {"none", "", "", -1},
  };
  for (const auto& c : cases) {
    XAVSelectPDFXOutputIntent written;
    written.SetCondition(false, true, true, GText(c.identifier.c_str()), GText(c.registry.c_str()), GText("CMYK"),
                         XAColor(-1.0));
    if (c.identifier.empty()) written.SetCondition(-1);
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    written.WriteProperties(dict, &repository);
    // A new object reads the settings, so PDF/X-3 and the identifier can only have come through
    // the dictionary and repository.
    XAVSelectPDFXOutputIntent read;
    read.ReadProperties(dict, &repository);
    EXPECT_FALSE(read.IsPDFX1a()) << c.what;
    EXPECT_TRUE(read.UsesCharacterization()) << c.what;
    EXPECT_TRUE(read.UsesProfile()) << c.what;
    EXPECT_EQ(read.GetCondition(), c.condition == -2 ? CountOutputConditions() + 1 : c.condition) << c.what;
    GText id, space;
    read.GetConditionIdentifier(id);
    EXPECT_EQ(id, GText(c.identifier.c_str())) << c.what;
    read.GetConditionColorSpace(space);
    // With condition none the colour space reads back empty, although "CMYK" was passed when the
    // settings were made.
    EXPECT_EQ(space, GText(c.identifier.empty() ? "" : "CMYK")) << c.what;
  }

  // The profile colour is kept in the repository under a name from the
  // type code; without a colour the name is removed.
  {
    XAVSelectPDFXOutputIntent withProfile;
    // Sets no condition at all, so the colour is the only thing this block depends on.
    withProfile.SetCondition(true, false, true, GText(""), GText(""), GText(""), CMYKProfileColor());
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    withProfile.WriteProperties(dict, &repository);
    GBytes name;
    ASSERT_TRUE(dict.GetString(0x7FFFFFF0, name));
    // With position 0, rfind() can match only at the start of the string, so this tests for the
    // prefix. The rest of the name is left open.
    EXPECT_EQ(std::string(name.CStr()).rfind("3175", 0), 0u) << name.CStr();
    XAVSelectPDFXOutputIntent read;
    read.ReadProperties(dict, &repository);
    ASSERT_TRUE(read.GetProfileColor().IsValid());
    GText expected, got;
    // The colours are compared by profile name, which shows that the colour read back refers to
    // the same profile.
    CMYKProfileColor().GetProfileName(expected);
    read.GetProfileColor().GetProfileName(got);
    EXPECT_EQ(got, expected);
    XAVSelectPDFXOutputIntent none;
    // Writes into the dictionary that already holds a name on purpose: a new one would lack the
    // key anyway and would not show that writing removes it.
    none.WriteProperties(dict, &repository);
    EXPECT_FALSE(dict.Has(0x7FFFFFF0));
    none.ReadProperties(dict, &repository);
    EXPECT_FALSE(none.GetProfileColor().IsValid());
  }

  // Without a repository only the profile names are kept: the flags stay.
  XAVSelectPDFXOutputIntent written;
  written.SetCondition(false, true, true, GText("FOGRA4"), GText(kRegistry.c_str()), GText(""), XAColor(-1.0));
  XAVPropertyDictionary bare(CosNewDict(cos, false, 8));
  written.WriteProperties(bare, nullptr);
  // Shows that writing without a repository leaves out key 7.
  EXPECT_FALSE(bare.Has(7));
  XAVSelectPDFXOutputIntent read;
  read.ReadProperties(bare, nullptr);
  // The written object held PDF/X-3 and FOGRA4, which is row 14. The reader still has PDF/X-1a and
  // condition 0, so neither setting was carried over.
  EXPECT_TRUE(read.IsPDFX1a());
  EXPECT_EQ(read.GetCondition(), 0);

  // Version 1 settings: the condition index of key 4, PDF/X-1a, no tests.
  XAVPropertyDictionary old(CosNewDict(cos, false, 8));
  // Writes the current format first and then marks it as version 1. The flags stored here are
  // PDF/X-3 with both comparisons on, so the opposite values expected below prove that a version 1
  // read does not use them.
  written.WriteProperties(old, &repository);
  GArray<int32_t> versions;
  versions.Append(1);
  old.SetIntList(kVersionListKey, versions);
  // Key 4 must be set after WriteProperties(), so that the index 3 is what the reader finds there.
  old.SetInt(4, 3);
  XAVSelectPDFXOutputIntent first;
  first.ReadProperties(old, &repository);
  EXPECT_TRUE(first.IsPDFX1a());
  EXPECT_FALSE(first.UsesCharacterization());
  EXPECT_FALSE(first.UsesProfile());
  EXPECT_EQ(first.GetCondition(), 3);
}

}  // namespace
