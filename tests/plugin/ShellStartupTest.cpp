// The shell's start-up pieces over a foundation started in a temporary root:
// the plug-in and work folders, the preference folders, the preference
// start-up with its first-run import and built-in defaults, and the product
// version object.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "binding/GProductInfo.h"
#include "color/GICCProfileService.h"
#include "color/GICCProfileSet.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPrefs.h"
#include "foundation/system/GPrefsDictionary.h"
#include "plugin/PreferencesStartup.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/PluginFolders.h"
#include "tests/foundation/system/StartedFoundation.h"

namespace fs = std::filesystem;

namespace {
// Shared base for the start-up tests. It reads results back through the folder table instead of
// from the set-up calls, so a test sees the same path that other code asking for that kind would
// get.
class ShellStartupTest : public StartedFoundation {
 protected:
  // The path is normalised as text and the disk is not consulted, so a kind can be compared even
  // when its file does not exist.
  static fs::path PathOf(int32_t kind) { return fs::path(NativeOf(GetFolder(kind))).lexically_normal(); }
  // The base fixture has to come first, because the name table is registered in the foundation it
  // starts.
  void SetUp() override {
    StartedFoundation::SetUp();
    RegisterFileNameTable();
  }
};
}  // namespace

TEST_F(ShellStartupTest, PluginFoldersNameTheModuleFilesAndMakeTheHostsCMapFolder) {
  ASSERT_TRUE(SetupPluginFolders());
  // In this test program the plug-in module is the program itself.
  EXPECT_EQ(PathOf(kPluginModuleKind), host_);
  EXPECT_EQ(PathOf(kHostProgramKind), host_);
  // Nothing in this test creates the folder, so the directory check below covers its creation as
  // well as its registration.
  const fs::path cmaps = root_ / "win" / "Program Files" / "Resource" / "CMap";
  EXPECT_EQ(PathOf(kHostCMapFolderKind), cmaps);
  EXPECT_TRUE(fs::is_directory(cmaps));
}

