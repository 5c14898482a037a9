// The Action List object on dictionaries of a host stand-in document: a new
// list, binding stored lists, information texts and password, operations
// stored and read back, single actions, the edit snapshot with its element
// backups and the copy of a list with its elements.
#include <algorithm>
#include <functional>
#include <memory>

#include "binding/PDModelCalls.h"
#include "tests/profiles/ActionListFixture.h"

namespace {

class ActionListObjectTest : public ActionListTest {
 protected:
  // The base class goes first, as it registers the maker that MakeActionListRepository needs. The
  // document gets a page before the repository is made in it.
  void SetUp() override {
    ActionListTest::SetUp();
    ASFixedRect box;
    box.right = box.top = 500 * fixedOne;
    PDPageRelease(PDDocCreatePage(doc, -1, box));
    repository.reset(MakeActionListRepository(doc));
    ASSERT_NE(repository, nullptr);
  }
  void TearDown() override {
    // The repository works on the document and the operation library, so it goes before the base
    // class ends them.
    repository.reset();
    ActionListTest::TearDown();
  }
  // A list dictionary as a file holds it.
  CosObj StoredList(const std::function<void(CosObj dict, CosObj info)>& change = nullptr) {
    // By default a well-formed list with version 1.0 and id 4, but without "Data", which binding
    // has to add.
    CosObj dict = NewDict();
    Put(dict, "Type", Name("ActionList"));
    Put(dict, "Creator", Name("Dorvane"));
    Put(dict, "Version", Fixed(1.0));
    CosObj info = Dict(true);
    Put(info, "Name", Str("Stored"));
    Put(info, "LastChanged", Str("D:20240102030405Z"));
    Put(dict, "Info", info);
    Put(dict, "IDWithinDatabase", Int(4));
    // Runs last, so a test can replace or remove anything set above, in the list or in its Info.
    if (change) change(dict, info);
    return dict;
  }
  // Sorted, so that a comparison does not depend on the order in which the dictionary gives its
  // entries.
  std::vector<std::string> KeysOf(CosObj dict) {
    std::vector<std::string> keys;
    for (const CosDictEntry& e : CosDictEntriesOf(dict)) keys.emplace_back(ASAtomGetString(e.key));
    std::sort(keys.begin(), keys.end());
    return keys;
  }
  std::unique_ptr<ActionListRepository> repository;
};

TEST_F(ActionListObjectTest, ANewListReplacesWhatTheDictionaryHeld) {
  CosObj dict = NewDict();
  Put(dict, "Stale", Int(1));
  Put(dict, "Type", Name("JobProfile"));
  ActionList list(dict, repository.get(), true, 7);
  ASSERT_TRUE(list.IsOpen());
  EXPECT_TRUE(list.IsModified());
  // Exactly these keys: the stale entry is gone and the profile type was replaced, so nothing of
  // the former dictionary is taken for part of the list.
  EXPECT_EQ(KeysOf(dict), (std::vector<std::string>{"Creator", "Data", "IDWithinDatabase", "Info", "Type", "Version"}));
  // A new list has a date but no name, author or password entry until one is set.
  EXPECT_EQ(KeysOf(Get(dict, "Info")), std::vector<std::string>{"LastChanged"});
  EXPECT_EQ(CosIntegerValue(Get(dict, "IDWithinDatabase")), 7);
  EXPECT_EQ(CosArrayLength(Get(dict, "Data")), 0);
  int32_t major = 0, minor = 0;
  list.GetVersion(major, minor);
  EXPECT_EQ(std::make_pair(major, minor), std::make_pair(1, 0));
  EXPECT_EQ(list.GetIdInDatabase(), 7);
  GText creator;
  list.GetCreatorApplication(creator);
  EXPECT_EQ(Utf8(creator), "Dorvane");
}

TEST_F(ActionListObjectTest, StoredListsBindOnlyWhenWellFormed) {
  struct Case {
    const char* what;
    std::function<void(CosObj, CosObj)> change;
    bool opens;
    int32_t id, major, minor;
  };
  // The minor version is the fraction in thousandths, cut and not rounded. 1.999 is stored as
  // 130,... sixteenths below its value would suggest 999, but it reads as 998, while 1.5 is exact
  // and gives 500.
  const Case cases[] = {
      {"as stored", nullptr, true, 4, 1, 0},
      // 1.999 is stored as the 16.16 number just below it.
      {"version 1.999", [&](CosObj d, CosObj) { Put(d, "Version", Fixed(1.999)); }, true, 4, 1, 998},
      {"version 1.5", [&](CosObj d, CosObj) { Put(d, "Version", Fixed(1.5)); }, true, 4, 1, 500},
      {"integer version", [&](CosObj d, CosObj) { Put(d, "Version", Int(1)); }, true, 4, 1, 0},
      {"version 2.0", [&](CosObj d, CosObj) { Put(d, "Version", Fixed(2.0)); }, false, -1, -1, -1},
      {"version a name", [&](CosObj d, CosObj) { Put(d, "Version", Name("1")); }, false, -1, -1, -1},
      {"no id", [&](CosObj d, CosObj) { CosDictRemove(d, ASAtomFromString("IDWithinDatabase")); }, true, 0, 1, 0},
      {"id a string", [&](CosObj d, CosObj) { Put(d, "IDWithinDatabase", Str("4")); }, false, -1, -1, -1},
      {"profile type", [&](CosObj d, CosObj) { Put(d, "Type", Name("JobProfile")); }, false, -1, -1, -1},
      {"other creator", [&](CosObj d, CosObj) { Put(d, "Creator", Name("Other")); }, false, -1, -1, -1},
      {"info an array", [&](CosObj d, CosObj) { Put(d, "Info", Array()); }, false, -1, -1, -1},
      {"date unreadable", [&](CosObj, CosObj i) { Put(i, "LastChanged", Str("yesterday")); }, false, -1, -1, -1},
      {"date missing", [&](CosObj, CosObj i) { CosDictRemove(i, ASAtomFromString("LastChanged")); }, false, -1, -1, -1},
  };
  for (const Case& c : cases) {
    CosObj dict = StoredList(c.change);
    const std::vector<std::string> before = KeysOf(dict);
    // The id 99 must be ignored for a stored list: the id comes from the dictionary, 4 here, or 0
    // when the entry is missing.
    ActionList list(dict, repository.get(), false, 99);
    EXPECT_EQ(list.IsOpen(), c.opens) << c.what;
    // Binding may add "Data", but that does not count as a change, so merely opening a file gives
    // no reason to save it.
    EXPECT_FALSE(list.IsModified()) << c.what;
    EXPECT_EQ(list.GetIdInDatabase(), c.id) << c.what;
    // Starts at 0, so that the -1 expected of a list that did not bind must be set by the call.
    int32_t major = 0, minor = 0;
    list.GetVersion(major, minor);
    EXPECT_EQ(major, c.major) << c.what;
    EXPECT_EQ(minor, c.minor) << c.what;
    if (c.opens) {
      // "Data" is made on binding, as an empty array.
      EXPECT_EQ(CosObjGetType(Get(dict, "Data")), CosArray) << c.what;
      EXPECT_EQ(list.GetActionCount(), 0) << c.what;
    } else {
      // A list that does not bind is left as it was.
      EXPECT_EQ(KeysOf(dict), before) << c.what;
      GText name;
      list.GetName(name);
      EXPECT_TRUE(name.IsEmpty()) << c.what;
      // Without a bound dictionary even the empty password is refused, which an unlocked list
      // would accept.
      EXPECT_FALSE(list.CheckPassword(GText())) << c.what;
      EXPECT_FALSE(list.SetName(T("x"))) << c.what;
    }
  }
}

TEST_F(ActionListObjectTest, TextsDescriptionAndVersionAreWrittenInPlace) {
  CosObj dict = StoredList();
  ActionList list(dict, repository.get(), false, 0);
  // The check mark is not in the PDF's one-byte text encoding, so the name comes back whole only
  // if it is stored as Unicode.
  EXPECT_TRUE(list.SetName(T("Prüfen ✓")));
  EXPECT_TRUE(list.SetAuthor(T("Ann")));
  EXPECT_TRUE(list.SetCompany(T("Tarlemo")));
  EXPECT_TRUE(list.SetDescription(T("Converts colours")));
  GText text;
  list.GetName(text);
  EXPECT_EQ(Utf8(text), "Prüfen ✓");
  // GetCreator gives the description, not the creating application; that one is read with
  // GetCreatorApplication.
  list.GetCreator(text);
  EXPECT_EQ(Utf8(text), "Converts colours");
  EXPECT_EQ(CosObjGetType(Get(Get(dict, "Info"), "Description")), CosString);
  GDayTime changed;
  list.GetLastChanged(changed);
  GDayTime stored(2, 1, 2024, true);
  EXPECT_FALSE(changed == stored);
  ActionList unchangedVersion(StoredList(), repository.get(), false, 0);
  // Setting the version a list already has is no change. A quarter is exact in 16.16 fixed point,
  // so 1.250 below reads back as 250 and not 249.
  unchangedVersion.SetVersion(1, 0);
  EXPECT_FALSE(unchangedVersion.IsModified());
  unchangedVersion.SetVersion(1, 250);
  EXPECT_TRUE(unchangedVersion.IsModified());
  int32_t major = 0, minor = 0;
  unchangedVersion.GetVersion(major, minor);
  EXPECT_EQ(std::make_pair(major, minor), std::make_pair(1, 250));
}

TEST_F(ActionListObjectTest, OnlyALockedListAsksForItsPassword) {
  // An unlocked list whose Info still holds a text accepts only the empty
  // text.
  ActionList stale(StoredList([&](CosObj, CosObj info) { Put(info, "Password", Str("old")); }), repository.get(),
                   false, 0);
  EXPECT_TRUE(stale.CheckPassword(GText()));
  EXPECT_FALSE(stale.CheckPassword(T("old")));

  ActionList list(StoredList(), repository.get(), false, 0);
  // The old password is checked on an unlocked list too: it must be empty there. A refused call
  // leaves the list unmodified.
  EXPECT_FALSE(list.SetPassword(T("wrong"), T("secret")));
  EXPECT_FALSE(list.IsModified());
  ASSERT_TRUE(list.SetPassword(GText(), T("secret")));
  EXPECT_TRUE(list.GetLockState());
  // A text that is one character too short and one that is too long are both refused, so the whole
  // password is compared and not just a common beginning.
  EXPECT_FALSE(list.CheckPassword(T("secre")));
  EXPECT_FALSE(list.CheckPassword(T("secret!")));
  EXPECT_TRUE(list.CheckPassword(T("secret")));
  // Has no effect while the list is locked; the password must still work after it.
  list.ClearPasswordUnlessLocked();
  EXPECT_TRUE(list.CheckPassword(T("secret")));
  // Unlocking needs the current password, so an empty old text is refused once the list is locked.
  EXPECT_FALSE(list.SetPassword(GText(), GText()));
  ASSERT_TRUE(list.SetPassword(T("secret"), GText()));
  EXPECT_FALSE(list.GetLockState());
  ASInt32 length = -1;
  CosStringValue(Get(Get(list.GetDict(), "Info"), "Password"), &length);
  EXPECT_EQ(length, 0);
}

TEST_F(ActionListObjectTest, OperationsAreStoredWithDecimalKeysAndReadBack) {
  ActionList list(NewDict(), repository.get(), true, 1);
  XAVActionSequence sequence(0, -1, -1, -1);
  sequence.Append(Probe(kProbeAction, 5));
  sequence.Append(Probe(kProbeSelection, -3));
  // A negative value and the largest int32_t show that settings come back with their sign and full
  // range.
  sequence.Append(Probe(kProbeAction, 2147483647));
  list.SetFromSequence(sequence);
  // Storing copies from the sequence and does not empty it, so the caller still owns three
  // operations and can store them again.
  EXPECT_EQ(sequence.Count(), 3);
  ASSERT_EQ(list.GetActionCount(), 3);
  CosObj first = CosArrayGet(list.GetDataArray(), 0);
  // The keys are decimal texts: "100000" holds the type code, "100001" the kind, "100005" the
  // array of versions, and "1" the probe's own setting.
  EXPECT_EQ(CosIntegerValue(Get(first, "100000")), kProbeAction);
  EXPECT_EQ(CosIntegerValue(Get(first, "100001")), 2);
  EXPECT_EQ(CosObjGetType(Get(first, "100005")), CosArray);
  EXPECT_EQ(CosIntegerValue(Get(first, "1")), 5);
  int32_t result = -1;
  EXPECT_EQ(Loaded(list, &result),
            (std::vector<std::string>{"9101:5:", "9102:-3:", "9101:2147483647:"}));
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(list.CanLoadAllActions());
  // Loading adds to what the sequence holds.
  list.AppendToSequence(sequence);
  // Three operations were there and three were loaded behind them.
  EXPECT_EQ(sequence.Count(), 6);
}

TEST_F(ActionListObjectTest, ActionsThatCannotBeReadAreToldApart) {
  ActionList list(NewDict(), repository.get(), true, 1);
  XAVActionSequence sequence(0, -1, -1, -1);
  sequence.Append(Probe(kProbeAction, 1));
  sequence.Append(Probe(kProbeAction, 2));
  sequence.Append(Probe(kProbeSelection, 3));
  list.SetFromSequence(sequence);
  const CosObj data = list.GetDataArray();
  // The array is fetched once and used in all cases. This works only as long as SetFromSequence
  // refills the list's array and does not put a new one in its place.
  auto action = [&](int i) { return CosArrayGet(data, i); };
  struct Case {
    const char* what;
    std::function<void()> damage;
    int32_t bits;
    size_t loaded;
  };
  // Type 777 is unknown, so that action is not loaded and its stored kind chooses the bit: kind 2
  // gives 4, kinds 1 and 4 give 8. Version trouble gives 1 or 2, but the operation is loaded all
  // the same, so three remain.
  const Case cases[] = {
      {"unknown gatherer", [&] { Put(action(1), "100000", Int(777)), Put(action(1), "100001", Int(4)); }, 8, 2},
      {"unknown change", [&] { Put(action(1), "100000", Int(777)), Put(action(1), "100001", Int(2)); }, 4, 2},
      {"unknown selection", [&] { Put(action(1), "100000", Int(777)), Put(action(1), "100001", Int(1)); }, 8, 2},
      {"unknown light action", [&] {
         // Kind 1 alone would give 8; with "100002" set to 0 the same action is reported as a
         // change, 4.
         Put(action(1), "100000", Int(777)), Put(action(1), "100001", Int(1)), Put(action(1), "100002", Int(0));
       }, 4, 2},
      {"newer version", [&] { Put(action(0), "100005", CosObjCopy(Get(action(0), "100005"), cos, true)), CosArrayPut(Get(action(0), "100005"), 0, Int(1)), CosArrayInsert(Get(action(0), "100005"), 1, Int(3)); }, 1, 3},
      {"no version fits", [&] { CosArrayPut(Get(action(2), "100005"), 0, Int(5)); }, 2, 3},
      {"version list a string", [&] { Put(action(2), "100005", Str("2")); }, 2, 3},
      {"action an integer", [&] { CosArrayPut(data, 1, Int(12)); }, 4, 2},
  };
  for (const Case& c : cases) {
    // Writes the three actions anew, so that the damage of one case does not reach the next.
    list.SetFromSequence(sequence);
    c.damage();
    int32_t bits = -1;
    EXPECT_EQ(Loaded(list, &bits).size(), c.loaded) << c.what;
    EXPECT_EQ(bits, c.bits) << c.what;
  }
  // The check of a list runs once, at its first load.
  ActionList fresh(list.GetDict(), repository.get(), false, 0);
  ASSERT_TRUE(fresh.IsOpen());
  // The list still has the damage of the last case, an integer in place of the second action, so a
  // newly bound list must find that not everything loads.
  EXPECT_FALSE(fresh.CanLoadAllActions());
  EXPECT_FALSE(fresh.IsBeforeVersion2_6());
}

TEST_F(ActionListObjectTest, SingleActionsMoveWithoutMarkingTheList) {
  CosObj dict = StoredList();
  ActionList list(dict, repository.get(), false, 0);
  XAParamStore store(false, false);
  for (int v : {10, 20, 30}) {
    // Adds an empty action and points the store at it, so the values set afterwards go straight
    // into the list. Setting them before this call would write to the previous action.
    list.AppendActionStore(store);
    store.SetInt(100000, kProbeAction);
    store.SetInt(1, v);
  }
  // These calls change the stored array without marking the list; a caller that wants the change
  // saved has to mark it by other means.
  EXPECT_FALSE(list.IsModified());
  // Equal indices, an index one past the end and a negative one leave the order as it was.
  list.SwapActions(0, 0);
  list.SwapActions(0, 3);
  list.SwapActions(-1, 1);
  EXPECT_EQ(Loaded(list), (std::vector<std::string>{"9101:10:", "9101:20:", "9101:30:"}));
  list.SwapActions(0, 2);
  EXPECT_EQ(Loaded(list), (std::vector<std::string>{"9101:30:", "9101:20:", "9101:10:"}));
  list.RemoveAction(1);
  // Two actions are left after the removal above, so index 5 is out of range and is ignored.
  list.RemoveAction(5);
  EXPECT_EQ(Loaded(list), (std::vector<std::string>{"9101:30:", "9101:10:"}));
  // Points the store at the second remaining action, which is the one with 10 after the swap and
  // the removal.
  list.GetActionStore(1, store);
  int32_t value = 0;
  EXPECT_TRUE(store.GetInt(1, value));
  EXPECT_EQ(value, 10);
  EXPECT_FALSE(list.IsModified());
}

TEST_F(ActionListObjectTest, StoringActionsRemovesTheElementsOfTheOldOnes) {
  ActionList list(NewDict(), repository.get(), true, 1);
  StorePath(*repository, "Mark", 11);
  StorePath(*repository, "Other", 12);
  XAVActionSequence sequence(0, -1, -1, -1);
  sequence.Append(Probe(kProbeAction, 1, "Mark"));
  list.SetFromSequence(sequence);
  list.TakeSnapshot();
  // A snapshot keeps a copy of each element the actions use, under the element's name with "R_"
  // before it.
  EXPECT_EQ(WidthOf(*repository, "R_Mark"), 11);
  XAVActionSequence empty(0, -1, -1, -1);
  // Storing an empty sequence removes "Mark", which the old action used, and its backup. "Other"
  // stays, as no action of this list refers to it.
  list.SetFromSequence(empty);
  EXPECT_EQ(list.GetActionCount(), 0);
  EXPECT_EQ(Names(*repository), std::vector<std::string>{"Other"});
}

TEST_F(ActionListObjectTest, RevertPutsActionsAndElementsBack) {
  ActionList list(NewDict(), repository.get(), true, 1);
  StorePath(*repository, "Mark", 11);
  XAVActionSequence sequence(0, -1, -1, -1);
  sequence.Append(Probe(kProbeAction, 1, "Mark"));
  sequence.Append(Probe(kProbeSelection, 2));
  list.SetFromSequence(sequence);
  list.TakeSnapshot();
  // The edit: a new name, a changed element, a removed action.
  list.SetName(T("Renamed"));
  // Storing under a name in use replaces the element, so the width of 11 is now found in the
  // backup alone.
  StorePath(*repository, "Mark", 99);
  list.RemoveAction(1);
  list.Revert();
  EXPECT_FALSE(list.IsModified());
  EXPECT_EQ(Loaded(list), (std::vector<std::string>{"9101:1:Mark", "9102:2:"}));
  EXPECT_EQ(WidthOf(*repository, "Mark"), 11);
  GText name;
  list.GetName(name);
  // The snapshot covers the actions and their elements. The name is not part of it, so the new one
  // stays.
  EXPECT_EQ(Utf8(name), "Renamed");
  // A second revert without a change does nothing; after one it restores
  // the same state again.
  list.Revert();
  EXPECT_EQ(list.GetActionCount(), 2);
  list.RemoveAction(0);
  // Removing an action does not mark the list, and Revert does nothing on an unmodified one.
  // Setting the author is what makes the next Revert act.
  list.SetAuthor(T("Ann"));
  list.Revert();
  EXPECT_EQ(Loaded(list), (std::vector<std::string>{"9101:1:Mark", "9102:2:"}));
  EXPECT_TRUE(list.DiscardSnapshot());
  // The first call removed the snapshot together with the backup "R_Mark", so the second finds
  // none and says so.
  EXPECT_FALSE(list.DiscardSnapshot());
  EXPECT_EQ(Names(*repository), std::vector<std::string>{"Mark"});
}

TEST_F(ActionListObjectTest, DiscardingASnapshotKeepsTheBackupsOfOtherLists) {
  ActionList first(NewDict(), repository.get(), true, 1), second(NewDict(), repository.get(), true, 2);
  StorePath(*repository, "A", 11);
  StorePath(*repository, "B", 12);
  XAVActionSequence a(0, -1, -1, -1), b(0, -1, -1, -1);
  a.Append(Probe(kProbeAction, 1, "A"));
  b.Append(Probe(kProbeAction, 1, "B"));
  first.SetFromSequence(a);
  second.SetFromSequence(b);
  first.TakeSnapshot();
  second.TakeSnapshot();
  // Both lists keep their backups in one repository, so discarding must remove "R_A" alone and not
  // whatever begins with "R_".
  EXPECT_TRUE(first.DiscardSnapshot());
  EXPECT_EQ(Names(*repository), (std::vector<std::string>{"A", "B", "R_B"}));
  // The other list's edit can still be cancelled.
  StorePath(*repository, "B", 50);
  // The replaced element does not mark the list as modified; the new name does, and Revert needs
  // that.
  second.SetName(T("x"));
  second.Revert();
  EXPECT_EQ(WidthOf(*repository, "B"), 12);
}

TEST_F(ActionListObjectTest, ACopyTakesItsElementsUnderNamesOfItsOwn) {
  // The other list lives in another document with its own repository.
  PDDoc otherDoc = PDDocCreate();
  openedDocs.push_back(otherDoc);
  ASFixedRect box;
  box.right = box.top = 500 * fixedOne;
  PDPageRelease(PDDocCreatePage(otherDoc, -1, box));
  std::unique_ptr<ActionListRepository> otherRepository(MakeActionListRepository(otherDoc));
  // The source's dictionary is made in the other document, so the copy has to carry its values
  // across documents and cannot refer to them.
  ActionList source(CosNewDict(PDDocGetCosDoc(otherDoc), true, 6), otherRepository.get(), true, 9);
  StorePath(*otherRepository, "Mark", 11);
  XAVActionSequence sequence(0, -1, -1, -1);
  sequence.Append(Probe(kProbeAction, 1, "Mark"));
  // No element named "Missing" is stored, which gives the copy a reference it cannot follow.
  sequence.Append(Probe(kProbeAction, 2, "Missing"));
  source.SetFromSequence(sequence);
  source.SetName(T("Source"));
  ASSERT_TRUE(source.SetPassword(GText(), T("pw")));
  // This repository already has an element of the same name.
  StorePath(*repository, "Mark", 33);
  ActionList copy(NewDict(), repository.get(), true, 4);
  copy.CopyFrom(source);
  EXPECT_TRUE(copy.IsModified());
  // The copy keeps neither the id it was made with, 4, nor the source's 9. Whoever puts it into a
  // database has to give it an id.
  EXPECT_EQ(copy.GetIdInDatabase(), 0);
  EXPECT_EQ(CosIntegerValue(Get(copy.GetDict(), "IDWithinDatabase")), 0);
  GText name;
  copy.GetName(name);
  EXPECT_EQ(Utf8(name), "Source");
  EXPECT_TRUE(copy.GetLockState());
  EXPECT_TRUE(copy.CheckPassword(T("pw")));
  const std::vector<std::string> loaded = Loaded(copy);
  ASSERT_EQ(loaded.size(), 2u);
  // Cuts off "9101:1:", which leaves the name that the copied element got.
  const std::string renamed = loaded[0].substr(std::string("9101:1:").size());
  EXPECT_NE(renamed, "Mark");
  // The copied action must find the source's path of width 11, while the path of width 33 that
  // already had the name "Mark" stays as it was.
  EXPECT_EQ(WidthOf(*repository, renamed.c_str()), 11);
  EXPECT_EQ(WidthOf(*repository, "Mark"), 33);
  // A reference whose element is missing is kept, and no element is made.
  EXPECT_EQ(loaded[1], "9101:2:Missing");
  EXPECT_EQ(WidthOf(*repository, "Missing"), -1);
  // A list whose id was 0 does not keep the other's stored id either.
  ActionList zero(NewDict(), repository.get(), true, 0);
  zero.CopyFrom(source);
  EXPECT_EQ(CosIntegerValue(Get(zero.GetDict(), "IDWithinDatabase")), 0);
  otherRepository.reset();
}

}  // namespace
