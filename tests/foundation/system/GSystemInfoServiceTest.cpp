// The system-information service: the support pane's report lines, the
// search for system libraries and file version texts.
#include "foundation/system/GSystemInfoService.h"

#include <cstdio>
#include <string>

#include "foundation/system/GFolderTable.h"
#include "platform/win/Windows.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/support/VersionBlockWriter.h"

namespace {

namespace fs = std::filesystem;

using SystemInfoServiceTest = StartedFoundation;

// A module file whose version block holds the fixed information.
std::string VersionBlock(uint32_t fileMS, uint32_t fileLS, uint32_t productMS, uint32_t productLS) {
  // The zero bytes are added by count, because a zero inside a plain literal would end the text
  // there. The prefix is 7 + 5 = 12 bytes, so the block starts at a multiple of four, neither at
  // the beginning of the file nor, with the tail, reaching its end.
  return "MZ junk" + std::string(5, '\0') + FixedVersionBlock(fileMS, fileLS, productMS, productLS) + "tail";
}

TEST_F(SystemInfoServiceTest, ReportsAreLinesOfLabelTabValue) {
  GSystemInfoService* info = GetSystemInfoService();
  ASSERT_NE(info, nullptr);
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  GText text;
  info->ReportProcessor(text);
  // The expected numbers are asked from the system here, so the test holds on any machine. The
  // report closes with a line that has only the tab, meaning an empty label and an empty value.
  EXPECT_EQ(S(text), "Num Processors:\t" + std::to_string(system.dwNumberOfProcessors) +
                         "\nProcessor Level:\t" + std::to_string(system.wProcessorLevel) +
                         "\nProcessor Revision:\t" + std::to_string(system.wProcessorRevision) +
                         "\n\t\n");

  OSVERSIONINFOEXA version{};
  // Windows version structures carry their own size, which has to be filled in by whoever creates
  // them.
  version.dwOSVersionInfoSize = sizeof version;
  version.dwMajorVersion = 6;
  version.dwMinorVersion = 1;
  version.dwBuildNumber = 7601;
  version.dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::snprintf(version.szCSDVersion, sizeof version.szCSDVersion, "Service Pack 1");
  StandInSetWindowsVersion(version);
  GText os = T("before\n");  // reports append
  info->ReportOperatingSystem(os);
  // The made-up version is process-wide state and is taken back right after the report, so that
  // nothing later runs with 6.1.
  StandInResetWindowsVersion();
  EXPECT_EQ(S(os),
            "before\nWindows Major Version:\t6\nWindows Minor Version:\t1\nBuild number:\t7601\n"
            "Platform ID:\t2\nOS Description:\tService Pack 1\n\t\n");
}

TEST_F(SystemInfoServiceTest, MemoryAboveTwoGigabytesStaysPositive) {
  // Three gigabytes are 3221225472 bytes, more than a signed 32-bit number can hold; printed as
  // one it would read -1073741824. The size_t operand keeps the shift itself from overflowing an
  // int.
  StandInSetAvailablePhysicalMemory(size_t{3} << 30);
  GText text;
  GetSystemInfoService()->ReportMemory(text);
  StandInSetAvailablePhysicalMemory(0);
  const std::string report = S(text);
  EXPECT_NE(report.find("\nMemory Available physical:\t3221225472\n"), std::string::npos) << report;
  // No minus sign may appear anywhere, which covers the other memory figures too, whose values
  // depend on the machine.
  EXPECT_EQ(report.find('-'), std::string::npos) << report;
  for (const char* label : {"Memory Total physical:\t", "Memory Total pagefile:\t",
                            "Memory Available pagefile:\t", "Memory Total virtual:\t",
                            "Memory Available virtual:\t"}) {
    EXPECT_NE(report.find(label), std::string::npos) << label;
  }
  // This has to stop the test: with fewer than three characters, size() - 3 would wrap around to a
  // huge offset and substr would throw.
  ASSERT_GE(report.size(), 3u);
  EXPECT_EQ(report.substr(report.size() - 3), "\n\t\n");
}

TEST_F(SystemInfoServiceTest, FindLibrarySearchesTheFolderTheSystemAndWindows) {
  GSystemInfoService* info = GetSystemInfoService();
  const fs::path win = root_ / "win" / "Windows";
  const fs::path own = root_ / "own";
  Write(win / "onlywin.dll", "x");
  // The same name is placed in all three folders so that the result shows the order of the search:
  // the given folder, then System32, then Windows. "onlywin" exists in the last place only and
  // proves that the search gets that far.
  Write(win / "System32" / "both.dll", "x");
  Write(win / "both.dll", "x");
  Write(own / "both.dll", "x");
  fs::create_directories(own / "folder.dll");
  const struct {
    const char* name;
    fs::path expected;
  } cases[] = {
      {"onlywin", win / "onlywin.dll"},
      {"both", own / "both.dll"},
      {"missing", fs::path()},
      {"folder", fs::path()},  // a folder of that name is no library
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GFile found;
    // Names are given without an extension, and the search adds ".dll" itself. The slash at the
    // end marks the path as a folder.
    info->FindLibrary(found, Native(own.string() + "/"), T(c.name));
    if (c.expected.empty()) {
      EXPECT_TRUE(found.IsEmpty()) << NativeOf(found);
    } else {
      EXPECT_EQ(NativeOf(found), c.expected.string());
    }
  }
  // Without a folder of its own, the system folder comes before Windows.
  GFile found;
  // An empty file handle means that there is no folder to look in first.
  info->FindLibrary(found, GFile(), T("both"));
  EXPECT_EQ(NativeOf(found), (win / "System32" / "both.dll").string());
}

TEST_F(SystemInfoServiceTest, FileVersionTextGivesProductAndDifferingFileVersion) {
  GSystemInfoService* info = GetSystemInfoService();
  const struct {
    // Each 32-bit value holds two numbers, the higher one in the upper half: 0x00060005 is 6.5 and
    // 0x00030001 is 3.1. The product version comes first, and the file version follows after a
    // slash only if it differs. 0xFFFF must read 65535, so the halves are unsigned.
    uint32_t fileMS, fileLS, productMS, productLS;
    const char* text;
  } cases[] = {
      {0x00070000, 0x00050003, 0x00070000, 0x00050003, "7.0.5.3"},
      {0x00060005, 0x00030001, 0x00070000, 0x00000000, "7.0.0.0 / 6.5.3.1"},
      {0xFFFF0001, 0x00020003, 0xFFFF0001, 0x00020003, "65535.1.2.3"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const fs::path file = root_ / ("v" + std::to_string(n++) + ".dll");
    Write(file, VersionBlock(c.fileMS, c.fileLS, c.productMS, c.productLS));
    GText text;
    info->GetFileVersionText(text, Native(file));
    EXPECT_EQ(S(text), c.text);
  }
  const fs::path plain = root_ / "plain.dll";
  Write(plain, "no version here");
  // Unlike the reports, which append, this call replaces the text. The old content shows that a
  // file without a version block clears it, and so does a missing file.
  GText text = T("stale");
  info->GetFileVersionText(text, Native(plain));
  EXPECT_EQ(text.Length(), 0);
  info->GetFileVersionText(text, Native(root_ / "missing.dll"));
  EXPECT_EQ(text.Length(), 0);
}

}  // namespace
