// The Preferences dialog as a user answers it through plughost, with both
// plug-ins loaded: each control writes its key into the user store (read
// back from the saved "Dorvane.uprefs" with iconv) and the next opening
// shows what was kept; Cancel takes every change back; the Color
// Management page lists the ICC profiles of the system's colour folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/LittleCms.h"

#include <filesystem>
#include <regex>
#include <string>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
class PlugHostPreferences : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    plugins_ = fs::path(root_) / "plug_ins";
    MakePlugInFolder(plugins_, DV_CERTIFICATION_PLUGIN);
  }
  std::string UserStore() const { return Path("User/AppData/Roaming/Tarlemo Prefs Folder/Dorvane.uprefs"); }
  // The saved user store as text: section by section, "key" "value" lines.
  std::string Store() const { return ToolOutput("iconv -f UTF-16 -t UTF-8 '" + UserStore() + "' 2>/dev/null"); }
  // The value stored under the key of the section; "(absent)" without one.
  std::string Stored(const std::string& section, int key) const {
    const std::string store = Store();
    const size_t at = store.find("\"" + section + "\"\r\n#BEGINDICT");
    if (at == std::string::npos) return "(absent)";
    const std::string dict = store.substr(at, store.find("#ENDDICT", at) - at);
    std::smatch m;
    if (!std::regex_search(dict, m, std::regex("\"" + std::to_string(key) + "\" \"([^\"]*)\""))) return "(absent)";
    return m[1];
  }
  // Answers the dialog with the steps, then opens it again on the tab and
  // cancels, listing its controls.
  PlugHostResult AnswerAndReopen(const std::string& steps, int tab) {
    return RunScriptOver(plugins_, "dialog \"" + steps + "\"\nmenu KWEL:Dorvane_Prefs\ndialog 90004=" +
                                       std::to_string(tab) + ",90002\nmenu KWEL:Dorvane_Prefs\ndialogs controls\n");
  }
  fs::path plugins_;
};

// The value and text a control showed at its last listing.
std::string Shown(const std::string& out, int id) {
  const std::string mark = " " + std::to_string(id) + " ";
  const size_t at = out.rfind(mark);
  if (at == std::string::npos) return "(not shown)";
  const std::string line = out.substr(at, out.find('\n', at) - at);
  const size_t value = line.find("value=");
  return value == std::string::npos ? line : line.substr(value);
}

struct KeyCase {
  int tab;             // the page, counted from 0
  const char* steps;   // what the user does on it
  const char* section;
  int key;
  const char* value;   // stored, and again after a second key when given
  int key2;
  int control;         // shown on the next opening
  const char* shown;
};

TEST_F(PlugHostPreferences, EachControlWritesItsKeyAndTheNextOpeningShowsIt) {
  const KeyCase cases[] = {
      {0, "90103:3", "Dorvane", 3, "5", 0, 90103, "value=5 \"5\""},
      {0, "90103:9999", "Dorvane", 3, "9999", 0, 90103, "value=9999 \"9999\""},
      {0, "90103:42", "Dorvane", 3, "42", 0, 90103, "value=42 \"42\""},
      {0, "90105=1", "CachedPrefs", 16, "1", 0, 90105, "value=1"},
      {0, "90115=0", "Dorvane", 25, "0", 0, 90115, "value=0"},
      {0, "90107=1", "Dorvane", 24, "0", 0, 90109, "value=0 \"contained items\""},
      {0, "90107=1,90109=1", "Dorvane", 24, "1", 0, 90107, "value=0 \"overlapped items\""},
      {0, "90117=1", "CachedPrefs", 17, "1", 0, 90117, "value=1"},
      {0, "90119=1", "Dorvane", 36, "1", 0, 90119, "value=1"},
      {0, "90152=0", "Dorvane", 20, "1", 21, 90152, "value=0"},
      {0, "90152=0,90152=1", "Dorvane", 20, "0", 21, 90152, "value=1"},
      {0, "90154=0", "Dorvane", 19, "1", 0, 90154, "value=0"},
      {0, "90156=0", "Mutators", 1, "1", 0, 90156, "value=0"},
      {0, "90158=0", "Dorvane", 2, "1", 22, 90158, "value=0"},
      {0, "90173=2", "General", 1, "enUS", 0, 90173, "value=2 \"English\""},
      {0, "90173=2,90173=1", "General", 1, "enUS", 0, 90173, "value=2 \"English\""},
      {0, "90173=2,90173=0", "General", 1, "", 0, 90173, "value=0 \"Same as Acrobat\""},
      {2, "90302=1", "Dorvane", 23, "125", 0, 90302, "value=1"},
      {2, "90310=0", "Dorvane", 23, "108", 0, 90310, "value=0"},
      {2, "90317=3", "General", 2, "3", 0, 90317, "value=3 \"Centimeters\""},
      {2, "90319=1", "Dorvane", 35, "1", 0, 90319, "value=1"},
      {4, "90501=0", "CachedPrefs", 1100, "0", 0, 90501, "value=0 \" Enable Color Management\""},
  };
  for (const KeyCase& c : cases) {
    fs::remove(UserStore());
    const std::string steps = "90004=" + std::to_string(c.tab) + "," + c.steps + ",90001";
    const PlugHostResult r = AnswerAndReopen(steps, c.tab);
    ASSERT_EQ(r.exitCode, 0) << c.steps << "\n" << r.out << r.err;
    EXPECT_EQ(Stored(c.section, c.key), c.value) << c.steps;
    if (c.key2 != 0) {
      EXPECT_EQ(Stored(c.section, c.key2), c.value) << c.steps;
    }
    EXPECT_EQ(Shown(r.out, c.control), c.shown) << c.steps;
  }
}

