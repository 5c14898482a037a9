// The cached preferences over the preference stores of a foundation started
// in a temporary root: setters write variable and user store together,
// loading reads the chain (the measuring mode and angle the user store
// alone), and the spot colour list round-trips through its keys.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/system/GPrefs.h"
#include "plugin/services/CachedPrefs.h"
#include "tests/foundation/system/StartedFoundation.h"

namespace {
// Each test runs with the foundation started and the stores initialised under "Dorvane". The
// helpers reach a store directly by the section "CachedPrefs" and a number, so an expectation can
// compare the stored text with the cached variable instead of trusting one of them.
class CachedPrefsTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    InitPrefsStores(GText("Dorvane"));
  }
  void TearDown() override {
    // The cached list is static and outlives the fixture, so it is emptied before the foundation
    // stops. Nothing here resets gColors, the flags, gTriState or gAngle: a test has to set or
    // load them before it checks them.
    PrefTextList::Cached().RemoveAll();
    StartedFoundation::TearDown();
  }
  static std::string User(int32_t key) {
    return S(GPrefs::GetFromStore(kUserPrefsStore, GBytes("CachedPrefs"), key));
  }
  // A key that holds an empty text counts as missing here too.
  static bool UserHas(int32_t key) {
    return !GPrefs::GetFromStore(kUserPrefsStore, GBytes("CachedPrefs"), key).IsEmpty();
  }
  static void Put(int32_t store, int32_t key, const char* value) {
    GPrefs::Set(store, GBytes("CachedPrefs"), key, GText(value));
  }
  static PrefTextEntry Entry(const char* name, uint8_t overprint) {
    PrefTextEntry e;
    e.name = GBytes(name);
    e.overprint = overprint;
    return e;
  }
  static std::string Name(const PrefTextList& list, int i) { return list.At(i).name.CStr(); }
};
}  // namespace

TEST_F(CachedPrefsTest, ColourAndFlagSettersUpdateTheVariableAndTheUserStore) {
  // The number in each row serves twice, as the index into gColors and as the key in the store.
  const struct {
    void (*set)(const GVector3&);
    int32_t key;
  } colours[] = {{CachedPrefs::SetPref1, 1}, {CachedPrefs::SetPref5, 5}, {CachedPrefs::SetPref10, 10},
                 {CachedPrefs::SetPref15, 15}};
  for (const auto& c : colours) {
    // A third has no exact binary form. The variable keeps the full double while the store gets
    // nine digits, so a value that is loaded again may differ slightly from the one that was set.
    c.set(GVector3(0.25, 0.5, 1.0 / 3));
    EXPECT_EQ(CachedPrefs::gColors[c.key].x, 0.25) << c.key;
    EXPECT_EQ(CachedPrefs::gColors[c.key].z, 1.0 / 3) << c.key;
    EXPECT_EQ(User(c.key), "0.25 0.5 0.333333333") << c.key;
  }
  CachedPrefs::SetFlag17(true);
  EXPECT_TRUE(CachedPrefs::gFlag17);
  EXPECT_EQ(User(17), "1");
  // Clearing the flag writes "0" over the "1"; the key is not removed.
  CachedPrefs::SetFlag17(false);
  EXPECT_FALSE(CachedPrefs::gFlag17);
  EXPECT_EQ(User(17), "0");
  // Only the user store is written.
  EXPECT_TRUE(GPrefs::GetFromStore(kSharedPrefsStore, GBytes("CachedPrefs"), 17).IsEmpty());
}

TEST_F(CachedPrefsTest, MeasuringModeKeepsZeroAndOneAndMakesEverythingElseTwo) {
  // A value out of range is neither refused nor moved to the nearest end: -1 becomes 2, not 0.
  // Variable and store both get the adjusted value.
  const struct {
    int32_t given, stored;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {-1, 2}, {7, 2}};
  for (const auto& c : cases) {
    CachedPrefs::SetTriState(c.given);
    EXPECT_EQ(CachedPrefs::gTriState, c.stored) << c.given;
    EXPECT_EQ(User(19), std::to_string(c.stored)) << c.given;
  }
}

