// The operating-system facts, the registry key and the stopwatch, over the
// stand-in's registry in a temporary root.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "foundation/system/GOSVersion.h"
#include "foundation/system/GRegistryKey.h"
#include "foundation/system/GStopwatch.h"
#include "tests/support/EncodingEnvironment.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EncodingEnvironment);

class SystemFactsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "dvsys-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern is a modifiable local and is copied to
    // root_ only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("DV_WIN_ROOT", root_.c_str(), 1);
  }
  void TearDown() override {
    // The version table test leaves 3.51 set in this process, which the next test would otherwise
    // see.
    StandInResetWindowsVersion();
    unsetenv("DV_WIN_ROOT");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // Creates the key if needed, so repeated calls add values to one key. The size is in bytes and
  // counts a text's closing zero, 4 for "abc". A failed ASSERT leaves only this helper, not the
  // calling test.
  static void SetValue(const char* path, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), 0);
    RegCloseKey(key);
  }
  std::string root_;
};

OSVERSIONINFOEXA Version(DWORD platform, DWORD major, DWORD minor, const char* service, BYTE product) {
  OSVERSIONINFOEXA v{};
  v.dwPlatformId = platform;
  v.dwMajorVersion = major;
  v.dwMinorVersion = minor;
  std::strcpy(v.szCSDVersion, service);
  v.wProductType = product;
  return v;
}

// Each process keeps the first code it finds, so the table runs in a child.
int32_t CodeInChild(const OSVERSIONINFOEXA& v) {
  const pid_t child = fork();
  if (child == 0) {
    StandInSetWindowsVersion(v);
    // An exit status carries 8 bits, so the code is squeezed to its first and last digits: 3005
    // gives 3 * 10 + 5 = 35. _exit ends the child without returning into the test run.
    _exit(GetOSVersionCode() / 1000 * 10 + GetOSVersionCode() % 10);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WEXITSTATUS(status);
}

// This process must not ask for the code before the children are forked, or they inherit the kept
// answer. The SERVERNT value is written after the loop, since the plain NT 4 row expects 3001.
TEST_F(SystemFactsTest, VersionCodesOfTheTable) {
  const struct {
    OSVERSIONINFOEXA version;
    int32_t code;
  } table[] = {
      {Version(VER_PLATFORM_WIN32_NT, 5, 1, "Service Pack 3", VER_NT_WORKSTATION), 3005},
      {Version(VER_PLATFORM_WIN32_NT, 5, 1, "", VER_NT_SERVER), 3006},
      {Version(VER_PLATFORM_WIN32_NT, 5, 0, "", VER_NT_SERVER), 3004},
      {Version(VER_PLATFORM_WIN32_NT, 5, 0, "", VER_NT_WORKSTATION), 3003},
      {Version(VER_PLATFORM_WIN32_NT, 5, 2, "", VER_NT_SERVER), 3000},
      {Version(VER_PLATFORM_WIN32_NT, 6, 0, "", VER_NT_WORKSTATION), 3000},
      {Version(VER_PLATFORM_WIN32_NT, 4, 0, "", 0), 3001},  // the built-in "WinNT"
      {Version(VER_PLATFORM_WIN32_WINDOWS, 4, 0, " C", 0), 2002},
      {Version(VER_PLATFORM_WIN32_WINDOWS, 4, 0, " B", 0), 2001},
      {Version(VER_PLATFORM_WIN32_WINDOWS, 4, 10, " A", 0), 2004},
      {Version(VER_PLATFORM_WIN32_WINDOWS, 4, 10, "", 0), 2003},
      {Version(VER_PLATFORM_WIN32_WINDOWS, 4, 90, "", 0), 2005},
      {Version(VER_PLATFORM_WIN32_WINDOWS, 3, 95, "", 0), 2000},
      {Version(VER_PLATFORM_WIN32s, 3, 1, "", 0), 1000},
      {Version(7, 1, 0, "", 0), 0},
  };
  for (const auto& row : table)
    EXPECT_EQ(CodeInChild(row.version), row.code / 1000 * 10 + row.code % 10) << row.code;
  // NT 4 with "SERVERNT" is a server; the code is kept once found.
  SetValue("SYSTEM\\CurrentControlSet\\Control\\ProductOptions", "ProductType", REG_SZ, "SERVERNT", 9);
  EXPECT_EQ(CodeInChild(Version(VER_PLATFORM_WIN32_NT, 4, 0, "", 0)), 32);
  EXPECT_EQ(GetOSVersionCode(), 3005);
  StandInSetWindowsVersion(Version(VER_PLATFORM_WIN32_NT, 6, 0, "", 1));
  EXPECT_EQ(GetOSVersionCode(), 3005);
  // Unlike the code, this answer follows the version set last: true for 6.0, then false for 3.51
  // in the same process.
  EXPECT_TRUE(CheckWindowsVersion());
  StandInSetWindowsVersion(Version(VER_PLATFORM_WIN32_NT, 3, 51, "", 1));
  EXPECT_FALSE(CheckWindowsVersion());
}

TEST_F(SystemFactsTest, RegistryKeyQueriesTextsWhole) {
  SetValue("SOFTWARE\\T", "Short", REG_SZ, "abc", 4);
  const std::string longValue(300, 'x');
  SetValue("SOFTWARE\\T", "Long", REG_SZ, longValue.c_str(), static_cast<DWORD>(longValue.size() + 1));
  GRegistryKey key(HKEY_LOCAL_MACHINE, GText("SOFTWARE\\T"), KEY_READ);
  ASSERT_TRUE(key.IsOpen());
  GText out;
  int32_t length = 100;
  DWORD type = 0;
  // length goes in as the buffer size and comes back as the text length without its zero, so the
  // test sets it back to 100 before it asks for Long and None.
  ASSERT_TRUE(key.QueryText(GText("Short"), out, length, type));
  EXPECT_EQ(out, GText("abc"));
  EXPECT_EQ(length, 3);
  EXPECT_EQ(type, REG_SZ);
  // Longer than the buffer: read whole, not cut to the buffer.
  length = 100;
  ASSERT_TRUE(key.QueryText(GText("Long"), out, length, type));
  EXPECT_EQ(length, 300);
  EXPECT_EQ(out, GText(longValue.c_str()));
  length = 100;
  EXPECT_FALSE(key.QueryText(GText("None"), out, length, type));
  EXPECT_TRUE(out.IsEmpty());
  GRegistryKey missing(HKEY_LOCAL_MACHINE, GText("SOFTWARE\\Missing"), KEY_READ);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.Status(), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  // Old text in out shows that a query on a key that did not open empties it too.
  out = GText("stays?");
  EXPECT_FALSE(missing.QueryText(GText("Short"), out, length, type));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_FALSE(missing.BeginValues());
}

// NextValue gives null both for a type without an object and at the end, and Ended tells the two
// apart. The static casts rely on the values coming back in the order they were written. Each
// object belongs to the caller, here through v.
TEST_F(SystemFactsTest, EnumerationYieldsObjectsByType) {
  SetValue("SOFTWARE\\E", "TextValueWithALongName", REG_SZ, "v", 2);
  SetValue("SOFTWARE\\E", "Expand", REG_EXPAND_SZ, "%x%", 4);
  const DWORD seven = 7;
  SetValue("SOFTWARE\\E", "Seven", REG_DWORD, &seven, 4);
  // Six bytes: a, zero, b, c, zero, and the literal's own zero, which closes the list.
  SetValue("SOFTWARE\\E", "Multi", REG_MULTI_SZ, "a\0bc\0", 6);
  const std::string big(2000, 'y');
  SetValue("SOFTWARE\\E", "Big", REG_BINARY, big.data(), 2000);
  GRegistryKey key(HKEY_LOCAL_MACHINE, GText("SOFTWARE\\E"), KEY_READ);
  ASSERT_TRUE(key.BeginValues());
  GText name;
  std::unique_ptr<GRegistryValue> v(key.NextValue(name));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(name, GText("TextValueWithALongName"));
  EXPECT_EQ(static_cast<GRegistryText*>(v.get())->Text(), GText("v"));
  v.reset(key.NextValue(name));
  EXPECT_EQ(v, nullptr);  // no object for REG_EXPAND_SZ, the enumeration goes on
  EXPECT_FALSE(key.Ended());
  v.reset(key.NextValue(name));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->TypeCode(), REG_DWORD);
  EXPECT_EQ(static_cast<GRegistryNumber*>(v.get())->Value(), 7u);
  v.reset(key.NextValue(name));
  ASSERT_NE(v, nullptr);
  const GTextArray& texts = static_cast<GRegistryTexts*>(v.get())->Texts();
  ASSERT_EQ(texts.Count(), 2);
  EXPECT_EQ(texts[1], GText("bc"));
  // Data beyond 1024 bytes arrives whole.
  v.reset(key.NextValue(name));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(static_cast<GRegistryBytes*>(v.get())->Bytes().Length(), 2000);
  v.reset(key.NextValue(name));
  EXPECT_EQ(v, nullptr);
  EXPECT_TRUE(key.Ended());
  key.EndValues();
}

