// The Action List database file: made through the host stand-in, filled,
// saved, opened again and compared value by value; judged by qpdf and
// pdfinfo; hand-made damaged files; import and export files; a database held
// by another process; a save that fails; the registry's Action List side and
// its cached profile listings.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "foundation/system/GFolderTable.h"
#include "foundation/system/GInUseMarkers.h"
#include "foundation/system/GPrefs.h"
#include "foundation/system/GPrefsDictionary.h"
#include "platform/host/HostApplication.h"
#include "profiles/ActionListDatabase.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/JobProfileDatabase.h"
#include "tests/profiles/ActionListFixture.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {

namespace fs = std::filesystem;

std::string ReadListFile(const fs::path& file) { return FileBytes(file.string()); }

// Sends stderr into the captured text and puts the exit status last, as in "exit 0", so that one
// string search can test a tool's message or its success, and a failed expectation can print both.
std::string ListShell(const std::string& command) {
  int status = 0;
  const std::string out = ToolOutput(command + " 2>&1", &status);
  return out + "exit " + std::to_string(status);
}

// The search goes on one character after each hit, so overlapping matches count as well: "aa" is
// found twice in "aaa".
size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Everything a user sees of a list.
struct SeenList {
  std::string name, author, company, description;
  // The numbers have no initial values, so See has to set each of them before two lists are
  // compared.
  int32_t id, major, minor;
  bool locked;
  std::vector<std::string> actions;
  // Compares member by member, which lets a test compare whole vectors of lists in order, with
  // their actions.
  bool operator==(const SeenList&) const = default;
};

// Tests on database files under the root folder. The readers turn lists into plain values that
// outlive the database, so a state from before a save can be held against the file opened again;
// the writers make the files to open.
class ActionListDatabaseTest : public ActionListTest {
 protected:
  void TearDown() override {
    // Runs for tests that made no markers too. The markers go before the base class takes down the
    // library, so a marker folder set by one test does not reach the next.
    DestroyInUseMarkers();
    ActionListTest::TearDown();
  }
  fs::path PathOf(const std::string& name) { return root.Path() / name; }
  // One GText serves for all four texts, so each getter has to replace what the one before it
  // left. The actions come from Loaded, which rebuilds the operations, so a list whose operations
  // no longer load also compares as different.
  SeenList See(ActionList& list) {
    SeenList s;
    GText t;
    list.GetName(t), s.name = Utf8(t);
    list.GetAuthor(t), s.author = Utf8(t);
    list.GetCompany(t), s.company = Utf8(t);
    list.GetDescription(t), s.description = Utf8(t);
    s.id = list.GetIdInDatabase();
    list.GetVersion(s.major, s.minor);
    s.locked = list.GetLockState();
    s.actions = Loaded(list);
    return s;
  }
  std::vector<SeenList> SeeAll(ActionListDatabase& db) {
    std::vector<SeenList> all;
    // A database that did not open reports a count of -1, so the loop does not run and the result
    // is empty.
    for (int32_t i = 0; i < db.GetCount(); ++i) all.push_back(See(*db.GetActionList(i)));
    return all;
  }
  std::vector<std::string> NamesIn(ActionListDatabase& db) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < db.GetCount(); ++i) {
      GText name;
      db.GetActionList(i)->GetName(name);
      names.push_back(Utf8(name));
    }
    return names;
  }
  size_t AlertsShown() { return host.App().Alerts().Shown().size(); }
  // Needs at least one alert: back() on an empty vector is undefined. The tests therefore assert
  // the new number of alerts before they read the text.
  std::string LastAlert() { return host.App().Alerts().Shown().back().text; }
  // A database file written by hand: its catalog holds the private
  // dictionary given as text (object 3 is the page).
  void WriteDatabase(const std::string& name, const std::string& privateDict, std::vector<std::string> more = {}) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo " + privateDict + " >>",
                                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>"};
    // Objects are numbered by their place in the vector. The three above take 1 to 3, so the first
    // entry of "more" is reached as 4 0 R, the second as 5 0 R.
    objects.insert(objects.end(), more.begin(), more.end());
    std::ofstream(PathOf(name), std::ios::binary) << HandWrittenPdf(objects);
  }
  // Gives what a list needs in order to bind, including a readable LastChanged. It writes no id; a
  // test that wants one passes /IDWithinDatabase in "extra".
  static std::string ListObject(const std::string& name, const std::string& extra = "") {
    return "<< /Type /ActionList /Creator /Dorvane /Version 1 /Info << /Name (" + name +
           ") /LastChanged (D:20240102030405Z) >> " + extra + " >>";
  }
  // A database of two lists, the first unlocked with a stale password and
  // an action that keeps an element.
  void MakeSource(const std::string& name) {
    ActionListDatabase db(FileAt(name), false);
    ActionList* first = db.NewActionList();
    first->SetName(T("First"));
    // A failed ASSERT leaves this helper but not the test that called it, which would then go on
    // with an incomplete source file.
    ASSERT_TRUE(first->SetPassword(GText(), T("stale")));
    ASSERT_TRUE(first->SetPassword(T("stale"), GText()));
    // Unlocking through SetPassword leaves an empty password, so the old text is put into Info
    // directly. This gives an unlocked list that still carries a password text, which import and
    // export have to drop.
    CosDictPut(CosDictGet(first->GetDict(), ASAtomFromString("Info")), ASAtomFromString("Password"),
               CosNewString(CosObjGetDoc(first->GetDict()), false, "stale", 5));
    // The element is stored under the name that the action then refers to. Its width of 21 is how
    // the tests recognise it after it was copied under another name.
    StorePath(*db.Repository(), "Mark", 21);
    XAVActionSequence sequence(0, -1, -1, -1);
    sequence.Append(Probe(kProbeAction, 7, "Mark"));
    first->SetFromSequence(sequence);
    // The second list has no actions and another name, so a test can tell which of the two was
    // taken.
    db.NewActionList()->SetName(T("Second"));
    ASSERT_TRUE(db.Save());
  }
};