TEST_F(CachedPrefsTest, ConstrainAngleIsReducedToWholeDegreesFromZeroToNinety) {
  // 90 itself belongs to the range, so 90 and 450 give 90 while 360 gives 0. Rounding followed by
  // modulo 90 would not satisfy these rows: 135.9 would round to 136 and give 46, but 45 is
  // expected. The last three rows hold that huge values and NaN give 0; converting such doubles
  // straight to int32_t is undefined in C++.
  const struct {
    double given;
    int32_t stored;
  } cases[] = {{-30, 60}, {89.6, 90}, {90, 90}, {90.4, 0}, {135.9, 45}, {450, 90}, {360, 0}, {-720, 0},
               {12.4, 12}, {1e300, 0}, {-1e300, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    CachedPrefs::SetAngle(c.given);
    EXPECT_EQ(CachedPrefs::gAngle, c.stored) << c.given;
    EXPECT_EQ(User(20), std::to_string(c.stored)) << c.given;
  }
  // A huge angle still ends in range.
  CachedPrefs::SetAngle(1e18 + 7);
  // Doubles of this size lie 128 apart, so the added 7 is lost, and the test pins the range and
  // not one result.
  EXPECT_GE(CachedPrefs::gAngle, 0);
  EXPECT_LE(CachedPrefs::gAngle, 90);
}

TEST_F(CachedPrefsTest, LoadingReadsTheChainButTakesModeAndAngleFromTheUserStoreAlone) {
  // Put changes a store only; the cached variables follow at LoadValues. A colour with fewer than
  // three numbers has the rest filled with 0, so "1 0" loads as 1, 0, 0.
  Put(kUserPrefsStore, 1, "1 0");               // two components
  Put(kSharedPrefsStore, 2, "0.5 0.25 0.125");  // found through the chain
  Put(kUserPrefsStore, 3, "red");               // no number
  Put(kSharedPrefsStore, 18, "1");
  Put(kUserPrefsStore, 16, "x");
  // Both values sit in the shared store only. Were these two keys read through the chain, the load
  // would give 1 and 45 and not the 0 expected below.
  Put(kSharedPrefsStore, 19, "1");
  Put(kSharedPrefsStore, 20, "45");
  // Starting from a colour other than zero shows that loading overwrites a variable whose key is
  // in no store.
  CachedPrefs::gColors[4] = GVector3(1, 1, 1);
  CachedPrefs::LoadValues();
  EXPECT_EQ(CachedPrefs::gColors[1].x, 1);
  EXPECT_EQ(CachedPrefs::gColors[1].y, 0);
  EXPECT_EQ(CachedPrefs::gColors[1].z, 0);
  EXPECT_EQ(CachedPrefs::gColors[2].z, 0.125);
  EXPECT_EQ(CachedPrefs::gColors[3].x, 0);
  EXPECT_EQ(CachedPrefs::gColors[4].x, 0);  // held by no store
  EXPECT_TRUE(CachedPrefs::gFlag18);
  EXPECT_FALSE(CachedPrefs::gFlag16);
  EXPECT_EQ(CachedPrefs::gTriState, 0);
  EXPECT_EQ(CachedPrefs::gAngle, 0);

  // No clamp or reduction on reading.
  Put(kUserPrefsStore, 19, "7");
  // SetTriState would have turned 7 into 2, and SetAngle never leaves 400. After a load, code that
  // uses these variables cannot rely on the ranges the setters keep.
  Put(kUserPrefsStore, 20, "400");
  CachedPrefs::LoadValues();
  EXPECT_EQ(CachedPrefs::gTriState, 7);
  EXPECT_EQ(CachedPrefs::gAngle, 400);
}

TEST_F(CachedPrefsTest, ProfileTextsAreWrittenUnchangedAndReadThroughTheChain) {
  CachedPrefs::SetText1103(GText(u"sRGB \u00e9"));
  // The comparison is made in UTF-8, where U+00E9 is the two bytes C3 A9.
  EXPECT_EQ(User(1103), "sRGB \xc3\xa9");
  Put(kSharedPrefsStore, 1106, "press.icc");
  GText out;
  EXPECT_EQ(S(CachedPrefs::GetText1106(out)), "press.icc");
  // The same text object is passed again after it served for "press.icc"; a key that no store
  // holds must answer empty and not with the earlier text.
  EXPECT_EQ(S(CachedPrefs::GetText1101(out)), "");
}

TEST_F(CachedPrefsTest, SpotListReadsTheCountedEntriesAndDropsACurrentIndexOutsideThem) {
  // Key 1000 holds the count and 1001 the current index. Entry i has its name at 1002 + 2i and its
  // overprint at 1003 + 2i, so entry 1 is at 1004 and 1005. Key 1006 would be the name of entry 2,
  // which a count of 2 leaves out.
  Put(kUserPrefsStore, 1000, "2");
  Put(kUserPrefsStore, 1001, "5");
  Put(kUserPrefsStore, 1002, "Gold");
  Put(kUserPrefsStore, 1003, "1");
  Put(kUserPrefsStore, 1004, "Varnish");
  Put(kUserPrefsStore, 1005, "0");
  Put(kUserPrefsStore, 1006, "Beyond the count");
  // LoadValues fills the cached spot list along with the variables.
  CachedPrefs::LoadValues();
  PrefTextList list;
  PrefTextList::Copy(list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(Name(list, 0), "Gold");
  EXPECT_EQ(list.At(0).overprint, 1);
  EXPECT_EQ(Name(list, 1), "Varnish");
  EXPECT_EQ(list.At(1).overprint, 0);
  // With two entries the valid indexes are 0 and 1, so the stored 5 becomes -1, no current entry.
  EXPECT_EQ(list.GetCurrent(), -1);

  Put(kUserPrefsStore, 1001, "1");
  PrefTextList::Load();
  EXPECT_EQ(PrefTextList::Cached().GetCurrent(), 1);
}

TEST_F(CachedPrefsTest, AssigningAShorterListLeavesOldKeysButReadsBackOnlyItsEntries) {
  PrefTextList three;
  three.Append(Entry("One", 1));
  three.Append(Entry("Two", 0));
  // Inserting at 1 pushes "Two" to index 2, which moves its name to key 1006. The current index is
  // set after this and therefore means "Two".
  three.Insert(1, Entry("Between", 1));
  three.SetCurrent(2);
  PrefTextList::Assign(three);
  EXPECT_EQ(User(1000), "3");
  EXPECT_EQ(User(1001), "2");
  EXPECT_EQ(User(1004), "Between");
  EXPECT_EQ(User(1005), "1");
  EXPECT_EQ(User(1006), "Two");

  PrefTextList one;
  one.Append(Entry("Only", 0));
  one.SetCurrent(0);
  // One entry needs only the keys 1002 and 1003. Those from 1004 to 1007 keep the values of the
  // longer list, and only the count in key 1000 stops Load from reading them.
  PrefTextList::Assign(one);
  EXPECT_EQ(User(1000), "1");
  EXPECT_EQ(User(1002), "Only");
  EXPECT_TRUE(UserHas(1007));  // left in the store

  PrefTextList::Load();
  PrefTextList back;
  PrefTextList::Copy(back);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(Name(back, 0), "Only");
  EXPECT_EQ(back.GetCurrent(), 0);

  // The cached list assigned to itself is written again.
  Put(kUserPrefsStore, 1002, "changed elsewhere");
  // Returning early on self-assignment would break this: the store was changed behind the cache
  // and must get the cached "Only" back.
  PrefTextList::Assign(PrefTextList::Cached());
  EXPECT_EQ(User(1002), "Only");
}

TEST_F(CachedPrefsTest, SpotListCopiesAreIndependentAndIteratorsFollowInsertions) {
  PrefTextList list;
  list.Append(Entry("A", 0));
  list.Append(Entry("C", 0));
  GArrayIterator it(list.Entries());
  ASSERT_TRUE(it.Step());  // at "A"
  // "A" moves from index 0 to 1. An iterator that kept its bare index would now stand on "Before"
  // and meet "A" a second time on its next step.
  list.Insert(0, Entry("Before", 1));
  EXPECT_EQ(it.Index(), 1);  // still on "A"
  PrefTextList::Assign(list);
  PrefTextList copy;
  PrefTextList::Copy(copy);
  // Emptying the copy must not reach the cached list, which still holds "Before", "A" and "C".
  copy.RemoveAll();
  EXPECT_EQ(PrefTextList::Cached().Count(), 3);
  EXPECT_EQ(Name(PrefTextList::Cached(), 1), "A");
}
