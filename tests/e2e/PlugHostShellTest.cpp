// The main plug-in's start-up and unload as plughost runs them: the
// preference stores written at the first start and read back at the next,
// and the temporary folder gone after unload.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"

namespace fs = std::filesystem;

namespace {
std::string Utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PlugHostShell : public WinRootTest {
 protected:
  void WriteDefaults(const std::string& text) {
    const fs::path file = fs::path(root_) / "ProgramData" / "Tarlemo Prefs Folder" / "Dorvane 4 Preferences.ini";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
};
}  // namespace

TEST_F(PlugHostShell, PreferencesAreImportedAtTheFirstStartAndReadBackAfterwards) {
  WriteDefaults("200150 1\r\n200100 30\r\n");
  PlugHostResult first = RunPlugHost({"list"});
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  const fs::path store = fs::path(root_) / "User" / "AppData" / "Roaming" / "Tarlemo Prefs Folder" / "Dorvane.uprefs";
  const std::string written = ReadAll(store);
  EXPECT_NE(written.find(Utf16("frFR")), std::string::npos) << store;
  EXPECT_NE(written.find(Utf16("30")), std::string::npos);

  // The next start finds its marker and imports nothing of the changed file.
  WriteDefaults("200150 2\r\n200100 40\r\n");
  PlugHostResult second = RunPlugHost({"list"});
  ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
  const std::string kept = ReadAll(store);
  EXPECT_NE(kept.find(Utf16("frFR")), std::string::npos);
  EXPECT_EQ(kept.find(Utf16("deDE")), std::string::npos);
  EXPECT_EQ(kept.find(Utf16("40")), std::string::npos);

  // Unload removed this run's temporary folder.
  const fs::path temporary = fs::path(root_) / "Temp" / "Dorvane 4 Temporary Folder";
  ASSERT_TRUE(fs::is_directory(temporary));
  EXPECT_TRUE(fs::is_empty(temporary));
}