TEST_F(SystemFactsTest, ModulePathsAndBaseName) {
  const std::string host = root_ + "/Acrobat/Acro.Host.exe";
  setenv("DV_WIN_HOST_EXE", host.c_str(), 1);
  // Both paths are taken while DV_WIN_HOST_EXE is set, and the caller frees them with delete[].
  std::unique_ptr<char[]> path(GetHostModulePath());
  std::unique_ptr<char[]> base(GetModuleBaseName());
  unsetenv("DV_WIN_HOST_EXE");
  EXPECT_EQ(std::string(path.get()), host);
  // Only the last extension is cut, so the inner dot stays.
  EXPECT_STREQ(base.get(), "Acro.Host");
  SetModuleInstance(nullptr);
  std::unique_ptr<char[]> plugin(GetPluginModulePath());
  EXPECT_GT(std::strlen(plugin.get()), 0u);
  EXPECT_EQ(GetPathSeparator(), '/');
  EXPECT_EQ(GetExtensionSeparator(), '.');
  const int beeps = StandInBeepCount();
  GBeep();
  EXPECT_EQ(StandInBeepCount(), beeps + 1);
}

TEST_F(SystemFactsTest, StopwatchOnTheSystemClock) {
  GStopwatch watch;
  EXPECT_EQ(watch.Elapsed(), 0.0);
  watch.Start();
  StandInAdvanceClock(1500);
  const double first = watch.Elapsed();
  EXPECT_GE(first, 1.5);
  watch.Start();  // keeps the first start
  // A watch that started again would read near zero here instead of at least the earlier 1.5
  // seconds.
  EXPECT_GE(watch.Elapsed(), first);
  watch.Reset();
  EXPECT_EQ(watch.Elapsed(), 0.0);
}

}  // namespace
