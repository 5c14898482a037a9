// The certification plug-in's start and unload through plughost with both
// plug-ins: the certified workflow run, the host ended (both plug-ins
// unloaded) and started again over the same folders, the workflow carried
// on. The file is judged by MD4 computed here and qpdf; the folders by what
// each run left in them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
// The files and folders an ended host left in a folder of the stand-in's
// root: its entries, by name, nested ones with their parent.
std::vector<std::string> StartLeftIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it)
    names.push_back(fs::relative(it->path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> StartMarkersIn(const fs::path& folder) {
  std::vector<std::string> markers;
  for (const std::string& name : StartLeftIn(folder))
    if (name.find("_Active.tmp") != std::string::npos) markers.push_back(name);
  return markers;
}

class PlugHostCertificationStart : public CertificationPlugHostTest {
 protected:
  void SetUp() override {
    CertificationPlugHostTest::SetUp();
    KeepHostRoot();
    for (const char* name : {"press-sample.pdf", "press-check.vqz", "certified-workflow.txt"})
      fs::copy_file(fs::path(DV_SOURCE_DIR) / "samples" / name, dir_ / name);
  }
  // The script file run inside the scratch folder, as the guide says.
  PlugHostResult RunWorkflowScript() {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    PlugHostResult r = RunPlugHost({"--plugins", (dir_ / "plug_ins").string(), "run", "certified-workflow.txt"});
    fs::current_path(before);
    return r;
  }
  // Nothing of a run stays: each plug-in's temporary folder of the run is
  // gone and no database is marked in use.
  void ExpectNothingLeftRunning() {
    for (const char* folder : {"Dorvane 4 Temporary Folder", "SealvantWF 1 Temporary Folder"}) {
      ASSERT_TRUE(fs::is_directory(dir_ / "root" / "Temp" / folder)) << folder;
      EXPECT_THAT(StartLeftIn(dir_ / "root" / "Temp" / folder), testing::IsEmpty()) << folder;
    }
    const fs::path prefs = dir_ / "root" / "ProgramData" / "Tarlemo Prefs Folder";
    ASSERT_TRUE(fs::exists(prefs / "Dorvane 4 Profiles DB.pdf"));
    EXPECT_THAT(StartMarkersIn(prefs), testing::IsEmpty());
  }
};

TEST_F(PlugHostCertificationStart, TheWorkflowCarriesOnAfterTheHostEndedAndStartedAgain) {
  const PlugHostResult first = RunWorkflowScript();
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  EXPECT_THAT(first.err, Not(HasSubstr("plughost:")));
  const fs::path file = dir_ / "press-sample.pdf";
  ExpectStampedAndSound(file);
  ASSERT_EQ(FileStamps(Read(file)).size(), 3u);
  ExpectNothingLeftRunning();

  // The second start reads the plug-in's own language file (numbered 2000)
  // beside the first start's preferences: its menu text is shown.
  const fs::path lng = dir_ / "plug_ins" / "SealvantPDF" / "Resources" / "lng";
  fs::create_directories(lng);
  std::ofstream(lng / "QV2000.lng", std::ios::binary)
      << "StringTable enUS WinAnsiEncoding\r\nString 21003, \"Preflight and Save Again\"\r\n";
  const std::string before = Read(file);
  const PlugHostResult second =
      Run("open " + file.string() +
          "\nmenus KWEL:SealvantWFMain\nbutton KWEL:Dorvane_ToolRectangle\ndrag 100 40 160 100\n"
          "dialog \"101005:After the restart,101007\"\nmenu KWEL:TSW:Preflight_and_save\ndialogs\n"
          "activate press-sample.pdf\nclose discard\n");
  ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
  EXPECT_THAT(second.err, Not(HasSubstr("plughost:")));
  EXPECT_THAT(second.out, HasSubstr("KWEL:TSW:Preflight_and_save  \"Preflight and Save Again\"\n"));
  EXPECT_THAT(second.out, HasSubstr("modal dialog \"Preflight and Save\" -> \"101005:After the restart,101007\""));
  // The restarted workflow appended its session to the file as it stood.
  const std::string saved = Read(file);
  ASSERT_GT(saved.size(), before.size());
  EXPECT_EQ(saved.compare(0, before.size(), before), 0);
  ExpectStampedAndSound(file);
  EXPECT_EQ(FileStamps(saved).size(), 4u);
  const std::vector<StoredSession> sessions = StoredSessions(file, dir_);
  ASSERT_EQ(sessions.size(), 4u);
  EXPECT_EQ(sessions.front().comment, "First round");
  EXPECT_EQ(sessions.back().comment, "After the restart");
  ExpectNothingLeftRunning();
}
}  // namespace