TEST_F(ActionListDatabaseTest, ANewDatabaseIsATwoPagePdf) {
  {
    ActionListDatabase db(FileAt("new.pdf"), false);
    ASSERT_TRUE(db.IsOpen());
    EXPECT_EQ(db.GetCount(), 0);
    // No Save is called here, yet the file read below must be complete once the block has ended
    // and the database is closed.
    EXPECT_TRUE(db.IsModified());
  }
  EXPECT_NE(ListShell("qpdf --check '" + PathOf("new.pdf").string() + "'").find("No syntax or stream encoding errors"),
            std::string::npos);
  const std::string info = ListShell("pdfinfo '" + PathOf("new.pdf").string() + "'");
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  EXPECT_NE(info.find("500 x 500 pts"), std::string::npos) << info;
  ActionListDatabase again(FileAt("new.pdf"), false);
  ASSERT_TRUE(again.IsOpen());
  EXPECT_EQ(again.GetCount(), 0);
  EXPECT_FALSE(again.IsModified());
  // The empty file still has its whole id range: the first list gets id 0.
  EXPECT_EQ(again.NewActionList()->GetIdInDatabase(), 0);
}

TEST_F(ActionListDatabaseTest, EveryValueComesBackAfterASave) {
  std::vector<SeenList> before;
  std::string duplicateElement;
  {
    ActionListDatabase db(FileAt("round.pdf"), false);
    ActionList* first = db.NewActionList();
    first->SetName(T("Prüfen ☃"));
    first->SetAuthor(T("Ann"));
    first->SetCompany(T("Tarlemo"));
    first->SetDescription(T("Marks every hairline"));
    ASSERT_TRUE(first->SetPassword(GText(), T("s3cret")));
    StorePath(*db.Repository(), "Mark", 21);
    XAVActionSequence sequence(0, -1, -1, -1);
    sequence.Append(Probe(kProbeSelection, 4));
    // The element name ties this action to the path stored above. The duplicate made later has to
    // get its own copy of that path.
    sequence.Append(Probe(kProbeAction, 7, "Mark"));
    first->SetFromSequence(sequence);
    ActionList* gone = db.NewActionList();
    gone->SetName(T("Removed"));
    ActionList* copy = db.DuplicateActionList(0);
    ASSERT_NE(copy, nullptr);
    // Ids are given in order: 0 for the first list, 1 for the one to be removed, 2 for the
    // duplicate. At this point ids and indices still agree.
    EXPECT_EQ(copy->GetIdInDatabase(), 2);
    EXPECT_EQ(db.IndexOf(copy), 2);
    db.RemoveItem(1);
    // Removing index 1 moves the copy from index 2 to index 1, but it keeps id 2. Id 1 then finds
    // nothing, as the remaining lists are not numbered again.
    EXPECT_EQ(db.GetActionListById(1), nullptr);
    copy->SetName(T("Copy"));
    copy->SetVersion(1, 500);
    // The selection is set by index and kept by id: index 1 is now the copy, so the id read back
    // is 2.
    db.SetLastSelected(1);
    EXPECT_EQ(db.GetLastSelectedId(), 2);
    before = SeeAll(db);
    // Cuts the seven characters "9101:7:" off the action's text, which leaves the element name.
    // Both lists share one repository, so the copy's element must have a name other than "Mark".
    duplicateElement = before[1].actions[1].substr(std::string("9101:7:").size());
    EXPECT_NE(duplicateElement, "Mark");
    EXPECT_TRUE(db.Save());
  }
  EXPECT_NE(ListShell("qpdf --check '" + PathOf("round.pdf").string() + "'").find("exit 0"), std::string::npos);
  // The lock password is in the file once for each locked list (the list
  // and its copy): no snapshot carried it beside them.
  EXPECT_EQ(CountOf(ReadListFile(PathOf("round.pdf")), "s3cret"), 2u);
  ActionListDatabase db(FileAt("round.pdf"), false);
  ASSERT_TRUE(db.IsOpen());
  EXPECT_FALSE(db.IsModified());
  // Compares names, ids, versions, lock states, actions and the order of the lists with the values
  // taken before the save.
  EXPECT_EQ(SeeAll(db), before);
  EXPECT_TRUE(db.GetActionList(0)->CheckPassword(T("s3cret")));
  EXPECT_EQ(WidthOf(*db.Repository(), "Mark"), 21);
  // The duplicate's element was saved as an element of its own, with the same width as the one it
  // was copied from.
  EXPECT_EQ(WidthOf(*db.Repository(), duplicateElement.c_str()), 21);
  EXPECT_EQ(db.GetLastSelectedIndex(), -1);  // read only when numbered anew
  // The next id is read from the file: 0 and 2 are in use, and 1, which the removed list had, is
  // not given out again.
  EXPECT_EQ(db.NewActionList()->GetIdInDatabase(), 3);
}

