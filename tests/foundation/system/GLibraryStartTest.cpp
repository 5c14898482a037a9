// The start count every library shares: only the first start and the last
// stop work, modules run in registration order both ways, the library holds
// one foundation count while it runs, and a first start that fails leaves
// the library stopped so that a later start does the work.
#include "foundation/system/GLibraryStart.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/foundation/system/FoundationRoot.h"

namespace {

std::vector<std::string> gLog;
std::string gFailingModule;  // the module whose Init throws ("" none)

// A library of this test with its module list, as every library with module
// objects has them.
GModuleList& TestModules() {
  static GModuleList list;
  return list;
}
GLibraryStart gTestLibrary;
bool TestLibraryStart() { return gTestLibrary.Start(TestModules()); }
void TestLibraryStop() { gTestLibrary.Stop(TestModules()); }

class NamedModule : public GModule {
 public:
  explicit NamedModule(const char* name) : fName(name) { TestModules().Add(this); }
  void Init() override {
    if (gFailingModule == fName) throw std::runtime_error("cannot start");
    SetStarted(true);
    gLog.push_back("init " + fName);
  }
  void Exit() override {
    SetStarted(false);
    gLog.push_back("exit " + fName);
  }

 private:
  std::string fName;
};

// Registered by static initialisers, as the modules of a library are.
NamedModule gFirst("one");
NamedModule gSecond("two");
NamedModule gThird("three");

using Log = std::vector<std::string>;

class GLibraryStartTest : public FoundationRoot {
 protected:
  void SetUp() override {
    FoundationRoot::SetUp();
    gLog.clear();
    gFailingModule.clear();
    ASSERT_EQ(gTestLibrary.Count(), 0);
    ASSERT_EQ(GetFoundationUseCount(), 0);
  }
  void TearDown() override {
    while (gTestLibrary.Count() > 0) TestLibraryStop();
    gFailingModule.clear();
    FoundationRoot::TearDown();
  }
};

TEST_F(GLibraryStartTest, OnlyTheFirstStartAndTheLastStopRunTheModules) {
  EXPECT_TRUE(TestLibraryStart());
  EXPECT_TRUE(TestLibraryStart());
  EXPECT_EQ(gLog, (Log{"init one", "init two", "init three"}));
  EXPECT_EQ(GetFoundationUseCount(), 1) << "one foundation count for the library";
  EXPECT_TRUE(gFirst.Touch());
  TestLibraryStop();
  EXPECT_EQ(gLog.size(), 3u) << "not the last stop";
  TestLibraryStop();
  // The stop walks in registration order too, then stops the foundation.
  EXPECT_EQ(gLog, (Log{"init one", "init two", "init three", "exit one", "exit two", "exit three"}));
  EXPECT_EQ(GetFoundationUseCount(), 0);
  EXPECT_FALSE(gFirst.Touch()) << "a stopped module is not marked used";
  TestLibraryStop();  // without a start: no harm
  EXPECT_EQ(gTestLibrary.Count(), 0);
  EXPECT_EQ(gLog.size(), 6u);
  EXPECT_TRUE(TestLibraryStart());
  EXPECT_EQ(gLog.size(), 9u) << "a new first start runs Init again";
}

// Each way a first start can fail leaves the library stopped with nothing
// held, and the next start, with the cause gone, does the whole work.
TEST_F(GLibraryStartTest, AFailedFirstStartGivesItsCountBack) {
  enum class Cause { kModuleThrows, kFoundationRefused };
  const struct {
    const char* what;
    Cause cause;
    Log seen;  // what the failed start did to the modules
  } cases[] = {
      {"the second module's Init throws", Cause::kModuleThrows, {"init one", "exit one"}},
      {"the foundation refuses to start", Cause::kFoundationRefused, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gLog.clear();
    if (c.cause == Cause::kModuleThrows) {
      gFailingModule = "two";
      EXPECT_THROW(TestLibraryStart(), std::runtime_error);
    } else {
      PretendOldWindows();
      EXPECT_FALSE(TestLibraryStart());
    }
    EXPECT_EQ(gLog, c.seen);
    EXPECT_EQ(gTestLibrary.Count(), 0);
    EXPECT_EQ(GetFoundationUseCount(), 0);
    EXPECT_FALSE(gFirst.IsStarted());

    gFailingModule.clear();
    StandInResetWindowsVersion();
    gLog.clear();
    EXPECT_TRUE(TestLibraryStart());
    EXPECT_EQ(gLog, (Log{"init one", "init two", "init three"}));
    EXPECT_EQ(GetFoundationUseCount(), 1);
    TestLibraryStop();
    EXPECT_EQ(GetFoundationUseCount(), 0);
  }
}

// The foundation answers false also when it started without some of the
// special folders: it runs, so the library starts and holds its count, and
// the last stop gives that count back.
TEST_F(GLibraryStartTest, AFoundationWithoutSomeFoldersStillCarriesTheLibrary) {
  StandInSetShellFolderMissing(CSIDL_COMMON_APPDATA, true);
  setenv("DV_WIN_HOST_EXE", (root_ / "gone.exe").c_str(), 1);
  ASSERT_FALSE(GFoundationStart()) << "folders are missing";
  GFoundationStop();
  ASSERT_EQ(GetFoundationUseCount(), 0);

  EXPECT_TRUE(TestLibraryStart());
  EXPECT_EQ(gLog, (Log{"init one", "init two", "init three"}));
  EXPECT_EQ(GetFoundationUseCount(), 1);
  TestLibraryStop();
  EXPECT_EQ(GetFoundationUseCount(), 0) << "the library gave its foundation count back";
}

// The form with work of a library's own: a first start nested in that work
// only counts, and work that answers false fails like a throw.
TEST_F(GLibraryStartTest, OwnWorkRunsOnceAndMayRefuse) {
  GLibraryStart library;
  int runs = 0;
  bool answer = false;
  auto work = [&] {
    ++runs;
    EXPECT_TRUE(library.Start([&] {
      ++runs;
      return false;
    })) << "nested: only counted";
    library.Stop([] { ADD_FAILURE() << "not the last stop"; });
    return answer;
  };
  EXPECT_FALSE(library.Start(work));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(library.Count(), 0);
  int stops = 0;
  library.Stop([&] { ++stops; });
  EXPECT_EQ(stops, 0) << "a refused start is not stopped";
  answer = true;
  EXPECT_TRUE(library.Start(work));
  EXPECT_EQ(runs, 2);
  library.Stop([&] { ++stops; });
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(library.Count(), 0);
}

}  // namespace
