// The certification plug-in's preferences dialog over the user's default
// profile database, with the plug-in loaded: a profile listed by two of the
// given databases appears once, and without any profile the list is empty
// and the information fields show "-".
#include <string>
#include <vector>

#include "certification/shell/SVPrefsDialog.h"
#include "platform/win/WinDialogs.h"
#include "tests/certification/SealvantHostTest.h"
#include "tests/support/HandWrittenPdf.h"
#include "ui/toolkit/UIModalDriver.h"

namespace {

class SVPrefsDialogTest : public SealvantHostTest {
 protected:
  void TearDown() override {
    StandInClearDialogs();
    SealvantHostTest::TearDown();
  }
  // The controls the dialog's run recorded.
  static std::string PrefsDialogControls() {
    const std::vector<StandInDialog> dialogs = StandInDialogs();
    return dialogs.empty() ? std::string() : dialogs.back().controls;
  }
};

TEST_F(SVPrefsDialogTest, WithoutProfilesTheListIsEmptyAndTheInformationShowsADash) {
  InstallStandInModalDriver();
  ASSERT_TRUE(StandInScriptDialogAnswer("32003=1,90505"));
  EXPECT_FALSE(SVPrefsDialog::Run({GFile()}, SVPrefsDialog::kGeneralPage));
  const std::string controls = PrefsDialogControls();
  EXPECT_NE(controls.find("32102 TabListBox 15,59 450x170 value=-1\n"), std::string::npos) << controls;
  for (const char* field : {"32111 Caption 115,267 340x16 value=0 \"-\"", "32112 Caption 115,289 340x16 value=0 \"-\"",
                            "32113 Caption 115,311 340x16 value=0 \"-\"", "32115 EditText 115,333 340x80 value=0 \"-\""})
    EXPECT_NE(controls.find(field), std::string::npos) << field << "\n" << controls;
  // Equal is on when nothing is chosen.
  EXPECT_NE(controls.find("32410 RadioButton 20,271 430x18 value=1 hidden"), std::string::npos) << controls;
}

TEST_F(SVPrefsDialogTest, AProfileOfTwoGivenDatabasesIsListedOnce) {
  const std::filesystem::path folder = root_ / "win" / "ProgramData" / "Tarlemo Prefs Folder";
  std::filesystem::create_directories(folder);
  const std::string database = HandWrittenPdf(
      {"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /Dorvane << /JobProfileDatabase [4 0 R 5 0 R] "
       "/NextIDWithinDatabase 9 >> >> >>",
       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>",
       "<< /Type /JobProfile /Creator /Dorvane /Version 1.005 /IDWithinDatabase 3 "
       "/Info << /Name (Offset Press) /LastChanged (D:20240102030405Z) >> >>",
       "<< /Type /JobProfile /Creator /Dorvane /Version 1.005 /IDWithinDatabase 8 "
       "/Info << /Name (Newspaper) /LastChanged (D:20240102030405Z) >> >>"});
  std::ofstream(folder / "Dorvane 4 Profiles DB.pdf", std::ios::binary) << database;
  // The default database given by its empty file and by its own path.
  GFile own;
  own.SetNativePath(GText((folder / "Dorvane 4 Profiles DB.pdf").c_str()));
  const SVPrefsDialog dialog({GFile(), own, GFile()});
  ASSERT_EQ(dialog.Entries().size(), 2u);
  EXPECT_EQ(dialog.Entries()[0].id, 3);
  EXPECT_EQ(dialog.Entries()[1].id, 8);
}

}  // namespace
