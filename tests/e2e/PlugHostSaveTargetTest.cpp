// Saves through plughost that respect the file they replace: a file the
// user may not write, anything but a regular file, a file another program
// replaced since it was opened, its mode and owner, a folder the user cannot
// write to, a long name, a file-size limit, and what killed saves left. The
// conditions are made here; stat, qpdf and pdfinfo judge the results.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/PdfToolChecks.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
constexpr unsigned kNobody = 65534;  // the ordinary user a root test switches to

struct stat Lstat(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st;
}

// Whether an ordinary user can run the staged plughost (a root test runs
// one as that user).
bool CanRunAsOrdinaryUser() {
  if (getuid() != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    const bool can = setgid(kNobody) == 0 && setuid(kNobody) == 0 && access(DV_PLUGHOST, X_OK) == 0 &&
                     access(DV_PLUGINS_DIR, R_OK | X_OK) == 0;
    _exit(can ? 0 : 1);
  }
  int status = 1;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The names in the folder, hidden ones included.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PlugHostSaveTarget : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    // The folders of the stand-in stay out of the test's folder of files;
    // an ordinary user's run reaches both.
    fs::create_directories(Path("files"));
    chmod(root_.c_str(), 0755);
  }
  std::string File(const std::string& name) const { return Path("files/" + name); }
  // A copy of a fixture (two pages of FOP) at the path.
  static void CopyFixture(const std::string& path, const std::string& name = "fop-pages.pdf") {
    fs::copy_file(std::string(DV_E2E_FIXTURES_DIR) + "/" + name, path, fs::copy_options::overwrite_existing);
  }
  // A rectangle drawn on the document, saved in place.
  std::string EditAndSave(const std::string& path, const std::string& save = "save") const {
    return "open \"" + path + "\"\nbutton KWEL:Dorvane_ToolRectangle\ndrag 100 100 300 300\n" + save + "\n";
  }
  PlugHostResult RunScript(const std::string& script, unsigned user = ~0u) {
    Write(Path("script.txt"), script);
    if (user != ~0u) chmod(Path("script.txt").c_str(), 0644);
    return user == ~0u ? RunPlugHost({"run", Path("script.txt")})
                       : RunPlugHostAs(user, user, {"run", Path("script.txt")});
  }
};
}  // namespace

// A file the user may not write is never replaced, whichever way the save
// comes: saved in place, saved on closing, or another document saved over
// it. The host says why, names the file and fails the command.
TEST_F(PlugHostSaveTarget, AFileTheUserMayNotWriteIsNotReplaced) {
  struct Case {
    const char* name;
    mode_t mode;
    bool ordinaryUser;  // run as another user than the file's owner
  };
  const Case cases[] = {
      {"no write permission for anyone (root may write it all the same)", 0444, false},
      {"another user's file, run as an ordinary user", 0644, true},
  };
  const bool canSwitch = CanRunAsOrdinaryUser();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ordinaryUser && !canSwitch) {
      if (getuid() != 0) continue;  // the first case is this user's own
      ADD_FAILURE() << "a root test could not run plughost as an ordinary user";
      continue;
    }
    const unsigned user = c.ordinaryUser ? kNobody : ~0u;
    // The folder is theirs; the file is not.
    if (c.ordinaryUser) {
      ASSERT_EQ(chown(Path("files").c_str(), kNobody, kNobody), 0);
    }
    const std::string doc = File("doc.pdf");
    struct Way {
      const char* name;
      std::string script;
      std::string told;  // what the user is shown besides the failure
    };
    const Way ways[] = {
        {"save in place", EditAndSave(doc), ""},
        {"close, answered Yes", "answer Yes\n" + EditAndSave(doc, "close"),
         "\"doc.pdf\" could not be saved: The document could not be saved. The file is read-only."},
        {"another document saved over it",
         "open " + std::string(DV_E2E_FIXTURES_DIR) + "/gs-form.pdf\nsave " + doc + "\n", ""},
    };
    for (const Way& way : ways) {
      SCOPED_TRACE(way.name);
      CopyFixture(doc);
      chmod(doc.c_str(), c.mode);
      const std::string before = Read(doc);
      const struct stat was = Lstat(doc);
      const PlugHostResult r = RunScript(way.script, user);
      EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
      EXPECT_THAT(r.err, HasSubstr("The document could not be saved. The file is read-only. (" + doc + ": "));
      EXPECT_THAT(r.out, Not(HasSubstr("saved \"")));
      EXPECT_THAT(r.out, Not(HasSubstr("closed \"")));
      EXPECT_THAT(r.out, HasSubstr(way.told));
      const struct stat now = Lstat(doc);
      EXPECT_TRUE(Read(doc) == before);
      EXPECT_EQ(now.st_ino, was.st_ino);
      EXPECT_EQ(now.st_mode, was.st_mode);
      EXPECT_EQ(now.st_uid, was.st_uid);
      EXPECT_EQ(Names(Path("files")), std::vector<std::string>{"doc.pdf"});
    }
  }
}

