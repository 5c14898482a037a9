// In-use marker files: counting uses, names and ids, and markers held by a
// second process (forked by the test) seen, watched and cleaned up.
#include "foundation/system/GInUseMarkers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/win/Windows.h"
#include "tests/foundation/system/TextFormatsFixture.h"

namespace {

class CountingListener : public GEventListener {
 public:
  void OnEvent(int32_t id, const void* record) override {
    // The id is tested before the record is read. The idle channel broadcasts a null record, so
    // the order keeps other events from being dereferenced here.
    if (id == kMarkersChangedChannel && *static_cast<const int32_t*>(record) == 104) ++fCount;
  }
  int fCount = 0;
};

class GInUseMarkersTest : public TextFormatsTest {
 protected:
  void SetUp() override {
    TextFormatsTest::SetUp();
    std::filesystem::create_directory(Path("prefs"));
  }
  // The caller owns the result. Ids 1 and 2 get names; the tests use 7 as an id without one.
  GInUseMarkers* Make(const std::string& folder = "prefs") {
    auto* markers = new GInUseMarkers;
    markers->SetFolder(File(folder));
    markers->RegisterName(1, GText("PDFProfileDB"));
    markers->RegisterName(2, GText("ActionDB"));
    return markers;
  }
  // Directory order is not defined, so a test may use the first entry only when there is exactly
  // one.
  std::vector<std::string> Markers() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Path("prefs"))) {
      names.push_back(e.path().filename().string());
    }
    return names;
  }
};

TEST_F(GInUseMarkersTest, UsesAreCountedAndTheLastReleaseDeletes) {
  std::unique_ptr<GInUseMarkers> markers(Make());
  EXPECT_TRUE(markers->Acquire(1));
  ASSERT_EQ(Markers().size(), 1u);
  const std::string name = Markers()[0];
  // The file name is the registered name, three digits and a fixed ending.
  EXPECT_TRUE(std::regex_match(name, std::regex("PDFProfileDB_[0-9]{3}_Active\\.tmp"))) << name;
  EXPECT_TRUE(markers->FindMarker(false, 1));
  EXPECT_TRUE(markers->FindMarker(false, kAnyMarkerId));
  EXPECT_FALSE(markers->FindMarker(false, 2));
  EXPECT_FALSE(markers->FindMarker(true, 1));  // held here, not by another process
  int32_t id = 0;
  EXPECT_TRUE(markers->FindHeldMarker(File("prefs/" + name), id));
  EXPECT_EQ(id, 1);

  // Acquire answers true for the first use and false for a further one, so false here is not a
  // failure: the use is counted and needs its own Release.
  EXPECT_FALSE(markers->Acquire(1));  // one more use
  EXPECT_FALSE(markers->Release(1));
  // Neither the second use nor the first release creates, renames or deletes the file.
  EXPECT_EQ(Markers(), std::vector<std::string>{name});
  EXPECT_TRUE(markers->Release(1));
  EXPECT_TRUE(Markers().empty());

  // Three ids with nothing to release: no marker, a registered id whose uses are already at 0, and
  // an id without a name.
  for (int32_t bad : {kNoMarkerId, 1, 7}) EXPECT_FALSE(markers->Release(bad));
  EXPECT_FALSE(markers->Acquire(kNoMarkerId));
  EXPECT_FALSE(markers->Acquire(7));  // no registered name
  EXPECT_TRUE(Markers().empty());

  markers->Acquire(1);
  markers->Acquire(2);
  EXPECT_EQ(Markers().size(), 2u);
  markers.reset();  // destruction releases every marker
  EXPECT_TRUE(Markers().empty());
}

