// The profile database file: made through the host stand-in, filled, saved,
// opened again and compared value by value; judged by qpdf; hand-made
// damaged files; a database held by another process; a save that fails.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "foundation/system/GFolderTable.h"
#include "foundation/system/GInUseMarkers.h"
#include "foundation/system/GPrefs.h"
#include "foundation/system/GPrefsDictionary.h"
#include "platform/host/HostApplication.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/JobProfileDatabase.h"
#include "tests/profiles/ProfileFixture.h"
#include "tests/support/ToolOutput.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) { return FileBytes(file.string()); }

// Standard output and error, then "exit N".
std::string Shell(const std::string& command) {
  // The redirection is appended to the end of the command, so in a chain of commands it would
  // cover just the last one.
  int status = 0;
  const std::string out = ToolOutput(command + " 2>&1", &status);
  return out + "exit " + std::to_string(status);
}

// Everything a user sees of a profile.
struct Seen {
  std::string name, author, company, creator;
  int32_t id, major, minor;
  bool locked;
  // Holds the keys that were found and no others, so a key missing on one side differs from a key
  // with an empty text.
  std::map<int32_t, std::string> values;
  // The defaulted comparison takes in new members by itself, but See must fill them: the numbers
  // and the flag have no initial values.
  bool operator==(const Seen&) const = default;
};

class JobProfileDatabaseTest : public ProfileTest {
 protected:
  void TearDown() override {
    DestroyInUseMarkers();
    ProfileTest::TearDown();
  }
  fs::path PathOf(const std::string& name) { return root.Path() / name; }
  // Reads a profile through its public getters, so two results compare equal when a user would see
  // the same profile, whatever the file looks like inside.
  Seen See(const JobProfile& p) {
    Seen s;
    GText t;
    p.GetName(t), s.name = Utf8(t);
    p.GetAuthor(t), s.author = Utf8(t);
    p.GetCompany(t), s.company = Utf8(t);
    p.GetCreator(t), s.creator = Utf8(t);
    s.id = p.GetIdInDatabase();
    p.GetVersion(s.major, s.minor);
    s.locked = p.GetLockState();
    // Tries each possible key instead of listing those present. The tests use keys up to 35004; a
    // key of 40000 or more would be left out of the comparison unnoticed.
    for (int32_t key = 0; key < 40000; ++key) {
      GText value;
      if (p.LookupValue(key, value)) s.values[key] = Utf8(value);
    }
    return s;
  }
  // Keeps the order of the database, so a profile that changed its place shows up as a difference.
  // A closed database counts -1 and gives an empty list, which is why callers check IsOpen first.
  std::vector<Seen> SeeAll(JobProfileDatabase& db) {
    std::vector<Seen> all;
    for (int32_t i = 0; i < db.GetCount(); ++i) all.push_back(See(*db.GetProfile(i)));
    return all;
  }
  void RoundTrip(const std::string& name);
  // Bytes of the file before RoundTrip calls Save. The full save must not begin with them, the
  // incremental one must.
  std::string firstRevision;
  // The list of alerts grows during a test, so tests take this number beforehand and compare with
  // it afterwards.
  size_t AlertsShown() { return host.App().Alerts().Shown().size(); }
  // Needs at least one alert, because back() on an empty list is undefined.
  std::string LastAlert() { return host.App().Alerts().Shown().back().text; }
  // A database file written by hand: its catalog holds the private
  // dictionary given as text (object 3 is the page).
  void WriteDatabase(const std::string& name, const std::string& privateDict, std::vector<std::string> more = {},
                     const std::string& pages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") {
    // The position in this list gives the object number: 1 is the catalog, 2 the page tree, 3 the
    // page. The first entry of "more" is therefore 4 0 R, the next 5 0 R, as the lists of profiles
    // in the tests assume.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo " + privateDict + " >>", pages,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>"};
    objects.insert(objects.end(), more.begin(), more.end());
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test opens it.
    std::ofstream(PathOf(name), std::ios::binary) << HandWrittenPdf(objects);
  }
  static std::string ProfileObject(const std::string& name, const std::string& extra = "") {
    // The extra text lands in the profile dictionary itself, beside /Info. Without it the profile
    // has no /IDWithinDatabase, which is the state of a file that still has to be numbered. The
    // name goes unescaped into a PDF string, so it must not hold unbalanced parentheses.
    return "<< /Type /JobProfile /Creator /Dorvane /Version 1.005 /Info << /Name (" + name +
           ") /LastChanged (D:20240102030405Z) >> " + extra + " >>";
  }
};

