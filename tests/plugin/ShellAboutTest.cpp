// The support report, the extraction of a PDF/X output intent's profile and
// the about box, in process: files under a temporary root, documents built
// and saved through the host stand-in, dialogs answered through the
// platform's dialog stand-in.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/GProductInfo.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GClipboardService.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPrefs.h"
#include "operations/framework/PDFXOutputIntent.h"
#include "platform/host/HostApplication.h"
#include "platform/win/WinDialogs.h"
#include "platform/win/WinStandIn.h"
#include "plugin/AboutBox.h"
#include "plugin/ExtractICCProfile.h"
#include "plugin/GSupportInfo.h"
#include "plugin/services/CommandGuards.h"
#include "plugin/services/PluginFolders.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/support/AlertToolkit.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIModalDriver.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary mode so that profile bytes compare exactly. A file that is missing or cannot be
// opened gives an empty string and no error, so a comparison with real contents fails where a
// crash would hide the reason.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sets a file's modification time to a UTC date and time.
void SetFileTime(const fs::path& path, int year, int month, int day, int hour, int minute, int second) {
  // Fields not set below stay zero. std::tm counts years from 1900 and months from 0, so 5 March
  // 2004 is stored as year 104, month 2, day 5.
  std::tm tm{};
  tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day;
  tm.tm_hour = hour, tm.tm_min = minute, tm.tm_sec = second;
  // timegm() reads the fields as UTC whatever TZ says; mktime() would shift the result by the
  // local offset.
  const time_t t = timegm(&tm);
  // The first entry is the access time and the second the modification time; both get the same
  // value.
  struct timespec times[2] = {{t, 0}, {t, 0}};
  // A failed ASSERT leaves only this helper, which is why it returns void. The calling test goes
  // on, already marked as failed.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A small ICC profile: the header and one "desc" tag with the text.
std::string SmallProfile(const std::string& description, const char space[5] = "CMYK") {
  std::string tag = "desc";
  tag += std::string(4, '\0');
  // The stored length includes the closing zero byte: a description of 24 characters is counted as
  // 25.
  const uint32_t count = static_cast<uint32_t>(description.size() + 1);
  // Writes the count with the highest byte first, as ICC data requires; 25 becomes 00 00 00 19 in
  // hexadecimal.
  for (int shift = 24; shift >= 0; shift -= 8) tag.push_back(static_cast<char>((count >> shift) & 0xFF));
  tag += description;
  tag.push_back('\0');
  tag += std::string(12, '\0');  // the Unicode and Script parts, empty
  // The tag data follows the 128-byte header, the 4-byte number of tags and a single 12-byte table
  // entry, so it starts at 144. A second tag would need another 12 bytes here.
  const uint32_t tagOffset = 128 + 4 + 12;
  std::string profile(tagOffset, '\0');
  profile += tag;
  // Taken after the tag was appended, since the header states the size of the whole profile. A
  // 24-character description makes a tag of 49 bytes and a profile of 193.
  const uint32_t size = static_cast<uint32_t>(profile.size());
  // Overwrites four bytes in place, highest first, so the string must already reach past at + 3.
  // Writing 144 at 136 gives 00 00 00 90.
  auto put32 = [&](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) profile[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
  };
  put32(0, size);
  put32(8, 0x02100000);
  profile.replace(12, 4, "prtr");
  // The signature must be exactly four characters long. A shorter or longer one would change the
  // length of the string and move every field behind it; for the same reason "Lab " below keeps
  // its trailing blank.
  profile.replace(16, 4, space);
  profile.replace(20, 4, "Lab ");
  profile.replace(36, 4, "acsp");
  // The tag table: one entry, made of the signature at 132, the offset at 136 and the size of the
  // data at 140.
  put32(128, 1);
  profile.replace(132, 4, "desc");
  put32(136, tagOffset);
  put32(140, static_cast<uint32_t>(tag.size()));
  return profile;
}

// Loads the plug-in into a host of its own on top of the started foundation and offers builders
// for small PDF/X documents. Tests write documents under root_ and let the extraction write under
// out_, so that the contents of out_ alone show what was saved. Dialog answers, held keys, the
// modal driver and the installed services are shared by the process, so SetUp() and TearDown() put
// them back around each test.
class ShellAboutTest : public StartedFoundation {
 protected:
  void SetUp() override {
    // The base comes first because it provides root_ and the running foundation that the lines
    // below build on.
    StartedFoundation::SetUp();
    // The folder listing prints local times while SetFileTime() takes UTC; with this zone both
    // agree. tzset() makes the C library pick up the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
    plugHost_ = std::make_unique<Host>();
    // When this fails, gtest skips the test body but still calls TearDown(), which must therefore
    // cope with a fixture that is only partly set up.
    ASSERT_TRUE(LoadTestPlugin(*plugHost_).loaded);
    InitPrefsStores(GText("Dorvane"));
    RegisterExtractICCStrings();
    RegisterCommandGuardStrings();
    // The about texts are deliberately not registered here. Tests that need them call
    // AboutModule::Init(), and one test depends on their absence.
    RegisterOutputConditionStrings();
    GProductInfo::Set(NewDorvaneProductInfo());
    // The dialogs are built by the toolkit's factories; the tests choose
    // their own driver.
    ASSERT_TRUE(InitUIToolkit(""));
    // The starting driver, for tests that open no about box through ShowAboutBox() or MenuAbout().
    // Those that do replace it with InstallStandInModalDriver().
    UIModalDialog::SetDriver(&AlertToolkit::AlertsOnly, nullptr);
    // Tests count the recorded dialogs from zero, so records of an earlier test have to go.
    StandInClearDialogs();
    out_ = root_ / "out";
    fs::create_directories(out_);
  }
  // Undoes the set-up whatever the test left behind. The two loops run use counts down to zero,
  // because a test may or may not have called AboutModule::Init(), and a leftover count would
  // carry texts or toolkit state into the next test.
  void TearDown() override {
    while (AboutModule::GetUseCount() > 0) AboutModule::Exit();
    UIModalDialog::SetDriver(nullptr, nullptr);
    while (GetUIToolkitStartCount() > 0) TermUIToolkit();
    // Keys stay down until they are reset; otherwise the next test's dialog would be built with
    // Shift, Alt and Ctrl held and would gain the roll pane.
    StandInResetKeys();
    SetSupportInfo(nullptr);
    GProductInfo::Set(nullptr);
    // The host goes before the foundation it runs on, the reverse of the order in SetUp().
    plugHost_.reset();
    StartedFoundation::TearDown();
  }
  HostApplication& App() { return plugHost_->App(); }
  // Copies the texts in the order shown. The host's list keeps growing during a test, so a second
  // call also returns the alerts seen before.
  std::vector<std::string> AlertTexts() {
    std::vector<std::string> texts;
    for (const auto& alert : App().Alerts().Shown()) texts.push_back(alert.text);
    return texts;
  }

  // A PDF/X document made and saved by the host, opened again: its output
  // intents are built by the caller from the new document's Cos document.
  template <class BuildIntents>
  PDDoc PdfxDocument(const std::string& name, BuildIntents&& build) {
    // Builds in memory, saves, closes and opens the file again, so that the tests read output
    // intents that went through a real save and not the objects just created. The result is
    // checked for null by the callers.
    PDDoc doc = PDDocCreate();
    // The edges are 16.16 fixed-point numbers, so the shift by 16 makes a page of 200 by 200
    // units.
    ASFixedRect box{};
    box.right = 200 << 16, box.top = 200 << 16;
    // A page number of -1 inserts before the first page. The returned page is released at once, as
    // only its presence in the document matters.
    PDPageRelease(PDDocCreatePage(doc, -1, box));
    CosDoc cos = PDDocGetCosDoc(doc);
    CosObj intents = CosNewArray(cos, false, 2);
    build(cos, intents);
    // The key is written even when build added nothing. The case without an output intent
    // therefore tests an empty array, not a missing entry.
    CosDictPut(CosDocGetRoot(cos), ASAtomFromString("OutputIntents"), intents);
    const std::string path = (root_ / name).string();
    ASPathName pathName =
        ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), path.c_str(), nullptr);
    PDDocSave(doc, PDSaveFull, pathName, ASGetDefaultFileSys(), nullptr, nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), pathName);
    PDDocClose(doc);
    return App().OpenFile(path, name).pdDoc;
  }
  // Makes an intent without a profile; callers add DestOutputProfile or RegistryName where they
  // need one. Another subtype than GTS_PDFX gives an intent that the extraction has to pass over.
  static CosObj Intent(CosDoc cos, const char* identifier, const char* subtype = "GTS_PDFX") {
    CosObj intent = CosNewDict(cos, false, 4);
    CosDictPut(intent, ASAtomFromString("Type"), CosNewName(cos, false, ASAtomFromString("OutputIntent")));
    CosDictPut(intent, ASAtomFromString("S"), CosNewName(cos, false, ASAtomFromString(subtype)));
    CosDictPut(intent, ASAtomFromString("OutputConditionIdentifier"),
               CosNewString(cos, false, identifier, static_cast<ASInt32>(std::strlen(identifier))));
    return intent;
  }
  // A profile stream, Flate-encoded by the host, or stored as given with a
  // Flate filter named (a damaged stream).
  static CosObj ProfileStream(CosDoc cos, const std::string& bytes, bool damaged = false) {
    CosObj dict = CosNewDict(cos, false, 2);
    CosDictPut(dict, ASAtomFromString("N"), CosNewInteger(cos, false, 4));
    // Named in both variants. Whether the data really is Flate-encoded depends on the encode
    // argument of CosNewStream() below.
    CosDictPut(dict, ASAtomFromString("Filter"), CosNewName(cos, false, ASAtomFromString("FlateDecode")));
    ASStm stm = ASMemStmRdOpen(bytes.data(), static_cast<ASUns32>(bytes.size()));
    // Streams must be indirect objects in PDF, hence the true. An encode value of 1 lets the host
    // compress the bytes; 0 stores them raw under a dictionary that still claims Flate, so
    // decoding them fails.
    CosObj stream = CosNewStream(cos, true, stm, 0, damaged ? 0 : 1, dict, CosNewNull(), -1);
    ASStmClose(stm);
    return stream;
  }
  // The lambda may capture by reference, because PdfxDocument() calls it before returning and does
  // not keep it.
  PDDoc DocumentWithProfile(const std::string& name, const std::string& profile, bool damaged = false) {
    return PdfxDocument(name, [&](CosDoc cos, CosObj intents) {
      CosObj intent = Intent(cos, "Custom press");
      CosDictPut(intent, ASAtomFromString("DestOutputProfile"), ProfileStream(cos, profile, damaged));
      CosArrayInsert(intents, 0, intent);
    });
  }
  // Gives an empty string when the file cannot be read, which is why the extraction test checks
  // the size before using it.
  static std::string GenericCMYKProfile() { return ReadFile(fs::path(DV_ICC_DIR) / "Generic Tarlemo CMYK.icm"); }

  // Held by pointer so that the host can be created after the base's SetUp() and destroyed before
  // its TearDown().
  std::unique_ptr<Host> plugHost_;
  fs::path out_;
};

