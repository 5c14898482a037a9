// The main plug-in's start-up and shut-down as plughost runs them: it loads,
// shows its localised titles, and unloads leaving no marker of its databases
// and no temporary folder of its own behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/HeldMarker.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ToolOutput.h"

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

// The markers a run left when it was killed (files that nobody holds) are
// gone after the next start, however short the run; the marker of another
// instance that is still running stays.
TEST_F(PlugHostStart, AStartRemovesTheMarkersOfKilledRuns) {
  ASSERT_EQ(RunPlugHost({"list"}).exitCode, 0);
  // The shared preferences folder, where the databases and their markers are.
  const std::string prefs = Path("ProgramData/Tarlemo Prefs Folder");
  ASSERT_TRUE(fs::is_directory(prefs));
  for (const char* stale : {"PDFProfileDB_001_Active.tmp", "ActionDB_002_Active.tmp", "PDFProfileDB_003_Active.tmp"})
    std::ofstream(prefs + "/" + stale) << "";
  HeldMarker running(prefs, "ActionDB");
  ASSERT_TRUE(running.Locked());
  const PlugHostResult r = RunPlugHost({"list"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(FilesNamed("_Active.tmp"), std::vector<std::string>{prefs + "/ActionDB_900_Active.tmp"});
}

// A relative XDG_DATA_HOME names no folder by the base directory rules: the
// plug-ins' folders lie under $HOME/.local/share, all of them, whatever the
// working folder.
TEST_F(PlugHostStart, ARelativeXdgDataHomeIsIgnored) {
  const std::string home = Path("home"), work = Path("work");
  fs::create_directories(home);
  fs::create_directories(work);
  const std::string doc = work + "/doc.pdf";
  std::ofstream(doc) << "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                        "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n"
                        "trailer << /Root 1 0 R >>\n%%EOF\n";
  int status = -1;
  const std::string out = ToolOutput("cd '" + work + "' && env -u DV_WIN_ROOT HOME='" + home +
                                         "' XDG_DATA_HOME=relxdg '" DV_PLUGHOST "' --plugins '" DV_PLUGINS_DIR
                                         "' preflight doc.pdf '" DV_SAMPLES_DIR "/press-check.vqz' 2>&1",
                                     &status);
  ASSERT_EQ(status, 0) << out;
  const std::string root = home + "/.local/share/dorvane-win/";
  EXPECT_NE(out.find("report: " + root), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(root + "ProgramData/Tarlemo Prefs Folder/Dorvane 4 Profiles DB.pdf"));
  EXPECT_FALSE(fs::exists(work + "/relxdg"));
  EXPECT_FALSE(fs::exists("/relxdg"));
}
}  // namespace
