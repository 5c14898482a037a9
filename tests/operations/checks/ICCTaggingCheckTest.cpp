// The ICC tagging check over pages written by hand: untagged device colours,
// ICC-based spaces of the generic profiles and of a second RGB profile made
// by Little CMS, Indexed and Separation spaces; its records and lines, its
// stored keys (with the profile kept in a repository document) and its
// editor with the profile chooser.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "binding/CosCalls.h"
#include "color/GICCProfileService.h"
#include "color/XAColorSystem.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GFoundation.h"
#include "operations/checks/XAVCheckICCTagging.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "platform/host/HostApplication.h"
#include "platform/win/WinDialogs.h"
#include "session/CoreLibrary.h"
#include "session/XARepositoryDocument.h"
#include "tests/operations/checks/CheckRun.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "tests/support/PlacedFile.h"
#include "tests/support/LittleCms.h"

namespace {

using Lines = std::vector<std::string>;

// DV_ICC_DIR is set by the build. The path is not checked here, so a misspelt name shows only
// where the file is read or copied.
std::string GenericPath(const char* name) { return (std::filesystem::path(DV_ICC_DIR) / name).string(); }

// Binary mode keeps the profile bytes untouched by newline translation. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

GFile FileAt(const std::string& path) {
  GFile f;
  f.SetNativePath(GText(path.c_str(), UTF8Encoding::Instance()));
  return f;
}

// The description Little CMS reads from profile data.
std::string LcmsDescription(const std::string& data) {
  // The text returned for unreadable data lets a comparison with a real description fail with a
  // readable message. The buffer starts zeroed, so the result is a terminated string even if the
  // profile yields no description.
  cmsHPROFILE profile = cmsOpenProfileFromMem(data.data(), static_cast<cmsUInt32Number>(data.size()));
  if (profile == nullptr) return "(no profile)";
  char text[256] = {};
  cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
  cmsCloseProfile(profile);
  return text;
}

// Each test builds its page with Page() and its check with Check() or Make(), runs them through
// Hits() or RunChecks(), and reads the outcome from Records() or ReportLines(). The editor tests
// go through OpenEditor() instead, then alternate ToEditor (check to controls) and FromEditor (one
// control's value to check). SetUp must have run in full, since Page() embeds the second RGB
// profile written there.
class ICCTaggingTest : public OperationEditorTest<CheckTest> {
 protected:
  void SetUp() override {
    OperationEditorTest<CheckTest>::SetUp();
    // An ASSERT that fails in the base SetUp returns only from that function, so it has to be
    // asked for here before anything is built on top.
    if (HasFatalFailure()) return;
    // The profile service comes with the system services; the generic
    // profiles lie beside the plug-in.
    ASSERT_TRUE(GSystemServicesStart());
    // Started after the system services and stopped before them in TearDown, so the colour system
    // does not outlive what it was started on.
    ASSERT_TRUE(XAColorSystemStart());
    GText native;
    GetFolder(kPluginModuleKind).GetNativePath(native);
    // The folder is derived from the plug-in module's own path: its parent directory, then
    // Resources/ICC. Only the gray, RGB and CMYK profiles are placed there, and the chooser tests
    // depend on exactly that set.
    const std::filesystem::path icc = std::filesystem::path(Utf8Of(native)).parent_path() / "Resources" / "ICC";
    std::filesystem::create_directories(icc);
    for (const char* name : {"Generic Tarlemo Gray.icm", "Generic Tarlemo RGB.icm", "Generic Tarlemo CMYK.icm"})
      PlaceFileCopy(GenericPath(name), icc / name);
    // A second RGB profile, of another size and header.
    srgbPath = (root.Path() / "Other RGB.icc").string();
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // Version 2, whose description tag the profile reader takes.
    cmsSetProfileVersion(srgb, 2.1);
    // Written under the test's root folder rather than beside the generic profiles, so the profile
    // chooser does not list it as a second RGB profile.
    ASSERT_TRUE(cmsSaveProfileToFile(srgb, srgbPath.c_str()));
    cmsCloseProfile(srgb);
    // The Lab profile stays in its source directory and is not copied beside the plug-in. The
    // browsing test needs a profile that the chooser's list does not offer.
    labPath = GenericPath("Generic Tarlemo Lab.icm");
    // The dialog record is shared, so each test begins with it emptied; otherwise dialogs of an
    // earlier test would be counted with its own.
    StandInClearDialogs();
  }
  void TearDown() override {
    StandInClearDialogs();
    XAColorSystemStop();
    GSystemServicesStop();
    OperationEditorTest<CheckTest>::TearDown();
  }