TEST_F(JobProfileDatabaseTest, ANewDatabaseIsAOnePagePdf) {
  {
    // The inner block closes the database before the outside tools read the file. Save is not
    // called here, so making and closing it must already leave a valid PDF.
    JobProfileDatabase db(FileAt("new.pdf"), false);
    ASSERT_TRUE(db.IsOpen());
    EXPECT_EQ(db.GetCount(), 0);
    EXPECT_TRUE(db.IsModified());
  }
  EXPECT_NE(Shell("qpdf --check '" + PathOf("new.pdf").string() + "'").find("No syntax or stream encoding errors"),
            std::string::npos);
  const std::string info = Shell("pdfinfo '" + PathOf("new.pdf").string() + "'");
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("500 x 500 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("PDF version:     1.4"), std::string::npos) << info;
  JobProfileDatabase again(FileAt("new.pdf"), false);
  ASSERT_TRUE(again.IsOpen());
  EXPECT_EQ(again.GetCount(), 0);
  // Opening a file that already has its numbering must not count as a change, unlike the file
  // without ids in AFileOfBeforeTheIdsIsNumbered.
  EXPECT_FALSE(again.IsModified());
  EXPECT_EQ(again.NewProfile()->GetIdInDatabase(), 0);
}

TEST_F(JobProfileDatabaseTest, IdsAreNeverReused) {
  JobProfileDatabase db(FileAt("ids.pdf"), false);
  EXPECT_EQ(db.NewProfile()->GetIdInDatabase(), 0);
  EXPECT_EQ(db.NewProfile()->GetIdInDatabase(), 1);
  // After this, one profile with id 0 is left. An id taken from the count or from the highest id
  // in use would be 1 again; the expected 2 shows that the next id is kept separately.
  db.RemoveItem(1);
  EXPECT_EQ(db.GetCount(), 1);
  EXPECT_EQ(db.GetProfileById(1), nullptr);
  EXPECT_EQ(db.NewProfile()->GetIdInDatabase(), 2);
}

// Creates, fills, saves, opens again and compares every value.
void JobProfileDatabaseTest::RoundTrip(const std::string& name) {
  std::vector<Seen> before;
  {
    JobProfileDatabase db(FileAt(name), false);
    // The pointers stay usable while profiles are added and refiled: "current" is still edited
    // after its format has changed.
    JobProfile* old = db.NewProfile();
    old->SetName(T("Old format"));
    old->SetAuthor(T("Ann"));
    old->SetLegacyValue(13106, T("3"));  // an old setting, as the legacy import stores it
    JobProfile* current = db.NewProfile();
    current->SetName(T("Ünïcode ☃ profile"));
    current->SetCompany(T("Tarlemo"));
    current->SetCreator(T("For sheet-fed offset"));
    // The first argument is the password so far, empty for a profile that is not locked yet.
    current->SetPassword(GText(), T("s3cret"));
    // The older format stands in front, so with one old profile at 0 the upgraded one keeps index
    // 1. The values below are set after the change because they belong to the newer key layout.
    const int32_t at = db.SetProfileMajorVersion(1, 2);
    EXPECT_EQ(at, 1);
    current->SetValue(3000, T("1"));
    current->SetValue(4014, T("Ärger"));
    current->SetRawValue(35004, GBytes("OF-COM-PO-P1-F60"));
    JobProfile* copy = db.DuplicateProfile(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetIdInDatabase(), 2);
    EXPECT_EQ(db.IndexOf(copy), 2);  // at the end of the current profiles
    copy->SetName(T("Copy"));
    db.SetLastSelected(2);
    before = SeeAll(db);
    // Must be read before Save, since the callers compare the final file with this state.
    firstRevision = ReadAll(PathOf(name));
    EXPECT_TRUE(db.Save());
  }
  // qpdf ends with 0 only if it has neither errors nor warnings, so a file that it merely
  // tolerates fails here.
  EXPECT_NE(Shell("qpdf --check '" + PathOf(name).string() + "'").find("exit 0"), std::string::npos);
  JobProfileDatabase db(FileAt(name), false);
  ASSERT_TRUE(db.IsOpen());
  EXPECT_EQ(SeeAll(db), before);
  EXPECT_EQ(db.GetProfile(0)->GetMajorVersion(), 1);
  EXPECT_EQ(db.GetProfile(1)->GetMajorVersion(), 2);
  // Seen records that a profile is locked but not with which password, so the password is tried
  // separately.
  EXPECT_TRUE(db.GetProfile(1)->CheckPassword(T("s3cret")));
  EXPECT_EQ(db.GetProfile(1)->GetRawValue(35004), GBytes("OF-COM-PO-P1-F60"));
  // The last choice is read only when a database is numbered anew.
  EXPECT_EQ(db.GetLastSelectedIndex(), -1);
  // Ids 0, 1 and 2 were given out before the save, so the stored next id has to be 3.
  EXPECT_EQ(db.NewProfile()->GetIdInDatabase(), 3);
}

TEST_F(JobProfileDatabaseTest, EveryValueComesBackAfterAFullSave) {
  RoundTrip("full.pdf");
  // A rewritten file no longer begins with the earlier bytes, which tells this save from an
  // appended one.
  EXPECT_NE(ReadAll(PathOf("full.pdf")).compare(0, firstRevision.size(), firstRevision), 0);
}

TEST_F(JobProfileDatabaseTest, EveryValueComesBackAfterIncrementalSaves) {
  // The preference has to be in place before RoundTrip, because its saves go by these flags.
  RegisterPrefsStore(kMemoryPrefsStore, new GMemoryPrefs, true);
  GPrefs::Set(kMemoryPrefsStore, GBytes("Mutators"), 4, T("1"));
  // Makes sure that the setting took effect; otherwise RoundTrip would merely repeat the full
  // save.
  EXPECT_EQ(JobProfileDatabaseSaveFlags(), 0);
  RoundTrip("incremental.pdf");
  // The saves appended revisions: the first file is still its start.
  const std::string file = ReadAll(PathOf("incremental.pdf"));
  EXPECT_EQ(file.compare(0, firstRevision.size(), firstRevision), 0);
  // The lock password is in the file once for each locked profile (the
  // profile and its copy): no snapshot of a profile was written beside it.
  size_t count = 0;
  for (size_t at = file.find("s3cret"); at != std::string::npos; at = file.find("s3cret", at + 1)) ++count;
  EXPECT_EQ(count, 2u);
}

TEST_F(JobProfileDatabaseTest, AFileOfBeforeTheIdsIsNumbered) {
  // Neither the profiles nor the database carry ids here. The numbering goes by position, so
  // objects 4, 5 and 6 get 0, 1 and 2, the last choice 2 becomes id 2, and the next free id is 3.
  WriteDatabase("old.pdf", "<< /Dorvane << /JobProfileDatabase [4 0 R 5 0 R 6 0 R] /LastSelectedProfile 2 >> >>",
                {ProfileObject("A"), ProfileObject("B"), ProfileObject("C")});
  JobProfileDatabase db(FileAt("old.pdf"), false);
  ASSERT_TRUE(db.IsOpen());
  ASSERT_EQ(db.GetCount(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(db.GetProfile(i)->GetIdInDatabase(), i);
  EXPECT_EQ(db.GetLastSelectedId(), 2);
  EXPECT_EQ(db.GetLastSelectedIndex(), 2);
  // The new ids exist just in memory at first, so the database must report a change for them to be
  // saved.
  EXPECT_TRUE(db.IsModified());
  EXPECT_EQ(db.NewProfile()->GetIdInDatabase(), 3);
}

TEST_F(JobProfileDatabaseTest, DamagedFilesOpenClosedAndStayAsTheyWere) {
  // This dictionary is in order, so the cases that use it fail because of their page tree or their
  // missing end.
  const std::string good = "<< /Dorvane << /JobProfileDatabase [4 0 R] /NextIDWithinDatabase 1 >> >>";
  struct Case {
    const char* what;
    std::function<void(const std::string&)> write;
  } cases[] = {
      {"next id a string",
       [&](const std::string& n) {
         WriteDatabase(n, "<< /Dorvane << /JobProfileDatabase [] /NextIDWithinDatabase (7) >> >>");
       }},
      {"two pages",
       [&](const std::string& n) {
         // Object 4 is the profile and object 5 the second page. A database must have exactly one
         // page, so a sound PDF with two is turned down as well.
         WriteDatabase(n, good, {ProfileObject("A"), "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 5 5] >>"},
                       "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>");
       }},
      {"list a dictionary", [&](const std::string& n) { WriteDatabase(n, "<< /Dorvane << /JobProfileDatabase << >> >> >>"); }},
      {"no private dictionary", [&](const std::string& n) { WriteDatabase(n, "7"); }},
      {"huge page count, two kids",
       [&](const std::string& n) {
         // The count claims 2147483647 pages while two are listed, so code that trusted it would
         // run far past the end of the list.
         WriteDatabase(n, good, {ProfileObject("A"), "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 5 5] >>"},
                       "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2147483647 >>");
       }},
      {"truncated",
       [&](const std::string& n) {
         WriteDatabase(n, good, {ProfileObject("A")});
         // Sixty bytes keep the beginning but lose the cross-reference table and trailer, which
         // stand at the end of a PDF.
         fs::resize_file(PathOf(n), 60);
       }},
      {"not a pdf", [&](const std::string& n) { std::ofstream(PathOf(n)) << "Dorvane profiles"; }},
      {"empty", [&](const std::string& n) { std::ofstream(PathOf(n)) << ""; }},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Each case gets a file of its own, so none opens what an earlier one left behind.
    const std::string name = "damaged" + std::to_string(i++) + ".pdf";
    c.write(name);
    const std::string bytes = ReadAll(PathOf(name));
    {
      JobProfileDatabase db(FileAt(name), false);
      EXPECT_FALSE(db.IsOpen()) << c.what;
      // -1 means closed; an open database without profiles counts 0.
      EXPECT_EQ(db.GetCount(), -1) << c.what;
      EXPECT_EQ(db.NewProfile(), nullptr) << c.what;
      EXPECT_FALSE(db.Save()) << c.what;
    }
    // Compared after the block has closed the database, so a write on closing would be noticed
    // too.
    EXPECT_EQ(ReadAll(PathOf(name)), bytes) << c.what;
  }
}

TEST_F(JobProfileDatabaseTest, ProfilesThatDoNotOpenKeepTheirPlaces) {
  // A number, a profile whose data refers to itself, a string profile type,
  // and a good profile.
  WriteDatabase("mixed.pdf",
                "<< /Dorvane << /JobProfileDatabase [42 4 0 R 5 0 R 6 0 R] /NextIDWithinDatabase 9 >> >>",
                {ProfileObject("Loop", "/IDWithinDatabase 4 /Data 7 0 R"),
                 "<< /Type (JobProfile) /Creator /Dorvane /Version 1 /Info << /LastChanged (D:2024) >> >>",
                 ProfileObject("Good", "/IDWithinDatabase 6"), "<< /Self 7 0 R /11000 (2) >>"});
  {
    JobProfileDatabase db(FileAt("mixed.pdf"), false);
    ASSERT_TRUE(db.IsOpen());
    // Of the four list elements, 42 and object 5 are not taken as profiles. Index 0 is thus
    // element 1 of the list and index 1 is element 3, so an index must not be used directly as a
    // position in the file's list.
    ASSERT_EQ(db.GetCount(), 2);
    EXPECT_EQ(db.GetProfile(0)->GetIdInDatabase(), 4);
    // The data dictionary, object 7, contains a reference to itself. Its ordinary value must still
    // be readable and the loop must not be followed without end.
    EXPECT_EQ(Utf8(db.GetProfile(0)->GetValue(11000)), "2");
    JobProfile* good = db.GetProfile(1);
    good->SetName(T("Good, renamed"));
    // Re-filed and upgraded: its dictionary moves, the others stay.
    EXPECT_EQ(db.SetProfileMajorVersion(1, 2), 1);
    EXPECT_TRUE(db.Save());
    // This edit and the removal come after the last Save, yet the file opened below contains both:
    // closing the database writes what is still pending.
    good->SetAuthor(T("After the save"));
    db.RemoveItem(0);
  }
  JobProfileDatabase db(FileAt("mixed.pdf"), false);
  ASSERT_TRUE(db.IsOpen());
  ASSERT_EQ(db.GetCount(), 1);
  GText text;
  db.GetProfile(0)->GetName(text);
  EXPECT_EQ(Utf8(text), "Good, renamed");
  db.GetProfile(0)->GetAuthor(text);
  EXPECT_EQ(Utf8(text), "After the save");
  EXPECT_EQ(db.GetProfile(0)->GetMajorVersion(), 2);
  // The elements that were no profiles are still in the file, in order.
  ASFileSys fileSys = ASGetDefaultFileSys();
  // The file is opened a second time through the PDF library itself, since the database does not
  // show the elements it skipped.
  ASPathName path = ASFileSysCreatePathName(fileSys, ASAtomFromString("Cstring"), PathOf("mixed.pdf").c_str(), nullptr);
  PDDoc file = PDDocOpen(path, fileSys, nullptr, false);
  ASFileSysReleasePath(fileSys, path);
  ASSERT_NE(file, nullptr);
  openedDocs.push_back(file);
  CosObj list = Get(Get(Get(CosDocGetRoot(PDDocGetCosDoc(file)), "KWEL:Tarlemo"), "Dorvane"), "JobProfileDatabase");
  // Four elements less the removed profile and the one that moved away with its upgrade leave two,
  // the number 42 and the dictionary with the string type.
  ASSERT_EQ(CosArrayLength(list), 2);
  EXPECT_EQ(CosIntegerValue(CosArrayGet(list, 0)), 42);
  EXPECT_EQ(CosObjGetType(Get(CosArrayGet(list, 1), "Type")), CosString);
}

TEST_F(JobProfileDatabaseTest, AHugeNextIdIsNotOverrun) {
  WriteDatabase("huge.pdf", "<< /Dorvane << /JobProfileDatabase [] /NextIDWithinDatabase 2147483647 >> >>");
  JobProfileDatabase db(FileAt("huge.pdf"), false);
  ASSERT_TRUE(db.IsOpen());
  // Giving out 2147483647 would leave no larger int32_t to store as the next id. The request is
  // refused and no half-made profile stays in the list.
  EXPECT_EQ(db.NewProfile(), nullptr);
  EXPECT_EQ(db.GetCount(), 0);
}

TEST_F(JobProfileDatabaseTest, LastSelectedOutOfRange) {
  JobProfileDatabase db(FileAt("sel.pdf"), false);
  for (int i = 0; i < 3; ++i) db.NewProfile();
  db.SetLastSelected(1);
  EXPECT_EQ(db.GetLastSelectedId(), 1);
  // With three profiles, 5 is out of range. The earlier choice is cleared to -1 and not kept at 1.
  db.SetLastSelected(5);
  EXPECT_EQ(db.GetLastSelectedId(), -1);
  EXPECT_EQ(db.GetLastSelectedIndex(), -1);
}

TEST_F(JobProfileDatabaseTest, AFailedSaveKeepsTheChanges) {
  JobProfileDatabase db(FileAt("fail.pdf"), false);
  // Puts a first version without profiles on disk, so that the new profile below is the one
  // unsaved change.
  ASSERT_TRUE(db.Save());
  db.NewProfile()->SetName(T("Unsaved"));
  const std::string saved = ReadAll(PathOf("fail.pdf"));
  // The file's place is taken by a folder: the host cannot write there.
  fs::rename(PathOf("fail.pdf"), PathOf("kept.pdf"));
  fs::create_directory(PathOf("fail.pdf"));
  const size_t alerts = AlertsShown();
  EXPECT_FALSE(db.Save());
  // The change must stay marked as pending, or the second attempt below would have nothing to
  // write.
  EXPECT_TRUE(db.IsModified());
  ASSERT_EQ(AlertsShown(), alerts + 1);
  EXPECT_NE(LastAlert().find("SaPrDb_3"), std::string::npos) << LastAlert();
  EXPECT_EQ(ReadAll(PathOf("kept.pdf")), saved);
  fs::remove(PathOf("fail.pdf"));
  // With the original file back at its path, the same open database can save; it need not be
  // opened again after a failure.
  fs::rename(PathOf("kept.pdf"), PathOf("fail.pdf"));
  EXPECT_TRUE(db.Save());
  JobProfileDatabase again(FileAt("fail.pdf"), false);
  ASSERT_EQ(again.GetCount(), 1);
}

TEST_F(JobProfileDatabaseTest, ADatabaseHeldByAnotherProcessIsReadOnly) {
  fs::create_directory(PathOf("prefs"));
  GInUseMarkers* markers = CreateInUseMarkers();
  GFile folder;
  // The native path ends in a slash because it names a folder, not a file.
  folder.SetNativePath(T((PathOf("prefs").string() + "/").c_str()));
  markers->SetFolder(folder);
  // The other process registers the same name under the same number in the same folder, so that
  // both mean the same marker.
  markers->RegisterName(1, T("PDFProfileDB"));
  {
    JobProfileDatabase db(FileAt("shared.pdf"), false);
    db.NewProfile()->SetName(T("Mine"));
    ASSERT_TRUE(db.Save());
  }
  const std::string saved = ReadAll(PathOf("shared.pdf"));
  // Over "ready" the child reports that it holds the marker; over "finish" the parent lets it go.
  // Without them the parent might open the database before the marker is taken or after it is
  // given up.
  int ready[2], finish[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(finish), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child uses an object of its own and not the copy of the parent's markers that fork left
    // in its memory.
    auto* other = new GInUseMarkers;
    other->SetFolder(folder);
    other->RegisterName(1, GText("PDFProfileDB"));
    const char ok = other->Acquire(1) ? 'y' : 'n';
    (void)!write(ready[1], &ok, 1);
    // Blocks until the parent writes to "finish", which keeps the marker held during the checks.
    char c;
    (void)!read(finish[0], &c, 1);
    // Ends the child without running the exit handlers and destructors copied from the test
    // program.
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  {
    JobProfileDatabase db(FileAt("shared.pdf"), false);
    ASSERT_TRUE(db.IsOpen());
    ASSERT_TRUE(db.IsHeldElsewhere());
    const size_t alerts = AlertsShown();
    EXPECT_EQ(db.NewProfile(), nullptr);
    ASSERT_EQ(AlertsShown(), alerts + 1);
    EXPECT_EQ(LastAlert().find("The PDF Profile database is currently in use"), 0u) << LastAlert();
    // The choice is accepted in memory, but it must not mark a database that cannot be saved as
    // changed.
    db.SetLastSelected(0);
    EXPECT_FALSE(db.IsModified());
    EXPECT_EQ(db.GetLastSelectedId(), 0);
    // An edit of a profile is refused when it is made, with the same
    // reason, and the profile stays as it was.
    JobProfile* profile = db.GetProfile(0);
    EXPECT_FALSE(profile->SetName(T("Theirs")));
    EXPECT_FALSE(profile->SetPassword(T(""), T("theirs")));
    // One alert came from NewProfile and one from each of the two refused edits, three in all.
    EXPECT_EQ(AlertsShown(), alerts + 3);
    EXPECT_EQ(LastAlert().find("The PDF Profile database is currently in use"), 0u) << LastAlert();
    GText kept;
    profile->GetName(kept);
    EXPECT_EQ(Utf8(kept), "Mine");
    EXPECT_FALSE(profile->GetLockState());
    EXPECT_FALSE(db.IsModified());
    EXPECT_FALSE(db.Save());
  }
  // Read after the database is closed, so neither the refused calls nor the closing may have
  // written anything.
  EXPECT_EQ(ReadAll(PathOf("shared.pdf")), saved);
  ASSERT_EQ(write(finish[1], "x", 1), 1);
  int status = 0;
  // The child has to be gone before the next opening, or its marker could still make the database
  // read-only.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  JobProfileDatabase db(FileAt("shared.pdf"), false);
  GText name;
  db.GetProfile(0)->GetName(name);
  EXPECT_EQ(Utf8(name), "Mine");
  ASSERT_NE(db.NewProfile(), nullptr);
  EXPECT_TRUE(db.Save());
}

TEST_F(JobProfileDatabaseTest, RefilingMovesAProfileBehindTheOtherFormat) {
  JobProfileDatabase db(FileAt("refile.pdf"), false);
  for (int i = 0; i < 3; ++i) db.NewProfile();
  JobProfile* first = db.GetProfile(0);
  first->SetLegacyValue(11002, T("3"));
  // The two remaining old profiles move up to 0 and 1, so the refiled one lands at 2. The pointer
  // "first" still means it, while index 0 now belongs to another profile.
  EXPECT_EQ(db.SetProfileMajorVersion(0, 2), 2);  // behind the two old ones
  EXPECT_EQ(Utf8(first->GetValue(3007)), "1");     // upgraded: the compression check
  EXPECT_EQ(Utf8(first->GetValue(3101)), "1");
  EXPECT_EQ(db.SetProfileMajorVersion(2, 2), 2);  // the same format: unchanged
  first->SetValue(3000, T("1"));
  // The index is 2 again but for another reason: now it is the last of three old profiles. Going
  // back does not translate the settings, it drops them, so the count of values falls to 0.
  EXPECT_EQ(db.SetProfileMajorVersion(2, 1), 2);  // back behind the old ones, settings gone
  EXPECT_EQ(first->GetMajorVersion(), 1);
  EXPECT_EQ(first->CountValues(), 0);
  // There is no profile at 7, and -1 reports this without moving anything.
  EXPECT_EQ(db.SetProfileMajorVersion(7, 2), -1);
}

TEST_F(JobProfileDatabaseTest, AForeignChangeOfTheDocumentIsReported) {
  JobProfileDatabase db(FileAt("watched.pdf"), false);
  const size_t alerts = AlertsShown();
  PDDoc other = doc;
  GEventChannel::GetOrCreate(kDocumentNotificationChannel)->Broadcast(&other);
  EXPECT_EQ(AlertsShown(), alerts);  // another document
  ASSERT_TRUE(db.Save());  // its own save is no foreign change
  EXPECT_EQ(AlertsShown(), alerts);
  // The document of the database, told about from outside its saves.
  PDDoc same = CosDocGetPDDoc(CosObjGetDoc(db.NewProfile()->GetDict()));
  GEventChannel::GetOrCreate(kDocumentNotificationChannel)->Broadcast(&same);
  ASSERT_EQ(AlertsShown(), alerts + 1);
  EXPECT_NE(LastAlert().find("SaPrDb_Ra"), std::string::npos) << LastAlert();
  // With "Mutators" key 6 the databases stay silent.
  RegisterPrefsStore(kMemoryPrefsStore, new GMemoryPrefs, true);
  GPrefs::Set(kMemoryPrefsStore, GBytes("Mutators"), 6, T("1"));
  // The database was already open when the preference was set, so the preference has to be looked
  // up at the notification and not once at opening.
  GEventChannel::GetOrCreate(kDocumentNotificationChannel)->Broadcast(&same);
  EXPECT_EQ(AlertsShown(), alerts + 1);
}

TEST_F(JobProfileDatabaseTest, TheRegistrySetsADamagedDefaultDatabaseAside) {
  const fs::path defaults = PathOf("Dorvane 4 Profiles DB.pdf");
  // It has a PDF header but no objects, so it cannot be opened as a database.
  std::ofstream(defaults, std::ios::binary) << "%PDF-1.4 the user's damaged profiles";
  const std::string damaged = ReadAll(defaults);
  SetFolder(kProfileDatabaseFolderKind, FileAt("Dorvane 4 Profiles DB.pdf"));
  {
    JobProfileDatabaseRegistry registry;
    // An empty GFile stands for the default database. The damaged file is moved aside and a new,
    // empty database takes its place, so the caller gets a usable entry and not null.
    ItemDatabase* first = registry.FindEntry(GFile());
    ASSERT_NE(first, nullptr);
    // Asking again gives the same object and counts another use, so two releases are needed before
    // the count drops to 0.
    EXPECT_EQ(registry.FindEntry(GFile()), first);
    EXPECT_EQ(first->GetCount(), 0);
    registry.Release(GFile());
    EXPECT_EQ(registry.OpenCount(), 1);
    registry.Release(GFile());
    EXPECT_EQ(registry.OpenCount(), 0);
  }
  EXPECT_EQ(ReadAll(PathOf("Dorvane 4 Profiles DB.bak")), damaged);
  JobProfileDatabase db(FileAt("Dorvane 4 Profiles DB.pdf"), false);
  EXPECT_TRUE(db.IsOpen());
}

TEST_F(JobProfileDatabaseTest, EveryDamagedDefaultDatabaseKeepsABackupOfItsOwn) {
  const fs::path defaults = PathOf("Dorvane 4 Profiles DB.pdf");
  SetFolder(kProfileDatabaseFolderKind, FileAt("Dorvane 4 Profiles DB.pdf"));
  const char* damaged[] = {"%PDF-1.4 first damage", "%PDF-1.4 second damage", ""};
  const char* backups[] = {"Dorvane 4 Profiles DB.bak", "Dorvane 4 Profiles DB 2.bak", "Dorvane 4 Profiles DB 3.bak"};
  for (int i = 0; i < 3; ++i) {
    // From the second round on this overwrites the good database that the round before had put
    // there.
    std::ofstream(defaults, std::ios::binary) << damaged[i];
    const size_t alerts = AlertsShown();
    // A new registry in each round has to open the file afresh and so meets the new damage.
    JobProfileDatabaseRegistry registry;
    ASSERT_NE(registry.FindEntry(GFile()), nullptr);
    registry.Release(GFile());
    EXPECT_EQ(AlertsShown(), alerts + 1);
    EXPECT_NE(LastAlert().find(backups[i]), std::string::npos) << LastAlert();
    // Looks at the earlier backups again as well: the third round must leave the first two as they
    // were and add "DB 3.bak".
    for (int k = 0; k <= i; ++k) EXPECT_EQ(ReadAll(PathOf(backups[k])), damaged[k]);
  }
}

TEST_F(JobProfileDatabaseTest, TheRegistryKeepsEveryUseAndKnowsTheDefaultByItsPath) {
  SetFolder(kProfileDatabaseFolderKind, FileAt("Dorvane 4 Profiles DB.pdf"));
  JobProfileDatabaseRegistry registry;
  // An open that fails is counted; a later one that succeeds keeps both uses.
  EXPECT_EQ(registry.FindEntry(FileAt("later.pdf")), nullptr);
  { JobProfileDatabase made(FileAt("later.pdf"), false); }
  ItemDatabase* later = registry.FindEntry(FileAt("later.pdf"));
  ASSERT_NE(later, nullptr);
  registry.Release(FileAt("later.pdf"));
  EXPECT_EQ(registry.OpenCount(), 1);  // the first user still holds it
  registry.Release(FileAt("later.pdf"));
  EXPECT_EQ(registry.OpenCount(), 0);
  // The default database by its path is the default database.
  ItemDatabase* byDefault = registry.FindEntry(GFile());
  ASSERT_NE(byDefault, nullptr);
  // The path and the empty GFile lead to one entry, not to two databases open on the same file.
  // Either name can release a use, so the two calls below, one by each name, bring the count to 0.
  EXPECT_EQ(registry.FindEntry(FileAt("Dorvane 4 Profiles DB.pdf")), byDefault);
  registry.Release(FileAt("Dorvane 4 Profiles DB.pdf"));
  registry.Release(GFile());
  EXPECT_EQ(registry.OpenCount(), 0);
}

}  // namespace