// ---- support report --------------------------------------------------------

// The listing operations of the report, reachable from a test.
struct ListingProbe : GSupportReport {
  using GSupportReport::WriteFolderListing;
  using GSupportReport::WriteListedFile;
};

// Passes the length explicitly, so the text is not cut at a zero character inside it.
std::string Utf8(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UTF8Encoding::Instance());
  return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
}

TEST_F(ShellAboutTest, FolderListingsSummariseAtTheirDepthAndSkipBuildProducts) {
  const fs::path plugins = root_ / "plug_ins";
  Write(plugins / "a.api", std::string(10, 'a'));
  Write(plugins / "b.pdb", std::string(20, 'b'));
  Write(plugins / "c.lib", std::string(30, 'c'));
  // The three sizes 10, 20 and 30 make the 60 that the summary line of this folder has to show.
  Write(plugins / "Docs" / "one.pdf", std::string(10, '1'));
  Write(plugins / "Docs" / "two.pdf", std::string(20, '2'));
  Write(plugins / "Docs" / "three.pdf", std::string(30, '3'));
  Write(plugins / "Resources" / "Dorvane.bob", "layout");
  fs::create_directories(plugins / "Empty");
  // A fixed time makes the listed line predictable; day, month and hour differ, so fields in the
  // wrong order would show.
  SetFileTime(plugins / "a.api", 2004, 3, 5, 9, 7, 2);

  GText text(u"");
  // Depth 0 of 1: the files of the folder, then each sub-folder summarised;
  // "Resources" only by its name.
  ListingProbe::WriteFolderListing(text, Native(plugins / ""), 0, 1);
  // The date reads day, month, year: 5 March 2004 is 05/03/04. The trailing separator of the path
  // given is not printed, b.pdb and c.lib do not appear, and the sub-folders follow the file with
  // a dash in front.
  EXPECT_EQ(Utf8(text), plugins.string() + "\t\n" +
                            " 05/03/04 09:07:02          10 a.api\n"
                            "-Docs\t contains 3 files, size = 60\n"
                            "-Empty\t contains no files.\n"
                            "-Resources\t\n");

  // At the maximum depth the folder itself is summarised; a missing folder
  // reads as an empty one.
  text = GText(u"");
  // Depth 0 equals the maximum 0, so the summary comes at once, under the full path. The call
  // below starts at depth 1, where a folder appears by its last name with a dash.
  ListingProbe::WriteFolderListing(text, Native(plugins / "Docs" / ""), 0, 0);
  EXPECT_EQ(Utf8(text), (plugins / "Docs").string() + "\t contains 3 files, size = 60\n");
  text = GText(u"");
  ListingProbe::WriteFolderListing(text, Native(plugins / "Missing" / ""), 1, 1);
  EXPECT_EQ(Utf8(text), "-Missing\t contains no files.\n");
}