TEST_F(ActionListDatabaseTest, AFileOfBeforeTheIdsIsNumbered) {
  // The file has neither list ids nor a next id. Its last selected value, 1, can only be meant as
  // a position.
  WriteDatabase("old.pdf", "<< /Dorvane << /ActionListDatabase [4 0 R 5 0 R 6 0 R] /LastSelectedActionList 1 >> >>",
                {ListObject("A"), ListObject("B"), ListObject("C")});
  ActionListDatabase db(FileAt("old.pdf"), false);
  ASSERT_TRUE(db.IsOpen());
  ASSERT_EQ(db.GetCount(), 3);
  // The lists are numbered by position, 0 to 2, so the stored position 1 becomes id 1 and the next
  // new list gets 3.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(db.GetActionList(i)->GetIdInDatabase(), i);
  EXPECT_EQ(db.GetLastSelectedId(), 1);
  EXPECT_EQ(db.GetLastSelectedIndex(), 1);
  // Numbering changes the lists, so the database counts as modified although nobody edited it.
  EXPECT_TRUE(db.IsModified());
  EXPECT_EQ(db.NewActionList()->GetIdInDatabase(), 3);
  // With four lists the index 7 is out of range. It clears the selection and does not keep the
  // earlier one.
  db.SetLastSelected(7);
  EXPECT_EQ(db.GetLastSelectedId(), -1);
}

TEST_F(ActionListDatabaseTest, DamagedFilesOpenClosedAndStayAsTheyWere) {
  // Each case writes its own file. The cases go from a wrong value type inside a readable PDF down
  // to a file with no bytes.
  struct Case {
    const char* what;
    std::function<void(const std::string&)> write;
  } cases[] = {
      {"next id a string",
       [&](const std::string& n) {
         WriteDatabase(n, "<< /Dorvane << /ActionListDatabase [] /NextIDWithinDatabase (7) >> >>");
       }},
      {"list a dictionary", [&](const std::string& n) { WriteDatabase(n, "<< /Dorvane << /ActionListDatabase << >> >> >>"); }},
      {"application an array", [&](const std::string& n) { WriteDatabase(n, "<< /Dorvane [] >>"); }},
      {"no private dictionary", [&](const std::string& n) { WriteDatabase(n, "7"); }},
      {"truncated",
       [&](const std::string& n) {
         WriteDatabase(n, "<< /Dorvane << /ActionListDatabase [4 0 R] /NextIDWithinDatabase 1 >> >>", {ListObject("A")});
         // The stream above is a temporary and is closed when its statement ends, so the whole
         // file is on disk before it is cut. Sixty bytes are too few to hold even the catalog.
         fs::resize_file(PathOf(n), 60);
       }},
      {"not a pdf", [&](const std::string& n) { std::ofstream(PathOf(n)) << "Dorvane action lists"; }},
      {"empty", [&](const std::string& n) { std::ofstream(PathOf(n)) << ""; }},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string name = "damaged" + std::to_string(i++) + ".pdf";
    c.write(name);
    // Read before the database is opened and compared after it has been destroyed, so a write made
    // on opening, by the failed calls or on closing would show.
    const std::string bytes = ReadListFile(PathOf(name));
    {
      ActionListDatabase db(FileAt(name), false);
      EXPECT_FALSE(db.IsOpen()) << c.what;
      // A count of -1 tells a database that is not open from an open one without lists, which has
      // 0.
      EXPECT_EQ(db.GetCount(), -1) << c.what;
      EXPECT_EQ(db.NewActionList(), nullptr) << c.what;
      EXPECT_EQ(db.DuplicateActionList(0), nullptr) << c.what;
      EXPECT_FALSE(db.Save()) << c.what;
    }
    EXPECT_EQ(ReadListFile(PathOf(name)), bytes) << c.what;
  }
}

