// The default PDF Profile database through plughost: made at the plug-in's
// first start in the shared preferences folder, listed, judged by qpdf; a
// damaged one set aside; a database file with profiles of both formats;
// profiles imported, exported, duplicated and removed inside the plug-in.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/e2e/HeldMarker.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"

namespace fs = std::filesystem;

namespace {

// Each test drives plughost through several runs that share nothing but the files under the test's
// own root, so what one run stores is what the next one lists, copies or removes. The order of the
// runs within a test therefore matters, and ids are predictable only because every test starts
// without a database.
class PlugHostProfiles : public WinRootTest {
 protected:
  std::string Database() const { return Path("ProgramData/Tarlemo Prefs Folder/Dorvane 4 Profiles DB.pdf"); }
  // Gives the raw status of std::system, so only the comparison with 0 is meaningful. qpdf also
  // exits non-zero for mere warnings, which makes 0 mean that it found nothing to complain about.
  // The quotes are needed for the spaces in the database's path.
  static int Check(const std::string& file) {
    return std::system(("qpdf --check '" + file + "' > /dev/null 2>&1").c_str());
  }
};

TEST_F(PlugHostProfiles, TheFirstStartMakesAnEmptyDefaultDatabase) {
  // Without this, a database already present would let the test pass though the first start made
  // nothing.
  ASSERT_FALSE(fs::exists(Database()));
  PlugHostResult r = RunPlugHost({"profiles"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The count follows the file name directly, so a profile listed in between would break the
  // match.
  EXPECT_NE(r.out.find("Dorvane 4 Profiles DB.pdf\n0 profiles\n"), std::string::npos) << r.out;
  ASSERT_TRUE(fs::exists(Database()));
  EXPECT_EQ(Check(Database()), 0);
  // A later start finds it and leaves it as it is.
  const std::string bytes = Read(Database());
  r = RunPlugHost({"profiles"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Read(Database()), bytes);
}

TEST_F(PlugHostProfiles, ADamagedDefaultDatabaseIsSetAside) {
  // No run has come before this one, so the preferences folder has to be made here.
  fs::create_directories(fs::path(Database()).parent_path());
  // Starts with a PDF header but has no objects, cross-reference table or trailer to read profiles
  // from.
  Write(Database(), "%PDF-1.4\nthe user's profiles, cut short");
  const std::string damaged = Read(Database());
  PlugHostResult r = RunPlugHost({"profiles"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("0 profiles"), std::string::npos) << r.out;
  // Equal bytes show that the damaged file itself was kept under the .bak name, so its content can
  // still be recovered.
  EXPECT_EQ(Read(Path("ProgramData/Tarlemo Prefs Folder/Dorvane 4 Profiles DB.bak")), damaged);
  EXPECT_EQ(Check(Database()), 0);
}

TEST_F(PlugHostProfiles, ListsIdsVersionsLocksAndNames) {
  const std::string file = Path("profiles.pdf");
  // Objects are numbered by their place in the list, from 1, so the two arrays point at the fourth
  // and fifth entries: one profile of each format. The bare 7 after the first reference must not
  // be listed as a profile.
  Write(file, HandWrittenPdf({
                  "<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /Dorvane << /JobProfileDatabase [4 0 R 7] "
                  "/JobProfileDatabase2 [5 0 R] /NextIDWithinDatabase 9 >> >> >>",
                  "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>",
                  "<< /Type /JobProfile /Creator /Dorvane /Version 1.005 /IDWithinDatabase 3 "
                  "/Info << /Name (Old one) /LastChanged (D:20240102030405Z) >> >>",
                  "<< /Type /JobProfile /Creator /Dorvane /Version 2.004 /IDWithinDatabase 8 "
                  "/Info << /Name <FEFF00DC006E0069> /LockState true /Password (x) /LastChanged (D:20240102030405Z) >> >>",
              }));
  PlugHostResult r = RunPlugHost({"profiles", file});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The digits after the point are read as thousandths: 1.005 is shown as 1.5 and 2.004 as 2.4. A
  // profile without a LockState counts as unlocked. The second name is UTF-16 with a byte order
  // mark and comes out as UTF-8.
  EXPECT_NE(r.out.find("  id 3  version 1.5  unlocked  \"Old one\"\n"
                       "  id 8  version 2.4  locked  \"Üni\"\n"
                       "2 profiles\n"),
            std::string::npos)
      << r.out;
  // The password is not shown.
  EXPECT_EQ(r.out.find("(x)"), std::string::npos);

  // A well-formed PDF whose catalog lacks the KWEL:Tarlemo entry: it must be refused, not listed
  // as a database of 0 profiles.
  Write(Path("plain.pdf"), HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}));
  r = RunPlugHost({"profiles", Path("plain.pdf")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("is not a PDF Profile database"), std::string::npos) << r.err;
}

TEST_F(PlugHostProfiles, ImportExportDuplicateAndRemove) {
  const std::string legacyA = Path("Press A.txt"), legacyB = Path("Press B.txt");
  Write(legacyA, "\"100000\" \"1\" \"100002\" \"3\"");
  Write(legacyB, "\"3\" \"2\" \"101\" \"4\"");
  PlugHostResult r = RunPlugHost({"profiles", "import", legacyA});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("as id 0\n"), std::string::npos) << r.out;
  r = RunPlugHost({"profiles", "import", legacyB});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("as id 1\n"), std::string::npos) << r.out;
  EXPECT_EQ(Check(Database()), 0);

  // Exported as a profile file, which imports again.
  const std::string exported = Path("Press A.vqz");
  r = RunPlugHost({"profiles", "export", "0", exported});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Check(exported), 0);
  // Searches the raw bytes, so this holds only while the export writes its settings as
  // uncompressed text.
  EXPECT_NE(Read(exported).find("/11004 (3)"), std::string::npos);
  const std::string exportedBytes = Read(exported);
  // The profile left the database as id 0, which is still taken there; the import gives it the
  // next free id instead of replacing the first.
  r = RunPlugHost({"profiles", "import", exported});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("as id 2\n"), std::string::npos) << r.out;
  EXPECT_EQ(Read(exported), exportedBytes);  // the source is never written