TEST_F(ShellAboutTest, ReportNamesProductFoldersAndLibrariesWithoutTheCertificationPlugin) {
  const fs::path plugin = root_ / "plug_ins" / "Dorvane.api";
  Write(plugin, "plug-in");
  Write(root_ / "plug_ins" / "Dorvane.pdb", "symbols");
  // The report takes the folders it lists from these two entries, so they must be set before it is
  // built.
  SetFolder(kPluginModuleKind, Native(plugin));
  SetFolder(kHostProgramKind, Native(host_));
  // One of the required libraries is installed in the system folder.
  Write(fs::path(StandInFolderPath(StandInFolder::kSystem)) / "version.dll", "MZ");

  SetSupportInfo(GSupportInfo::Create());
  // Fatal, because the pointer is used directly in the next step.
  ASSERT_NE(GetSupportInfo(), nullptr);
  GText text;
  GetSupportInfo()->BuildReport(text);
  const std::string report = Utf8(text);

  // Each fragment is searched for on its own, so the order of the sections is not fixed here. The
  // tabs and line ends are part of the fragments and keep a longer value from matching.
  for (const char* line :
       {"Application:\tTarlemo Dorvane Professional\n", "BuildType:\t4\n", "BuildNumber:\t304\n",
        "Productcode:\tDX\n", "Language:\tenUS\n", "Installed Languages:\t1\nInstalled Languages:\tenUS\n", "Jap system:\t0\n", "Sealify Present:\t0\n",
        "\n*** Start Installed Module Files\n", "*** End Installed Module Files\n",
        "\n*** Start System Prefs Files\n", "*** End User Prefs Files\n", "===== Start Required DLLs ====\n",
        "\tDLL Not found:\tshfolder\n", "\tDLL Not found:\twininet\n", "===== End Required DLLs ====\n\n\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line << "\nin\n" << report;
  EXPECT_NE(report.find("DllPath:\t" + plugin.string() + "\n"), std::string::npos);
  EXPECT_NE(report.find("Acrobat:\t"), std::string::npos);
  EXPECT_NE(report.find("\t" + host_.string() + "\n"), std::string::npos);
  EXPECT_NE(report.find("/version.dll\n"), std::string::npos);
  // The counterpart of the line before: version.dll was placed in the system folder, so it is
  // listed with its path and not as missing, unlike shfolder and wininet.
  EXPECT_EQ(report.find("\tDLL Not found:\tversion\n"), std::string::npos);
  // The plug-in folder is listed with its file, without the symbols.
  EXPECT_NE(report.find(" Dorvane.api\n"), std::string::npos);
  EXPECT_EQ(report.find("Dorvane.pdb"), std::string::npos);
  EXPECT_EQ(report.find("Sealify Version:"), std::string::npos);
  EXPECT_EQ(report.find("===== Start Sealify Info"), std::string::npos);

  // Built again, the report replaces the text; null uninstalls.
  GText again;
  GetSupportInfo()->BuildReport(again);
  EXPECT_EQ(Utf8(again).size(), report.size());
  SetSupportInfo(nullptr);
  EXPECT_EQ(GetSupportInfo(), nullptr);
}

// ---- profile extraction ----------------------------------------------------

TEST_F(ShellAboutTest, ExtractionWritesTheExactProfileBytesAndReplacesAnExistingFile) {
  const std::string profile = GenericCMYKProfile();
  // An ICC header alone takes 128 bytes. The check also catches a profile file that could not be
  // read, which would otherwise compare as equal to an empty result.
  ASSERT_GT(profile.size(), 128u);
  PDDoc doc = DocumentWithProfile("pdfx.pdf", profile);
  ASSERT_NE(doc, nullptr);

  // The save dialog gives the name the extension of the ICC profile type.
  const fs::path target = out_ / "press.icm";
  // Old contents are there first, so that the comparison below shows a replacement and not just a
  // new file.
  Write(target, "an older file that is longer than nothing");
  // Answers have to be scripted before the call that opens the dialog, since the extraction runs
  // to its end without returning to the test.
  ASSERT_TRUE(StandInScriptDialogAnswer(target.string()));
  ExtractOutputIntentProfile(doc);
  EXPECT_TRUE(AlertTexts().empty());
  EXPECT_EQ(ReadFile(target), profile);
  const std::vector<StandInDialog> dialogs = StandInDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].kind, "save");
  EXPECT_EQ(dialogs[0].title, "Save ICC profile as");
  EXPECT_EQ(dialogs[0].contents, "Generic Tarlemo CMYK.icm");
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(out_), fs::directory_iterator()), 1);

  // A file that cannot be written: the alert names it, and nothing is left.
  const fs::path nowhere = out_ / "missing folder" / "press.icm";
  // The folder in this path does not exist, which makes opening the file fail. The extraction must
  // report that and must not create the folder.
  ASSERT_TRUE(StandInScriptDialogAnswer(nowhere.string()));
  ExtractOutputIntentProfile(doc);
  // Exactly one, since the successful extraction before it showed no alert.
  ASSERT_EQ(AlertTexts().size(), 1u);
  EXPECT_EQ(AlertTexts()[0], "ICC profile Error\n\nCould not open file for writing: " + nowhere.string() +
                                 " . Please check its permissions.");
  EXPECT_FALSE(fs::exists(out_ / "missing folder"));

  // Cancelled: nothing is written.
  ASSERT_TRUE(StandInScriptDialogAnswer("cancel"));
  ExtractOutputIntentProfile(doc);
  EXPECT_FALSE(fs::exists(out_ / "Generic Tarlemo CMYK.icm"));
  // The cancelled dialog is recorded as well: one for the saved file, one for the failed write and
  // one for the cancel.
  EXPECT_EQ(StandInDialogs().size(), 3u);
  EXPECT_EQ(ReadFile(target), profile);
}