  // One page with the content; /T an RGB profile space, /O the other RGB
  // profile's, /C the CMYK profile's, /IxT Indexed over /T, /IxR Indexed
  // over DeviceRGB, /Sp a Separation; images /ImD (DeviceRGB) and /ImT
  // (the RGB profile); the font /F.
  PDDoc Page(const std::string& content) {
    // Object numbers are positions in the list passed to Open, counted from 1: the font is 5, the
    // RGB, second RGB and CMYK profile streams are 6, 7 and 8, the images 9 and 10, and the array
    // that /ImT uses as its colour space is 11. Inserting an object anywhere but at the end shifts
    // these references.
    const std::string spaces =
        "/ColorSpace << /T [/ICCBased 6 0 R] /O [/ICCBased 7 0 R] /C [/ICCBased 8 0 R] "
        "/IxT [/Indexed [/ICCBased 6 0 R] 1 <000000FF0000>] /IxR [/Indexed /DeviceRGB 1 <000000FF0000>] "
        "/Sp [/Separation /Gold /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>] >> ";
    // The base is named because plain Open, as used in OpenEditor, takes a check and opens its
    // editor. The image data "abc" is one pixel: three components of 8 bits.
    return DocumentTest::Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 4 0 R /Resources << " + spaces +
                     "/XObject << /ImD 9 0 R /ImT 10 0 R >> /Font << /F 5 0 R >> >> >>",
                 StreamObject("", content), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                 StreamObject("/N 3", ReadFile(GenericPath("Generic Tarlemo RGB.icm"))),
                 StreamObject("/N 3", ReadFile(srgbPath)),
                 StreamObject("/N 4", ReadFile(GenericPath("Generic Tarlemo CMYK.icm"))),
                 StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB "
                              "/BitsPerComponent 8",
                              "abc"),
                 StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace 11 0 R "
                              "/BitsPerComponent 8",
                              "abc"),
                 "[/ICCBased 6 0 R]"});
  }
  // An empty profile path passes null, meaning no profile, rather than a GFile with an empty path.
  // Severity 2 makes the report lines begin with "Caution"; the tests that want "Error" set 3
  // afterwards.
  std::unique_ptr<XAVCheckICCTagging> Check(int32_t mode, const std::string& profile = "") {
    GFile file = FileAt(profile);
    auto check = std::make_unique<XAVCheckICCTagging>(mode, profile.empty() ? nullptr : &file);
    check->SetSeverity(2);
    return check;
  }
  // The records under the type code: (mode, kind, hits).
  std::vector<std::tuple<int32_t, int32_t, int32_t>> Records() {
    // Key 16 holds the mode and key 19 the kind of object: 0x4000 for text, 0x8000 for an image
    // and 0x800 for line art. Both values start at -1, so a record lacking a key shows up as a
    // mismatch instead of passing for mode 0.
    std::vector<std::tuple<int32_t, int32_t, int32_t>> out;
    XACosDict record = XACosDict::OpenChildAt(records.get(), kCheckICCTaggingCode, 0);
    const int32_t count = record.CountChildren(kCheckICCTaggingCode);
    for (int32_t i = 0; i < count; ++i) {
      record.SelectChild(kCheckICCTaggingCode, i);
      int32_t mode = -1, kind = -1;
      record.GetInt(16, mode);
      record.GetInt(19, kind);
      out.emplace_back(mode, kind, OccurrencesOf(record));
    }
    return out;
  }
  // Adds up the hits of all kinds, so a page with text and an image gives one number. A page that
  // fails to open returns -1, which no expected count equals. Counts do not carry over from one
  // run to the next: the same check can give 1 and then 0.
  int32_t Hits(const std::string& content, XAVCheckICCTagging& check) {
    PDDoc pdf = Page(content);
    EXPECT_NE(pdf, nullptr) << content;
    if (pdf == nullptr) return -1;
    RunChecks(pdf, {&check});
    int32_t hits = 0;
    for (const auto& r : Records()) hits += std::get<2>(r);
    return hits;
  }
  // The editor's view is invisible until the editor shows it; here it is
  // the dialog's root, so it is also put in effect as the editor's shown
  // window would.
  void OpenEditor(XAVOperation& check) {
    Open(check, 500141);
    UIViewObject* view = dialog->GetRootView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsVisible());
    view->Show();
    view->ShowInEffect();
  }
  // One text run, hence one hit. There is no q/Q around it, so the fill colour stays in force for
  // whatever follows on the page. The closing newline, as in the image strings, keeps joined
  // pieces apart.
  static std::string Text(const std::string& fill) { return fill + " BT /F 12 Tf 10 10 Td (Ab) Tj ET\n"; }
  static constexpr const char* kImageD = "q 10 0 0 10 100 100 cm /ImD Do Q\n";
  static constexpr const char* kImageT = "q 10 0 0 10 200 100 cm /ImT Do Q\n";

  std::string srgbPath;
  std::string labPath;
};