// Only a regular file is replaced by a save, or the file a link leads to,
// which the link then leads to still. A pipe, a device, a folder or a link
// to nothing is refused with the reason and left as it was.
TEST_F(PlugHostSaveTarget, OnlyARegularFileIsReplaced) {
  const std::string source = std::string(DV_E2E_FIXTURES_DIR) + "/fop-pages.pdf";
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> make;
    const char* reason;  // empty: the save goes through
    mode_t kind;         // what the path still is (lstat)
  };
  const Case cases[] = {
      {"a pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }, "not a regular file", S_IFIFO},
      {"a device (as /dev/null)",
       [](const std::string& p) { return getuid() == 0 && mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       "not a regular file", S_IFCHR},
      {"a folder", [](const std::string& p) { return fs::create_directory(p); }, "not a regular file", S_IFDIR},
      {"a link to nothing", [](const std::string& p) { return symlink("nowhere.pdf", p.c_str()) == 0; },
       "the link leads to no file", S_IFLNK},
      {"a link to a file",
       [](const std::string& p) {
         std::ofstream(fs::path(p).parent_path() / "linked.pdf") << "an older file";
         return symlink("linked.pdf", p.c_str()) == 0;
       },
       "", S_IFLNK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Path("files"));
    fs::create_directories(Path("files"));
    const std::string target = File("target.pdf");
    if (!c.make(target)) {
      ASSERT_NE(getuid(), 0u) << "only a device node needs root";
      continue;
    }
    const PlugHostResult r = RunPlugHost({"save", source, target, "full"});
    EXPECT_EQ(Lstat(target).st_mode & S_IFMT, c.kind);
    if (*c.reason) {
      EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
      // The file is named once.
      EXPECT_THAT(r.err, HasSubstr("plughost: cannot save " + target + ": The document could not be saved. (" +
                                   c.reason));
      EXPECT_FALSE(fs::exists(File("nowhere.pdf")));
    } else {
      ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
      EXPECT_EQ(QpdfCheck(File("linked.pdf")), 0);
      EXPECT_EQ(PdfinfoPages(File("linked.pdf")), 2);
    }
    // Nothing else was left beside it.
    EXPECT_EQ(Names(Path("files")).size(), *c.reason ? 1u : 2u);
  }
}

// `save FILE NEWPATH` never writes over the file it read, however the new
// path names it.
TEST_F(PlugHostSaveTarget, SavingOverTheFileItselfIsRefusedWhateverTheSpelling) {
  const std::string doc = File("doc.pdf");
  CopyFixture(doc);
  ASSERT_EQ(symlink("doc.pdf", File("link.pdf").c_str()), 0);
  const std::string before = Read(doc);
  for (const std::string& spelling : {doc, Path("files/./doc.pdf"), Path("files/../files/doc.pdf"), File("link.pdf")}) {
    SCOPED_TRACE(spelling);
    const PlugHostResult r = RunPlugHost({"save", doc, spelling, "full"});
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_THAT(r.err, HasSubstr("save writes to a new path"));
    EXPECT_TRUE(Read(doc) == before);
    EXPECT_EQ(Lstat(File("link.pdf")).st_mode & S_IFMT, S_IFLNK);
  }
}

// A document whose file was replaced after it was opened (here by another
// document saved over it) appends nothing to the new file: the save is
// refused with the reason, the file keeps the other document, and the
// document can still be saved elsewhere.
TEST_F(PlugHostSaveTarget, AFileReplacedSinceItWasOpenedIsNotAppendedTo) {
  const std::string doc = File("doc.pdf");
  CopyFixture(doc);
  const std::string other = std::string(DV_E2E_FIXTURES_DIR) + "/gs-form.pdf";
  const PlugHostResult r = RunScript("open " + doc + "\nopen " + other + "\nsave " + doc + "\nactivate 2\nviews\n" +
                                     "button KWEL:Dorvane_ToolRectangle\ndrag 100 100 300 300\nsave\n");
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("1. \"doc.pdf\"  page 1 of 2"));
  EXPECT_THAT(r.err, HasSubstr("The document could not be saved. (" + doc +
                               ": another program replaced or changed the file since it was opened"));
  EXPECT_EQ(QpdfCheck(doc), 0);
  EXPECT_EQ(PdfinfoPages(doc), 1) << "the other document's file, untouched";

  CopyFixture(doc);
  const PlugHostResult elsewhere = RunScript("open " + doc + "\nopen " + other + "\nsave " + doc +
                                             "\nactivate 2\nbutton KWEL:Dorvane_ToolRectangle\n"
                                             "drag 100 100 300 300\nsave " + File("copy.pdf") + "\n");
  ASSERT_EQ(elsewhere.exitCode, 0) << elsewhere.out << elsewhere.err;
  EXPECT_EQ(QpdfCheck(File("copy.pdf")), 0);
  EXPECT_EQ(PdfinfoPages(File("copy.pdf")), 2);
}