// Each case builds its own document and expects one of two alerts. No PDF/X intent, or more than
// one, counts as having none; a single intent whose profile is absent or unreadable gives the
// other message. In neither case may a save dialog open.
TEST_F(ShellAboutTest, DocumentsWithoutAUsableProfileAlertAndWriteNothing) {
  const std::string noIntent = "The document does not have a PDF/X Output Intent";
  const std::string noProfile = "The PDF/X Output Intent as specified in the document does not contain an ICC profile";
  struct Case {
    const char* name;
    // Has the signature that PdfxDocument() expects from its builder, so a case can be passed on
    // as it is.
    std::function<void(CosDoc, CosObj)> build;
    std::string message;
  };
  const std::string profile = GenericCMYKProfile();
  const std::vector<Case> cases = {
      {"no output intent", [](CosDoc, CosObj) {}, noIntent},
      {"another kind of intent",
       [](CosDoc cos, CosObj intents) { CosArrayInsert(intents, 0, Intent(cos, "Custom", "GTS_PDFA1")); },
       noIntent},
      {"two PDF/X intents",
       [](CosDoc cos, CosObj intents) {
         CosArrayInsert(intents, 0, Intent(cos, "One"));
         CosArrayInsert(intents, 1, Intent(cos, "Two"));
       },
       noIntent},
      {"registered condition named by registry only",
       [](CosDoc cos, CosObj intents) {
         // An identifier and a registry name describe the condition without embedding anything, so
         // the intent is found but there is no profile to write.
         CosObj intent = Intent(cos, "FOGRA27");
         CosDictPut(intent, ASAtomFromString("RegistryName"),
                    CosNewString(cos, false, kOutputConditionRegistry,
                                 static_cast<ASInt32>(std::strlen(kOutputConditionRegistry))));
         CosArrayInsert(intents, 0, intent);
       },
       noProfile},
      {"profile is not a stream",
       [](CosDoc cos, CosObj intents) {
         CosObj intent = Intent(cos, "Custom");
         CosDictPut(intent, ASAtomFromString("DestOutputProfile"), CosNewInteger(cos, false, 7));
         CosArrayInsert(intents, 0, intent);
       },
       noProfile},
      {"damaged profile stream",
       [&](CosDoc cos, CosObj intents) {
         // The bytes themselves are a real profile; only the filter entry does not fit them, so
         // this case fails in decoding and not in the check of the profile.
         CosObj intent = Intent(cos, "Custom");
         CosDictPut(intent, ASAtomFromString("DestOutputProfile"), ProfileStream(cos, profile, true));
         CosArrayInsert(intents, 0, intent);
       },
       noProfile},
      {"stream that is no profile",
       [](CosDoc cos, CosObj intents) {
         CosObj intent = Intent(cos, "Custom");
         CosDictPut(intent, ASAtomFromString("DestOutputProfile"), ProfileStream(cos, "not a profile at all"));
         CosArrayInsert(intents, 0, intent);
       },
       noProfile},
      {"truncated profile",
       [&](CosDoc cos, CosObj intents) {
         // 200 bytes keep the complete 128-byte header but end long before the size that the
         // header states, so looking at the header alone would not be enough.
         CosObj intent = Intent(cos, "Custom");
         CosDictPut(intent, ASAtomFromString("DestOutputProfile"), ProfileStream(cos, profile.substr(0, 200)));
         CosArrayInsert(intents, 0, intent);
       },
       noProfile},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Numbered names keep the files apart, because the documents of earlier cases stay open while
    // the next one is written.
    PDDoc doc = PdfxDocument("case" + std::to_string(n++) + ".pdf", c.build);
    ASSERT_NE(doc, nullptr);
    // The host's alerts add up over the cases, so each case compares with the count taken just
    // before it.
    const size_t before = App().Alerts().Shown().size();
    // An answer is ready although no dialog should appear: if one did, the extraction would write
    // never.icc, and the check of out_ at the end would fail too.
    ASSERT_TRUE(StandInScriptDialogAnswer((out_ / "never.icc").string()));
    ExtractOutputIntentProfile(doc);
    ASSERT_EQ(App().Alerts().Shown().size(), before + 1);
    EXPECT_EQ(App().Alerts().Shown().back().text, "ICC profile Error\n\n" + c.message);
    EXPECT_TRUE(StandInDialogs().empty());  // no save dialog was shown
    StandInClearDialogs();
  }
  EXPECT_TRUE(fs::is_empty(out_));
}

