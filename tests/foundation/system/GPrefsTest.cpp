// Preference files byte for byte, dictionaries with their snapshots, and the
// registry of preference stores with its saving at stop.
#include "foundation/system/GPrefs.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/base/GException.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPrefsDictionary.h"
#include "platform/win/Windows.h"
#include "tests/foundation/system/TextFormatsFixture.h"

namespace {

// Runs preference files through set, save, reload and damage, and compares both the values read
// back and the bytes on disk. GPrefsFile and GMemoryPrefs are tested alone first, then as stores
// registered under a number, where GPrefs looks a key up across them. The registered stores are
// shared by the whole process, so the fixture calls GPrefs::Init before each test and
// SavePrefsAtStop after it. The two bytes here are the UTF-16 little-endian byte order mark that a
// saved file starts with.
const std::string kBom = "\xFF\xFE";

class GPrefsTest : public TextFormatsTest {
 protected:
  void SetUp() override {
    TextFormatsTest::SetUp();
    GPrefs::Init();
  }
  void TearDown() override {
    // Empties the store registry so that no store reaches the next test. A store that cannot be
    // saved makes this throw, which is no failure of the test. It comes before the base TearDown
    // because the stores may still write to their files.
    try {
      SavePrefsAtStop();
    } catch (const GException&) {
    }
    TextFormatsTest::TearDown();
  }
  // Looks only at the entries directly in fRoot, not in subfolders, so it fits tests that save
  // their files at the top of that folder.
  bool NoTemporaryLeft() const {
    for (const auto& entry : std::filesystem::directory_iterator(fRoot)) {
      if (entry.path().extension() == ".new") return false;
    }
    return true;
  }
};

TEST_F(GPrefsTest, WritesTheFileByteForByte) {
  {
    GPrefsFile prefs(File("p.uprefs"), UnicodeEncoding::Instance());
    prefs.Set(GBytes("General"), GBytes("1"), GText("enUS"));
    // Setting and then removing the one entry leaves a section without entries, which the save
    // must skip.
    prefs.Set(GBytes("Empty"), GBytes("x"), GText("gone"));
    prefs.Remove(GBytes("Empty"), GBytes("x"));
    prefs.Save();
    EXPECT_FALSE(prefs.IsDirty());
  }
  EXPECT_EQ(ReadFile("p.uprefs"),
            kBom + Utf16le("#BEGINPREFS\r\n"
                           "\r\n"
                           "\"General\"\r\n"
                           "#BEGINDICT\r\n"
                           "\"1\" \"enUS\"\r\n"
                           "#ENDDICT\r\n"
                           "\r\n"
                           "#ENDPREFS\r\n"));
  EXPECT_TRUE(NoTemporaryLeft());
  GPrefsFile back(File("p.uprefs"), UnicodeEncoding::Instance());
  EXPECT_EQ(U16(back.Get(GBytes("General"), GBytes("1"))), u"enUS");
  GBytesArray names;
  back.GetSectionNames(names);
  EXPECT_EQ(names.Count(), 1);  // the section without entries was not written
}

TEST_F(GPrefsTest, ReplacedFileKeepsItsHiddenAttribute) {
  // The file has to exist before it can be hidden, and its empty contents let the last check see
  // that the save really wrote it.
  WriteFile("h.uprefs", "");
  GFile file = File("h.uprefs");
  if (!file.SetHidden(true)) GTEST_SKIP() << "no hidden files on this file system";
  GPrefsFile prefs(file, UnicodeEncoding::Instance());
  prefs.Set(GBytes("G"), GBytes("1"), GText("x"));
  prefs.Save();
  const std::u16string path = U16(GText(Path("h.uprefs").c_str())) + u'\0';
  EXPECT_NE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(ReadFile("h.uprefs").substr(0, 2), kBom);
}

TEST_F(GPrefsTest, ValuesSurviveAWriteAndARead) {
  // Characters the file format could confuse: quotes, a backslash before a letter, a tab, and a
  // line break inside a value although lines end the same way. The others are characters outside
  // ASCII and an empty value.
  const std::u16string values[] = {u"q\"b\\s\tt", u"l1\r\nl2", u"\u00A5n\u0080", u"", u"\u65E5\u672C"};
  {
    GPrefsFile prefs(File("v.uprefs"), UnicodeEncoding::Instance());
    for (int i = 0; i < 5; ++i) prefs.Set(GBytes("S"), GBytes(i), GText(values[i].c_str()));
    prefs.Save();
  }
  GPrefsFile back(File("v.uprefs"), UnicodeEncoding::Instance());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(U16(back.Get(GBytes("S"), GBytes(i))), values[i]);
}

TEST_F(GPrefsTest, ReadsWhatWasThereBeforeTheDamage) {
  struct Case {
    std::string file;
    int sections;
  };
  // A section counts once its #ENDDICT is read, so A survives a missing #ENDPREFS. Reading stops
  // at the first damage, here the key in B without a value. Without the right first line nothing
  // is read at all. These files have no byte order mark and are still read.
  const Case cases[] = {
      {"#BEGINPREFS\r\n\"A\"\r\n#BEGINDICT\r\n\"1\" \"a\"\r\n#ENDDICT\r\n", 1},  // no #ENDPREFS
      {"#BEGINPREFS\r\n\"A\"\r\n#BEGINDICT\r\n\"1\" \"a\"\r\n#ENDDICT\r\n\"B\"\r\n#BEGINDICT\r\n\"1\"\r\n"
       "#ENDDICT\r\n\"C\"\r\n#BEGINDICT\r\n#ENDDICT\r\n#ENDPREFS\r\n",
       1},  // B is damaged: B dropped, C not read
      {"PREFS\r\n\"A\"\r\n#BEGINDICT\r\n\"1\" \"a\"\r\n#ENDDICT\r\n", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    WriteFile("d.sprefs", c.file);
    GPrefsFile prefs(File("d.sprefs"), UnicodeEncoding::Instance());
    GBytesArray names;
    prefs.GetSectionNames(names);
    EXPECT_EQ(names.Count(), c.sections) << c.file;
    if (c.sections) {
      EXPECT_EQ(U16(prefs.Get(GBytes("A"), GBytes("1"))), u"a");
    }
    EXPECT_FALSE(prefs.Has(GBytes("B"), GBytes("1")));
    // Dropping damaged parts does not count as a change, so a save right after reading would leave
    // the file as it is.
    EXPECT_FALSE(prefs.IsDirty());
  }
  // A file that is no preference file is replaced on the first save.
  WriteFile("d.sprefs", "not prefs");
  GPrefsFile prefs(File("d.sprefs"), UnicodeEncoding::Instance());
  prefs.Save();
  EXPECT_EQ(ReadFile("d.sprefs"), "not prefs");  // nothing changed, nothing written
  prefs.Set(GBytes("A"), GBytes("1"), GText("a"));
  prefs.Save();
  EXPECT_EQ(ReadFile("d.sprefs").substr(0, 2), kBom);
}

TEST_F(GPrefsTest, DirtyFlagAndSnapshots) {
  GPrefsFile prefs(File("s.uprefs"), UnicodeEncoding::Instance());
  prefs.Set(GBytes("G"), GBytes("1"), GText("one"));
  prefs.Save();
  prefs.Set(GBytes("G"), GBytes("1"), GText("one"));  // the same value marks dirty too
  EXPECT_TRUE(prefs.IsDirty());
  prefs.Save();
  EXPECT_FALSE(prefs.IsDirty());

  // The order matters: the discarded round must leave G at "one" and the flag clear for the round
  // that keeps its changes. With keep true, G is gone, H holds "new" and the flag is set.
  for (bool keep : {false, true}) {
    prefs.BeginChanges();
    prefs.Set(GBytes("G"), GBytes("1"), GText("two"));
    prefs.RemoveSection(GBytes("G"));
    prefs.Set(GBytes("H"), GBytes("2"), GText("new"));
    prefs.EndChanges(keep);
    EXPECT_EQ(prefs.IsDirty(), keep);
    EXPECT_EQ(U16(prefs.Get(GBytes("G"), GBytes("1"))), keep ? u"" : u"one");
    EXPECT_EQ(prefs.Has(GBytes("H"), GBytes("2")), keep);
  }
  // Nothing was saved since "one", so the file still holds it and reading it again undoes the kept
  // round.
  prefs.Reload();  // drops the kept changes
  EXPECT_EQ(U16(prefs.Get(GBytes("G"), GBytes("1"))), u"one");
  EXPECT_FALSE(prefs.IsDirty());

  GMemoryPrefs memory;
  memory.Set(GBytes("M"), GBytes("1"), GText("first"));
  // For a memory store, Reload goes back to the last Save. Before the first Save that means empty;
  // below, "second" falls back to "first".
  memory.Reload();
  EXPECT_FALSE(memory.Has(GBytes("M"), GBytes("1")));
  memory.Set(GBytes("M"), GBytes("1"), GText("first"));
  memory.Save();
  memory.Set(GBytes("M"), GBytes("1"), GText("second"));
  memory.Reload();
  EXPECT_EQ(U16(memory.Get(GBytes("M"), GBytes("1"))), u"first");
}

TEST_F(GPrefsTest, FailedSaveKeepsTheFileAndTheChanges) {
  const std::string old = kBom + Utf16le("#BEGINPREFS\r\n#ENDPREFS\r\n");
  struct Case {
    const char* name;
    bool folder;  // the path names a folder, so the new file cannot take its place
  };
  for (const Case& c : {Case{"ro.uprefs", false}, Case{"dir.uprefs", true}}) {
    if (c.folder) {
      std::filesystem::create_directory(Path(c.name));
    } else {
      WriteFile(c.name, old);
      chmod(Path(c.name).c_str(), 0444);
    }
    GPrefsFile prefs(File(c.name), UnicodeEncoding::Instance());
    prefs.Set(GBytes("G"), GBytes("1"), GText("value"));
    // FAIL returns from the test and throws nothing, so the handler sees only what Save throws.
    try {
      prefs.Save();
      FAIL() << c.name << " was saved";
    } catch (const GExtendedException& e) {
      EXPECT_EQ(e.GetMessageId(), kMsgCouldNotOpenStreamFile);
      EXPECT_NE(U16(*e.GetMessageText()).find(u"Please check its permissions"), std::u16string::npos);
    }
    // The flag must stay set after a failure, or the later save would find nothing to write and
    // the change would be lost.
    EXPECT_TRUE(prefs.IsDirty()) << c.name;
    EXPECT_EQ(U16(prefs.Get(GBytes("G"), GBytes("1"))), u"value");
    if (!c.folder) {
      EXPECT_EQ(ReadFile(c.name), old);
    }
    EXPECT_TRUE(NoTemporaryLeft());
    if (!c.folder) {
      chmod(Path(c.name).c_str(), 0644);
      prefs.Save();  // a later save succeeds and writes the kept change
      GPrefsFile back(File(c.name), UnicodeEncoding::Instance());
      EXPECT_EQ(U16(back.Get(GBytes("G"), GBytes("1"))), u"value");
    }
  }
}

TEST_F(GPrefsTest, WriteThatFallsShortKeepsTheOldFile) {
  // A second process whose files may not grow beyond 64 bytes: the new
  // contents cannot be written in full.
  const std::string old = kBom + Utf16le("#BEGINPREFS\r\n#ENDPREFS\r\n");
  WriteFile("big.uprefs", old);
  // The limit is set in a child because an ordinary process cannot raise a lowered hard limit
  // again, and the tests that follow need to write larger files.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that Save can report.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    GPrefsFile prefs(File("big.uprefs"), UnicodeEncoding::Instance());
    // 200 characters take 400 bytes in UTF-16, well over the 64 allowed.
    prefs.Set(GBytes("G"), GBytes("1"), GText(std::string(200, 'v').c_str()));
    int code = 1;
    try {
      prefs.Save();
    } catch (const GExtendedException& e) {
      // Exit code 0 means the expected error with the changes still pending, 2 another error or a
      // cleared flag, and 1 that Save did not throw.
      code = e.GetMessageId() == kMsgCouldNotOpenStreamFile && prefs.IsDirty() ? 0 : 2;
    }
    // Leaves without running TearDown or the remaining tests a second time in the child.
    _exit(code);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile("big.uprefs"), old);
  EXPECT_TRUE(NoTemporaryLeft());
}

TEST_F(GPrefsTest, StoresAnswerInRegistrationOrder) {
  // The order of these three calls decides which store answers first, and true hands each object
  // to the registry. The values are then set from the last store to the first, so each new one
  // hides the one before.
  RegisterPrefsStore(kUserPrefsStore, new GPrefsFile(File("u.uprefs"), UnicodeEncoding::Instance()), true);
  RegisterPrefsStore(kSharedPrefsStore, new GPrefsFile(File("s.sprefs"), UnicodeEncoding::Instance()), true);
  RegisterPrefsStore(kMemoryPrefsStore, new GMemoryPrefs, true);
  const GBytes general("General");

  GPrefs::Set(kMemoryPrefsStore, general, 7, GText("memory"));
  EXPECT_EQ(U16(GPrefs::Get(general, 7)), u"memory");
  GPrefs::Set(kSharedPrefsStore, general, 7, GText("shared"));
  EXPECT_EQ(U16(GPrefs::Get(general, 7)), u"shared");
  GPrefs::Set(kUserPrefsStore, general, 7, GText("user"));
  EXPECT_EQ(U16(GPrefs::Get(general, 7)), u"user");
  FindPrefsStore(kUserPrefsStore)->RemoveSection(general);
  EXPECT_EQ(U16(GPrefs::Get(general, 7)), u"shared");
  EXPECT_TRUE(FindPrefsStore(kSharedPrefsStore)->Has(general, GBytes("7")));  // key 7 as "7"
  GText out("x");
  GPrefs::GetInto(general, 8, out);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_FALSE(GPrefs::Has(general, 8));
  GPrefs::Set(kUserPrefsStore, general, -1, GText("minus"));
  EXPECT_TRUE(FindPrefsStore(kUserPrefsStore)->Has(general, GBytes("-1")));
  EXPECT_EQ(U16(GPrefs::GetFromStore(kSharedPrefsStore, general, 7)), u"shared");
  // A number with no store behind it gives an empty text, not an error.
  EXPECT_EQ(U16(GPrefs::GetFromStore(-99, general, 7)), u"");

  // A hand-written key text "07" is not key 7.
  WriteFile("h.uprefs", "#BEGINPREFS\r\n\"General\"\r\n#BEGINDICT\r\n\"07\" \"x\"\r\n#ENDDICT\r\n");
  // Takes the place of the earlier user store, which is still asked first.
  RegisterPrefsStore(kUserPrefsStore, new GPrefsFile(File("h.uprefs"), UnicodeEncoding::Instance()), true);
  EXPECT_FALSE(FindPrefsStore(kUserPrefsStore)->Has(general, GBytes("7")));

  GPrefs::BeginChangesAll();
  GPrefs::Set(kUserPrefsStore, general, 1, GText("a"));
  GPrefs::Set(kMemoryPrefsStore, general, 7, GText("b"));
  GPrefs::EndChangesAll(false);
  EXPECT_FALSE(GPrefs::Has(general, 1));
  // Asked of the memory store directly, because the shared store also has key 7 and would answer
  // first in GPrefs::Get.
  EXPECT_EQ(U16(GPrefs::GetFromStore(kMemoryPrefsStore, general, 7)), u"memory");
}

// Counts its deletions.
class CountedPrefs : public GMemoryPrefs {
 public:
  explicit CountedPrefs(int* deleted) : fDeleted(deleted) {}
  ~CountedPrefs() override { ++*fDeleted; }