// A new file follows the user's umask; a replaced one keeps its mode and
// its owner.
TEST_F(PlugHostSaveTarget, ANewFileFollowsTheUmaskAReplacedOneKeepsItsModeAndOwner) {
  const std::string source = std::string(DV_E2E_FIXTURES_DIR) + "/fop-pages.pdf";
  struct Case {
    mode_t umask;
    mode_t newMode;
  };
  for (const Case& c : {Case{077, 0600}, Case{027, 0640}, Case{002, 0664}}) {
    SCOPED_TRACE(c.umask);
    fs::remove(File("new.pdf"));
    const mode_t was = umask(c.umask);
    const PlugHostResult r = RunPlugHost({"save", source, File("new.pdf"), "full"});
    umask(was);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(Lstat(File("new.pdf")).st_mode & 07777, c.newMode);
  }
  // Replaced, whatever the umask: its mode, and (where the user may give
  // it) its owner and group.
  const std::string kept = File("kept.pdf");
  CopyFixture(kept, "gs-form.pdf");
  chmod(kept.c_str(), 0604);
  const bool root = getuid() == 0;
  if (root) {
    ASSERT_EQ(chown(kept.c_str(), kNobody, kNobody), 0);
  }
  const struct stat before = Lstat(kept);
  const mode_t was = umask(077);
  const PlugHostResult r = RunScript(EditAndSave(kept));
  umask(was);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const struct stat after = Lstat(kept);
  EXPECT_NE(after.st_ino, before.st_ino) << "a new file took its place";
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(QpdfCheck(kept), 0);
}

// Where no new file can be made beside the file (a folder the user cannot
// write to, or an owner a new file could not keep), a save writes over the
// file in place and says so: appended, the file's own bytes stay as they
// were; the file keeps its owner. A save over a file in such a folder from
// another document works the same way.
TEST_F(PlugHostSaveTarget, WithoutRoomBesideItAFileIsSavedInPlace) {
  const bool root = getuid() == 0;
  if (root && !CanRunAsOrdinaryUser()) {
    FAIL() << "a root test could not run plughost as an ordinary user";
  }
  const unsigned user = root ? kNobody : ~0u;
  struct Case {
    const char* name;
    mode_t folderMode;
    bool otherOwner;  // the file is another user's, writable by the user
  };
  const std::vector<Case> cases = root ? std::vector<Case>{{"a folder the user cannot write to", 0755, false},
                                                            {"a file whose owner a new file cannot keep", 0777, true}}
                                       : std::vector<Case>{{"a folder the user cannot write to", 0555, false}};
  const std::string folder = Path("files");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string doc = File("doc.pdf");
    chmod(folder.c_str(), 0755);
    CopyFixture(doc);
    chmod(doc.c_str(), 0666);
    // As root, the folder stays root's and the file is the ordinary user's,
    // or the other way round.
    if (root) {
      ASSERT_EQ(chown(folder.c_str(), c.otherOwner ? kNobody : 0, c.otherOwner ? kNobody : 0), 0);
      ASSERT_EQ(chown(doc.c_str(), c.otherOwner ? 0 : kNobody, c.otherOwner ? 0 : kNobody), 0);
    }
    chmod(folder.c_str(), c.folderMode);
    const std::string before = Read(doc);
    const struct stat was = Lstat(doc);
    const PlugHostResult r = RunScript(EditAndSave(doc), user);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.err, HasSubstr("host: " + doc + ": "));
    EXPECT_THAT(r.err, HasSubstr(", so the file was written in place"));
    const std::string saved = Read(doc);
    EXPECT_GT(saved.size(), before.size());
    EXPECT_EQ(saved.compare(0, before.size(), before), 0) << "a revision appended to the bytes as they were";
    EXPECT_EQ(Lstat(doc).st_ino, was.st_ino);
    EXPECT_EQ(Lstat(doc).st_uid, was.st_uid);
    EXPECT_EQ(QpdfCheck(doc), 0);
    EXPECT_EQ(PdfinfoPages(doc), 2);
    // Another document saved over it.
    const PlugHostResult over =
        RunScript("open " + std::string(DV_E2E_FIXTURES_DIR) + "/gs-form.pdf\nsave " + doc + "\n", user);
    ASSERT_EQ(over.exitCode, 0) << over.out << over.err;
    EXPECT_EQ(QpdfCheck(doc), 0);
    EXPECT_EQ(PdfinfoPages(doc), 1);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"doc.pdf"});
    chmod(folder.c_str(), 0755);
  }
}