// The description comes from the document, so the proposed file name must not carry path
// separators, control characters or reserved device names.
TEST_F(ShellAboutTest, ProposedNamesFromTheDocumentArePlainSafeFileNames) {
  struct Case {
    // A std::string rather than a C string, so that one case can hold a zero byte in the middle.
    std::string description;
    std::string expected;
  };
  // Separators, control characters and reserved punctuation become underscores, and leading or
  // trailing dots and underscores fall away: "../../../../home/user/.bashrc" ends as
  // "home_user_.bashrc". The colon and backslash of "C:\" give two underscores. An existing .icm
  // or .ICC ending stays, otherwise .icm is added; "..icc" loses its dots first and then counts as
  // a name without an extension. Device names get a leading underscore, an empty remainder becomes
  // "ICC Profile", and the name is limited to 64 characters before the ending.
  const std::vector<Case> cases = {
      {"Generic Tarlemo CMYK", "Generic Tarlemo CMYK.icm"},
      {"ISO Coated v2 (ECI)", "ISO Coated v2 (ECI).icm"},
      {"U.S. Web Coated (SWOP) v2", "U.S. Web Coated (SWOP) v2.icm"},
      {"sRGB.icm", "sRGB.icm"},
      {"Press.ICC", "Press.ICC"},
      {"../../../../home/user/.bashrc", "home_user_.bashrc.icm"},
      {"..\\..\\Windows\\System32\\evil.dll", "Windows_System32_evil.dll.icm"},
      {"/etc/passwd", "etc_passwd.icm"},
      {"C:\\autoexec.bat", "C__autoexec.bat.icm"},
      {"a\x01" "b\tc\nd\x7F" "e", "a_b_c_d_e.icm"},
      {"what?*<>|\"name\"", "what______name.icm"},
      {"....", "ICC Profile.icm"},
      {"", "ICC Profile.icm"},
      {"   ", "ICC Profile.icm"},
      {"CON", "_CON.icm"},
      {"lpt1.txt", "_lpt1.txt.icm"},
      {std::string("name\0hidden", 11), "name.icm"},
      {std::string(300, 'x'), std::string(64, 'x') + ".icm"},
      {"..icc", "icc.icm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // The size goes along explicitly, so that all 11 bytes of "name\0hidden" reach the function
    // and the cut at the zero is its own doing.
    const GText name = MakeSafeProfileFileName(GBytes(c.description.data(), static_cast<int32_t>(c.description.size())));
    const std::string got = Utf8(name);
    EXPECT_EQ(got, c.expected);
    // These three hold for whatever the function returns, so they also catch a new row whose
    // expected name was itself written wrongly.
    EXPECT_EQ(got.find('/'), std::string::npos);
    EXPECT_EQ(got.find('\\'), std::string::npos);
    EXPECT_EQ(got.find(".."), std::string::npos);
  }
}

TEST_F(ShellAboutTest, AHostileDescriptionIsProposedAsAPlainNameInTheChosenFolder) {
  const std::string profile = SmallProfile("../../../escaped/profile");
  PDDoc doc = DocumentWithProfile("hostile.pdf", profile);
  ASSERT_NE(doc, nullptr);
  // Answered without an extension, so the dialog has to add it; the file is looked for as kept.icm
  // below.
  ASSERT_TRUE(StandInScriptDialogAnswer((out_ / "kept").string()));
  ExtractOutputIntentProfile(doc);
  const std::vector<StandInDialog> dialogs = StandInDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  // The proposal only fills the dialog's name field. Where the file goes is decided by the answer,
  // which is a path in out_.
  EXPECT_EQ(dialogs[0].contents, "escaped_profile.icm");
  EXPECT_EQ(ReadFile(out_ / "kept.icm"), profile);
  EXPECT_FALSE(fs::exists(root_ / "escaped"));
}

// ---- about box -------------------------------------------------------------

// The texts of a selector's entries, in order.
std::vector<std::string> SelectorEntries(AboutDialog& dialog) {
  // When the control is missing or is no popup menu, the list stays empty, and the caller's
  // comparison fails without a null access.
  std::vector<std::string> entries;
  auto* selector = dynamic_cast<PopupMenu*>(dialog.GetControl(kAboutSelectorId));
  for (int i = 0; selector && i < selector->GetItemCount(); ++i) entries.push_back(Utf8(selector->GetItemText(i)));
  return entries;
}
std::string PaneText(AboutPane& pane, int32_t id) {
  GText text;
  pane.GetControlText(id, text);
  return Utf8(text);
}

TEST_F(ShellAboutTest, TheSelectorOffersProductNoticesAndSupportAndTheRollOnlyWithShiftAltCtrl) {
  // Makes the about texts available, and with them the notices pane; without this call the dialog
  // has only two panes.
  AboutModule::Init();
  {
    // Lives in a block of its own, so that it is gone before the keys are pressed for the dialogs
    // below.
    AboutDialog dialog;
    EXPECT_FALSE(dialog.HasRollPane());
    EXPECT_EQ(SelectorEntries(dialog), (std::vector<std::string>{"Product", "Notices", "Support Info"}));
    ASSERT_EQ(dialog.CountPanes(), 3);
    EXPECT_EQ(dialog.PaneAt(3), nullptr);  // the list ends with a null entry
    // An entry's position in the selector and its pane number are different things. The mapping
    // matters because entry 1 is the support pane when the notices are missing.
    EXPECT_EQ(dialog.PaneNumberOfEntry(1), kNoticesPaneNumber);
    EXPECT_EQ(dialog.GetControlValue(kAboutSelectorId), 0);
    // Without the plug-in's bitmap 1901 the picture stays hidden.
    EXPECT_FALSE(dialog.GetControl(kAboutPictureId)->IsVisible());
    GText title;
    dialog.GetControlText(kAboutDialogId, title);
    EXPECT_EQ(Utf8(title), "About Tarlemo Dorvane Professional");
  }
  // Two of the three keys are not enough.
  StandInSetKeyState(VK_SHIFT, true);
  StandInSetKeyState(VK_CONTROL, true);
  // The keys are read while a dialog is being built, so each combination needs a new dialog;
  // changing the keys later does not alter one that exists.
  EXPECT_FALSE(AboutDialog().HasRollPane());
  StandInSetKeyState(VK_MENU, true);
  AboutDialog dialog;
  EXPECT_TRUE(dialog.HasRollPane());
  EXPECT_EQ(SelectorEntries(dialog), (std::vector<std::string>{"Product", "Notices", "Support Info", "Credits"}));
  EXPECT_EQ(dialog.PaneNumberOfEntry(3), kRollPaneNumber);
}

TEST_F(ShellAboutTest, WithoutTheCreditsTextTheEntryAfterTheProductIsTheSupportPane) {
  AboutDialog dialog;  // the about texts are not registered
  ASSERT_EQ(dialog.CountPanes(), 2);
  EXPECT_EQ(SelectorEntries(dialog).size(), 2u);
  // The same entry 1 is the notices pane when the about texts are registered, so code must ask for
  // the pane number and not count on the position.
  EXPECT_EQ(dialog.PaneNumberOfEntry(1), kSupportPaneNumber);
}

TEST_F(ShellAboutTest, TheDialogRunsFromTheProductPaneAndTheSupportPaneCopiesTheReport) {
  AboutModule::Init();
  SetSupportInfo(GSupportInfo::Create());
  SetClipboardService(new GWinClipboardService);
  // Replaces the alerts-only driver from SetUp(), so that ShowAboutBox() can run a scripted dialog
  // and record its contents.
  InstallStandInModalDriver();

  // Unanswered, the dialog shows the product pane, after a beep, and closes.
  const int beeps = StandInBeepCount();
  ShowAboutBox();
  EXPECT_EQ(StandInBeepCount(), beeps + 1);
  std::vector<StandInDialog> dialogs = StandInDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].kind, "modal");
  EXPECT_EQ(dialogs[0].title, "About Tarlemo Dorvane Professional");
  // The recorded contents list each visible control as its number, a colon and its text, so "1:"
  // ties the product name to one control. The absence of "Application:" below shows that the
  // support pane is hidden.
  EXPECT_NE(dialogs[0].contents.find("1: Tarlemo Dorvane Professional 6.53\n"), std::string::npos) << dialogs[0].contents;
  EXPECT_NE(dialogs[0].contents.find("2: Copyright"), std::string::npos);
  EXPECT_EQ(dialogs[0].contents.find("Application:"), std::string::npos);

  // The support entry, then its copy button, then the close button.
  ASSERT_TRUE(StandInScriptDialogAnswer("1911=2,2,1916"));
  ShowAboutBox();
  dialogs = StandInDialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_NE(dialogs[1].contents.find("1: Application:\tTarlemo Dorvane Professional\r\n"), std::string::npos)
      << dialogs[1].contents;
  EXPECT_EQ(dialogs[1].contents.find("6.53\n2: Copyright"), std::string::npos);  // the product pane is hidden
  GText copied;
  GetClipboardService()->GetText(copied);
  const std::string clipboard = Utf8(copied);
  EXPECT_NE(clipboard.find("Application:\tTarlemo Dorvane Professional"), std::string::npos);
  EXPECT_NE(clipboard.find("*** Start Installed Module Files"), std::string::npos);

  // Without a collector the support pane is empty.
  SetSupportInfo(nullptr);
  AboutDialog dialog;
  // The pane to start with is set before Activate(), which is what shows it.
  dialog.SetUserValue(kSupportPaneNumber);
  dialog.Activate();
  // Position 2 is the support pane because the notices pane is present here. The static_cast
  // relies on that order, so a change in the list of panes has to be followed here.
  auto* support = static_cast<AboutSupportPane*>(dialog.PaneAt(2));
  EXPECT_EQ(support->GetReport().Length(), 0);
}