TEST_F(GInUseMarkersTest, IdsFromFileNames) {
  std::unique_ptr<GInUseMarkers> markers(Make());
  struct Case {
    const char* name;
    int32_t id;
  };
  // None of these files is created, so the id comes from the name alone. The third has the right
  // form but an unregistered name, and the last has an underscore but no known name before it.
  const Case cases[] = {{"PDFProfileDB_007_Active.tmp", 1},
                        {"ActionDB_123_Active.tmp", 2},
                        {"Other_001_Active.tmp", kNoMarkerId},
                        {"nounderscore.tmp", kNoMarkerId},
                        {"ab_c.tmp", kNoMarkerId}};
  for (const Case& c : cases) EXPECT_EQ(markers->IdOfFile(File(std::string("prefs/") + c.name)), c.id) << c.name;
}

TEST_F(GInUseMarkersTest, MissingFolderMarksNothing) {
  std::unique_ptr<GInUseMarkers> markers(Make("missing"));
  // The use is taken although no file can be written, so true does not prove that a marker exists.
  // The missing folder is not created either.
  EXPECT_TRUE(markers->Acquire(1));
  EXPECT_FALSE(markers->FindMarker(false, 1));
  EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

TEST_F(GInUseMarkersTest, MarkersOfAnotherProcess) {
  std::unique_ptr<GInUseMarkers> markers(Make());
  CountingListener listener;
  listener.Subscribe(kMarkersChangedChannel);
  // Scans run on the idle broadcast and are limited by the clock, so the test moves the clock
  // itself instead of waiting.
  auto idle = [&](DWORD advanceMs) {
    StandInAdvanceClock(advanceMs);
    GEventChannel::GetOrCreate(kIdleChannel)->Broadcast(nullptr);
  };

  // The child reports on the first pipe that it holds its marker, and the parent tells it on the
  // second to end.
  int ready[2];
  int finish[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(finish), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The second instance: holds its marker until told to end, and ends
    // without releasing it.
    GInUseMarkers* other = Make();
    // Being the first use in the child's own object, this must answer true even though the parent
    // has the same folder.
    const char ok = other->Acquire(1) ? 'y' : 'n';
    (void)!write(ready[1], &ok, 1);
    char c;
    (void)!read(finish[0], &c, 1);
    // _exit runs no destructors or exit handlers, so the marker file stays behind and the child
    // does not go on to run the parent's tests.
    _exit(0);
  }
  char ok = 0;
  // Blocks until the child has its marker, so the checks below cannot run too early.
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');

  EXPECT_TRUE(markers->FindMarker(true, 1));
  EXPECT_TRUE(markers->FindMarker(true, kAnyMarkerId));
  EXPECT_FALSE(markers->FindMarker(true, 2));
  // The other process's marker does not count as one held here; this object has acquired none.
  EXPECT_FALSE(markers->FindMarker(false, kAnyMarkerId));

  idle(1500);
  EXPECT_EQ(listener.fCount, 1);  // the other instance appeared
  EXPECT_EQ(markers->OtherCount(), 1);
  idle(0);
  // 500 ms after the last scan is under the limit of one second, while the 1500 ms further on
  // allow a new scan.
  idle(500);
  EXPECT_EQ(listener.fCount, 1);  // at most one scan a second
  idle(1500);
  EXPECT_EQ(listener.fCount, 1);  // nothing changed

  ASSERT_EQ(write(finish[1], "x", 1), 1);
  int status = 0;
  // Waiting for the child to end matters: its marker becomes stale only when the process is gone.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(Markers().size(), 1u);  // left behind by the ended instance

  idle(1500);
  EXPECT_EQ(listener.fCount, 2);  // it went away; its stale marker is deleted
  EXPECT_EQ(markers->OtherCount(), 0);
  EXPECT_TRUE(Markers().empty());

  WriteFile("prefs/PDFProfileDB_123_Active.tmp", "");
  // No process holds this file. Looking for other processes' markers deletes it at once, without
  // an idle scan.
  EXPECT_FALSE(markers->FindMarker(true, 1));
  EXPECT_TRUE(Markers().empty());
  for (int fd : {ready[0], ready[1], finish[0], finish[1]}) close(fd);
}

}  // namespace