  r = RunPlugHost({"profiles", "duplicate", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("duplicated id 1 as id 3\n"), std::string::npos) << r.out;
  // Removes the lowest id while later ones exist, so the listing below shows whether the others
  // keep theirs.
  r = RunPlugHost({"profiles", "remove", "0"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

  r = RunPlugHost({"profiles"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // With id 0 still present, its "Press A" line would stand right before the line of id 1.
  EXPECT_EQ(r.out.find("\"Press A\"\n  id 1"), std::string::npos) << r.out;
  // The remaining ids are not renumbered after the removal. Id 2 still bears the name "Press A",
  // carried by the exported file, and id 3 has the name of id 1, which it was copied from.
  EXPECT_NE(r.out.find("  id 1  version 1.5  unlocked  \"Press B\"\n"
                       "  id 2  version 1.5  unlocked  \"Press A\"\n"
                       "  id 3  version 1.5  unlocked  \"Press B\"\n"
                       "3 profiles\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Check(Database()), 0);
}

TEST_F(PlugHostProfiles, RefusedCommandsTellWhyAndChangeNothing) {
  // Makes the empty database first, so the ids 7 and 0 below belong to no profile.
  RunPlugHost({"profiles"});
  Write(Path("blank.txt"), "   \n");
  Write(Path("old.vqz"), "an earlier export");
  // Exit code 2 stands for arguments that cannot be understood, such as a missing or non-numeric
  // id; 1 stands for a well-formed command that could not be carried out.
  const struct {
    std::vector<std::string> args;
    int exit;
    const char* says;
  } cases[] = {
      {{"profiles", "import", Path("blank.txt")}, 1, "not recognized as a PDF Profile"},
      {{"profiles", "import", Path("missing.txt")}, 1, "missing.txt does not exist"},
      {{"profiles", "export", "7", Path("old.vqz")}, 1, "no PDF Profile has this id"},
      {{"profiles", "remove", "x"}, 2, "is not a profile id"},
      {{"profiles", "duplicate"}, 2, "usage: profiles duplicate ID"},
      {{"profiles", "remove", "0", Path("blank.txt")}, 1, "could not be opened"},
  };
  for (const auto& c : cases) {
    PlugHostResult r = RunPlugHost(c.args);
    EXPECT_EQ(r.exitCode, c.exit) << c.args[1] << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // The refused export named this existing file as its target, so it must not be emptied or
  // replaced before the id is looked up.
  EXPECT_EQ(Read(Path("old.vqz")), "an earlier export");
  EXPECT_EQ(Read(Path("blank.txt")), "   \n");
  PlugHostResult r = RunPlugHost({"profiles"});
  EXPECT_NE(r.out.find("0 profiles"), std::string::npos) << r.out;
}

TEST_F(PlugHostProfiles, EditsOfADatabaseAnotherProgramHoldsAreRefusedWithTheReason) {
  const std::string legacy = Path("Press.txt");
  Write(legacy, "\"100000\" \"1\" \"100002\" \"3\"");
  // Has to come before the marker is taken: it stores the id 0 that the refused commands and the
  // export refer to.
  PlugHostResult r = RunPlugHost({"profiles", "import", legacy});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string before = Read(Database());
  HeldMarker other(Path("ProgramData/Tarlemo Prefs Folder"), "PDFProfileDB");
  // If the marker were not held, the refusals below would prove nothing.
  ASSERT_TRUE(other.Locked());
  // The import of missing.txt must also give the in-use reason, not that the file does not exist,
  // so the database's state is reported ahead of the source file's.
  ExpectRefused({{"profiles", "import", legacy},
                 {"profiles", "import", Path("missing.txt")},
                 {"profiles", "duplicate", "0"},
                 {"profiles", "remove", "0"}},
                "The PDF Profile database is currently in use by an other application.");
  EXPECT_EQ(Read(Database()), before);
  // Reading is no edit: the profile is still exported.
  r = RunPlugHost({"profiles", "export", "0", Path("Press.vqz")});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Check(Path("Press.vqz")), 0);
  // Once the other program is gone, nothing was lost and edits are taken.
  other.Release();
  r = RunPlugHost({"profiles", "duplicate", "0"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  r = RunPlugHost({"profiles"});
  // The copy gets id 1, so the refused import and duplicate neither stored a profile nor used up
  // an id.
  EXPECT_NE(r.out.find("  id 0  version 1.5  unlocked  \"Press\"\n"
                       "  id 1  version 1.5  unlocked  \"Press\"\n"
                       "2 profiles\n"),
            std::string::npos)
      << r.out;
}

}  // namespace