TEST_F(ActionListDatabaseTest, ListsAfterADamagedElementStayReachableAndBoundToTheirOwnDictionaries) {
  // An integer, a dictionary that is no list and a cycle among the lists.
  WriteDatabase("mixed.pdf",
                "<< /Dorvane << /ActionListDatabase [4 0 R 12 5 0 R 6 0 R 7 0 R] /NextIDWithinDatabase 9 >> >>",
                {ListObject("A", "/IDWithinDatabase 1"), "<< /Type /Other >>", ListObject("B", "/IDWithinDatabase 2"),
                 ListObject("C", "/IDWithinDatabase 3 /Data 8 0 R"), "[8 0 R << /100000 9101 /1 5 >>]"});
  {
    ActionListDatabase db(FileAt("mixed.pdf"), false);
    ASSERT_TRUE(db.IsOpen());
    // The array holds A, the integer 12, a dictionary of another type, B and C. The two entries
    // that are no lists get no index, so B is index 1 although it stands fourth in the file.
    EXPECT_EQ(NamesIn(db), (std::vector<std::string>{"A", "B", "C"}));
    int32_t bits = 0;
    // The array that holds itself is one unknown action and one known.
    EXPECT_EQ(Loaded(*db.GetActionList(2), &bits), std::vector<std::string>({"9101:5:"}));
    EXPECT_EQ(bits, kActionUnknownChange);
    // Removes B. If the index were used directly on the stored array, the integer 12 would go
    // instead, and the rename below would reach the wrong dictionary.
    db.RemoveItem(1);
    db.GetActionList(1)->SetName(T("C renamed"));
    // Copies C, now at index 1. The copy takes the file's next id, 9, which is checked after the
    // file is opened again.
    ASSERT_NE(db.DuplicateActionList(1), nullptr);
    ASSERT_TRUE(db.Save());
    // This change comes after the explicit save, so it reaches the file only because closing a
    // modified database saves it.
    db.GetActionList(0)->SetName(T("A renamed"));
  }
  EXPECT_NE(ListShell("qpdf --check '" + PathOf("mixed.pdf").string() + "'").find("exit 0"), std::string::npos);
  ActionListDatabase db(FileAt("mixed.pdf"), false);
  ASSERT_TRUE(db.IsOpen());
  EXPECT_EQ(NamesIn(db), (std::vector<std::string>{"A renamed", "C renamed", "C renamed"}));
  EXPECT_EQ(db.GetActionList(0)->GetIdInDatabase(), 1);
  EXPECT_EQ(db.GetActionList(2)->GetIdInDatabase(), 9);
}

TEST_F(ActionListDatabaseTest, AHugeNextIdIsNotOverrun) {
  // 2147483647 is the largest int32_t. Giving it to a list would need 2147483648 as the next id,
  // which does not fit.
  WriteDatabase("huge.pdf", "<< /Dorvane << /ActionListDatabase [4 0 R] /NextIDWithinDatabase 2147483647 >> >>",
                {ListObject("A")});
  ActionListDatabase db(FileAt("huge.pdf"), false);
  ASSERT_EQ(db.GetCount(), 1);
  // A new list and a duplicate are both refused, and the count of 1 below shows that neither left
  // a half-made entry behind.
  EXPECT_EQ(db.NewActionList(), nullptr);
  EXPECT_EQ(db.DuplicateActionList(0), nullptr);
  EXPECT_EQ(db.GetCount(), 1);
}

