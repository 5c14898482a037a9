// The platform file node on real files: listings with their flags and
// shortcuts, in-use tests, create, rename, move, copy and delete, attributes
// and times, special folders and the file-size service.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "foundation/base/GDayTime.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GOSVersion.h"
#include "platform/win/Windows.h"
#include "tests/foundation/system/FileTestSupport.h"

namespace {

// Adds listing helpers to the file fixture. List keeps order and duplicates, Set drops both, so a
// test that compares sets has to check the size or the positions separately.
class GWinFileNodeTest : public FileTest {
 protected:
  // The listing of a folder as paths relative to it, in order.
  std::vector<std::string> List(const fs::path& folder, uint32_t report, uint32_t descend) {
    std::vector<std::string> out;
    // Cuts the folder and the separator behind it from the front of each path, which is right only
    // for entries below the folder. Resolved shortcut targets can lie elsewhere, so the shortcut
    // test uses Listed directly.
    for (const GFile& entry : Listed(folder, report, descend))
      out.push_back(NativeOf(entry).substr(folder.string().size() + 1));
    return out;
  }
  static std::set<std::string> Set(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }
  // Returns the size of the list when the name is absent, so an absent name sorts behind the
  // present ones.
  static size_t IndexOf(const std::vector<std::string>& v, const std::string& s) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i] == s) return i;
    }
    return v.size();
  }
};

