// The start and stop of the foundation and its layers as one unit: counting,
// a failed start that gives its count back, repeated cycles, and that the
// last stop releases everything the first start registered.
#include "foundation/system/GFoundation.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/base/GBlockPool.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GModule.h"
#include "foundation/base/GPlatformEncoding.h"
#include "foundation/base/GText.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"
#include "foundation/system/GClipboardService.h"
#include "foundation/system/GDebugSettings.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GFtpSession.h"
#include "foundation/system/GOSVersion.h"
#include "foundation/system/GPrefs.h"
#include "foundation/system/GProgress.h"
#include "foundation/system/GSystemInfoService.h"
#include "foundation/system/GTextBytes.h"
#include "platform/win/Windows.h"

namespace fs = std::filesystem;

namespace {

// A service of a library above the system services, which install it with
// their own (as they install the colour management's).
bool gProbeInstalled = false;
// The comma expression runs the registration while globals are initialised, before any test, and
// yields true for the variable. The flag then follows each install and removal.
[[maybe_unused]] const bool gProbeAdded =
    (AddServiceInstaller([] { gProbeInstalled = true; }, [] { gProbeInstalled = false; }), true);

// Gives each test its own directory tree and host executable, and undoes process-wide settings
// afterwards so that tests do not affect one another.
class FoundationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dvfoundation-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters in place, so root_ may be set from the
    // pattern only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("DV_WIN_ROOT", (root_ / "win").c_str(), 1);
    host_ = root_ / "win" / "Program Files" / "Host" / "Acrobat.exe";
    // Creates the host's folder together with its Resources folder, so the file below can be
    // written and the resources folder can be found.
    fs::create_directories(host_.parent_path() / "Resources");
    std::ofstream(host_) << "MZ";
    setenv("DV_WIN_HOST_EXE", host_.c_str(), 1);
    SetModuleInstance(nullptr);
  }
  void TearDown() override {
    // Whatever a failing test left started is stopped.
    while (GetFoundationUseCount() > 0) GFoundationStop();
    // The Windows version, the missing-folder flag and the environment variables belong to the
    // process, not to the fixture, so they would leak into the next test.
    StandInResetWindowsVersion();
    StandInSetShellFolderMissing(CSIDL_COMMON_APPDATA, false);
    unsetenv("DV_WIN_HOST_EXE");
    unsetenv("DV_WIN_ROOT");
    std::error_code ec;
    // With the error code argument a failed removal is ignored instead of throwing out of the
    // teardown.
    fs::remove_all(root_, ec);
  }

  // Every slot the start fills, as present or absent.
  static void ExpectStarted(bool started) {
    // The position in this array is the slot number in a failure message: slot 0 is the ASCII
    // encoding and slot 17 the idle channel. A new entry in the middle shifts the numbers after
    // it.
    const bool set[] = {
        ASCIIEncoding::Instance() != nullptr,
        MacRomanEncoding::Instance() != nullptr,
        PDFDocEncoding::Instance() != nullptr,
        UnicodeEncoding::Instance() != nullptr,
        UTF8Encoding::Instance() != nullptr,
        WinAnsiEncoding::Instance() != nullptr,
        GetPlatformServices() != nullptr,
        GetFileTypeDescriptionService() != nullptr,
        GetMemoryInfoService() != nullptr,
        GetClipboardService() != nullptr,
        GetSystemInfoService() != nullptr,
        GetFileNodePrototype() != nullptr,
        GetFileSizeService() != nullptr,
        GetProgressTracker() != nullptr,
        GetDebugSettings() != nullptr,
        GetPoolTrimListener() != nullptr,
        GetFileTypeAt(0) != nullptr,
        FindKeyedObject(kIdleChannel) != nullptr,
    };
    for (size_t i = 0; i < sizeof set / sizeof set[0]; ++i) EXPECT_EQ(set[i], started) << "slot " << i;
    // The platform's count is 1, not the number of starts: nested foundation starts take no
    // further platform reference.
    EXPECT_EQ(GetPlatformUseCount(), started ? 1 : 0);
  }

  // Needs a started foundation, because the UTF-8 encoding instance is null while it is stopped.
  static std::string Utf8(const GText& text) {
    GBytes b;
    text.ConvertTo(b, UTF8Encoding::Instance());
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Length()));
  }

  fs::path root_;
  fs::path host_;
};

