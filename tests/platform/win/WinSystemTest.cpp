/*
 * Checks the calls that describe the machine and the process: folders, temporary files, Windows
 * version, clock, keys, Winsock and the host's path. The tests mostly compare an answer with a
 * value worked out by hand, then change the state behind it through a StandIn call or an
 * environment variable and ask again. That state outlasts a single call, so the overridden
 * version, the missing folder, the keys and the host path are put back before their test ends. The
 * clock is only moved forward.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/win/Windows.h"
#include "tests/platform/win/WinTestRoot.h"

namespace {

using SystemTest = WinRootTest;

TEST_F(SystemTest, FoldersLieUnderTheRoot) {
  char buf[MAX_PATH];
  ASSERT_GT(GetWindowsDirectoryA(buf, MAX_PATH), 0u);
  EXPECT_EQ(std::string(buf), root_ + "/Windows");
  ASSERT_GT(GetSystemDirectoryA(buf, MAX_PATH), 0u);
  EXPECT_EQ(std::string(buf), root_ + "/Windows/System32");
  ASSERT_GT(GetTempPathA(MAX_PATH, buf), 0u);
  EXPECT_EQ(std::string(buf), root_ + "/Temp/");
  EXPECT_TRUE(std::filesystem::is_directory(root_ + "/Temp"));
  // Too small a buffer answers the size needed and writes nothing.
  char small[4] = "abc";
  // "/Windows" has 8 characters and the terminator makes 9, on top of the root's length.
  EXPECT_EQ(GetWindowsDirectoryA(small, sizeof small), root_.size() + 9);
  EXPECT_STREQ(small, "abc");
  const struct { int csidl; const char* folder; } table[] = {
      {CSIDL_APPDATA, "/User/AppData/Roaming"}, {CSIDL_COMMON_APPDATA, "/ProgramData"},
      {CSIDL_PERSONAL, "/User/Documents"},      {CSIDL_DESKTOPDIRECTORY, "/User/Desktop"},
      {CSIDL_PROGRAM_FILES, "/Program Files"},
  };
  for (const auto& row : table) {
    // Without the create flag a folder that does not exist yet is an error. This call must come
    // first, since the next one makes the folder.
    EXPECT_NE(SHGetFolderPathA(nullptr, row.csidl, nullptr, SHGFP_TYPE_CURRENT, buf), S_OK) << row.folder;
    ASSERT_EQ(SHGetFolderPathA(nullptr, row.csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buf), S_OK);
    EXPECT_EQ(std::string(buf), root_ + row.folder);
    EXPECT_TRUE(std::filesystem::is_directory(buf));
  }
  // The loop has already created this folder, so the failure comes from the setting and not from
  // the disk.
  StandInSetShellFolderMissing(CSIDL_COMMON_APPDATA, true);
  EXPECT_TRUE(FAILED(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, buf)));
  StandInSetShellFolderMissing(CSIDL_COMMON_APPDATA, false);
}

TEST_F(SystemTest, TemporaryFileNamesAreNewFiles) {
  char folder[MAX_PATH], name[MAX_PATH], second[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  // Only the first three characters of the prefix are used, so "tcxyz" gives a name starting with
  // "tcx".
  const UINT n = GetTempFileNameA(folder, "tcxyz", 0, name);
  ASSERT_NE(n, 0u);
  ASSERT_NE(GetTempFileNameA(folder, "tcx", 0, second), 0u);
  EXPECT_STRNE(name, second);
  const std::string leaf = std::filesystem::path(name).filename().string();
  EXPECT_EQ(leaf.substr(0, 3), "tcx");
  EXPECT_EQ(leaf.substr(leaf.size() - 4), ".tmp");
  EXPECT_TRUE(std::filesystem::is_regular_file(name));
  EXPECT_EQ(std::filesystem::file_size(name), 0u);
  // A number other than zero is used as given, in upper-case hex without padding: 0x1F makes
  // "abc1F.tmp".
  EXPECT_EQ(GetTempFileNameA(folder, "abc", 0x1F, name), 0x1Fu);
  EXPECT_EQ(std::string(name), std::string(folder) + "abc1F.tmp");
  EXPECT_EQ(GetTempFileNameA(Path("missing").c_str(), "x", 0, name), 0u);
}

TEST_F(SystemTest, WindowsVersionIsOfTheNtFamily) {
  OSVERSIONINFOEXA ex{};
  // The size field tells the call which of the two structures it has been handed, so it must be
  // set beforehand.
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&ex)));
  EXPECT_EQ(ex.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(ex.dwMajorVersion, 5u);
  EXPECT_EQ(ex.dwMinorVersion, 1u);
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
  OSVERSIONINFOA basic{};
  basic.dwOSVersionInfoSize = sizeof basic;
  ASSERT_TRUE(GetVersionExA(&basic));
  EXPECT_EQ(sizeof basic, 148u);
  EXPECT_EQ(sizeof ex, 156u);
  // 100 is neither 148 nor 156, so the call refuses to fill the structure.
  basic.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionExA(&basic));
  OSVERSIONINFOEXA server = ex;
  server.dwMinorVersion = 0;
  server.wProductType = VER_NT_SERVER;
  StandInSetWindowsVersion(server);
  ASSERT_TRUE(GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&ex)));
  EXPECT_EQ(ex.dwMinorVersion, 0u);
  EXPECT_EQ(ex.wProductType, VER_NT_SERVER);
  StandInResetWindowsVersion();
  EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
}

TEST_F(SystemTest, SystemInformationAndClock) {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  EXPECT_GE(info.dwNumberOfProcessors, 1u);
  EXPECT_GT(info.wProcessorLevel, 0);
  EXPECT_GT(info.dwPageSize, 0u);
  // File time and calendar fields convert both ways.
  SYSTEMTIME st{1601, 1, 0, 1, 0, 0, 0, 0};
  FILETIME ft{};
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  EXPECT_EQ(ft.dwLowDateTime, 0u);
  EXPECT_EQ(ft.dwHighDateTime, 0u);
  st = SYSTEMTIME{1970, 1, 0, 1, 0, 0, 0, 0};
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  // From 1601 to 1970 there are 134774 days of 864000000000 steps each.
  EXPECT_EQ((uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime, 116444736000000000ULL);
  SYSTEMTIME back{};
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(back.wDayOfWeek, 4);  // a Thursday
  st.wMonth = 13;
  EXPECT_FALSE(SystemTimeToFileTime(&st, &ft));
  // The clock moves when a test moves it, and never backwards.
  FILETIME before{}, after{};
  GetSystemTimeAsFileTime(&before);
  const DWORD ticks = GetTickCount();
  StandInAdvanceClock(5000);
  GetSystemTimeAsFileTime(&after);
  const uint64_t b = (uint64_t{before.dwHighDateTime} << 32) | before.dwLowDateTime;
  const uint64_t a = (uint64_t{after.dwHighDateTime} << 32) | after.dwLowDateTime;
  // 5000 milliseconds are 50000000 steps of 100 nanoseconds. The checks ask for at least that much
  // because real time may pass between the calls as well.
  EXPECT_GE(a - b, 50000000u);
  EXPECT_GE(GetTickCount() - ticks, 5000u);
}

TEST_F(SystemTest, KeyStateIsWhatTheHostSet) {
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  ASSERT_TRUE(StandInSetKeyState(VK_SHIFT, true));
  // The cast drops the sign extension: the top bit alone marks a key as down, which a signed short
  // shows as a negative number.
  EXPECT_EQ(static_cast<uint16_t>(GetAsyncKeyState(VK_SHIFT)), 0x8000);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);  // down reads as negative
  // The lowest bit flips with a press, so it is 1 now and stays 1 after the release below, until
  // the keys are reset.
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, 1);
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
  // Another process (a plug-in's own copy of these calls alike) sees it.
  const pid_t child = fork();
  // The child answers through its exit status, and _exit ends it without running the test
  // program's exit handlers.
  if (child == 0) _exit(GetAsyncKeyState(VK_SHIFT) != 0 ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(StandInSetKeyState(VK_SHIFT, false));
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetKeyState(VK_SHIFT), 1);  // still toggled
  StandInResetKeys();
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  // Key codes end at 255, so 300 reads as a key that is up.
  EXPECT_EQ(GetAsyncKeyState(300), 0);
}

TEST_F(SystemTest, WinsockStartsAndStopsByCount) {
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  WSADATA data;
  ASSERT_EQ(WSAStartup(0x0101, &data), 0);
  EXPECT_EQ(data.wVersion, 0x0101);
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  // The refused version does not add to the count: two successful starts are matched by two
  // cleanups, and the third fails.
  EXPECT_EQ(WSAStartup(0, &data), WSAVERNOTSUPPORTED);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
}

TEST_F(SystemTest, HostExecutableCanBeMovedUnderTheRoot) {
  char buf[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, buf, MAX_PATH), 0u);
  // With no override the path is that of a file that exists.
  EXPECT_TRUE(std::filesystem::exists(buf));
  const std::string host = Path("Program Files/Host/host.exe");
  setenv("DV_WIN_HOST_EXE", host.c_str(), 1);
  ASSERT_GT(GetModuleFileNameA(nullptr, buf, MAX_PATH), 0u);
  char16_t wide[MAX_PATH];
  // The length returned leaves out the terminator. Nothing was created at this path, so the
  // override is passed on without the file having to exist.
  ASSERT_EQ(GetModuleFileNameW(nullptr, wide, MAX_PATH), host.size());
  unsetenv("DV_WIN_HOST_EXE");
  EXPECT_EQ(std::string(buf), host);
  EXPECT_EQ(std::u16string(wide), std::u16string(host.begin(), host.end()));
}

}  // namespace