TEST_F(ActionListDatabaseTest, ImportTakesTheFirstListAndOnlyReadsItsSource) {
  MakeSource("source.pdf");
  // Taken before the import, so that the comparison further down shows the source was not written
  // to.
  const std::string sourceBytes = ReadListFile(PathOf("source.pdf"));
  ActionListDatabase db(FileAt("mine.pdf"), false);
  db.NewActionList()->SetName(T("Mine"));
  ActionList* imported = nullptr;
  ASSERT_TRUE(db.ImportActionList(FileAt("source.pdf"), imported));
  ASSERT_EQ(db.GetCount(), 2);
  EXPECT_EQ(db.GetActionList(1), imported);
  // The source list has id 0 in its own file, and "Mine" has 0 here. The imported list therefore
  // needs a new id.
  EXPECT_GT(imported->GetIdInDatabase(), 0);
  EXPECT_EQ(See(*imported).name, "First");
  // A password that did not lock the list is not taken along.
  EXPECT_EQ(CountOf(ReadListFile(PathOf("source.pdf")), "stale"), 1u);
  // Starts at -1, so that the 0 expected below must come from the call.
  ASInt32 length = -1;
  CosStringValue(CosDictGet(CosDictGet(imported->GetDict(), ASAtomFromString("Info")), ASAtomFromString("Password")),
                 &length);
  EXPECT_EQ(length, 0);
  const std::vector<std::string> actions = Loaded(*imported);
  ASSERT_EQ(actions.size(), 1u);
  // The action's element came along into this database's repository. Its name is read from the
  // loaded action, as the import may have renamed it.
  EXPECT_EQ(WidthOf(*db.Repository(), actions[0].substr(std::string("9101:7:").size()).c_str()), 21);
  EXPECT_EQ(ReadListFile(PathOf("source.pdf")), sourceBytes);

  // Files that hold no list are refused, and nothing is made or changed.
  std::ofstream(PathOf("blank.pdf")) << "";
  std::ofstream(PathOf("legacy.txt")) << "\"Name\" \"A legacy text\"";
  // A readable database of the other kind: it has the private dictionary, but no list of action
  // lists in it.
  WriteDatabase("profiles.pdf", "<< /Dorvane << /JobProfileDatabase [] /NextIDWithinDatabase 0 >> >>");
  // In the first round "imported" still points to the list imported above, so the null expected
  // there shows that a failed import clears it.
  for (const char* name : {"blank.pdf", "legacy.txt", "profiles.pdf", "missing.pdf"}) {
    const bool existed = fs::exists(PathOf(name));
    const std::string bytes = existed ? ReadListFile(PathOf(name)) : std::string();
    EXPECT_FALSE(db.ImportActionList(FileAt(name), imported)) << name;
    EXPECT_EQ(imported, nullptr) << name;
    EXPECT_EQ(db.GetCount(), 2) << name;
    // The missing file must stay missing, although opening a database on a missing path would make
    // one.
    EXPECT_EQ(fs::exists(PathOf(name)), existed) << name;
    if (existed) {
      EXPECT_EQ(ReadListFile(PathOf(name)), bytes) << name;
    }
  }
}

TEST_F(ActionListDatabaseTest, ExportWritesOneListAndOnlyALockedOneWithItsPassword) {
  MakeSource("source.pdf");
  ActionListDatabase db(FileAt("source.pdf"), false);
  ActionList* locked = db.GetActionList(1);
  // Locks the second list without saving, so the export has to take the list as it is in memory.
  ASSERT_TRUE(locked->SetPassword(GText(), T("keep-me")));
  ASSERT_TRUE(db.ExportItem(0, FileAt("unlocked.pdf")));
  ASSERT_TRUE(db.ExportItem(1, FileAt("locked.pdf")));
  for (const char* name : {"unlocked.pdf", "locked.pdf"})
    EXPECT_NE(ListShell("qpdf --check '" + PathOf(name).string() + "'").find("exit 0"), std::string::npos) << name;
  EXPECT_EQ(CountOf(ReadListFile(PathOf("unlocked.pdf")), "stale"), 0u);
  {
    ActionListDatabase exported(FileAt("unlocked.pdf"), false);
    ASSERT_EQ(exported.GetCount(), 1);
    EXPECT_EQ(See(*exported.GetActionList(0)).name, "First");
    EXPECT_FALSE(exported.GetActionList(0)->GetLockState());
    const std::vector<std::string> actions = Loaded(*exported.GetActionList(0));
    ASSERT_EQ(actions.size(), 1u);
    // The exported file is complete by itself: it holds the path that the list's action refers to.
    EXPECT_EQ(WidthOf(*exported.Repository(), actions[0].substr(std::string("9101:7:").size()).c_str()), 21);
  }
  {
    ActionListDatabase exported(FileAt("locked.pdf"), false);
    ASSERT_EQ(exported.GetCount(), 1);
    EXPECT_TRUE(exported.GetActionList(0)->GetLockState());
    EXPECT_TRUE(exported.GetActionList(0)->CheckPassword(T("keep-me")));
  }
  // A failed export leaves the file that was there.
  const std::string kept = ReadListFile(PathOf("locked.pdf"));
  // The database has two lists, so index 5 does not exist. This must be found out before the
  // target, an existing file, is touched.
  EXPECT_FALSE(db.ExportItem(5, FileAt("locked.pdf")));
  EXPECT_EQ(ReadListFile(PathOf("locked.pdf")), kept);
}