TEST_F(ShellAboutTest, TheAboutItemAlertsWithoutTheCertificationPluginAndShowsTheBoxAllTheSame) {
  AboutModule::Init();
  InstallStandInModalDriver();
  // The missing plug-in only produces a warning: the alert comes up and the box still opens, in
  // contrast to a guard that stops the command.
  MenuAbout(nullptr);
  ASSERT_EQ(App().Alerts().Shown().size(), 1u);
  // rfind() with start position 0 can match only at the beginning, which makes this a test of how
  // the alert starts.
  EXPECT_EQ(App().Alerts().Shown()[0].text.rfind("Required plug-in missing", 0), 0u);
  ASSERT_EQ(StandInDialogs().size(), 1u);
  EXPECT_EQ(StandInDialogs()[0].title, "About Tarlemo Dorvane Professional");
}

// Holds Shift, Alt and Ctrl, so that the next about box has the roll pane.
void HoldRollKeys() {
  // Nothing releases the keys within the test; TearDown() does it through StandInResetKeys().
  StandInSetKeyState(VK_SHIFT, true);
  StandInSetKeyState(VK_MENU, true);
  StandInSetKeyState(VK_CONTROL, true);
}
// Shows the dialog's roll pane (the entry after the product, notices and
// support panes); null when it has none.
AboutPane* ShowRollPane(AboutDialog& dialog) {
  if (!dialog.HasRollPane()) return nullptr;
  // Entry 3 is the fourth, which exists only with the keys held and the about texts registered.
  dialog.SetControlValue(kAboutSelectorId, 3);
  // Setting the value alone does not switch panes; firing the control runs the dialog's handler,
  // as a user's choice would.
  dialog.Fire(kAboutSelectorId);
  return dialog.PaneAt(dialog.CountPanes() - 1);
}
// The group title and member the roll shows now, then after each of the
// steps of two seconds.
std::vector<std::string> RollShown(AboutPane& pane, int steps) {
  // Fetches the same idle channel that the roll pane listens on, so a broadcast here acts as an
  // idle event for it.
  GEventChannel* idle = GEventChannel::GetOrCreate(101);
  // The state before the first step is included, so the result has one entry more than steps.
  std::vector<std::string> shown = {PaneText(pane, 5) + "/" + PaneText(pane, 6)};
  for (int i = 0; i < steps; ++i) {
    // The clock must move before the broadcast: the pane changes only on an idle event that finds
    // two seconds gone by.
    StandInAdvanceClock(2000);
    idle->Broadcast(nullptr);
    shown.push_back(PaneText(pane, 5) + "/" + PaneText(pane, 6));
  }
  return shown;
}