// Four kinds of folder sit side by side under the shared one: this process's own, one without a
// marker, one whose marker nobody holds, and one whose marker is locked. Only the unheld marker
// identifies a folder as left behind, so 88888888 goes as a whole while 99999999 and 77777777
// stay.
TEST_F(ShellStartupTest, EachProcessEmptiesOnlyItsOwnTemporaryFolder) {
  const fs::path shared = fs::path(StandInFolderPath(StandInFolder::kTemp)) / "Dorvane 4 Temporary Folder";
  // The folder is named after the process id, which keeps two running instances apart. The numeric
  // names used below play the part of other processes.
  const fs::path own = shared / std::to_string(getpid());
  Write(own / "old.tmp", "x");
  Write(own / "kept" / "inner.tmp", "y");
  Write(shared / "99999999" / "other.tmp", "another instance's");
  Write(shared / "loose.tmp", "z");
  // An instance that is still running holds its marker; one that ended
  // without unloading left it; one that is starting has none yet.
  Write(shared / "88888888" / "_Instance.tmp", "");
  Write(shared / "88888888" / "left.tmp", "left behind");
  Write(shared / "77777777" / "_Instance.tmp", "");
  // The lock belongs to this open descriptor, not to the process, so a separate open of the marker
  // still meets it even though the start-up code runs in the same process. The descriptor must
  // stay open until the checks on 77777777 are done.
  const int held = open((shared / "77777777" / "_Instance.tmp").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  SetupWorkFolders(kWorkAllFolders, true);
  // At start, loose files directly in the own folder are deleted and its subfolders are kept.
  // Loose files in the shared folder are not touched.
  EXPECT_EQ(PathOf(kTempFolderKind), own);
  EXPECT_FALSE(fs::exists(own / "old.tmp"));
  EXPECT_TRUE(fs::exists(own / "kept" / "inner.tmp"));  // subfolders stay at start
  EXPECT_TRUE(fs::exists(shared / "99999999" / "other.tmp"));
  EXPECT_TRUE(fs::exists(shared / "loose.tmp"));
  EXPECT_FALSE(fs::exists(shared / "88888888"));
  EXPECT_TRUE(fs::exists(shared / "77777777" / "_Instance.tmp"));
  // Closing the descriptor gives up the lock, so this comes after the marker of 77777777 has been
  // checked.
  close(held);
  // This instance's own marker is held while it runs.
  EXPECT_TRUE(Native(own / "_Instance.tmp").IsInUse());
  const fs::path common = StandInFolderPath(StandInFolder::kCommonAppData);
  const fs::path user = StandInFolderPath(StandInFolder::kAppData);
  EXPECT_EQ(PathOf(kCommonAppDataFolderKind), common / "Tarlemo Prefs Folder");
  EXPECT_EQ(PathOf(kAppDataFolderKind), user / "Tarlemo Prefs Folder");
  EXPECT_TRUE(fs::is_directory(user / "Tarlemo Prefs Folder"));

  // Removal goes further than the clean-up at start: the own folder disappears together with the
  // "kept" subfolder and the marker, while the neighbours remain.
  TemporaryFolder::Remove();
  EXPECT_FALSE(fs::exists(own));
  EXPECT_TRUE(fs::exists(shared / "99999999" / "other.tmp"));
}

TEST_F(ShellStartupTest, OnlyTheSelectedWorkFoldersAreRegistered) {
  // Taken before the call, so the test shows that an unselected kind keeps whatever it had rather
  // than becoming empty.
  const fs::path before = PathOf(kAppDataFolderKind);
  SetupWorkFolders(kWorkSharedPrefsFolder, false);
  EXPECT_EQ(PathOf(kAppDataFolderKind), before);
  EXPECT_EQ(PathOf(kCommonAppDataFolderKind).filename(), "Tarlemo Prefs Folder");
}

TEST_F(ShellStartupTest, PreferenceFilesLieInTheSharedPreferenceFolder) {
  SetupWorkFolders(kWorkAllFolders, false);
  // The preference paths are built on the shared application data folder, so the work folders have
  // to be registered first.
  RegisterPreferenceFolders();
  const fs::path prefs = PathOf(kCommonAppDataFolderKind);
  EXPECT_EQ(PathOf(kPreferencesFolderKind), prefs);
  const std::pair<int32_t, const char*> files[] = {
      {kProfilesDatabaseKind, "Dorvane 4 Profiles DB.pdf"},
      {kActionListDatabaseKind, "Dorvane 4 ActionList DB.pdf"},
      {kColorRepositoryKind, "Dorvane 4 Color Repository.pdf"},
      {kInstallDefaultsFileKind, "Dorvane 4 Preferences.ini"},
      {kAttributeSamplesFileKind, "Dorvane 4 Preferences.pdf"}};
  // Files are compared by path alone and need not exist yet; the folders below must also have been
  // created.
  for (auto [kind, name] : files) EXPECT_EQ(PathOf(kind), prefs / name) << name;
  const std::pair<int32_t, const char*> folders[] = {{kProfileTemplatesFolderKind, "PDF Profile Templates"},
                                                     {kColorLibrariesFolderKind, "Color Libraries"},
                                                     {kPageBoxTemplatesFolderKind, "Page Box Templates"}};
  for (auto [kind, name] : folders) {
    EXPECT_EQ(PathOf(kind), prefs / name) << name;
    EXPECT_TRUE(fs::is_directory(prefs / name)) << name;
  }
}

namespace {
// Adds the preference stores, running system services and an empty colour folder, which is the
// state InitPreferences is called in. Each test then writes its own defaults file or profiles
// before that call.
class PreferencesTest : public ShellStartupTest {
 protected:
  void SetUp() override {
    ShellStartupTest::SetUp();
    SetupWorkFolders(kWorkAllFolders, false);
    InitPrefsStores(GText("Dorvane"));
    RegisterPreferenceFolders();
    ASSERT_TRUE(GSystemServicesStart());
    color_ = StandInFolderPath(StandInFolder::kColor);
    fs::create_directories(color_);
  }
  // Services are use-counted, so one stop may not be enough when a test has added further starts.
  // The loop brings the count to zero before the foundation underneath is taken down.
  void TearDown() override {
    while (GetSystemServicesUseCount() > 0) GSystemServicesStop();
    ShellStartupTest::TearDown();
  }
  // The target comes from the folder table, so this works only after RegisterPreferenceFolders has
  // run. A second call replaces the earlier file contents as far as the tests rely on them.
  void WriteDefaults(const std::string& text) { Write(PathOf(kInstallDefaultsFileKind), text); }
  // Copies a supplied profile under a new name. Two copies of one profile have identical contents,
  // so a test can tell them apart by file name only.
  void AddProfile(const char* generic, const std::string& name) {
    std::ifstream in(fs::path(DV_ICC_DIR) / generic, std::ios::binary);
    Write(color_ / name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // Reads the user store alone, so a built-in default cannot pass for an imported value.
  static std::string User(const char* section, int32_t key) {
    return S(GPrefs::GetFromStore(kUserPrefsStore, GBytes(section), key));
  }
  // Separates a key stored with empty text from a missing key, which comparing the text alone
  // would not show. The store must already exist, since the pointer is used directly.
  static bool UserHas(const char* section, int32_t key) {
    return FindPrefsStore(kUserPrefsStore)->Has(GBytes(section), GBytes(key));
  }
  static std::string Default(const char* section, int32_t key) {
    return S(GPrefs::GetFromStore(kMemoryPrefsStore, GBytes(section), key));
  }
  fs::path color_;
};
}  // namespace

TEST_F(PreferencesTest, FirstStartWithoutDefaultsFileWritesTheMarkerAndTheBuiltInDefaults) {
  InitPreferences();
  // Key 0 of this section marks the first start as done. It is written even though there was no
  // file to import.
  EXPECT_EQ(User("Dorvane", 0), "1");
  EXPECT_FALSE(UserHas("General", 1));
  EXPECT_FALSE(UserHas("Mutators", 3));
  const struct {
    const char* section;
    int32_t key;
    const char* value;
  } defaults[] = {
      {"CachedPrefs", 1, "0.309 0.5 1"}, {"CachedPrefs", 2, "0 0 0"},    {"CachedPrefs", 9, "0.5 0 0.5"},
      {"CachedPrefs", 15, "1 0 0"},      {"CachedPrefs", 13, "0 1 0"},    {"CachedPrefs", 6, "0 1 1"},
      {"CachedPrefs", 7, "1 0 1"},       {"CachedPrefs", 14, "0 0 1"},    {"CachedPrefs", 16, ""},
      {"CachedPrefs", 18, "1"},          {"CachedPrefs", 19, "2"},        {"CachedPrefs", 20, "15"},
      {"CachedPrefs", 1001, "-1"},       {"CachedPrefs", 1105, ""},
      {"Dorvane", 3, "20"},              {"Dorvane", 10, "5.000000"},     {"Dorvane", 23, "124"},
      {"Dorvane", 12, "72"},             {"Dorvane", 26, "60032"},        {"Dorvane", 27, "612.000000 792.000000"},
      {"Dorvane", 28, "0.000000 0.000000"}, {"Dorvane", 39, "0"},         {"Mutators", 2, "-1"},
      {"SelSimilar", 48, "0"},           {"SelSimilar", 49, "1"},         {"CopyAttribs", 1, "1"},
      {"General", 1, ""},                {"ToolBar", 1000, "5"},
  };
  for (const auto& d : defaults) EXPECT_EQ(Default(d.section, d.key), d.value) << d.section << " " << d.key;
  // Colour management is on by default where the system offers its profiles.
  const bool offered = GICCProfileService::Get()->GetSystemSet()->IsAvailable();
  EXPECT_EQ(Default("CachedPrefs", 1100), offered ? "1" : "0");
  // A read finds the default where no other store holds the key.
  EXPECT_EQ(S(GPrefs::Get(GBytes("ToolBar"), 0)), "5");
}

TEST_F(PreferencesTest, FirstStartImportsTheMappedKeysOnceAndKeepsWhatTheUserHas) {
  // The file below gives 0 for this same key through 201804. The 9 set here must survive, because
  // a mapped key the user already holds is not overwritten.
  GPrefs::Set(kUserPrefsStore, GBytes("SelSimilar"), 4, GText("9"));
  WriteDefaults(
      "200150 3\r\n210006 mut3\r\n200100 30\r\n200050 2\r\n201804 0\r\n201849 1\r\n200849 x\r\n"
      "202001 2\r\n202002 \"Spot One\"\r\n202003 1\r\n202004 Two\r\n202005 0\r\n202006 Three\r\n"
      "201850 1\r\n");
  // Traced through the mapping, 200100 becomes key 3 of "Dorvane" and 201849 becomes key 49 of
  // "SelSimilar". The value 2 of 202001 is the spot colour count and is stored under 1000; it
  // admits 202002 to 202005 as keys 1002 to 1005, two per spot, and leaves 202006 out. Quotes
  // around a value are dropped.
  InitPreferences();
  EXPECT_EQ(User("Dorvane", 0), "1");
  EXPECT_TRUE(UserHas("General", 1));
  EXPECT_EQ(User("General", 1), "");  // language choice 3 names no language
  EXPECT_EQ(User("Mutators", 3), "mut3");
  EXPECT_EQ(User("Dorvane", 3), "30");
  EXPECT_EQ(User("General", 3), "2");
  EXPECT_EQ(User("SelSimilar", 4), "9");
  EXPECT_EQ(User("SelSimilar", 49), "1");
  EXPECT_EQ(User("CopyAttribs", 49), "x");
  EXPECT_EQ(User("CachedPrefs", 1000), "2");
  EXPECT_EQ(User("CachedPrefs", 1002), "Spot One");
  EXPECT_EQ(User("CachedPrefs", 1003), "1");
  EXPECT_EQ(User("CachedPrefs", 1005), "0");
  EXPECT_FALSE(UserHas("CachedPrefs", 1006));  // past the two entries
  EXPECT_EQ(User("CachedPrefs", 1100), "1");
  // The user's values win over the defaults store.
  EXPECT_EQ(S(GPrefs::Get(GBytes("Dorvane"), 3)), "30");

  // A later start imports nothing, whatever the file now says.
  WriteDefaults("200100 40\r\n200150 1\r\n");
  // With 31 in place, a repeated import would show as 40 and a restored old value as 30. The
  // unchanged empty language shows the same for 200150, whose new value 1 would otherwise give
  // "frFR".
  GPrefs::Set(kUserPrefsStore, GBytes("Dorvane"), 3, GText("31"));
  InitPreferences();
  EXPECT_EQ(User("Dorvane", 3), "31");
  EXPECT_EQ(User("General", 1), "");
}

TEST_F(PreferencesTest, TheInstallersLanguageChoiceNamesTheInterfaceLanguage) {
  const std::pair<const char*, const char*> choices[] = {{"0", "enUS"}, {"1", "frFR"}, {"2", "deDE"}, {"4", "esES"},
                                                         {"6", "jaJA"}, {"5", ""},     {"7", ""},     {"-1", ""}};
  for (auto [choice, language] : choices) {
    // Putting the marker back to 0 lets the import run again in each pass. The language is
    // replaced although the previous pass stored one, so it does not follow the
    // keep-what-the-user-has rule of the mapped keys. Choices outside the known ones give an empty
    // text, not the previous language.
    GPrefs::Set(kUserPrefsStore, GBytes("Dorvane"), 0, GText("0"));
    WriteDefaults(std::string("200150 ") + choice + "\r\n");
    InitPreferences();
    EXPECT_EQ(User("General", 1), language) << choice;
  }
}

TEST_F(PreferencesTest, DefaultProfilesAreFoundByFileNamePerFamily) {
  AddProfile("Generic Tarlemo Gray.icm", "gray one.icm");
  AddProfile("Generic Tarlemo Gray.icm", "gray two.icm");
  AddProfile("Generic Tarlemo RGB.icm", "screen.icm");
  WriteDefaults("201851 \"gray two.icm\"\r\n201852 \"gray one.icm\"\r\n201853 screen.icm\r\n201854 screen.icm\r\n"
                "201855 missing.icm\r\n");
  InitPreferences();
  // The two gray files are named in crossed order, so taking the first gray profile for both keys
  // would fail. The missing file leaves its key unset instead of storing a path that leads
  // nowhere.
  EXPECT_EQ(fs::path(User("CachedPrefs", 1101)), color_ / "gray two.icm");
  EXPECT_EQ(fs::path(User("CachedPrefs", 1102)), color_ / "gray one.icm");
  EXPECT_EQ(fs::path(User("CachedPrefs", 1103)), color_ / "screen.icm");
  EXPECT_EQ(fs::path(User("CachedPrefs", 1104)), color_ / "screen.icm");
  EXPECT_FALSE(UserHas("CachedPrefs", 1105));
  // The defaults store offers the first profile of each family that has one.
  EXPECT_EQ(Default("CachedPrefs", 1100), "1");
  GICCProfileFileArray grays;
  // The expected default is taken from the set's own listing, so the test does not depend on the
  // order in which the folder is read.
  GICCProfileService::Get()->GetSystemSet()->ListForKind(0, grays);
  ASSERT_FALSE(grays.IsEmpty());
  EXPECT_EQ(Default("CachedPrefs", 1101), NativeOf(grays[0].GetFile()));
  EXPECT_EQ(Default("CachedPrefs", 1102), NativeOf(grays[0].GetFile()));
  EXPECT_EQ(Default("CachedPrefs", 1105), "");
}

TEST(PrefsDefaultMappingTest, TheImportListHasTwoRowsPerSpotColour) {
  for (int32_t spots : {0, -3, 2}) {
    PrefsDefaultMappings rows;
    BuildInstallDefaultsList(spots, rows);
    // The fixed rows add up to 155. Spot counts of 0 and -3 both give 155, since a negative count
    // adds nothing, and a count of 2 gives 159.
    EXPECT_EQ(rows.Count(), 4 + 27 + 1 + 50 + 50 + 20 + 3 + 2 * (spots > 0 ? spots : 0)) << spots;
    EXPECT_EQ(rows[0].defaultsKey, 210006);
    EXPECT_EQ(rows[0].storeKey, kUserPrefsStore);
    const PrefsDefaultMapping& last = rows[rows.Count() - 1];
    EXPECT_EQ(last.defaultsKey, 201850);
    EXPECT_EQ(last.prefKey, 1100);
    if (spots == 2) {
      // Of 159 rows this is index 152, the first row of the first spot: two spots take four rows,
      // and three closing rows follow them.
      const PrefsDefaultMapping& spot = rows[rows.Count() - 7];
      EXPECT_EQ(spot.defaultsKey, 202002);
      EXPECT_EQ(spot.prefKey, 1002);
      EXPECT_EQ(std::string(spot.section.CStr()), "CachedPrefs");
    }
  }
}

TEST_F(ShellStartupTest, ProductVersionTextsAndThePublishedObject) {
  // The first object publishes its texts; a second one leaves them.
  GProductInfo::Set(NewDorvaneProductInfo());
  GProductInfo* first = GProductInfo::Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(S(GetLocalizedText(2000000)), "Tarlemo Dorvane Professional");
  EXPECT_EQ(S(GetLocalizedText(2000001)), "Dorvane");
  EXPECT_EQ(S(GetLocalizedText(2000002)), "DX");
  EXPECT_EQ(S(GetLocalizedText(2000003)), "6.53");
  // The new object replaces the current one, as the base name and major version below show, but
  // the localized texts stay those of the first. Its extra text is not published either, so
  // 2000008 remains empty.
  GProductInfo::Set(new GProductInfo("Other", "O", "OO", 2, 330, 2, 1, 1, GText("extra"), 2));
  EXPECT_EQ(S(GetLocalizedText(2000001)), "Dorvane");
  EXPECT_EQ(S(GetLocalizedText(2000008)), "");
  GText name;
  GProductInfo::Get()->GetBaseName(name);
  EXPECT_EQ(S(name), "O");
  EXPECT_EQ(GProductInfo::Get()->GetMajorVersion(), 2);
  // Clears the process-wide object, so tests that run later do not inherit it.
  GProductInfo::Set(nullptr);
  EXPECT_EQ(GProductInfo::Get(), nullptr);

  // The minor number counts thousandths and loses its trailing zeros, but one digit always
  // remains: 530 gives .53, 501 gives .501 and 0 gives .0. Types 1, 2 and 3 add a stage name with
  // the pre-release number. Types 4 and 9 add nothing, even when that number is 5.
  const struct {
    int32_t minor, type, pre;
    const char* text;
  } cases[] = {{530, 4, 0, "6.53"},     {500, 4, 0, "6.5"},        {501, 4, 0, "6.501"},
               {0, 4, 0, "6.0"},        {530, 2, 3, "6.53 Beta 3"}, {530, 3, 1, "6.53 RC 1"},
               {530, 1, 2, "6.53 Alfa 2"}, {530, 9, 5, "6.53"}};
  for (const auto& c : cases) {
    GProductInfo info("Full", "Short", "SC", 6, c.minor, c.type, c.pre, 304, GText(), 2);
    GText text;
    info.GetVersionText(text);
    EXPECT_EQ(S(text), c.text) << c.minor << " " << c.type;
    // The same text object is passed again, so the call must replace its contents rather than
    // append to them.
    info.GetVersionBuildText(text);
    EXPECT_EQ(S(text), std::string(c.text) + " Build 304");
  }
  GProductInfo info("Full", "Short", "SC", 6, 530, 4, 0, 304, GText(), 2);
  GDayTime reference;
  info.GetReferenceDate(reference);
  EXPECT_EQ(reference.Compare(GDayTime(1, 1, 2000, false)), 0);
  GText built;
  info.GetBuildDateText(built);
  EXPECT_EQ(S(built).size(), 20u);  // "Aug 25 2005 18:00:56"
}

TEST_F(ShellStartupTest, TheFileDateIsTheLaterOfThePlugInFilesTimes) {
  const fs::path file = root_ / "plug-in.api";
  Write(file, "plug-in");
  // Points the module kind at a file whose times the test can change; GetFileDate takes its file
  // from this entry.
  SetFolder(kPluginModuleKind, Native(file));
  GFile handle = Native(file);
  GDayTime created;
  // Read before the loop alters the modification time, so it serves as the fixed value to compare
  // with.
  ASSERT_TRUE(handle.GetCreationTime(created));
  GProductInfo info("Full", "Short", "SC", 6, 530, 4, 0, 304, GText(), 2);
  // One year lies before the file's creation and one after it, so each of the two times is the
  // later one once.
  const int32_t years[] = {2001, 2090};
  for (int32_t year : years) {
    ASSERT_TRUE(handle.SetModificationTime(GDayTime(1, 6, year, true)));
    GDayTime date;
    info.GetFileDate(date);
    // An old modification time gives way to the creation time.
    EXPECT_EQ(date.Year(), year == 2001 ? created.Year() : 2090);
  }
}