// Two starts need two stops: after the first stop the count is 1 and every slot is still filled,
// and the second stop empties them.
TEST_F(FoundationTest, OnlyTheFirstStartAndTheLastStopWork) {
  ExpectStarted(false);
  EXPECT_TRUE(GFoundationStart());
  ExpectStarted(true);
  EXPECT_TRUE(GFoundationStart());
  EXPECT_EQ(GetFoundationUseCount(), 2);
  GFoundationStop();
  EXPECT_EQ(GetFoundationUseCount(), 1);
  ExpectStarted(true);
  GFoundationStop();
  EXPECT_EQ(GetFoundationUseCount(), 0);
  ExpectStarted(false);
}

TEST_F(FoundationTest, StopWithoutStartOnlyReleasesThePoolsCache) {
  GBlockPool* pool = GetBlockPool();
  void* blocks[4];
  // Blocks go back with the size they were taken with, so all four belong to the 500-byte request
  // whose cache is counted below.
  for (void*& b : blocks) b = PoolAlloc(500);
  for (void* b : blocks) PoolFree(b, 500);
  // Without cached blocks here, the zero expected after the stop would prove nothing.
  ASSERT_GT(pool->CachedCount(500), 0);
  GFoundationStop();
  EXPECT_EQ(GetFoundationUseCount(), 0);
  EXPECT_EQ(pool->CachedCount(500), 0);
  // A start after it still builds everything.
  EXPECT_TRUE(GFoundationStart());
  // This start is left open on purpose of no check here; the teardown loop stops it.
  ExpectStarted(true);
}

TEST_F(FoundationTest, AFailedStartGivesItsCountBack) {
  OSVERSIONINFOEXA old{};
  // The size field tells which version structure is passed, so it is filled in before the
  // structure is used.
  old.dwOSVersionInfoSize = sizeof old;
  old.dwMajorVersion = 3;
  old.dwMinorVersion = 51;
  old.dwPlatformId = VER_PLATFORM_WIN32_NT;
  StandInSetWindowsVersion(old);
  // Version 3.51 makes the start fail. The count must return to 0, or the next start would take
  // itself for a nested one and skip the work.
  EXPECT_FALSE(GFoundationStart());
  EXPECT_EQ(GetFoundationUseCount(), 0);
  ExpectStarted(false);
  // A later start does the work instead of answering success over nothing.
  StandInResetWindowsVersion();
  EXPECT_TRUE(GFoundationStart());
  EXPECT_EQ(GetFoundationUseCount(), 1);
  ExpectStarted(true);
  GFoundationStop();
  ExpectStarted(false);
}

TEST_F(FoundationTest, MissingFoldersStartTheFoundationAndAnswerFalse) {
  StandInSetShellFolderMissing(CSIDL_COMMON_APPDATA, true);
  // Replaces the path set up by the fixture with a file that does not exist, so the host
  // executable cannot be found either.
  setenv("DV_WIN_HOST_EXE", (root_ / "gone.exe").c_str(), 1);
  // False here does not mean the same as with an old Windows version: the foundation is running
  // and its count is 1, so the caller still owes a stop.
  EXPECT_FALSE(GFoundationStart());
  EXPECT_EQ(GetFoundationUseCount(), 1);
  ExpectStarted(true);
  // One missing folder does not empty the others: the temporary folder is known while the host
  // executable's entry stays empty.
  EXPECT_FALSE(GetFolder(kTempFolderKind).IsEmpty());
  EXPECT_TRUE(GetFolder(kHostExecutableKind).IsEmpty());
  GFoundationStop();
  ExpectStarted(false);
}

TEST_F(FoundationTest, RepeatedCyclesBuildAndReleaseEverything) {
  for (int cycle = 0; cycle < 3; ++cycle) {
    // Adds the cycle number to failure messages, since the same checks run three times.
    SCOPED_TRACE(cycle);
    ASSERT_TRUE(GFoundationStart());
    ExpectStarted(true);
    EXPECT_EQ(Utf8(GetLocalizedText(1302)), "Inches");
    EXPECT_EQ(Utf8(GetLocalizedText(1304)), "Millimeters");
    EXPECT_FALSE(GetFolder(kResourcesFolderKind).IsEmpty());
    // The idle broadcast reaches the pool's trim listener.
    auto* idle = static_cast<GEventChannel*>(FindKeyedObject(kIdleChannel));
    ASSERT_NE(idle, nullptr);
    // A listener left behind by an earlier stop would make this 2 in the second cycle.
    ASSERT_EQ(idle->ListenerCount(), 1);
    EXPECT_EQ(idle->ListenerAt(0), GetPoolTrimListener());
    BroadcastIdle();
    GFoundationStop();
    ExpectStarted(false);
    // The folder table is emptied by the stop as well, which the slot check does not cover.
    EXPECT_TRUE(GetFolder(kTempFolderKind).IsEmpty());
  }
}