TEST_F(ActionListDatabaseTest, AFailedSaveKeepsTheChanges) {
  ActionListDatabase db(FileAt("fail.pdf"), false);
  // A first save leaves nothing pending, so that the new list is the one change the failing save
  // has to keep.
  ASSERT_TRUE(db.Save());
  db.NewActionList()->SetName(T("Unsaved"));
  const std::string saved = ReadListFile(PathOf("fail.pdf"));
  fs::rename(PathOf("fail.pdf"), PathOf("kept.pdf"));
  // A directory at the database's path makes the save fail, while the real file waits under
  // another name.
  fs::create_directory(PathOf("fail.pdf"));
  const size_t alerts = AlertsShown();
  EXPECT_FALSE(db.Save());
  // The database must stay modified. Otherwise the save after the repair would have nothing to
  // write and the list would be lost.
  EXPECT_TRUE(db.IsModified());
  ASSERT_EQ(AlertsShown(), alerts + 1);
  EXPECT_NE(LastAlert().find("SaAcDb_3"), std::string::npos) << LastAlert();
  EXPECT_EQ(ReadListFile(PathOf("kept.pdf")), saved);
  // Without the directory the path is free again. The file goes back to its place before the
  // second save.
  fs::remove(PathOf("fail.pdf"));
  fs::rename(PathOf("kept.pdf"), PathOf("fail.pdf"));
  EXPECT_TRUE(db.Save());
  // Opened while the first database still exists, so the list it finds was written by the save
  // above and not by closing.
  ActionListDatabase again(FileAt("fail.pdf"), false);
  ASSERT_EQ(again.GetCount(), 1);
  // With "Mutators" key 7 the database stays silent; key 5 saves
  // incrementally.
  RegisterPrefsStore(kMemoryPrefsStore, new GMemoryPrefs, true);
  GPrefs::Set(kMemoryPrefsStore, GBytes("Mutators"), 7, T("1"));
  GPrefs::Set(kMemoryPrefsStore, GBytes("Mutators"), 5, T("1"));
  EXPECT_EQ(ActionListDatabaseSaveFlags(), 0);
  const size_t quiet = AlertsShown();
  ActionListDatabaseError("SaAcDb_2");
  EXPECT_EQ(AlertsShown(), quiet);
}