using Record = std::tuple<int32_t, int32_t, int32_t>;

// The prototype made from the type code has mode 0 and no profile. The DeviceRGB text is its one
// hit, and the image in the RGB profile's space leaves no record at all.
TEST_F(ICCTaggingTest, ThePrototypeReportsUntaggedTextButNotTheTaggedImage) {
  std::unique_ptr<XAVOperation> prototype = Make(kCheckICCTaggingCode, 2);
  ASSERT_NE(prototype, nullptr);
  auto* check = dynamic_cast<XAVCheckICCTagging*>(prototype.get());
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->GetTaggingMode(), 0);
  EXPECT_FALSE(check->GetProfileColor().IsValid());
  PDDoc pdf = Page(Text("1 0 0 rg") + kImageT);
  RunChecks(pdf, {check});
  EXPECT_EQ(Records(), (std::vector<Record>{{0, 0x4000, 1}}));
  EXPECT_EQ(ReportLines(), Lines{"Caution: Text is not tagged with an ICC profile"});
  GText name;
  XACosDict record = XACosDict::OpenChildAt(records.get(), kCheckICCTaggingCode, 0);
  // GetReportName words the name from the record it is given, so the record has to stand on the
  // child and not on its parent.
  record.SelectChild(kCheckICCTaggingCode, 0);
  check->GetReportName(record, name);
  EXPECT_EQ(Utf8Of(name), "Text is not tagged with an ICC profile");
}

TEST_F(ICCTaggingTest, ColoursAreJudgedByTheirFamilyAndMode) {
  struct Case {
    const char* what;
    int32_t mode;
    std::string content;
    int32_t hits;
  };
  // Mode 0 hits what has no profile and mode 2 what has one, so most contents appear twice with
  // opposite results. An Indexed space is judged by its base: /IxT counts as tagged, /IxR as
  // untagged. With both images on the page each mode finds one, /ImD in mode 0 and /ImT in mode 2.
  const Case cases[] = {
      {"DeviceCMYK line art, mode 0", 0, "0 0 0 1 k 10 10 50 50 re f", 1},
      {"DeviceCMYK line art, mode 2", 2, "0 0 0 1 k 10 10 50 50 re f", 0},
      {"ICC-based fill, mode 0", 0, "/T cs 1 0 0 sc 10 10 50 50 re f", 0},
      {"ICC-based fill, mode 2", 2, "/T cs 1 0 0 sc 10 10 50 50 re f", 1},
      {"Indexed over ICC-based, mode 0", 0, "/IxT cs 1 sc 10 10 50 50 re f", 0},
      {"Indexed over ICC-based, mode 2", 2, "/IxT cs 1 sc 10 10 50 50 re f", 1},
      {"Indexed over DeviceRGB, mode 0", 0, "/IxR cs 1 sc 10 10 50 50 re f", 1},
      {"Indexed over DeviceRGB, mode 2", 2, "/IxR cs 1 sc 10 10 50 50 re f", 0},
      // The Separation fill is no hit in mode 2, so the ICC-based stroke is
      // tested; in mode 0 the fill is one.
      {"Separation fill, ICC stroke, mode 2", 2, "/Sp cs 1 sc /T CS 0 0 1 SC 10 10 50 50 re B", 1},
      {"Separation fill, ICC stroke, mode 0", 0, "/Sp cs 1 sc /T CS 0 0 1 SC 10 10 50 50 re B", 1},
      {"stroke only in DeviceGray, mode 0", 0, "0 G 10 10 m 50 50 l S", 1},
      {"images, mode 0", 0, std::string(kImageD) + kImageT, 1},
      {"images, mode 2", 2, std::string(kImageD) + kImageT, 1},
  };
  // A new check for every case keeps the mode of one from reaching the next; the case's text names
  // the one that failed.
  for (const Case& c : cases) {
    auto check = Check(c.mode);
    EXPECT_EQ(Hits(c.content, *check), c.hits) << c.what;
  }
}

