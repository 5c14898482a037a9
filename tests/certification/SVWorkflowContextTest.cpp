// The workflow context's preferences after the plug-in's init: the one-time
// migration of the earlier version's settings, the defaults, the personal
// information and the start-up prompt rule.
#include <gtest/gtest.h>

#include <fstream>

#include "certification/shell/SVWorkflowContext.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPrefs.h"
#include "tests/certification/SealvantHostTest.h"

namespace {
const GBytes kSection("Sealify");

std::string Native(const GFile& file) {
  GText path;
  file.GetNativePath(path);
  GBytes bytes;
  path.ConvertTo(bytes, GetSystemEncoding());
  return bytes.CStr();
}

class SVWorkflowPrefs : public SealvantHostTest {};

TEST_F(SVWorkflowPrefs, TheEarlierSettingsAreMigratedOnceKeepingWhatTheUserHas) {
  // Init migrated already (nothing to read): the flag is set, the defaults
  // are there.
  EXPECT_EQ(GPrefs::Get(kSection, 0).ToInteger(), 1);
  EXPECT_TRUE(GPrefs::Get(kSection, 14) == GText("1 1 0"));
  EXPECT_TRUE(GPrefs::Get(kSection, 15) == GText("1 1 0.9"));

  std::ofstream(Native(GetFolder(15))) << "200010 3\n200031 \"Ada Lovelace\"\n200032 Widgets\n200020 \"0 0 1\"\n";
  GPrefs::Set(kUserPrefsStore, kSection, 4, GText("Own company"));
  MigrateWorkflowPreferences();
  EXPECT_TRUE(GPrefs::Get(kSection, 1) == GText("1"));  // not again
  GPrefs::Set(kUserPrefsStore, kSection, 0, GText("0"));
  MigrateWorkflowPreferences();
  EXPECT_TRUE(GPrefs::Get(kSection, 1) == GText("3"));
  EXPECT_TRUE(GPrefs::Get(kSection, 3) == GText("Ada Lovelace"));
  EXPECT_TRUE(GPrefs::Get(kSection, 4) == GText("Own company"));
  EXPECT_TRUE(GPrefs::Get(kSection, 14) == GText("0 0 1"));
  EXPECT_EQ(GPrefs::Get(kSection, 0).ToInteger(), 1);
}

TEST_F(SVWorkflowPrefs, ThePromptIsNeededUntilTheAddressAndOneWayToReachTheUserAreGiven) {
  SVPersonalInfo info;
  EXPECT_TRUE(NeedsPersonalInfoPrompt(info));
  for (int i : {0, 2, 3, 5}) info.texts[i] = GText("x");
  EXPECT_TRUE(NeedsPersonalInfoPrompt(info));
  info.texts[8] = GText("ada@example.org");
  EXPECT_FALSE(NeedsPersonalInfoPrompt(info));
  info.texts[3] = GText("");
  EXPECT_TRUE(NeedsPersonalInfoPrompt(info));
  SetPrefFlag18(true);
  EXPECT_FALSE(NeedsPersonalInfoPrompt(info));
  SetPrefFlag18(false);
  EXPECT_TRUE(NeedsPersonalInfoPrompt(info));

  info.texts[0] = GText("Ada");
  SavePersonalInfo(info);
  EXPECT_FALSE(LoadPersonalInfo().Differs(info));
  EXPECT_EQ(GPrefs::Get(kSection, 2).ToInteger(), 1);
}
}  // namespace