TEST_F(FoundationTest, TheLastStopSavesThePreferenceStores) {
  ASSERT_TRUE(GFoundationStart());
  InitPrefsStores(GText("Dorvane"));
  GPrefs::Set(kUserPrefsStore, GBytes("General"), 7, GText("on"));
  // A nested start and stop takes the count from 1 to 2 and back. The stores must survive it,
  // because saving and releasing belong to the stop that reaches 0.
  GFoundationStart();
  GFoundationStop();
  EXPECT_NE(FindPrefsStore(kUserPrefsStore), nullptr);
  GFoundationStop();
  EXPECT_EQ(FindPrefsStore(kUserPrefsStore), nullptr);
  // The file name comes from the name given to InitPrefsStores, with the extension of the user
  // store.
  const fs::path file = root_ / "win/User/AppData/Roaming/Dorvane.uprefs";
  ASSERT_TRUE(fs::exists(file));
  // The stores are read again after a new start.
  ASSERT_TRUE(GFoundationStart());
  InitPrefsStores(GText("Dorvane"));
  // The stores were released by the last stop, so "on" can only come from the saved file.
  EXPECT_EQ(Utf8(GPrefs::Get(GBytes("General"), 7)), "on");
}

TEST_F(FoundationTest, ComIsBalancedWithTheCallersOwnStart) {
  // Tells whether COM is started on this thread by trying to create an object. Any result but
  // CO_E_NOTINITIALIZED counts as started, even another failure.
  auto comStarted = [] {
    IUnknown* link = nullptr;
    const HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IUnknown, reinterpret_cast<void**>(&link));
    // The probe gives its object back, so it leaves no reference behind.
    if (link) link->Release();
    return hr != CO_E_NOTINITIALIZED;
  };
  ASSERT_TRUE(GFoundationStart());
  EXPECT_TRUE(comStarted());
  GFoundationStop();
  EXPECT_FALSE(comStarted());
  // A caller's own COM start outlives the foundation.
  ASSERT_GE(CoInitialize(nullptr), 0);
  ASSERT_TRUE(GFoundationStart());
  GFoundationStop();
  // The foundation's stop undoes its own COM start and no more, so the caller's remains until the
  // CoUninitialize below.
  EXPECT_TRUE(comStarted());
  CoUninitialize();
  EXPECT_FALSE(comStarted());
}

TEST_F(FoundationTest, LineEndTextIsCarriageReturnAndLineFeed) {
  ASSERT_TRUE(GFoundationStart());
  EXPECT_TRUE(LineEndStyleCR());
  EXPECT_TRUE(LineEndStyleLF());
  // With the second argument true, the text is 13 followed by 10 for either value of the first.
  for (bool cr : {false, true}) {
    SetLineEndStyle(cr, true);
    GText text;
    GetLineEndText(text);
    EXPECT_EQ(text.Encoding(), ASCIIEncoding::Instance());
    ASSERT_EQ(text.Length(), 2);
    EXPECT_EQ(text[0], 13);
    EXPECT_EQ(text[1], 10);
  }
}

TEST_F(FoundationTest, MemoryInformation) {
  ASSERT_TRUE(GFoundationStart());
  GMemoryInfoService* memory = GetMemoryInfoService();
  ASSERT_NE(memory, nullptr);
  const uint64_t total = memory->GetTotalPhysicalMemory();
  EXPECT_GT(total, 0u);
  EXPECT_LE(memory->GetAvailablePhysicalMemory(), total);
  // The braces make the operand a size_t before the shift: 5 << 30 is 5368709120, which does not
  // fit in a 32-bit int.
  StandInSetAvailablePhysicalMemory(size_t{5} << 30);  // above 2 GB: no sign trouble
  EXPECT_EQ(memory->GetFreeMemory(), uint64_t{5} << 30);
  StandInSetAvailablePhysicalMemory(0);
  GFile exe;
  memory->GetHostExecutable(exe);
  GText path;
  exe.GetNativePath(path);
  EXPECT_EQ(Utf8(path), host_.string());
}