// Being tagged is not enough in mode 1. /T carries the chosen profile and passes, /O is RGB too
// but from another profile and is hit, and a device colour is hit as well. The image and the
// Indexed space over /T pass because their profile is the chosen one.
TEST_F(ICCTaggingTest, ModeOneHitsEveryProfileButTheChosenOne) {
  auto tarlemo = Check(1, GenericPath("Generic Tarlemo RGB.icm"));
  ASSERT_TRUE(tarlemo->GetProfileColor().IsValid());
  EXPECT_EQ(tarlemo->GetColorSpaceKind(), 1);
  EXPECT_EQ(Utf8Of(tarlemo->GetProfileFileName()), "Generic Tarlemo RGB.icm");
  // The description is held as bytes with a length, so the string is built from both. Comparing
  // through c_str() then stops at the first zero byte, so a terminator stored with the text makes
  // no difference.
  const std::string chosen(reinterpret_cast<const char*>(tarlemo->GetProfileDescription().Data()),
                           static_cast<size_t>(tarlemo->GetProfileDescription().Length()));
  EXPECT_EQ(chosen.c_str(), LcmsDescription(ReadFile(GenericPath("Generic Tarlemo RGB.icm"))));
  GText message;
  EXPECT_TRUE(tarlemo->Validate(message));
  EXPECT_EQ(Hits("/T cs 1 0 0 sc 10 10 50 50 re f", *tarlemo), 0);
  EXPECT_EQ(Hits("/O cs 1 0 0 sc 10 10 50 50 re f", *tarlemo), 1);
  EXPECT_EQ(Hits("1 0 0 rg 10 10 50 50 re f", *tarlemo), 1);
  EXPECT_EQ(Hits(std::string(kImageT) + "/IxT cs 1 sc 10 10 50 50 re f", *tarlemo), 0);

  // A profile file that is not there gives no profile colour.
  auto missing = Check(1, (root.Path() / "Missing.icc").string());
  EXPECT_FALSE(missing->GetProfileColor().IsValid());
  EXPECT_FALSE(missing->Validate(message));

  // Mode 1 without a profile reports every object.
  auto none = Check(1);
  EXPECT_FALSE(none->Validate(message));
  EXPECT_EQ(Hits("/T cs 1 0 0 sc 10 10 50 50 re f", *none), 1);
  GText description;
  none->GetDescription(description);
  EXPECT_EQ(Utf8Of(description), "Check Object is not tagged with ICC profile (None)");
  tarlemo->GetDescription(description);
  EXPECT_EQ(Utf8Of(description), "Check Object is not tagged with ICC profile " + LcmsDescription(ReadFile(GenericPath("Generic Tarlemo RGB.icm"))));
}

