// The main plug-in's start-up and shut-down as plughost runs them: it loads,
// shows its localised titles, and unloads leaving no marker of its databases
// and no temporary folder of its own behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"

namespace fs = std::filesystem;

namespace {
class PlugHostStart : public WinRootTest {
 protected:
  // Files under the stand-in's root whose name holds the text.
  std::vector<std::string> FilesNamed(const std::string& part) const {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root_, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->path().filename().string().find(part) != std::string::npos) found.push_back(it->path().string());
    return found;
  }
};

TEST_F(PlugHostStart, LoadsWithLocalisedTitlesAndUnloadsCleanly) {
  PlugHostResult r = RunPlugHost({"list"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("result: loaded and initialised\n  extension: KWEL_Dorvane"), std::string::npos) << r.out;

  r = RunPlugHost({"menus", "Edit"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // Titles of the "enUS" table, looked up by id when the items were made.
  EXPECT_NE(r.out.find("KWEL:Dorvane_Undo  \"Dorvane Can't Undo\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("KWEL:Dorvane_SubTextItem  \"Dorvane Text\""), std::string::npos) << r.out;
  // No life-cycle callback stopped on an error, unload included.
  EXPECT_EQ(r.err.find("stopped by an error"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("failed"), std::string::npos) << r.err;

  // The database markers were held in the preferences folder while the
  // plug-in ran and are gone with it; so is the temporary folder's content.
  EXPECT_FALSE(FilesNamed("Tarlemo Prefs Folder").empty());
  EXPECT_TRUE(FilesNamed("_Active.tmp").empty());
  EXPECT_TRUE(FilesNamed("_Instance.tmp").empty());
}
}  // namespace
