/*
 * Drives the font manager binding through start, failure and stop against a fake ATMLIB whose
 * answers come from one global set of flags. The library is registered once per process, and its
 * functions read the flags when they are called, so a test changes an outcome by writing to gFake.
 * The flags and the Windows version outlive a test, so the fixture resets both before each one.
 */
#include "fonts/GFATM.h"

#include <cstring>

#include "fonts/GFFontSource.h"
#include "platform/win/WinStandIn.h"
#include "tests/fonts/FontTestSupport.h"

namespace {
// A fake "ATMLIB" that offers each case the binding must handle.
struct FakeATM {
  bool present = true;
  bool hasProperlyLoaded = true;
  int properlyLoaded = 1;
  bool hasFinish = true;
  int finish = 0;
  int finishCalls = 0;
} gFake;

int ProperlyLoaded() { return gFake.properlyLoaded; }
int Finish() {
  ++gFake.finishCalls;
  return gFake.finish;
}
int Other() { return 0; }

// ATMProperlyLoaded and ATMFinish can be withheld by their flags; all names but these and
// ATMGetOutlineW get the same dummy address.
FARPROC Resolve(const char* name) {
  if (std::strcmp(name, "ATMProperlyLoaded") == 0) {
    return gFake.hasProperlyLoaded ? reinterpret_cast<FARPROC>(&ProperlyLoaded) : nullptr;
  }
  if (std::strcmp(name, "ATMFinish") == 0) return gFake.hasFinish ? reinterpret_cast<FARPROC>(&Finish) : nullptr;
  if (std::strcmp(name, "ATMGetOutlineW") == 0) return nullptr;  // an entry the library lacks
  return reinterpret_cast<FARPROC>(&Other);
}
bool Present() { return gFake.present; }

class GFATMTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool registered = [] {
      StandInLibrary library;
      library.name = "ATMLIB";
      library.byName = Resolve;
      library.byOrdinal = nullptr;
      library.present = Present;
      StandInRegisterLibrary(library);
      return true;
    }();
    (void)registered;
    gFake = FakeATM();
    StandInResetWindowsVersion();
  }
  void TearDown() override {
    // A busy answer keeps the manager bound, so it is cleared before the stop. Otherwise a test
    // that ends early could hand its binding to the next one.
    gFake.finish = 0;
    GFATMStop();
    StandInResetWindowsVersion();
  }
};
}  // namespace

TEST_F(GFATMTest, BindsAPresentFontManagerAndUnbindsIt) {
  ASSERT_TRUE(GFATMStart());
  EXPECT_TRUE(GFATMIsStarted());
  EXPECT_TRUE(GFATMStart());  // already started
  EXPECT_EQ(GFATMEntryCount(), 26);
  // Two starts need just one stop: a repeated start is not counted, and finish runs once.
  EXPECT_EQ(GFATMStop(), kATMSuccess);
  EXPECT_EQ(gFake.finishCalls, 1);
  EXPECT_FALSE(GFATMIsStarted());
  EXPECT_EQ(GFATMEntryCount(), 0);
}

TEST_F(GFATMTest, CasesOfAnAbsentOrUnwillingFontManager) {
  const struct {
    const char* what;
    void (*set)();
    bool started;
  } cases[] = {
      {"library absent", [] { gFake.present = false; }, false},
      {"not properly loaded", [] { gFake.properlyLoaded = 0; }, false},
      {"no ATMProperlyLoaded", [] { gFake.hasProperlyLoaded = false; }, false},
      {"Windows 9x without flat thunks",
       [] {
         // Platform 1 with version 4.10 is Windows 98. The fake library is present and willing
         // here, so the version alone makes the start fail.
         OSVERSIONINFOEXA v{};
         v.dwOSVersionInfoSize = sizeof v;
         v.dwMajorVersion = 4;
         v.dwMinorVersion = 10;
         v.dwPlatformId = 1;
         StandInSetWindowsVersion(v);
       },
       false},
  };
  for (const auto& c : cases) {
    gFake = FakeATM();
    c.set();
    EXPECT_EQ(GFATMStart(), c.started) << c.what;
    EXPECT_FALSE(GFATMIsStarted()) << c.what;
    EXPECT_EQ(GFATMEntryCount(), 0) << c.what;
    StandInResetWindowsVersion();
  }
}

TEST_F(GFATMTest, StopResults) {
  ASSERT_TRUE(GFATMStart());
  gFake.finish = kATMBusy;
  EXPECT_EQ(GFATMStop(), kATMBusy);  // busy: stays bound
  EXPECT_TRUE(GFATMIsStarted());
  gFake.finish = 0;
  EXPECT_EQ(GFATMStop(), kATMSuccess);
  // Cleared while unbound, so that the next start finds no ATMFinish. The stop then reports
  // kATMNotStarted but still drops the binding.
  gFake.hasFinish = false;
  ASSERT_TRUE(GFATMStart());
  EXPECT_EQ(GFATMStop(), kATMNotStarted);
  EXPECT_FALSE(GFATMIsStarted());
}

TEST_F(GFATMTest, FontSourceAsksOnceAndReleasesOnlyAPresentManager) {
  gFake.present = false;
  ASSERT_TRUE(GFFontSourceStart());
  EXPECT_FALSE(GFATMInfo::IsPresent());
  GFFontSourceStop();
  EXPECT_EQ(gFake.finishCalls, 0);  // never bound, never finished

  gFake.present = true;
  ASSERT_TRUE(GFFontSourceStart());
  GFFontSource* source = GFFontSource::Get();
  // Font source starts are counted: after two, the first stop keeps the same source, and the
  // second clears it and finishes the manager.
  ASSERT_TRUE(GFFontSourceStart());  // a nested start keeps the source
  EXPECT_EQ(GFFontSource::Get(), source);
  EXPECT_TRUE(GFATMInfo::IsPresent());
  GFFontSourceStop();
  EXPECT_EQ(GFFontSource::Get(), source);
  GFFontSourceStop();
  EXPECT_EQ(GFFontSource::Get(), nullptr);
  EXPECT_EQ(gFake.finishCalls, 1);
}