// A file that other names lead to (hard links) keeps them when a revision
// is appended to it: every name shows the saved document, and nothing is
// left beside it. Written whole, the document becomes a file of its own
// under the name saved to, as a save that a crash cannot leave half done
// must; the other names keep the document as it was, and the host says so.
TEST_F(PlugHostSaveTarget, AFileWithOtherNamesKeepsThemWhenARevisionIsAppended) {
  const std::string doc = File("doc.pdf"), other = File("other name.pdf");
  CopyFixture(doc);
  ASSERT_EQ(link(doc.c_str(), other.c_str()), 0);
  const std::string before = Read(doc);
  const ino_t inode = Lstat(doc).st_ino;
  // The file at a name is whole with its two pages, and nothing lies beside.
  const auto expectWhole = [&](const std::string& name, nlink_t names) {
    EXPECT_EQ(Lstat(name).st_nlink, names);
    EXPECT_EQ(QpdfCheck(name), 0);
    EXPECT_EQ(PdfinfoPages(name), 2);
    EXPECT_EQ(Names(Path("files")), (std::vector<std::string>{"doc.pdf", "other name.pdf"}));
  };
  const PlugHostResult appended = RunScript(EditAndSave(doc));
  ASSERT_EQ(appended.exitCode, 0) << appended.out << appended.err;
  EXPECT_EQ(appended.err, "");
  const std::string saved = Read(doc);
  ASSERT_GT(saved.size(), before.size());
  EXPECT_EQ(saved.compare(0, before.size(), before), 0) << "a revision appended to the bytes as they were";
  EXPECT_EQ(Lstat(doc).st_ino, inode);
  EXPECT_TRUE(Read(other) == saved);
  expectWhole(other, 2);

  const PlugHostResult whole = RunScript(EditAndSave(doc, "save " + doc));
  ASSERT_EQ(whole.exitCode, 0) << whole.out << whole.err;
  EXPECT_EQ(whole.err, "host: " + doc +
                           ": the document was written whole, so it is a new file under this name; the 1 other name "
                           "of the old file (hard link) still shows the old document\n");
  EXPECT_NE(Lstat(doc).st_ino, inode);
  EXPECT_TRUE(Read(other) == saved);
  expectWhole(doc, 1);
}

// A name of up to 255 bytes, the most the file system takes, saves in
// place and as a new file; the new file's temporary name stays within the
// limit (a name cut inside a character included).
TEST_F(PlugHostSaveTarget, ANameOfUpTo255BytesSaves) {
  const std::string source = std::string(DV_E2E_FIXTURES_DIR) + "/fop-pages.pdf";
  // 日 is three bytes: cut to the room left, the name ends inside one.
  std::string japanese = "x";
  while (japanese.size() + 3 <= 250) japanese += "\xE6\x97\xA5";
  for (const std::string& stem : {std::string(237, 'n'), std::string(246, 'n'), std::string(251, 'n'), japanese}) {
    const std::string name = stem + ".pdf";
    SCOPED_TRACE(std::to_string(name.size()) + " bytes");
    const std::string doc = File(name);
    fs::remove(doc);
    const PlugHostResult whole = RunPlugHost({"save", source, doc, "full"});
    ASSERT_EQ(whole.exitCode, 0) << whole.out << whole.err;
    const PlugHostResult inPlace = RunScript(EditAndSave(doc));
    ASSERT_EQ(inPlace.exitCode, 0) << inPlace.out << inPlace.err;
    EXPECT_EQ(QpdfCheck(doc), 0);
    EXPECT_EQ(PdfinfoPages(doc), 2);
    EXPECT_EQ(Names(Path("files")), std::vector<std::string>{name});
    fs::remove(doc);
  }
}