TEST_F(ActionListDatabaseTest, ADatabaseHeldByAnotherProcessIsReadOnly) {
  fs::create_directory(PathOf("prefs"));
  // The markers must have their folder and name before a database is opened, as they decide who
  // holds it.
  GInUseMarkers* markers = CreateInUseMarkers();
  GFile folder;
  folder.SetNativePath(T((PathOf("prefs").string() + "/").c_str()));
  markers->SetFolder(folder);
  markers->RegisterName(2, T("ActionDB"));
  {
    ActionListDatabase db(FileAt("shared.pdf"), false);
    db.NewActionList()->SetName(T("Mine"));
    ASSERT_TRUE(db.Save());
  }
  const std::string saved = ReadListFile(PathOf("shared.pdf"));
  int ready[2], finish[2];
  // The first pipe tells the parent that the child holds the marker; the second tells the child
  // that it may end.
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(finish), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child uses a new marker object with the same folder, number and name, so it competes for
    // the same marker as the parent without using the object copied by fork.
    auto* other = new GInUseMarkers;
    other->SetFolder(folder);
    other->RegisterName(2, GText("ActionDB"));
    const char ok = other->Acquire(2) ? 'y' : 'n';
    (void)!write(ready[1], &ok, 1);
    char c;
    (void)!read(finish[0], &c, 1);
    // Leaves without running destructors, exit handlers or the test's teardown, which belong to
    // the parent.
    _exit(0);
  }
  char ok = 0;
  // Waits until the child has tried to take the marker. Without this the parent could open the
  // database first and find it free.
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  {
    ActionListDatabase db(FileAt("shared.pdf"), false);
    ASSERT_TRUE(db.IsOpen());
    ASSERT_TRUE(db.IsHeldElsewhere());
    const size_t alerts = AlertsShown();
    EXPECT_EQ(db.NewActionList(), nullptr);
    ASSERT_EQ(AlertsShown(), alerts + 1);
    EXPECT_EQ(LastAlert().find("The Action List database is currently in use"), 0u) << LastAlert();
    db.RemoveItem(0);
    EXPECT_EQ(db.GetCount(), 1);
    // Selecting a list is allowed on a database held elsewhere: the id is kept in memory, no alert
    // is shown and the database does not become modified.
    db.SetLastSelected(0);
    EXPECT_FALSE(db.IsModified());
    EXPECT_EQ(db.GetLastSelectedId(), 0);
    // An edit of a list is refused when it is made, with the same reason,
    // and the list stays as it was.
    ActionList* list = db.GetActionList(0);
    EXPECT_FALSE(list->SetName(T("Theirs")));
    EXPECT_FALSE(list->SetPassword(T(""), T("theirs")));
    EXPECT_EQ(AlertsShown(), alerts + 4);  // the new list, the removal, the two edits
    EXPECT_EQ(LastAlert().find("The Action List database is currently in use"), 0u) << LastAlert();
    EXPECT_EQ(NamesIn(db), std::vector<std::string>{"Mine"});
    EXPECT_FALSE(list->GetLockState());
    EXPECT_FALSE(db.IsModified());
    EXPECT_FALSE(db.Save());
  }
  EXPECT_EQ(ReadListFile(PathOf("shared.pdf")), saved);
  // One byte ends the child's wait. Waiting for its exit below ensures that it is gone before the
  // database is opened again, this time for writing.
  ASSERT_EQ(write(finish[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ActionListDatabase db(FileAt("shared.pdf"), false);
  EXPECT_EQ(NamesIn(db), std::vector<std::string>{"Mine"});
  ASSERT_NE(db.NewActionList(), nullptr);
  EXPECT_TRUE(db.Save());
}

TEST_F(ActionListDatabaseTest, TheRegistrySharesActionListDatabasesByFile) {
  SetFolder(kActionListDatabaseFolderKind, FileAt("Dorvane 4 ActionList DB.pdf"));
  ActionListDatabaseRegistry registry;
  // An empty GFile stands for the default database, whose path was set above.
  ItemDatabase* byDefault = registry.FindEntry2(GFile());
  ASSERT_NE(byDefault, nullptr);
  // Naming the same file explicitly gives the same object and counts a second use, so two releases
  // are needed to close it.
  EXPECT_EQ(registry.FindEntry2(FileAt("Dorvane 4 ActionList DB.pdf")), byDefault);
  static_cast<ActionListDatabase*>(byDefault)->NewActionList()->SetName(T("Kept"));
  registry.Release2(FileAt("Dorvane 4 ActionList DB.pdf"));
  EXPECT_EQ(registry.OpenCount(), 1);
  registry.Release2(GFile());
  EXPECT_EQ(registry.OpenCount(), 0);
  {
    // Nobody called Save: the last release closed the database, and closing wrote the new list.
    ActionListDatabase saved(FileAt("Dorvane 4 ActionList DB.pdf"), false);
    EXPECT_EQ(NamesIn(saved), std::vector<std::string>{"Kept"});
  }
  // A file that is no PDF, and a missing one, give null, count a use, and
  // are never made.
  std::ofstream(PathOf("notes.pdf")) << "\"not a database\"";
  for (const char* name : {"notes.pdf", "missing.pdf"}) {
    EXPECT_EQ(registry.FindEntry2(FileAt(name)), nullptr) << name;
    EXPECT_EQ(fs::exists(PathOf(name)), std::string(name) == "notes.pdf") << name;
  }
  // The open that failed is tried again; its use is kept.
  { ActionListDatabase made(FileAt("missing.pdf"), false); }
  ItemDatabase* later = registry.FindEntry2(FileAt("missing.pdf"));
  ASSERT_NE(later, nullptr);
  registry.Release2(FileAt("missing.pdf"));
  // The failed open and the later one each counted a use, so one release leaves the file open.
  // "notes.pdf" still has its use too, but is not counted as open.
  EXPECT_EQ(registry.OpenCount(), 1);
  registry.Release2(FileAt("missing.pdf"));
  registry.Release2(FileAt("notes.pdf"));
  EXPECT_EQ(registry.OpenCount(), 0);
  // A default database that does not open is not replaced.
  std::ofstream(PathOf("Dorvane 4 ActionList DB.pdf"), std::ios::binary) << "%PDF-1.4 damaged lists";
  EXPECT_EQ(registry.FindEntry2(GFile()), nullptr);
  registry.Release2(GFile());
  EXPECT_EQ(ReadListFile(PathOf("Dorvane 4 ActionList DB.pdf")), "%PDF-1.4 damaged lists");
}

TEST_F(ActionListDatabaseTest, ProfileListingsAreReadAgainOnlyWhenTheFileChanged) {
  SetFolder(kProfileDatabaseFolderKind, FileAt("Dorvane 4 Profiles DB.pdf"));
  {
    JobProfileDatabase db(FileAt("Dorvane 4 Profiles DB.pdf"), false);
    JobProfile* first = db.NewProfile();
    first->SetName(T("First"));
    first->SetAuthor(T("Ann"));
    ASSERT_TRUE(first->SetPassword(GText(), T("never-listed")));
    db.NewProfile()->SetName(T("Second"));
  }
  ActionListDatabaseRegistry registry;
  const DatabaseListing& listing = registry.Open(GFile());
  ASSERT_EQ(listing.entries.size(), 2u);
  EXPECT_EQ(Utf8(listing.entries[0].name), "First");
  EXPECT_EQ(Utf8(listing.entries[0].author), "Ann");
  EXPECT_EQ(listing.entries[1].index, 1);
  EXPECT_EQ(listing.entries[1].id, 1);
  EXPECT_TRUE(listing.entries[1].valid);
  EXPECT_TRUE(listing.entries[0].file == FileAt("Dorvane 4 Profiles DB.pdf"));
  // Making the listing does not keep the database open; the entries are values read from it.
  EXPECT_EQ(registry.OpenCount(), 0);
  // A change whose file keeps its time is not seen; a new time is.
  const auto time = fs::last_write_time(PathOf("Dorvane 4 Profiles DB.pdf"));
  {
    JobProfileDatabase db(FileAt("Dorvane 4 Profiles DB.pdf"), false);
    db.NewProfile()->SetName(T("Third"));
  }
  // Puts the old time back after the third profile was written. The cached listing with two
  // entries is still given, as the time alone tells whether the file changed.
  fs::last_write_time(PathOf("Dorvane 4 Profiles DB.pdf"), time);
  EXPECT_EQ(registry.Open(GFile()).entries.size(), 2u);
  fs::last_write_time(PathOf("Dorvane 4 Profiles DB.pdf"), time + std::chrono::seconds(5));
  EXPECT_EQ(registry.Open(GFile()).entries.size(), 3u);
  // A missing file gives an empty listing, not an error.
  EXPECT_TRUE(registry.Open(FileAt("nothing.pdf")).entries.empty());
  // A file that no one holds is only read: a database of before the ids is
  // listed with its ids but not numbered on disk.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /Dorvane << /JobProfileDatabase [4 0 R 5 0 R] >> >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>"};
  for (const char* name : {"Old A", "Old B"})
    objects.push_back(std::string("<< /Type /JobProfile /Creator /Dorvane /Version 1.005 /Info << /Name (") + name +
                      ") /LastChanged (D:20240102030405Z) >> >>");
  std::ofstream(PathOf("old.pdf"), std::ios::binary) << HandWrittenPdf(objects);
  const std::string oldBytes = ReadListFile(PathOf("old.pdf"));
  const DatabaseListing& old = registry.Open(FileAt("old.pdf"));
  ASSERT_EQ(old.entries.size(), 2u);
  EXPECT_EQ(Utf8(old.entries[1].name), "Old B");
  // The file stores no ids, so the listing takes the position: the second profile gets id 1. The
  // bytes compared below show that this number was not written.
  EXPECT_EQ(old.entries[1].id, 1);
  EXPECT_EQ(ReadListFile(PathOf("old.pdf")), oldBytes);
  DatabaseEntry unset;
  EXPECT_EQ(unset.index, -1);
  EXPECT_FALSE(unset.valid);
  EXPECT_TRUE(unset.lastChanged == GDayTime());
}

}  // namespace