TEST_F(ICCTaggingTest, RecordsAreKeptPerModeKindAndProfile) {
  auto tarlemo = Check(1, GenericPath("Generic Tarlemo RGB.icm"));
  auto other = Check(1, srgbPath);
  auto untagged = Check(0);
  auto again = Check(0);
  // The second mode 0 check has severity 3, yet its hits join the records of the first, and their
  // lines still read "Caution".
  again->SetSeverity(3);
  PDDoc pdf = Page(Text("1 0 0 rg") + Text("0 g") + "/O cs 1 0 0 sc 10 10 50 50 re f\n" + kImageD);
  // Worked through: mode 0 finds two text runs and one image, and two checks share the records,
  // giving 4 and 2; the /O path is tagged and leaves none. The generic RGB profile is missing from
  // both runs, the /O path and the image, giving 2, 1 and 1. For the second profile the /O path
  // matches, leaving 2 and 1. Records are grouped by setting, and within one they follow the order
  // of painting.
  RunChecks(pdf, {untagged.get(), tarlemo.get(), other.get(), again.get()});
  // Text twice and the image for mode 0, shared by both checks of that
  // setting; each profile its own records.
  EXPECT_EQ(Records(), (std::vector<Record>{{0, 0x4000, 4}, {0, 0x8000, 2}, {1, 0x4000, 2}, {1, 0x800, 1},
                                            {1, 0x8000, 1}, {1, 0x4000, 2}, {1, 0x8000, 1}}));
  const std::string t = LcmsDescription(ReadFile(GenericPath("Generic Tarlemo RGB.icm")));
  const std::string o = LcmsDescription(ReadFile(srgbPath));
  bool allWarnings = true;
  EXPECT_EQ(ReportLines(&allWarnings),
            (Lines{"Caution: Text is not tagged with an ICC profile (4x)", "Caution: Image is not tagged with an ICC profile (2x)",
                   "Caution: Text is not tagged with ICC profile " + t + " (2x)",
                   "Caution: Line art is not tagged with ICC profile " + t,
                   "Caution: Image is not tagged with ICC profile " + t,
                   "Caution: Text is not tagged with ICC profile " + o + " (2x)",
                   "Caution: Image is not tagged with ICC profile " + o}));
  EXPECT_TRUE(allWarnings);
}

TEST_F(ICCTaggingTest, ErrorsAndReportDataModeKeepEveryHitApart) {
  auto tarlemo = Check(1, GenericPath("Generic Tarlemo RGB.icm"));
  tarlemo->SetSeverity(3);
  // Without this mode, hits of equal mode, kind and profile share a record and its line shows a
  // count. With it the two runs give two records of one hit each. It is switched off straight
  // after the run, before the records are read.
  SetReportDataMode(true);
  PDDoc pdf = Page(Text("1 0 0 rg") + Text("0 0 1 rg"));
  RunChecks(pdf, {tarlemo.get()});
  SetReportDataMode(false);
  EXPECT_EQ(Records(), (std::vector<Record>{{1, 0x4000, 1}, {1, 0x4000, 1}}));
  const std::string t = LcmsDescription(ReadFile(GenericPath("Generic Tarlemo RGB.icm")));
  XACosDict record = XACosDict::OpenChildAt(records.get(), kCheckICCTaggingCode, 0);
  // The second record is taken on purpose: it has to carry the profile's description itself, not
  // just the first one.
  record.SelectChild(kCheckICCTaggingCode, 1);
  GText name;
  tarlemo->GetReportName(record, name);
  EXPECT_EQ(Utf8Of(name), "Text is not tagged with ICC profile " + t);
  bool allWarnings = true;
  EXPECT_EQ(ReportLines(&allWarnings), (Lines{"Error: Text is not tagged with ICC profile " + t,
                                               "Error: Text is not tagged with ICC profile " + t}));
  EXPECT_FALSE(allWarnings);
}