// A save cut by a file-size limit tells that limit, the file (once) and
// what became of it, fails the command, and leaves nothing beside the file.
TEST_F(PlugHostSaveTarget, AFileSizeLimitIsToldWithTheFile) {
  const std::string doc = File("doc.pdf");
  // Larger than anything the plug-ins write at their start.
  CopyFixture(doc, "libtasn1.pdf");
  const std::string before = Read(doc);
  struct Way {
    const char* name;
    std::vector<std::string> arguments;
    long long limit;
  };
  Write(Path("script.txt"), EditAndSave(doc));
  const std::string full = "The document could not be saved. The disk is full or the file-size limit was reached. (";
  const Way ways[] = {
      {"a whole save to a new file", {"save", doc, File("new.pdf"), "full"}, 100000},
      {"a save in place", {"run", Path("script.txt")}, static_cast<long long>(before.size()) + 100},
  };
  const std::string told[] = {
      "plughost: cannot save " + File("new.pdf") + ": " + full + "File too large; no file was made)\n",
      ":4: save: " + full + doc + ": File too large; the file is as it was)\n",
  };
  for (size_t i = 0; i < std::size(ways); ++i) {
    const Way& way = ways[i];
    SCOPED_TRACE(way.name);
    const PlugHostResult r = RunPlugHost(way.arguments, way.limit);
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_THAT(r.err, HasSubstr(told[i]));
    EXPECT_TRUE(Read(doc) == before);
    EXPECT_EQ(Names(Path("files")), std::vector<std::string>{"doc.pdf"});
  }
}

// What a killed save left beside the file (its unfinished new file, which
// nobody holds any more) is removed by the next save of the file; the new
// file of a save under way in another program is left alone.
TEST_F(PlugHostSaveTarget, TheNextSaveRemovesWhatKilledSavesLeft) {
  const std::string doc = File("doc.pdf");
  CopyFixture(doc);
  Write(File(".doc.pdf.saving-Ab12Cd"), std::string(5000, 'x'));
  Write(File(".doc.pdf.saving-Zz99Yy"), std::string(5000, 'x'));
  Write(File(".other.pdf.saving-Ab12Cd"), "another file's");
  const int held = open(File(".doc.pdf.saving-Zz99Yy").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  const PlugHostResult r = RunScript(EditAndSave(doc));
  close(held);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Names(Path("files")),
            (std::vector<std::string>{".doc.pdf.saving-Zz99Yy", ".other.pdf.saving-Ab12Cd", "doc.pdf"}));
  EXPECT_EQ(QpdfCheck(doc), 0);
}

namespace {

// After a save to a new file, the view titled by the old file's name takes
// the new one's, and the next save, which writes into the new file, names
// it; a title given when the view opened stays.
TEST_F(PlugHostSaveTarget, ASaveToANewFileRetitlesTheViewNamedByTheOldFile) {
  CopyFixture(File("first.pdf"));
  const PlugHostResult r =
      RunScript("open \"" + File("first.pdf") + "\"\nsave \"" + File("second.pdf") +
                "\"\nbutton KWEL:Dorvane_ToolRectangle\ndrag 100 100 300 300\nsave\nclose discard\nopen \"" +
                File("first.pdf") + "\" mine\nsave \"" + File("third.pdf") + "\"\nsave\nactivate mine\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("saved \"first.pdf\" as"));
  EXPECT_THAT(r.out, HasSubstr("saved \"second.pdf\"\n"));
  EXPECT_THAT(r.out, HasSubstr("saved \"mine\"\n"));
  // The edit went into the new file, which qpdf reads.
  EXPECT_GT(fs::file_size(File("second.pdf")), fs::file_size(File("first.pdf")));
  EXPECT_EQ(QpdfCheck(File("second.pdf")), 0);
}

}  // namespace