TEST_F(GWinFileNodeTest, ListsByReportAndDescendFlags) {
  const fs::path l = dir_ / "L";
  Write(l / ".hidden", "");
  Write(l / "a.txt", "");
  Write(l / "sub" / "b.txt", "");
  Write(l / "h.txt", "");
  // Whether an entry can be hidden depends on the file system. Where it cannot, h.txt is removed
  // and also taken out of the expected sets, so the other rows still run.
  const bool hiddenWorks = Native(l / "h.txt").SetHidden(true);
  if (!hiddenWorks) fs::remove(l / "h.txt");  // a file system without hidden entries
  struct Case {
    uint32_t report;
    uint32_t descend;
    std::set<std::string> want;
  };
  // As the rows show, report bit 1 asks for files, 2 for folders and 8 for hidden entries, so 11
  // is all three. Descend bit 2 enters sub-folders whether or not they are reported: with 1 and 2,
  // sub/b.txt appears without sub. A leading dot does not make an entry hidden, since .hidden is
  // listed without bit 8.
  const Case cases[] = {
      {3, 2, {".hidden", "a.txt", "sub", "sub/b.txt"}},
      {1, 0, {".hidden", "a.txt"}},
      {1, 2, {".hidden", "a.txt", "sub/b.txt"}},
      {2, 2, {"sub"}},
      {11, 0, {".hidden", "a.txt", "sub", "h.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.report << "/" << c.descend);
    const auto got = List(l, c.report, c.descend);
    std::set<std::string> want = c.want;
    if (!hiddenWorks) want.erase("h.txt");
    EXPECT_EQ(Set(got), want);
    // The set has swallowed duplicates, so the size is compared to catch an entry listed twice.
    EXPECT_EQ(got.size(), want.size());
    // A folder must come before its own contents. Only rows that report both can show this.
    if (want.count("sub") && want.count("sub/b.txt")) {
      EXPECT_LT(IndexOf(got, "sub"), IndexOf(got, "sub/b.txt"));
    }
  }
  // A listing of a file or of a missing folder does not start.
  GFile file = Native(l / "a.txt");
  EXPECT_FALSE(file.BeginListing(3, 0));
  GFile missing = Native(dir_ / "nothing" / "here");
  EXPECT_FALSE(missing.BeginListing(3, 0));
}

TEST_F(GWinFileNodeTest, ResolvesShortcutsWhileListing) {
  // Shell shortcuts are resolved through COM, which has to be initialized on this thread first.
  // Success codes are zero or positive, S_FALSE for an already initialized thread among them, so
  // the test is for at least 0.
  ASSERT_GE(CoInitialize(nullptr), 0);
  Write(dir_ / "T" / "t.txt", "t");
  const fs::path l = dir_ / "S";
  fs::create_directories(l);
  fs::create_directory_symlink(dir_ / "T", l / "x.lnk");
  // Report 7 is files, folders and shortcuts (1 + 2 + 4); descend 6 enters sub-folders and
  // shortcut targets (2 + 4).
  const std::vector<GFile> got = Listed(l, 7, 6);
  // The shortcut, then its target, then the target's contents.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(NativeOf(got[0]), (l / "x.lnk").string());
  // The target lies outside the listed folder, so it is compared as a file and not by a path
  // relative to the folder.
  EXPECT_TRUE(got[1].Equals(Native(dir_ / "T")));
  EXPECT_TRUE(got[2].Equals(Native(dir_ / "T" / "t.txt")));
  // Without bit 4 the shortcut is neither reported nor resolved; a name
  // in capitals is no shortcut to this listing.
  fs::create_directory_symlink(dir_ / "T", l / "Y.LNK");
  EXPECT_EQ(List(l, 1, 0), std::vector<std::string>{"Y.LNK"});
  // Balances the CoInitialize above; COM counts these calls for each thread.
  CoUninitialize();
}

TEST_F(GWinFileNodeTest, ListingsThatLeadBackEnd) {
  ASSERT_GE(CoInitialize(nullptr), 0);
  const fs::path l = dir_ / "S";
  Write(l / "f.txt", "");
  fs::create_directory_symlink(l, l / "back.lnk");  // a shortcut to its own folder
  GFile folder = Native(l);
  // The shortcut's target is the folder already being listed. It is reported once but not entered
  // again, otherwise the listing would go round in circles.
  ASSERT_TRUE(folder.BeginListing(7, 6));
  int count = 0;
  for (GFile entry; folder.NextListed(entry);) ++count;
  // The same GFile starts a second listing below, so the first one is ended here.
  folder.EndListing();
  EXPECT_EQ(count, 3);  // f.txt, the shortcut and its target, not entered
  fs::remove(l / "back.lnk");
  fs::create_directory_symlink(l, l / "loop");  // a plain link: the path grows
  count = 0;
  ASSERT_TRUE(folder.BeginListing(3, 2));
  // The bound of 100000 keeps the test from hanging if the listing did not end by itself; the
  // expectation below then fails.
  for (GFile entry; folder.NextListed(entry) && count < 100000;) ++count;
  folder.EndListing();
  EXPECT_LT(count, 1000);
  CoUninitialize();
}

TEST_F(GWinFileNodeTest, InUseOnlyWhileAnotherHandleHoldsTheFile) {
  Write(dir_ / "held.txt", "x");
  GFile f = Native(dir_ / "held.txt");
  EXPECT_FALSE(f.IsInUse());
  const std::string path = (dir_ / "held.txt").string();
  // Share mode 0 denies other opens of the file for as long as this handle lives, which is the
  // state IsInUse has to detect.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Without a valid handle the next check would say nothing about IsInUse.
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(f.IsInUse());
  CloseHandle(h);
  EXPECT_FALSE(f.IsInUse());
  EXPECT_FALSE(Native(dir_ / "missing.txt").IsInUse());
}

TEST_F(GWinFileNodeTest, CopiesWithAndWithoutReplace) {
  Write(dir_ / "a.txt", "new");
  Write(dir_ / "b.txt", "old");
  GFile a = Native(dir_ / "a.txt");
  GFile b = Native(dir_ / "b.txt");
  // The last argument permits replacing. Without it an existing destination makes the copy fail,
  // and both files keep their contents.
  EXPECT_FALSE(a.CopyTo(b, false, false));
  EXPECT_EQ(Read(dir_ / "b.txt"), "old");
  EXPECT_EQ(Read(dir_ / "a.txt"), "new");
  // Replacing has to get past the read-only mark on the destination.
  ASSERT_TRUE(b.Node()->SetReadOnly(true));
  EXPECT_TRUE(b.Node()->IsReadOnly());
  EXPECT_TRUE(a.CopyTo(b, false, true));
  EXPECT_EQ(Read(dir_ / "b.txt"), "new");
  GFile empty;
  EXPECT_FALSE(empty.CopyTo(b, false, true));
  // A copy that fails leaves the destination as it was.
  ASSERT_TRUE(b.Node()->SetReadOnly(true));
  // Replacing is allowed here, but the source is missing. The destination must keep its contents
  // and its read-only mark, so neither may be given up before the copy has succeeded.
  EXPECT_FALSE(Native(dir_ / "missing.txt").CopyTo(b, false, true));
  EXPECT_EQ(Read(dir_ / "b.txt"), "new");
  EXPECT_TRUE(b.Node()->IsReadOnly());
  // Only a.txt and b.txt may be in the folder: a failed copy must leave no partial or temporary
  // file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(GWinFileNodeTest, MovesOverAnExistingFileInOneStep) {
  Write(dir_ / "to" / "m.txt", "old");
  Write(dir_ / "m.txt", "new");
  GFile to = Native(dir_ / "to");
  GFile m = Native(dir_ / "m.txt");
  // A source that another handle holds cannot move: the target stays.
  HANDLE h = CreateFileA((dir_ / "m.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Replacing is allowed, so the failure comes from the held source alone. The old target still
  // being there shows that it is not deleted ahead of the move.
  EXPECT_FALSE(m.Node()->MoveToFolder(*to.Node(), true));
  EXPECT_EQ(Read(dir_ / "to" / "m.txt"), "old");
  // The handle must be closed before the second attempt, which would otherwise fail for the same
  // reason.
  CloseHandle(h);
  // This time the obstacle is on the target's side: a read-only file there does not stop a move
  // that may replace.
  ASSERT_TRUE(Native(dir_ / "to" / "m.txt").Node()->SetReadOnly(true));
  ASSERT_TRUE(m.Node()->MoveToFolder(*to.Node(), true));
  EXPECT_EQ(Read(dir_ / "to" / "m.txt"), "new");
  EXPECT_FALSE(fs::exists(dir_ / "m.txt"));
}

TEST_F(GWinFileNodeTest, CreatesRenamesMovesAndDeletes) {
  Write(dir_ / "f" / "keep.txt", "content");
  GFile f = Native(dir_ / "f" / "keep.txt");
  ASSERT_TRUE(f.Create());  // an existing file is emptied
  EXPECT_EQ(Read(dir_ / "f" / "keep.txt"), "");

  GFileType pdf(GText("PDF"), GText("pdf"), GBytes("CARO"), GBytes("PDF "), 1);
  // The type supplies the extension, so "renamed" becomes renamed.pdf. The node follows the new
  // name and is used under it below.
  ASSERT_TRUE(f.Node()->Rename(GText("renamed"), &pdf, true));
  EXPECT_TRUE(fs::exists(dir_ / "f" / "renamed.pdf"));
  Write(dir_ / "f" / "x.txt", "x");
  Write(dir_ / "f" / "gone.txt", "g");
  GFile x = Native(dir_ / "f" / "x.txt");
  EXPECT_FALSE(x.Node()->Rename(GText("gone.txt"), nullptr, false));  // gone.txt exists
  EXPECT_EQ(NativeOf(x), (dir_ / "f" / "gone.txt").string());          // yet the node moved on

  GFile to = Native(dir_ / "to");
  EXPECT_FALSE(f.Node()->MoveToFolder(*to.Node(), false));  // the folder is missing
  ASSERT_TRUE(to.Create());
  Write(dir_ / "to" / "gone.pdf", "in the way");
  GFile g = Native(dir_ / "f" / "gone.txt");
  // Gives the file the same name as the one already waiting in the target folder, so that the
  // moves below collide.
  ASSERT_TRUE(g.Node()->Rename(GText("gone.pdf"), nullptr, false));
  // The different contents show afterwards which of the two files survived.
  Write(dir_ / "f" / "gone.pdf", "mine");
  // A refused move leaves the node at its old path, unlike the refused Rename above, after which
  // the node already carries the new name.
  EXPECT_FALSE(g.Node()->MoveToFolder(*to.Node(), false));
  EXPECT_EQ(NativeOf(g), (dir_ / "f" / "gone.pdf").string());
  ASSERT_TRUE(g.Node()->MoveToFolder(*to.Node(), true));
  EXPECT_EQ(NativeOf(g), (dir_ / "to" / "gone.pdf").string());
  EXPECT_EQ(Read(dir_ / "to" / "gone.pdf"), "mine");

  ASSERT_TRUE(g.Node()->SetReadOnly(true));
  EXPECT_TRUE(g.Delete());  // read-only is cleared first
  EXPECT_FALSE(fs::exists(dir_ / "to" / "gone.pdf"));
  // The file is gone by now, and deleting a missing file counts as failure.
  EXPECT_FALSE(g.Delete());
  EXPECT_FALSE(to.Delete());  // a folder

  GFile sub;
  ASSERT_TRUE(to.CreateSubFolder(GText("s"), sub));
  EXPECT_TRUE(fs::is_directory(dir_ / "to" / "s"));
  GFile made;
  // The name and the type's extension are joined to n.pdf, and the last argument receives the new
  // file.
  ASSERT_TRUE(sub.Node()->CreateFileInFolder(GText("n"), &pdf, true, *made.Node()));
  EXPECT_TRUE(fs::is_regular_file(dir_ / "to" / "s" / "n.pdf"));
  // The output held a valid folder before this call. A failure empties it, so callers cannot go on
  // with the earlier result.
  EXPECT_FALSE(made.CreateSubFolder(GText("s"), sub));  // not a folder
  EXPECT_TRUE(sub.IsEmpty());
}

TEST_F(GWinFileNodeTest, MovesToTheRecycleBin) {
  Write(dir_ / "r.txt", "bin");
  GFile r = Native(dir_ / "r.txt");
  ASSERT_TRUE(r.Node()->MoveToRecycleBin());
  EXPECT_FALSE(fs::exists(dir_ / "r.txt"));
  EXPECT_EQ(Read(fs::path(StandInFolderPath(StandInFolder::kTrash)) / "files" / "r.txt"), "bin");
  // The file has left its old path, so there is nothing to move a second time.
  EXPECT_FALSE(r.Node()->MoveToRecycleBin());
}

TEST_F(GWinFileNodeTest, DeletesFoldersByWhatAndRecurseFlags) {
  // Each partial delete below removes some of this tree, so it is filled up again before the next
  // case.
  auto fill = [&] {
    Write(dir_ / "d" / "a.txt", "");
    Write(dir_ / "d" / "sub" / "b.txt", "");
  };
  fill();
  GFile d = Native(dir_ / "d");
  // The result tells whether the folder itself went. It is false here although a.txt was deleted,
  // so false does not mean that nothing changed.
  EXPECT_FALSE(d.DeleteFolder(1, 0));  // files go, the sub-folder stays and so does d
  EXPECT_FALSE(fs::exists(dir_ / "d" / "a.txt"));
  EXPECT_TRUE(fs::exists(dir_ / "d" / "sub" / "b.txt"));
  fill();
  // The first argument now covers files and folders (1 + 2), but without the recurse bit only
  // empty sub-folders can go; b.txt keeps sub in place, and sub keeps d.
  EXPECT_FALSE(d.DeleteFolder(3, 0));  // the sub-folder is not empty
  EXPECT_TRUE(fs::exists(dir_ / "d" / "sub"));
  fill();
  EXPECT_TRUE(d.DeleteFolder(3, 2));
  EXPECT_FALSE(fs::exists(dir_ / "d"));
  // A linked folder inside goes as a link: what it links to stays.
  Write(dir_ / "outside" / "keep.txt", "keep");
  fill();
  fs::create_directory_symlink(dir_ / "outside", dir_ / "d" / "linked");
  EXPECT_TRUE(d.DeleteFolder(3, 2));
  EXPECT_FALSE(fs::exists(dir_ / "d"));
  EXPECT_EQ(Read(dir_ / "outside" / "keep.txt"), "keep");
  fs::create_directories(dir_ / "e");
  // With both arguments 0 an empty folder is still removed. The second call fails because the
  // folder no longer exists.
  EXPECT_TRUE(Native(dir_ / "e").DeleteFolder(0, 0));
  EXPECT_FALSE(Native(dir_ / "e").DeleteFolder(0, 0));
}

TEST_F(GWinFileNodeTest, KeepsTimesToTheSecond) {
  Write(dir_ / "t.txt", "t");
  GFile t = Native(dir_ / "t.txt");
  const GDayTime when(17, 5, 2011, true);
  GDayTimeFields fields{17, 5, 2011, 13, 45, 59, 1};
  GDayTime set;
  set.SetFields(fields);
  ASSERT_TRUE(t.SetModificationTime(set));
  // Both times are set before either is read back, so a setter that disturbed the other time would
  // show up below.
  ASSERT_TRUE(t.SetCreationTime(when));
  GDayTime created;
  GDayTime modified;
  ASSERT_TRUE(t.GetCreationTime(created));
  ASSERT_TRUE(t.GetModificationTime(modified));
  EXPECT_EQ(created, when);
  EXPECT_EQ(modified.Year(), 2011);
  EXPECT_EQ(modified.Hour(), 13);
  EXPECT_EQ(modified.Minute(), 45);
  EXPECT_EQ(modified.Second(), 59);
  struct stat st {};
  ASSERT_EQ(stat((dir_ / "t.txt").c_str(), &st), 0);
  // The time on disk carries 777 milliseconds, which the fields above do not supply. Code that
  // compares file times should therefore go no finer than the second. tv_nsec counts nanoseconds,
  // hence the division by 1000000.
  EXPECT_EQ(st.st_mtim.tv_nsec / 1000000, 777);
  GDayTime none;
  EXPECT_FALSE(Native(dir_ / "missing.txt").GetCreationTime(none));
  EXPECT_FALSE(Native(dir_ / "missing.txt").SetModificationTime(set));
}

TEST_F(GWinFileNodeTest, MakesValidNames) {
  // Each replaced character becomes one underscore, so the length stays the same: the six
  // characters after q give six underscores. The comma and the exclamation mark are replaced only
  // with the alternative flag, and the dot of an extension is kept.
  const struct {
    const char* in;
    bool alternative;
    const char* out;
  } cases[] = {{"a/b:c", false, "a_b_c"}, {"a,b!c", true, "a_b_c"}, {"q?*<>|\\", false, "q______"},
               {"a,b", false, "a,b"}, {"fine.txt", true, "fine.txt"}};
  GFile f;
  for (const auto& c : cases) {
    GText t(c.in);
    f.Node()->MakeValidName(t, c.alternative);
    EXPECT_EQ(S(t), c.out) << c.in;
  }
}

TEST_F(GWinFileNodeTest, FindsSpecialFoldersUnderTheRoot) {
  GWinFileNode node;
  GFile target;
  ASSERT_TRUE(node.GetWindowsFolder(*target.Node()));
  EXPECT_TRUE(target.IsFolderPath());
  // The last element of the folder list is the innermost folder.
  EXPECT_EQ(S(target.FoldersRef()[target.FoldersRef().Count() - 1]), "Windows");
  EXPECT_EQ(NativeOf(target), StandInFolderPath(StandInFolder::kWindows));
  ASSERT_TRUE(node.GetAppDataFolder(*target.Node()));
  EXPECT_EQ(NativeOf(target), StandInFolderPath(StandInFolder::kAppData));
  EXPECT_TRUE(target.Exists());  // created on request
  // With the common application data folder reported missing, the call still succeeds and falls
  // back to the Windows folder.
  StandInSetShellFolderMissing(CSIDL_COMMON_APPDATA, true);
  ASSERT_TRUE(node.GetCommonAppDataFolder(*target.Node()));
  EXPECT_EQ(NativeOf(target), StandInFolderPath(StandInFolder::kWindows));
  // The setting lasts beyond this call, so it is undone before other lookups depend on it.
  StandInSetShellFolderMissing(CSIDL_COMMON_APPDATA, false);

  ASSERT_TRUE(node.GetTempFolder(*target.Node()));
  EXPECT_EQ(NativeOf(target), StandInFolderPath(StandInFolder::kTemp));
  Write(fs::path(StandInFolderPath(StandInFolder::kTemp)) / "a.tmp", "old");
  GFile made;
  // An existing file of the same name is reused and emptied, not kept or refused. The caller must
  // therefore choose a name whose contents may be lost.
  ASSERT_TRUE(node.CreateTempFile(GText("a.tmp"), nullptr, false, *made.Node()));
  EXPECT_EQ(Read(fs::path(StandInFolderPath(StandInFolder::kTemp)) / "a.tmp"), "");
  // An empty name is refused.
  EXPECT_FALSE(node.CreateTempFile(GText(), nullptr, false, *made.Node()));

  // Despite the method's name the answer is a file path.
  ASSERT_TRUE(node.GetHostFolder(*target.Node()));  // the running test program
  EXPECT_TRUE(target.IsFilePath());
}

TEST_F(GWinFileNodeTest, AnswersFileSizesAndTypes) {
  Write(dir_ / "s.bin", std::string(1234, 'x'));
  GWinFileSizeService sizes;
  EXPECT_EQ(sizes.GetFileSizeOf(Native(dir_ / "s.bin")), 1234u);
  // A missing file and an empty GFile both give 0, so the size alone cannot tell them from an
  // existing file without contents.
  EXPECT_EQ(sizes.GetFileSizeOf(Native(dir_ / "none.bin")), 0u);
  EXPECT_EQ(sizes.GetFileSizeOf(GFile()), 0u);

  GFile f = Native(dir_ / "s.bin");
  GFileType type;
  EXPECT_EQ(S(f.GetFileType(type).ExtensionRef()), "bin");
  // The extension is taken from the name, and a type derived this way has key 0.
  EXPECT_EQ(type.Key(), 0);
  GFileType txt(GText("Text"), GText("txt"), GBytes("????"), GBytes("TEXT"), 14);
  // With false the call reports success but leaves the file on disk under its old name. Only the
  // call with true renames s.bin to s.txt.
  EXPECT_TRUE(f.ApplyTypeExtension(txt, false));
  EXPECT_TRUE(fs::exists(dir_ / "s.bin"));
  ASSERT_TRUE(f.ApplyTypeExtension(txt, true));
  EXPECT_TRUE(fs::exists(dir_ / "s.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "s.bin"));
  EXPECT_EQ(GFile().Node()->GetDriveKind(), kDriveOther);
  EXPECT_EQ(Native(dir_ / "s.txt").Node()->GetDriveKind(), kDriveFixed);  // a local disk
  GFile drive;
  // The first part of a portable path is the drive letter, so this names a folder on drive Q.
  drive.SetPortablePath(GText("/Q/nowhere/"));
  EXPECT_EQ(drive.Node()->GetDriveKind(), kDriveOther);  // no such drive here
}

TEST_F(GWinFileNodeTest, OpensInTheShell) {
  Write(dir_ / "doc.pdf", "%PDF-");
  Write(dir_ / "app.exe", "");
  // Requests are recorded across tests. Clearing them makes entries 0 and 1 below belong to the
  // two opens that follow.
  StandInClearShellRequests();
  GFile doc = Native(dir_ / "doc.pdf");
  EXPECT_TRUE(doc.Node()->OpenInShell());
  EXPECT_TRUE(doc.Node()->OpenWith(*Native(dir_ / "app.exe").Node()));
  EXPECT_FALSE(Native(dir_ / "missing.pdf").Node()->OpenInShell());
  const auto requests = StandInShellRequests();
  // At least two are required, not exactly two, so the check does not depend on whether the failed
  // open of missing.pdf was recorded.
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[0].verb, "open");
  EXPECT_EQ(requests[0].file, (dir_ / "doc.pdf").string());
  EXPECT_EQ(requests[1].file, (dir_ / "app.exe").string());
  // OpenWith starts the application and passes the document as its parameter. The quotes keep a
  // path with spaces in one piece.
  EXPECT_EQ(requests[1].parameters, "\"" + (dir_ / "doc.pdf").string() + "\"");
}

// On the Windows 9x family the ANSI calls carry names in the system code
// page; the version code is kept per process, so this runs in a child.
TEST_F(GWinFileNodeTest, NamesReachTheAnsiCallsInTheSystemCodePage) {
  // The changed version and the code derived from it stay in the child, so the other tests keep
  // their own. The child reports only through its exit code: 0 for success, 1 for a failed step, 2
  // when the version was already fixed.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    OSVERSIONINFOEXA v{};
    v.dwPlatformId = 1;  // the Windows 9x family
    v.dwMajorVersion = 4;
    v.dwMinorVersion = 10;
    // Must come before the first use of GetOSVersionCode in this process, because the code is not
    // read again afterwards.
    StandInSetWindowsVersion(v);
    if (!IsOSVersion9x(GetOSVersionCode())) _exit(2);  // fixed earlier in this process
    // The accented letters are the point of the test: in plain ASCII a wrong code page would go
    // unnoticed.
    GFile f = Native(dir_ / "caf\u00e9" / "d\u00e9j\u00e0.txt");
    // The steps are chained with &&, so the first failure skips the rest, which would only fail as
    // a consequence.
    bool ok = f.CreateWithFolders() && fs::is_regular_file(dir_ / "caf\u00e9" / "d\u00e9j\u00e0.txt");
    ok = ok && f.Exists() && f.SetHidden(false);
    GFile listed;
    GFile folder = Native(dir_ / "caf\u00e9");
    ok = ok && folder.BeginListing(1, 0) && folder.NextListed(listed) && listed.Equals(f);
    // Runs even when the chain above stopped early, so a listing that was started is ended before
    // the file is deleted.
    folder.EndListing();
    ok = ok && f.Delete() && !fs::exists(dir_ / "caf\u00e9" / "d\u00e9j\u00e0.txt");
    // _exit leaves without running the exit handlers and buffer flushes inherited from the test
    // program, which belong to the parent.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status means something only after a normal exit. A child that crashed is reported
  // here and never reaches the comparison below.
  ASSERT_TRUE(WIFEXITED(status));
  // Code 2 means the check could not be made in this process, so the test is skipped and not
  // failed.
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "the version code was read before, run the test alone";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