TEST_F(ICCTaggingTest, StoredKeysReadBackWithTheProfileFromTheRepository) {
  PDDoc pdf = Page("");
  // The repository document is used between Start and Stop, so it is closed at the end of the test
  // before the library stops.
  ASSERT_TRUE(CoreLibrary::Start());
  XARepositoryDocument repository;
  repository.Reset();
  auto check = Check(1, GenericPath("Generic Tarlemo RGB.icm"));
  // The page is opened only to lend its Cos document, in which the dictionaries of this test are
  // created.
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pdf), false, 8));
  check->WriteProperties(dict, &repository);
  int32_t value = -1;
  // Key 1 is the mode and key 2 the colour space kind. Both are 1 here, mode 1 and RGB.
  ASSERT_TRUE(dict.GetInt(1, value));
  EXPECT_EQ(value, 1);
  ASSERT_TRUE(dict.GetInt(2, value));
  EXPECT_EQ(value, 1);
  GText fileName;
  ASSERT_TRUE(dict.GetText(3, fileName));
  EXPECT_EQ(Utf8Of(fileName), "Generic Tarlemo RGB.icm");
  // The description is stored as a Cos name, not as text, so it is fetched as a raw object and its
  // type is tested.
  CosObj description;
  ASSERT_TRUE(dict.GetValue(4, description));
  EXPECT_EQ(CosObjGetType(description), CosName);
  GBytes element;
  ASSERT_TRUE(dict.GetString(0x7FFFFFF0, element));
  // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
  // The rest of the element name is left open; the repository is asked for it instead.
  EXPECT_EQ(std::string(element.CStr()).rfind("3171_", 0), 0u) << element.CStr();
  EXPECT_TRUE(repository.HasElement(element));

  // Read back: the colour comes from the repository element and carries
  // the same profile data as the file.
  XAVCheckICCTagging read(0, nullptr);
  read.ReadProperties(dict, &repository);
  EXPECT_EQ(read.GetTaggingMode(), 1);
  EXPECT_EQ(read.GetColorSpaceKind(), 1);
  ASSERT_TRUE(read.GetProfileColor().IsValid());
  GText message;
  EXPECT_TRUE(read.Validate(message));
  CosObj space = read.GetProfileColor().GetCosColorSpace();
  // An ICC-based space is an array of the family name and the profile stream, so index 1 is the
  // stream.
  ASSERT_EQ(CosObjGetType(space), CosArray);
  CosObj stream = CosArrayGet(space, 1);
  ASSERT_EQ(CosObjGetType(stream), CosStream);
  std::string data;
  // cosOpenFiltered gives the decoded data, so the bytes can be compared with the file however the
  // stream is compressed.
  ASStm stm = CosStreamOpenStm(stream, cosOpenFiltered);
  char buffer[4096];
  // With an item size of 1 the return value is a byte count. The last read is usually shorter than
  // the buffer, so only n bytes are appended, and 0 ends the loop.
  for (ASInt32 n; (n = ASStmRead(buffer, 1, sizeof buffer, stm)) > 0;) data.append(buffer, static_cast<size_t>(n));
  ASStmClose(stm);
  EXPECT_EQ(data, ReadFile(GenericPath("Generic Tarlemo RGB.icm")));
  EXPECT_TRUE(read.GetProfileDescription() == check->GetProfileDescription());
  // The constructor keeps the file name with its extension, which no
  // generic profile's name (without one) matches.
  EXPECT_TRUE(read.GetProfileFile().IsUnloaded());

  // A stored colour of another colour space drops the profile.
  XAVPropertyDictionary wrong(CosNewDict(PDDocGetCosDoc(pdf), false, 8));
  auto cmyk = Check(1, GenericPath("Generic Tarlemo CMYK.icm"));
  cmyk->WriteProperties(wrong, &repository);
  // Kind 0 is Gray, while the stored element is the CMYK profile. Reading back must then clear the
  // colour, the file name and the description together, so that no name is left without its
  // profile.
  wrong.SetInt(2, 0);
  XAVCheckICCTagging dropped(0, nullptr);
  dropped.ReadProperties(wrong, &repository);
  EXPECT_FALSE(dropped.GetProfileColor().IsValid());
  EXPECT_EQ(dropped.GetProfileFileName().Length(), 0);
  EXPECT_TRUE(dropped.GetProfileDescription().IsEmpty());

  // Other modes store no profile keys.
  XAVPropertyDictionary plain(CosNewDict(PDDocGetCosDoc(pdf), false, 8));
  Check(2)->WriteProperties(plain, &repository);
  EXPECT_FALSE(plain.Has(3));
  EXPECT_FALSE(plain.Has(4));
  EXPECT_FALSE(plain.Has(0x7FFFFFF0));
  repository.Close();
  CoreLibrary::Stop();
}

