// Module and file versions: read from the version resource as data, and
// from a module's own entry only when it already runs in this process.
#include <dlfcn.h>

#include "foundation/system/GModuleVersion.h"
#include "foundation/system/GWinFileNode.h"
#include "platform/win/Windows.h"
#include "tests/foundation/system/FileTestSupport.h"
#include "tests/support/VersionBlockWriter.h"

namespace {


// A file of another format carrying a version block with the given
// "FileVersion" text in the string table, and the translations.
std::string VersionFile(const std::string& fileVersion, const std::string& table, int translations) {
  BlockWriter w;
  w.Node("VS_VERSION_INFO", 52, 0, [&] {
    const uint32_t fixed[13] = {0xFEEF04BD, 0x10000, 0x00010002, 0x00030004, 0x00010002, 0x00030004, 0x3F, 0, 4, 2, 0, 0, 0};
    for (uint32_t v : fixed) w.Word(static_cast<uint16_t>(v)), w.Word(static_cast<uint16_t>(v >> 16));
    w.Node("StringFileInfo", 0, 1, [&] {
      w.Node(table, 0, 1, [&] {
        w.Node("FileVersion", static_cast<uint16_t>(fileVersion.size() + 1), 1, [&] { w.Key(fileVersion); });
      });
    });
    w.Node("VarFileInfo", 0, 1, [&] {
      w.Node("Translation", static_cast<uint16_t>(4 * translations), 0, [&] {
        for (int i = 0; i < translations; ++i) w.Word(0x0409), w.Word(0x04B0);
      });
    });
  });
  return std::string("MZ junk", 7) + std::string(5, '\0') + w.out + "tail";
}

using GModuleVersionTest = FileTest;

TEST_F(GModuleVersionTest, ReadsTheVersionResource) {
  struct Case {
    std::string text;
    std::string table;
    int translations;
    bool found;
    int32_t major, minor, build;
  };
  const Case cases[] = {
      {"6.5.3.0", "040904B0", 1, true, 6, 5, 3},
      {"6, 5, 3, 0", "040904B0", 1, true, 6, 5, 3},
      {"10.2.33beta", "040904B0", 1, true, 10, 2, 33},
      {"6.5", "040904B0", 1, false, 0, 0, 0},
      // Two translations: the user's language with code page 04B0.
      {"7.1.2", "040704B0", 2, true, 7, 1, 2},
      {"7.1.2", "040904B0", 2, false, 0, 0, 0},
  };
  StandInSetUserLanguage(0x0407);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const fs::path p = dir_ / ("v" + std::to_string(++n) + ".dll");
    Write(p, VersionFile(c.text, c.table, c.translations));
    int32_t major = -1, minor = -1, build = -1;
    EXPECT_EQ(GetModuleVersion(p.c_str(), major, minor, build), c.found);
    if (c.found) {
      EXPECT_EQ(major, c.major);
      EXPECT_EQ(minor, c.minor);
      EXPECT_EQ(build, c.build);
    } else {
      EXPECT_EQ(major, -1);  // untouched
    }
  }
  const fs::path first = dir_ / "v1.dll";
  ASSERT_NE(GetFileVersionString(first.c_str()), nullptr);
  EXPECT_STREQ(GetFileVersionString(first.c_str()), "6.5.3.0");
  EXPECT_EQ(GetFileVersionString((dir_ / "none.dll").c_str()), nullptr);

  // The file node keeps the first two numbers.
  int32_t major = 0, minor = 0;
  ASSERT_TRUE(Native(first).Node()->GetVersion(major, minor));
  EXPECT_EQ(major, 6);
  EXPECT_EQ(minor, 5);
  EXPECT_FALSE(Native(dir_ / "v4.dll").Node()->GetVersion(major, minor));

  // A bare name is found in the Windows folder.
  Write(fs::path(StandInFolderPath(StandInFolder::kWindows)) / "bare.dll", VersionFile("1.2.3", "040904B0", 1));
  int32_t build = 0;
  ASSERT_TRUE(GetModuleVersion("bare.dll", major, minor, build));
  EXPECT_EQ(build, 3);
}

TEST_F(GModuleVersionTest, NeverRunsTheFileItAsks) {
  const fs::path mark = dir_ / "ran";
  setenv("DV_PROBE_MARK", mark.c_str(), 1);
  int32_t major = 0, minor = 0, build = 0;
  // Not loaded: the entry is not asked and the library's code does not run.
  EXPECT_FALSE(GetModuleVersion(DV_VERSION_PROBE, major, minor, build));
  EXPECT_FALSE(Native(DV_VERSION_PROBE).Node()->GetVersion(major, minor));
  EXPECT_FALSE(fs::exists(mark));
  // Loaded by this process: its own entry answers.
  void* handle = dlopen(DV_VERSION_PROBE, RTLD_NOW);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(fs::exists(mark));
  ASSERT_TRUE(GetModuleVersion(DV_VERSION_PROBE, major, minor, build));
  EXPECT_EQ(major, 9);
  EXPECT_EQ(minor, 8);
  EXPECT_EQ(build, 7);
  dlclose(handle);
  unsetenv("DV_PROBE_MARK");
}

}  // namespace
