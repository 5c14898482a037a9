// A PDF Profile bound to or created in its Cos dictionary: the bind tests,
// the layout of a new profile, information texts, password and lock,
// versions, snapshot and revert, copying.
#include <algorithm>
#include <functional>
#include <set>

#include "tests/profiles/ProfileFixture.h"

namespace {

// A sorted set of the key names, so tests compare what a dictionary holds and not the order in
// which its entries are listed.
std::set<std::string> Keys(CosObj dict) {
  std::set<std::string> keys;
  for (const CosDictEntry& e : CosDictEntriesOf(dict)) keys.insert(ASAtomGetString(e.key));
  return keys;
}

using JobProfileTest = ProfileTest;

// The dictionary starts with a stray key and a foreign type. Because the whole key set is
// compared, a leftover entry fails the test just as a missing one does.
TEST_F(JobProfileTest, CreatingEmptiesTheDictionaryAndWritesTheLayout) {
  CosObj dict = NewDict();
  Put(dict, "Stray", Int(3));
  Put(dict, "Type", Name("Other"));
  GDayTime before;
  // Taken ahead of the constructor so that the stamp in the new profile can't be earlier. The
  // check at the end allows equality, since both times may fall within the same clock tick.
  before.SetNow();
  JobProfile profile(dict, 2, true, 7);
  ASSERT_TRUE(profile.IsOpen());
  EXPECT_EQ(Keys(dict), (std::set<std::string>{"Type", "Creator", "Version", "Info", "IDWithinDatabase", "Data"}));
  EXPECT_TRUE(CosObjIsIndirect(Get(dict, "Info")));
  EXPECT_TRUE(CosObjIsIndirect(Get(dict, "Data")));
  // Exactly the seven defaults of the later extensions.
  std::set<std::string> data = Keys(Get(dict, "Data"));
  EXPECT_EQ(data, (std::set<std::string>{"14038", "35004", "35005", "35006", "35007", "35008", "35009"}));
  EXPECT_EQ(Utf8(profile.GetValue(14038)), "-1");
  EXPECT_EQ(profile.GetRawValue(35004), GBytes("CGATS TR 001"));
  EXPECT_EQ(profile.GetRawValue(35009), GBytes("CMYK"));
  int32_t major = 0, minor = 0;
  profile.GetVersion(major, minor);
  EXPECT_EQ(major, 2);
  // The caller gives only the major version 2; the minor 5 comes from the creation itself.
  EXPECT_EQ(minor, 5);
  EXPECT_EQ(profile.GetIdInDatabase(), 7);
  EXPECT_TRUE(profile.IsModified());
  GDayTime changed;
  profile.GetLastChanged(changed);
  EXPECT_GE(changed.Compare(before), 0);
}

// Each row changes one thing in a freshly stored profile, so a refusal can be traced to that
// entry. A refused profile reports the id -1. One that opens reports the stored id, or 0 when none
// is stored, and not the 99 handed to the constructor. Binding leaves the profile unmodified in
// both outcomes.
TEST_F(JobProfileTest, BindTestsRefuseWhatIsNoProfile) {
  struct Case {
    const char* what;
    std::function<void(CosObj)> change;
    bool opens;
    int32_t id;
  } cases[] = {
      {"as stored", [](CosObj) {}, true, 0},
      {"creator a string", [this](CosObj d) { CosDictPut(d, ASAtomFromString("Creator"), CosNewString(cos, 0, "Dorvane", 7)); }, false, -1},
      {"version 3.0", [this](CosObj d) { CosDictPut(d, ASAtomFromString("Version"), CosNewFixed(cos, 0, 3 << 16)); }, false, -1},
      {"integer version 2", [this](CosObj d) { CosDictPut(d, ASAtomFromString("Version"), CosNewInteger(cos, 0, 2)); }, true, 0},
      {"id 12", [this](CosObj d) { CosDictPut(d, ASAtomFromString("IDWithinDatabase"), CosNewInteger(cos, 0, 12)); }, true, 12},
      {"id a string", [this](CosObj d) { CosDictPut(d, ASAtomFromString("IDWithinDatabase"), CosNewString(cos, 0, "1", 1)); }, false, -1},
      {"no date", [](CosObj d) { CosDictRemove(CosDictGet(d, ASAtomFromString("Info")), ASAtomFromString("LastChanged")); }, false, -1},
      {"info an array", [this](CosObj d) { CosDictPut(d, ASAtomFromString("Info"), CosNewArray(cos, 0, 1)); }, false, -1},
  };
  for (const Case& c : cases) {
    // A new dictionary for each row, because the change is made in place and would otherwise carry
    // over into the next case.
    CosObj dict = StoredProfile(2.5);
    c.change(dict);
    JobProfile profile(dict, 1, false, 99);
    EXPECT_EQ(profile.IsOpen(), c.opens) << c.what;
    EXPECT_EQ(profile.GetIdInDatabase(), c.id) << c.what;
    EXPECT_FALSE(profile.IsModified()) << c.what;
  }
  // An integer can't be made into a profile even with creation asked for. The object stays usable:
  // reading the name gives an empty text, setting it returns false, and the major version is -1.
  JobProfile notADict(Int(4), 2, true, 1);
  EXPECT_FALSE(notADict.IsOpen());
  GText name;
  notADict.GetName(name);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_FALSE(notADict.SetName(T("x")));
  EXPECT_EQ(notADict.GetMajorVersion(), -1);
}

// Major and minor share one stored number, so a high minor can spill over. Minor 998 comes back
// intact, but 2 with 999 reads as 3 with 0.
TEST_F(JobProfileTest, VersionsRoundTripThroughTheFixedNumber) {
  JobProfile profile(NewDict(), 2, true, 0);
  struct {
    int32_t major, minor, readMajor, readMinor;
  } cases[] = {{2, 998, 2, 998}, {2, 999, 3, 0}, {1, 0, 1, 0}, {2, 3, 2, 3}};
  for (const auto& c : cases) {
    profile.SetVersion(c.major, c.minor);
    // Reset in each round, so that a value left from the previous case can't satisfy the checks.
    int32_t major = 0, minor = 0;
    profile.GetVersion(major, minor);
    EXPECT_EQ(major, c.readMajor) << c.major << "." << c.minor;
    EXPECT_EQ(minor, c.readMinor) << c.major << "." << c.minor;
  }
  // The two sides of the boundary: 2.6 itself no longer counts as before 2.6, while 2.5 does.
  profile.SetVersion(2, 6);
  EXPECT_FALSE(profile.IsBeforeVersion2_6());
  profile.SetVersion(2, 5);
  EXPECT_TRUE(profile.IsBeforeVersion2_6());
}

TEST_F(JobProfileTest, SettingTheSameNameTwiceStampsOnce) {
  CosObj dict = StoredProfile(1.0);
  JobProfile profile(dict, 1, false, 0);
  ASSERT_TRUE(profile.IsOpen());
  EXPECT_TRUE(profile.SetName(T("Prüfung ☃")));
  GDayTime first;
  profile.GetLastChanged(first);
  // The stored profile is dated 2024, so a different year shows that the first SetName wrote a new
  // stamp.
  EXPECT_NE(first.Year(), 2024);
  // Put an old date back by hand: the second write must not stamp again.
  Put(Get(dict, "Info"), "LastChanged", Str("D:20240102030405Z"));
  EXPECT_TRUE(profile.SetName(T("Prüfung ☃")));  // still modified from before
  GDayTime second;
  profile.GetLastChanged(second);
  EXPECT_EQ(second.Year(), 2024);
  GText name;
  profile.GetName(name);
  EXPECT_EQ(Utf8(name), "Prüfung ☃");
  // Not in PDFDocEncoding: stored as UTF-16 with its mark.
  const std::string stored = Text(Get(Get(dict, "Info"), "Name"));
  EXPECT_EQ(stored.substr(0, 2), "\xFE\xFF");
}

// SetPassword takes the old password first and the new one second. On an unlocked profile only the
// empty text passes as the old one. Setting a non-empty password also locks the profile, and
// setting an empty one unlocks it again.
TEST_F(JobProfileTest, PasswordLocksAndUnlocks) {
  CosObj dict = StoredProfile(1.0);
  JobProfile profile(dict, 1, false, 0);
  EXPECT_TRUE(profile.CheckPassword(GText()));
  EXPECT_FALSE(profile.SetPassword(T("guess"), T("secret")));
  EXPECT_TRUE(profile.SetPassword(GText(), T("secret")));
  EXPECT_TRUE(profile.GetLockState());
  EXPECT_TRUE(profile.IsModified());
  // One character short and one too many: the comparison must cover the full length and not just a
  // common start.
  EXPECT_FALSE(profile.CheckPassword(T("secre")));
  EXPECT_FALSE(profile.CheckPassword(T("secret!")));
  EXPECT_FALSE(profile.CheckPassword(GText()));
  EXPECT_TRUE(profile.CheckPassword(T("secret")));
  EXPECT_FALSE(profile.SetPassword(T("wrong"), GText()));
  EXPECT_TRUE(profile.SetPassword(T("secret"), GText()));
  EXPECT_FALSE(profile.GetLockState());
  // A password stored on an unlocked profile is not asked for.
  Put(Get(dict, "Info"), "Password", Str("left"));
  EXPECT_TRUE(profile.CheckPassword(GText()));
  EXPECT_FALSE(profile.CheckPassword(T("left")));
}

TEST_F(JobProfileTest, RevertRestoresEveryEntry) {
  CosObj dict = StoredProfile(2.0, "Before");
  JobProfile profile(dict, 2, false, 0);
  ASSERT_TRUE(profile.IsOpen());
  profile.SetModified(false);
  profile.Revert();  // nothing changed: nothing happens
  EXPECT_FALSE(profile.IsModified());
  // Revert has three kinds of change to undo: a replaced name, an added value and a different id.
  profile.SetName(T("After"));
  profile.SetValue(2000, T("1"));
  CosDictRemove(dict, ASAtomFromString("IDWithinDatabase"));
  profile.SetIdInDatabase(5);
  profile.Revert();
  EXPECT_FALSE(profile.IsModified());
  GText name;
  profile.GetName(name);
  EXPECT_EQ(Utf8(name), "Before");
  // Key 2000 was not in the snapshot, so Revert has to remove added keys as well as put old values
  // back.
  EXPECT_FALSE(profile.HasValue(2000));
  EXPECT_EQ(profile.GetIdInDatabase(), 0);
  // The snapshot stays: a second round returns to the same state.
  profile.SetName(T("Again"));
  profile.Revert();
  profile.GetName(name);
  EXPECT_EQ(Utf8(name), "Before");
}

TEST_F(JobProfileTest, CopyAndMajorVersionChanges) {
  JobProfile current(NewDict(), 2, true, 3);
  current.SetValue(3000, T("1"));
  current.SetName(T("Source"));
  JobProfile old(NewDict(), 1, true, 4);
  // CopyFrom works only between profiles of the same major version. Here 2 meets 1, and the target
  // keeps its empty name.
  old.CopyFrom(current);  // different major versions: nothing
  GText name;
  old.GetName(name);
  EXPECT_TRUE(name.IsEmpty());
  JobProfile copy(NewDict(), 2, true, 9);
  copy.CopyFrom(current);
  copy.GetName(name);
  EXPECT_EQ(Utf8(name), "Source");
  EXPECT_EQ(Utf8(copy.GetValue(3000)), "1");
  // The id is not copied: the result is neither the source's 3 nor the 9 the target was created
  // with, but 0.
  EXPECT_EQ(copy.GetIdInDatabase(), 0);
  // The copy owns its objects: changing it leaves the source.
  copy.SetValue(3000, T("0"));
  EXPECT_EQ(Utf8(current.GetValue(3000)), "1");

  // Changing the major version drops the stored values, both 3000 and the defaults written at
  // creation, and sets the minor version to 0. Values that are still needed must be read before
  // this call.
  current.ChangeMajorVersion(1);
  int32_t major = 0, minor = 0;
  current.GetVersion(major, minor);
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 0);
  EXPECT_EQ(current.CountValues(), 0);
}

}  // namespace