 private:
  // Not owned. The counter must outlive every store that points to it, since the destructor writes
  // to it.
  int* fDeleted;
};

TEST_F(GPrefsTest, ReRegisteringKeepsThePlaceAndDeletesOwnedStores) {
  int deleted = 0;
  CountedPrefs notOwned(&deleted);
  RegisterPrefsStore(kUserPrefsStore, &notOwned, false);
  RegisterPrefsStore(kMemoryPrefsStore, new CountedPrefs(&deleted), true);
  auto* replacement = new CountedPrefs(&deleted);
  RegisterPrefsStore(kUserPrefsStore, replacement, true);
  EXPECT_EQ(deleted, 0);  // the earlier store was not owned
  // Replaces the memory store registered above, the first deletion. The stack object replaced
  // earlier was registered with false, so it did not count.
  RegisterPrefsStore(kMemoryPrefsStore, new CountedPrefs(&deleted), true);
  EXPECT_EQ(deleted, 1);  // the owned one is deleted
  replacement->Set(GBytes("S"), GBytes("1"), GText("first"));
  FindPrefsStore(kMemoryPrefsStore)->Set(GBytes("S"), GBytes("1"), GText("second"));
  EXPECT_EQ(U16(GPrefs::Get(GBytes("S"), 1)), u"first");  // -2 stayed in front
  // Deletes the replacement and the second memory store, which makes 3. It has to happen here:
  // left to TearDown, the destructors would write to a counter that no longer exists.
  SavePrefsAtStop();
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(FindPrefsStore(kUserPrefsStore), nullptr);
}

TEST_F(GPrefsTest, SavingAtStopSavesEveryStore) {
  WriteFile("ro.uprefs", "");
  chmod(Path("ro.uprefs").c_str(), 0444);
  // The store that cannot be saved is registered first, so the saved shared file proves that the
  // failure does not end the round.
  RegisterPrefsStore(kUserPrefsStore, new GPrefsFile(File("ro.uprefs"), UnicodeEncoding::Instance()), true);
  RegisterPrefsStore(kSharedPrefsStore, new GPrefsFile(File("ok.sprefs"), UnicodeEncoding::Instance()), true);
  GPrefs::Set(kUserPrefsStore, GBytes("G"), 1, GText("lost"));
  GPrefs::Set(kSharedPrefsStore, GBytes("G"), 1, GText("saved"));
  // The error is thrown only after the other store is saved, and the registry is empty afterwards
  // even so.
  EXPECT_THROW(SavePrefsAtStop(), GExtendedException);
  EXPECT_EQ(FindPrefsStore(kUserPrefsStore), nullptr);
  EXPECT_EQ(FindPrefsStore(kSharedPrefsStore), nullptr);
  EXPECT_EQ(ReadFile("ro.uprefs"), "");
  GPrefsFile shared(File("ok.sprefs"), UnicodeEncoding::Instance());
  EXPECT_EQ(U16(shared.Get(GBytes("G"), GBytes("1"))), u"saved");
}

TEST_F(GPrefsTest, ProductStoresLiveInTheApplicationDataFolders) {
  GFile user;
  user.SetNativePath(GText((fRoot + "/User/AppData/Roaming").c_str()));
  GFile common;
  common.SetNativePath(GText((fRoot + "/ProgramData").c_str()));
  // Both folders are set before InitPrefsStores, which builds the file paths from them and the
  // given name: .uprefs in the user's folder, .sprefs in the common one.
  SetFolder(-4, user);
  SetFolder(-3, common);
  WriteFile("ProgramData/Dorvane.sprefs",
            "#BEGINPREFS\r\n\"General\"\r\n#BEGINDICT\r\n\"3\" \"shared\"\r\n#ENDDICT\r\n#ENDPREFS\r\n");
  InitPrefsStores(GText("Dorvane"));
  EXPECT_EQ(U16(GPrefs::Get(GBytes("General"), 3)), u"shared");
  GPrefs::Set(kUserPrefsStore, GBytes("General"), 3, GText("mine"));
  GPrefs::Set(kMemoryPrefsStore, GBytes("General"), 4, GText("memory only"));
  EXPECT_EQ(U16(GPrefs::Get(GBytes("General"), 3)), u"mine");
  SavePrefsAtStop();
  // Only the user store's own entry is here: neither the shared value of key 3 nor key 4 of the
  // memory store is copied into it.
  EXPECT_EQ(ReadFile("User/AppData/Roaming/Dorvane.uprefs"),
            kBom + Utf16le("#BEGINPREFS\r\n\r\n\"General\"\r\n#BEGINDICT\r\n\"3\" \"mine\"\r\n#ENDDICT\r\n"
                           "\r\n#ENDPREFS\r\n"));
  // The folder table outlives the test, so the paths into this test's folder are dropped.
  FreeFolderTable();
}

}  // namespace