TEST_F(ShellAboutTest, TheRollPaneCyclesThroughItsGroupsAtMostEveryTwoSeconds) {
  AboutModule::Init();
  // A group's title stands at 400, 420 or 440 and its members at the numbers right after it, so
  // the gaps in the numbering separate the groups.
  const GStringTableEntry roll[] = {{400, "Group A"}, {401, "a1"}, {402, "a2"}, {420, "Group B"},
                                    {421, "b1"},      {440, "Group C"}, {441, "c1"}};
  RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), roll, 7);
  HoldRollKeys();
  AboutDialog dialog;
  GEventChannel* idle = GEventChannel::GetOrCreate(101);
  // Taken before the pane is shown, because other listeners may already be on the channel; only
  // the difference of one counts.
  const int listeners = idle->ListenerCount();
  AboutPane* pane = ShowRollPane(dialog);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(dialog.GetPaneNumber(), kRollPaneNumber);
  EXPECT_EQ(idle->ListenerCount(), listeners + 1);
  // The clock has not moved, so this event must leave the first member in place.
  idle->Broadcast(nullptr);  // too early: no change
  EXPECT_EQ(PaneText(*pane, 6), "a1");
  // Four members make a round: five steps pass through all of them and reach "a1" again at entry 4
  // and "a2" at entry 5.
  EXPECT_EQ(RollShown(*pane, 5), (std::vector<std::string>{"Group A/a1", "Group A/a2", "Group B/b1", "Group C/c1",
                                                          "Group A/a1", "Group A/a2"}));
  // Another pane: the roll leaves the channel.
  dialog.SetControlValue(kAboutSelectorId, 0);
  dialog.Fire(kAboutSelectorId);
  // A hidden pane left on the channel would go on receiving idle events, even after its dialog is
  // gone.
  EXPECT_EQ(idle->ListenerCount(), listeners);
}

TEST_F(ShellAboutTest, TheRollPaneShowsTheBuiltInCreditsOfTheCurrentLanguage) {
  AboutModule::Init();
  RegisterAboutCreditTexts();
  HoldRollKeys();
  AboutDialog dialog;
  AboutPane* pane = ShowRollPane(dialog);
  ASSERT_NE(pane, nullptr);
  // Eight members of the first group, three of the second, five of the last.
  const std::vector<std::string> titles = RollShown(*pane, 15);
  // The positions depend on how many members each group has, so a credit added or removed moves
  // those below it. The last check, entry 15 equal to entry 0, sets the full round at 15 steps.
  EXPECT_EQ(titles[0], "Development/Foundation and system services");
  EXPECT_EQ(titles[8], "Quality Assurance/Test documents");
  EXPECT_EQ(titles[14], "Built With/cairo");
  EXPECT_EQ(titles[15], titles[0]);
}

}  // namespace
