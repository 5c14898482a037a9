// The workflow context's preferences after the plug-in's init: the one-time
// migration of the earlier version's settings, the defaults, the personal
// information and the start-up prompt rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "certification/shell/SVWorkflowContext.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPrefs.h"
#include "tests/certification/SealvantHostTest.h"

namespace {
// Exercises the settings kept under numbered keys of one preference section, and the list of files
// built from client items. Migration, personal information and highlight colours are each written
// through the workflow functions and then read back, partly through the same functions and partly
// straight from the preferences. Key 0 is the flag that keeps the migration from running twice, so
// a test has to reset it before migrating again.
const GBytes kSection("Sealify");

// Streams and std::filesystem need a plain byte string, so the path is converted through the
// system encoding.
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

  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the migration reads it.
  std::ofstream(Native(GetFolder(15))) << "200010 3\n200031 \"Ada Lovelace\"\n200032 Widgets\n200020 \"0 0 1\"\n";
  // A value in the user's store has to win over "Widgets" from the file, whereas the defaults
  // under keys 1 and 14 give way to the file's values.
  GPrefs::Set(kUserPrefsStore, kSection, 4, GText("Own company"));
  MigrateWorkflowPreferences();
  EXPECT_TRUE(GPrefs::Get(kSection, 1) == GText("1"));  // not again
  // Clearing the flag lets the migration run; it sets the flag to 1 again at its end.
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
  // Four filled entries aren't enough while no way to reach the user is given; entry 8 provides
  // one.
  for (int i : {0, 2, 3, 5}) info.texts[i] = GText("x");
  EXPECT_TRUE(NeedsPersonalInfoPrompt(info));
  info.texts[8] = GText("ada@example.org");
  EXPECT_FALSE(NeedsPersonalInfoPrompt(info));
  // Emptying a single required entry brings the prompt back, even with the contact still there.
  info.texts[3] = GText("");
  EXPECT_TRUE(NeedsPersonalInfoPrompt(info));
  // The flag suppresses the prompt whatever is missing, and clearing it restores the rule.
  SetPrefFlag18(true);
  EXPECT_FALSE(NeedsPersonalInfoPrompt(info));
  SetPrefFlag18(false);
  EXPECT_TRUE(NeedsPersonalInfoPrompt(info));

  info.texts[0] = GText("Ada");
  SavePersonalInfo(info);
  EXPECT_FALSE(LoadPersonalInfo().Differs(info));
  EXPECT_EQ(GPrefs::Get(kSection, 2).ToInteger(), 1);
}
TEST_F(SVWorkflowPrefs, HighlightColoursAreKeptAsTextAndReadBack) {
  SetPrimaryHighlightColor(GVector3(1, 0.5, 0));
  SetSecondaryHighlightColor(GVector3(0, 0.25, 1));
  EXPECT_TRUE(GVector3::NearlyEqual(GetPrimaryHighlightColor(), GVector3(1, 0.5, 0)));
  EXPECT_TRUE(GVector3::NearlyEqual(GetSecondaryHighlightColor(), GVector3(0, 0.25, 1)));
  GBytes stored;
  // Read from the user's store itself, so a value merely cached or supplied as a default wouldn't
  // pass.
  GPrefs::GetFromStore(kUserPrefsStore, kSection, 14).ConvertTo(stored, GetSystemEncoding());
  EXPECT_STREQ(stored.CStr(), "1 0.5 0");
}

TEST_F(SVWorkflowPrefs, ClientItemsNameTheirFilesOnceInTheOrderFound) {
  std::filesystem::create_directories(root_ / "jobs" / "sub");
  for (const char* name : {"jobs/a.pdf", "jobs/b.txt", "jobs/sub/a.pdf", "jobs/sub/c.pdf", "single.pdf"})
    Write(name, "x");
  // The cases name a folder by a trailing slash, as in "jobs/".
  auto file = [&](const std::string& relative) {
    GFile f;
    f.SetNativePath(GText((root_ / relative).c_str()));
    return f;
  };
  // An item's number, 1 or 0, says whether sub-folders are searched, and its text is the file name
  // to match. In the last case jobs/a.pdf is found through the folder and named again by itself,
  // yet is listed once.
  const struct {
    std::vector<ClientItem> items;
    std::vector<std::string> expected;
  } cases[] = {
      // A file item: its name must match when a text is given (case counts).
      {{{file("single.pdf"), 0, GText()}}, {"single.pdf"}},
      {{{file("single.pdf"), 0, GText("SINGLE.pdf")}}, {}},
      {{{file("missing.pdf"), 0, GText()}}, {}},
      // A folder: its own files, or those of its sub-folders too.
      {{{file("jobs/"), 0, GText("a.pdf")}}, {"jobs/a.pdf"}},
      {{{file("jobs/"), 1, GText("a.pdf")}, {file("single.pdf"), 0, GText()}, {file("jobs/a.pdf"), 0, GText()}},
       {"jobs/a.pdf", "jobs/sub/a.pdf", "single.pdf"}},
  };
  for (const auto& c : cases) {
    // The stale entry must be gone afterwards: the call replaces the list instead of adding to it.
    std::vector<GFile> out = {file("stale.pdf")};
    BuildClientFileList(c.items, out);
    std::vector<std::string> got;
    for (const GFile& f : out) got.push_back(std::filesystem::path(Native(f)).lexically_relative(root_).string());
    // The listing's own order is the file system's.
    std::sort(got.begin(), got.end());
    std::vector<std::string> expected = c.expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
  }
}
}  // namespace