TEST_F(FoundationTest, SystemServicesTakeAFoundationAndAServiceReferenceEach) {
  EXPECT_TRUE(GSystemServicesStart());
  EXPECT_TRUE(GSystemServicesStart());
  // Each system services start takes its own foundation reference, so two starts give 2 in all
  // three counts.
  EXPECT_EQ(GetFoundationUseCount(), 2);
  EXPECT_EQ(GetServicesRefCount(), 2);
  EXPECT_EQ(GetSystemServicesUseCount(), 2);
  EXPECT_TRUE(gProbeInstalled);
  EXPECT_NE(GetSupportClipboardService(), nullptr);
  EXPECT_NE(GetSupportInfoService(), nullptr);
  // The support layer has a clipboard service of its own, apart from the one the foundation
  // installs.
  EXPECT_NE(GetSupportClipboardService(), GetClipboardService());
  GSystemServicesStop();
  // One reference of each kind is left, so the foundation and the added service must both still be
  // there.
  ExpectStarted(true);
  EXPECT_TRUE(gProbeInstalled);
  GSystemServicesStop();
  ExpectStarted(false);
  EXPECT_FALSE(gProbeInstalled);
  EXPECT_EQ(GetSupportClipboardService(), nullptr);
  EXPECT_EQ(GetSupportInfoService(), nullptr);
  // The counts must stay at 0 instead of going to -1, or the next start would not be seen as the
  // first.
  GSystemServicesStop();  // one too many
  EXPECT_EQ(GetFoundationUseCount(), 0);
  EXPECT_EQ(GetServicesRefCount(), 0);
  EXPECT_EQ(GetSystemServicesUseCount(), 0);
  // And a new start builds it all again.
  EXPECT_TRUE(GSystemServicesStart());
  EXPECT_TRUE(gProbeInstalled);
  ExpectStarted(true);
  GSystemServicesStop();
  ExpectStarted(false);
}

TEST_F(FoundationTest, AServiceAddedWhileTheSystemServicesRunIsInstalledAtOnce) {
  // Static, since the lambdas capture nothing and the installer stays registered after a stop, so
  // later starts can still call it when this test has returned.
  static int installs = 0, removals = 0;
  ASSERT_TRUE(GSystemServicesStart());
  AddServiceInstaller([] { ++installs; }, [] { ++removals; });
  EXPECT_EQ(installs, 1);
  GSystemServicesStop();
  EXPECT_EQ(removals, 1);
  ASSERT_TRUE(GSystemServicesStart());
  // The installer is kept across the stop: the first install came from adding it, the second from
  // this start.
  EXPECT_EQ(installs, 2);
  GSystemServicesStop();
  EXPECT_EQ(removals, 2);
}

TEST_F(FoundationTest, SystemServicesFailWithTheFoundationAndHoldNothing) {
  OSVERSIONINFOEXA old{};
  old.dwOSVersionInfoSize = sizeof old;
  // The other fields are zero from the initialiser; major version 3 is enough to make the start
  // fail.
  old.dwMajorVersion = 3;
  StandInSetWindowsVersion(old);
  EXPECT_FALSE(GSystemServicesStart());
  EXPECT_EQ(GetFoundationUseCount(), 0);
  EXPECT_EQ(GetServicesRefCount(), 0);
  EXPECT_EQ(GetSystemServicesUseCount(), 0);
  // The installers run after the foundation has started, so a failure there must leave the added
  // service uninstalled.
  EXPECT_FALSE(gProbeInstalled);
  StandInResetWindowsVersion();
  EXPECT_TRUE(GSystemServicesStart());
  ExpectStarted(true);
  GSystemServicesStop();
  ExpectStarted(false);
}

TEST_F(FoundationTest, NetworkLayerStartsWinsockAndTheSessionFactory) {
  EXPECT_TRUE(GNetStart());
  EXPECT_TRUE(GNetStart());
  // Unlike the system services, two network starts share one foundation reference.
  EXPECT_EQ(GetFoundationUseCount(), 1);
  EXPECT_NE(GetFtpSessionFactory(), nullptr);
  EXPECT_TRUE(IsWinsockStarted());
  // This is the text of the message that a second Connect on an open session throws.
  EXPECT_EQ(Utf8(GetLocalizedText(10111002)), "An FTP connection is already open");
  GNetStop();
  EXPECT_NE(GetFtpSessionFactory(), nullptr);
  GNetStop();
  // The second stop brings the network count to 0, which drops the factory, Winsock and the
  // foundation reference together.
  EXPECT_EQ(GetFtpSessionFactory(), nullptr);
  EXPECT_FALSE(IsWinsockStarted());
  EXPECT_EQ(GetNetUseCount(), 0);
  ExpectStarted(false);
  // Winsock was cleaned up exactly as often as it was started.
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  // One stop too many leaves the count at 0.
  GNetStop();
  EXPECT_EQ(GetNetUseCount(), 0);
}

}  // namespace