// Radio buttons and modes are numbered differently: button 0 is mode 2, button 1 is mode 0 and
// button 2 is mode 1. Controls 10, 20, 11 and 21, among them the colour space list (20) and the
// profile chooser (21), are enabled in mode 1 only.
TEST_F(ICCTaggingTest, TheEditorShowsTheModeAndTakesTheColourSpace) {
  auto check = Check(0);
  OpenEditor(*check);
  check->ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(0), 0);
  EXPECT_EQ(dialog->GetControlValue(1), 1);
  EXPECT_EQ(dialog->GetControlValue(2), 0);
  for (const int32_t id : {10, 20, 11, 21}) EXPECT_FALSE(dialog->IsControlEnabled(id)) << id;
  EXPECT_EQ(Items(20), (std::vector<std::string>{"Gray", "RGB", "CMYK", "Lab"}));
  EXPECT_EQ(dialog->GetControlValue(20), 0);

  struct Radio {
    int32_t control;
    int32_t mode;
  };
  // The button for mode 1 comes last because the checks after the loop expect the profile controls
  // to be enabled. Each button asks the dialog for one update, hence the count of 3.
  for (const Radio r : {Radio{0, 2}, Radio{1, 0}, Radio{2, 1}}) {
    dialog->SetControlValue(r.control, 1);
    check->FromEditor(*dialog, r.control);
    EXPECT_EQ(check->GetTaggingMode(), r.mode) << r.control;
  }
  EXPECT_EQ(dialog->updates, 3);
  check->ToEditor(*dialog);
  for (const int32_t id : {10, 20, 11, 21}) EXPECT_TRUE(dialog->IsControlEnabled(id)) << id;
  EXPECT_EQ(dialog->GetControlValue(2), 1);

  // Item 3 is Lab, stored as kind 5 and shown again as item 3.
  dialog->SetControlValue(20, 3);
  check->FromEditor(*dialog, 20);
  EXPECT_EQ(check->GetColorSpaceKind(), 5);
  check->ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(20), 3);

  // An unknown stored mode shows as mode 0 and becomes it.
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(Page("")), false, 8));
  dict.SetInt(1, 7);
  check->ReadProperties(dict, nullptr);
  GText description;
  // The description is read before ToEditor, since ToEditor replaces the stored 7 with 0.
  check->GetDescription(description);
  EXPECT_EQ(Utf8Of(description), "Check Object is ICC tagged");
  check->ToEditor(*dialog);
  EXPECT_EQ(check->GetTaggingMode(), 0);
  EXPECT_EQ(dialog->GetControlValue(1), 1);
}

// The list state tells which form the chooser has: 0 with no profile, where "Select Profile" leads
// the list; 2 with a listed profile chosen; 1 with a browsed one outside the list. Empty items
// count as positions, so the gray profile is item 4 in state 0 but item 2 once "Select Profile"
// and the blank after it are gone.
TEST_F(ICCTaggingTest, TheProfileChooserListsTheGenericProfilesOfTheColourSpace) {
  // Holds because SetUp placed the profiles beside the plug-in; without them the expected lists
  // below cannot come about.
  ASSERT_TRUE(GICCProfileService::HasGenericProfiles());
  auto check = Check(1);
  OpenEditor(*check);
  check->ToEditor(*dialog);
  EXPECT_EQ(check->GetProfileListState(), 0);
  EXPECT_EQ(Items(21), (std::vector<std::string>{"Select Profile", "", "Browse", "", "Generic Tarlemo Gray"}));
  EXPECT_EQ(dialog->GetControlValue(21), 0);

  // The listed gray profile.
  dialog->SetControlValue(21, 4);
  check->FromEditor(*dialog, 21);
  ASSERT_TRUE(check->GetProfileColor().IsValid());
  EXPECT_EQ(check->GetProfileColor().GetICCDeviceFamily(), kColorFamilyDeviceGray);
  // Chosen from the list, the profile's name has no extension, unlike one passed to the
  // constructor, which keeps ".icm".
  EXPECT_EQ(Utf8Of(check->GetProfileFileName()), "Generic Tarlemo Gray");
  GText message;
  EXPECT_TRUE(check->Validate(message));
  check->ToEditor(*dialog);
  EXPECT_EQ(check->GetProfileListState(), 2);
  EXPECT_EQ(Items(21), (std::vector<std::string>{"Browse", "", "Generic Tarlemo Gray"}));
  EXPECT_EQ(dialog->GetControlValue(21), 2);

  // Another colour space: the gray profile no longer fits, the list is
  // that of RGB, and "Select Profile" leaves no profile.
  dialog->SetControlValue(20, 1);
  check->FromEditor(*dialog, 20);
  check->ToEditor(*dialog);
  EXPECT_EQ(check->GetProfileListState(), 0);
  EXPECT_EQ(Items(21), (std::vector<std::string>{"Select Profile", "", "Browse", "", "Generic Tarlemo RGB"}));
  EXPECT_FALSE(check->Validate(message));
  // No item is set first: the call takes the selection that ToEditor left when it rebuilt the
  // list.
  check->FromEditor(*dialog, 21);
  EXPECT_FALSE(check->GetProfileColor().IsValid());
  EXPECT_TRUE(check->GetProfileDescription().IsEmpty());
}