TEST_F(PlugHostPreferences, APickedColourIsStoredAsThreeRealsAndShownAgain) {
  // The selected-object colour through the toolkit's picker: its value
  // slider at one half keeps hue and saturation and halves the brightness.
  const PlugHostResult before = AnswerAndReopen("90004=1,90002", 1);
  ASSERT_EQ(before.exitCode, 0) << before.out << before.err;
  double old[3] = {0, 0, 0};
  ASSERT_EQ(std::sscanf(Shown(before.out, 90204).c_str(), "value=%*d \"%lf %lf %lf\"", &old[0], &old[1], &old[2]), 3);
  const double brightest = std::max({old[0], old[1], old[2]});
  ASSERT_GT(brightest, 0);

  const PlugHostResult r = RunScriptOver(plugins_, "dialog 90004=1,90204,90001\ndialog 1012=5000,1016\n"
                                                   "menu KWEL:Dorvane_Prefs\nmenu KWEL:Dorvane_Prefs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  double stored[3] = {0, 0, 0};
  ASSERT_EQ(std::sscanf(Stored("CachedPrefs", 1).c_str(), "%lf %lf %lf", &stored[0], &stored[1], &stored[2]), 3);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(stored[i], old[i] * 0.5 / brightest, 1e-6) << i;
}

TEST_F(PlugHostPreferences, CancelTakesEveryChangeBack) {
  // Changes on three pages cancelled; the next opening shows the values of
  // before and is confirmed, which saves the stores as they then are.
  const PlugHostResult r = RunScriptOver(
      plugins_, "dialog \"90103:77,90105=1,90152=0,90004=2,90302=1,90317=2,90004=4,90501=0,90002\"\n"
                "menu KWEL:Dorvane_Prefs\ndialog 90001\nmenu KWEL:Dorvane_Prefs\ndialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ASSERT_TRUE(fs::exists(UserStore()));
  for (const auto& [section, key] : std::initializer_list<std::pair<const char*, int>>{
           {"Dorvane", 3}, {"CachedPrefs", 16}, {"Dorvane", 20}, {"Dorvane", 23}, {"General", 2}, {"CachedPrefs", 1100}})
    EXPECT_EQ(Stored(section, key), "(absent)") << section << " " << key;
  EXPECT_EQ(Shown(r.out, 90103), "value=20 \"20\"");
  EXPECT_EQ(Shown(r.out, 90105), "value=0");
  EXPECT_EQ(Shown(r.out, 90152), "value=1");
}

TEST_F(PlugHostPreferences, ColorManagementListsTheProfilesOfTheColourFolder) {
  // A gray profile with a description of its own in the system's folder.
  const fs::path folder = fs::path(root_) / "Windows/System32/spool/drivers/color";
  fs::create_directories(folder);
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  cmsHPROFILE gray = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
  cmsSetProfileVersion(gray, 2.1);
  cmsFreeToneCurve(gamma);
  cmsMLU* description = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(description, "en", "US", "Press Gray 20");
  cmsWriteTag(gray, cmsSigProfileDescriptionTag, description);
  cmsMLUfree(description);
  const fs::path file = folder / "pressgray.icc";
  ASSERT_TRUE(cmsSaveProfileToFile(gray, file.c_str()));
  cmsCloseProfile(gray);

  const std::string picture = root_ + "/cm.png";
  const PlugHostResult r = RunScriptOver(
      plugins_, "dialog \"90004=4,90505=1,draw:" + picture + ",90001\"\nmenu KWEL:Dorvane_Prefs\n"
                "dialog 90004=4,90501=0,90002\nmenu KWEL:Dorvane_Prefs\ndialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Stored("CachedPrefs", 1101), file.string());
  // The second opening chooses the stored profile again; colour management
  // switched off greys every row but keeps the choice.
  EXPECT_EQ(Shown(r.out, 90505), "value=1 disabled \"Press Gray 20\"");
  EXPECT_THAT(Shown(r.out, 90532), HasSubstr("disabled"));
  EXPECT_THAT(Shown(r.out, 90502), HasSubstr("disabled"));
  EXPECT_TRUE(fs::exists(picture));
}
}  // namespace