TEST_F(ICCTaggingTest, BrowsingRefusesAProfileOfAnotherColourSpaceAndAsksAgain) {
  auto check = Check(1);
  OpenEditor(*check);
  check->ToEditor(*dialog);
  // The answers are queued before FromEditor, which runs the file dialog itself, and are used in
  // order. The colour space is still Gray, so the RGB file is refused with an alert and the dialog
  // opens a second time, where the gray file is accepted.
  StandInScriptDialogAnswer(GenericPath("Generic Tarlemo RGB.icm"));
  StandInScriptDialogAnswer(GenericPath("Generic Tarlemo Gray.icm"));
  dialog->SetControlValue(21, 2);  // "Browse"
  check->FromEditor(*dialog, 21);
  std::vector<std::string> kinds;
  for (const StandInDialog& d : StandInDialogs()) kinds.push_back(d.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"open", "open"}));
  const auto& alerts = host.App().Alerts().Shown();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].text.find("Generic Tarlemo RGB is a RGB color profile which cannot be used"), std::string::npos)
      << alerts[0].text;
  EXPECT_EQ(check->GetProfileColor().GetICCDeviceFamily(), kColorFamilyDeviceGray);

  // A browsed profile outside the list shows last, by its file name; its
  // item keeps it.
  dialog->SetControlValue(20, 3);
  check->FromEditor(*dialog, 20);
  // Needed before the next choice: it rebuilds the list for Lab, and the gray profile no longer
  // fits, so "Browse" is item 2 again.
  check->ToEditor(*dialog);
  StandInClearDialogs();
  StandInScriptDialogAnswer(labPath);
  dialog->SetControlValue(21, 2);
  check->FromEditor(*dialog, 21);
  EXPECT_EQ(check->GetProfileColor().GetICCDeviceFamily(), kColorFamilyLab);
  check->ToEditor(*dialog);
  EXPECT_EQ(check->GetProfileListState(), 1);
  const std::vector<std::string> items = Items(21);
  ASSERT_EQ(items.front(), "Browse");
  EXPECT_EQ(items.back(), "Generic Tarlemo Lab");
  EXPECT_EQ(dialog->GetControlValue(21), static_cast<int32_t>(items.size()) - 1);
  // Choosing the browsed item again must not open a dialog or lose the profile, although it is not
  // one of the listed generic ones.
  check->FromEditor(*dialog, 21);
  EXPECT_EQ(Utf8Of(check->GetProfileFileName()), "Generic Tarlemo Lab");

  // Cancelling the chooser leaves no profile.
  StandInClearDialogs();
  StandInScriptDialogAnswer("cancel");
  // In state 1 the list starts with "Browse", so it is item 0 here and not item 2 as before.
  dialog->SetControlValue(21, 0);
  check->FromEditor(*dialog, 21);
  EXPECT_FALSE(check->GetProfileColor().IsValid());
  // Cancelling ends the choice at once; only a refused profile makes the dialog open again.
  EXPECT_EQ(StandInDialogs().size(), 1u);
}

}  // namespace
