// The common keys of an operation's stored settings, their base-62 names in
// the Cos dictionary, the version rule, and damaged dictionaries.
#include "operations/framework/XAVPropertyDictionary.h"

#include <functional>

#include "binding/CosCalls.h"
#include "operations/framework/XAVCheck.h"
#include "tests/operations/framework/FrameworkFixture.h"

namespace {

// A check with a fixed type code whose class version the test chooses, so that the version rule
// can be tried without a separate class for each version.
class StoredCheck : public XAVCheck {
 public:
  StoredCheck(int32_t level, int32_t version) : XAVCheck(level), fVersion(version) { SetTypeCode(3140); }
  XAVOperation* Clone() const override { return new StoredCheck(*this); }
  int32_t GetClassVersion() const override { return fVersion; }

 private:
  int32_t fVersion;
};

class PropertyTest : public ColorValueTest {
 protected:
  CosObj NewDict() { return CosNewDict(cos, false, 8); }
  // Reads the Cos dictionary directly and not through the store, so the tests see the key names as
  // they are written.
  CosObj Entry(CosObj dict, const char* name) { return CosDictGet(dict, ASAtomFromString(name)); }
  CosObj IntArray(std::vector<int32_t> values) {
    CosObj a = CosNewArray(cos, false, static_cast<ASInt32>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) CosArrayPut(a, static_cast<ASInt32>(i), Int(values[i]));
    return a;
  }
};

TEST_F(PropertyTest, CommonKeysAreWrittenUnderTheirBase62Names) {
  StoredCheck check(3, 1);
  CosObj dict = NewDict();
  XAVPropertyDictionary store(dict);
  check.WriteProperties(store, nullptr);

  EXPECT_FALSE(CosDictKnown(dict, ASAtomFromString("w0Q")));  // 100002 is the light operations'
  // The names are base-62 digits, lowest first, with 0-9, A-Z, a-z as 0 to 61. 100000 = 56 + 0 *
  // 62 + 26 * 3844, which gives u, 0, Q. The next keys change only the first letter, up to z for
  // 100005.
  EXPECT_EQ(CosIntegerValue(Entry(dict, "u0Q")), 3140);  // 100000 type code
  EXPECT_EQ(CosIntegerValue(Entry(dict, "v0Q")), 3);     // 100001 kind: check
  EXPECT_EQ(CosObjGetType(Entry(dict, "x0Q")), CosBoolean);
  EXPECT_TRUE(CosBooleanValue(Entry(dict, "x0Q")));       // 100003 enabled
  EXPECT_EQ(CosIntegerValue(Entry(dict, "y0Q")), 3);     // 100004 level
  CosObj versions = Entry(dict, "z0Q");                  // 100005 [class version]
  ASSERT_EQ(CosObjGetType(versions), CosArray);
  ASSERT_EQ(CosArrayLength(versions), 1);
  EXPECT_EQ(CosIntegerValue(CosArrayGet(versions, 0)), 1);
  EXPECT_EQ(check.GetStoredVersion(store), 1);
}

TEST_F(PropertyTest, SettingsReadBackIntoAFreshOperation) {
  // The reader starts at level 3, so a 2 afterwards must come from the dictionary.
  StoredCheck written(2, 1), read(3, 1);
  CosObj dict = NewDict();
  XAVPropertyDictionary store(dict);
  written.WriteProperties(store, nullptr);
  read.ReadProperties(store, nullptr);
  EXPECT_EQ(read.GetSeverity(), 2);
  EXPECT_TRUE(read.IsEnabled());

  // Level 1 disables the check, and the flag read back says so too.
  StoredCheck off(1, 1), again(3, 1);
  CosObj offDict = NewDict();
  XAVPropertyDictionary offStore(offDict);
  off.WriteProperties(offStore, nullptr);
  EXPECT_FALSE(CosBooleanValue(Entry(offDict, "x0Q")));
  again.ReadProperties(offStore, nullptr);
  EXPECT_EQ(again.GetSeverity(), 1);
  EXPECT_FALSE(again.IsEnabled());
}

TEST_F(PropertyTest, StoredVersionFollowsTheVersionList) {
  struct Case {
    const char* what;
    int32_t classVersion;
    std::function<void(CosObj)> fill;  // puts key 100005 (or not)
    // False means the stored value has a wrong type. The list is then left unchecked, and the
    // stored version must be -1.
    bool listRead;
    std::vector<int32_t> list;
    int32_t stored;
  };
  // The stored version is the highest listed one that does not exceed the class version: for class
  // version 3, the list 1, 2, 5 gives 2. If none fits, the result is -1. A missing key counts as
  // version 0, unlike an empty list, which gives -1.
  const std::vector<Case> cases = {
      {"list, newest readable", 3, [&](CosObj d) { CosDictPut(d, ASAtomFromString("z0Q"), IntArray({1, 2, 5})); }, true, {1, 2, 5}, 2},
      {"list, none readable", 0, [&](CosObj d) { CosDictPut(d, ASAtomFromString("z0Q"), IntArray({1, 2, 5})); }, true, {1, 2, 5}, -1},
      {"single integer", 3, [&](CosObj d) { CosDictPut(d, ASAtomFromString("z0Q"), Int(2)); }, true, {2}, 2},
      {"no list", 1, [](CosObj) {}, true, {0}, 0},
      {"empty list", 1, [&](CosObj d) { CosDictPut(d, ASAtomFromString("z0Q"), IntArray({})); }, true, {}, -1},
      {"a name", 1, [&](CosObj d) { CosDictPut(d, ASAtomFromString("z0Q"), Name("v1")); }, false, {}, -1},
      {"a real in the list", 2, [&](CosObj d) {
         CosObj a = IntArray({1});
         // One entry that is not an integer spoils the whole list, even though the 1 before it
         // would be readable.
         CosArrayPut(a, 1, Num(1.5));
         CosDictPut(d, ASAtomFromString("z0Q"), a);
       }, false, {}, -1},
  };
  for (const Case& c : cases) {
    ProbeOperation op(1000, 2);
    op.classVersion = c.classVersion;
    CosObj dict = NewDict();
    c.fill(dict);
    XAVPropertyDictionary store(dict);
    GArray<int32_t> list;
    EXPECT_EQ(op.ReadVersionList(store, list), c.listRead) << c.what;
    if (c.listRead) {
      EXPECT_EQ(std::vector<int32_t>(list.begin(), list.end()), c.list) << c.what;
    }
    EXPECT_EQ(op.GetStoredVersion(store), c.stored) << c.what;
  }
}

TEST_F(PropertyTest, ALevelOfMinusOneIsNotStoredAndReadsBackAsTwo) {
  ProbeOperation op(1000, 2);
  op.severity = -1;
  CosObj dict = NewDict();
  XAVPropertyDictionary store(dict);
  op.WriteProperties(store, nullptr);
  EXPECT_FALSE(store.Has(kSeverityKey));
  // Starts at level 3, so the 2 below is the fallback for a missing key and not a level left
  // unchanged.
  StoredCheck check(3, 1);
  check.ReadProperties(store, nullptr);
  EXPECT_EQ(check.GetSeverity(), 2);
}

TEST_F(PropertyTest, WronglyTypedCommonKeysFallBack) {
  CosObj dict = NewDict();
  CosDictPut(dict, ASAtomFromString("x0Q"), Int(1));         // enabled as an integer
  CosDictPut(dict, ASAtomFromString("y0Q"), CosNewString(cos, false, "3", 1));       // level as a string
  CosObj huge = CosNewArray(cos, false, 1);
  // The array is created with room for one entry and grows through the puts. Each entry is 7, so
  // no entry is readable for class version 1 and the whole list has to be passed over.
  for (ASInt32 i = 0; i < 20000; ++i) CosArrayPut(huge, i, Int(7));
  CosDictPut(dict, ASAtomFromString("z0Q"), huge);           // a long list of versions above the class's
  XAVPropertyDictionary store(dict);
  ProbeOperation op(1000, 2);
  // Enabled beforehand, so the false below shows that a wrongly typed flag switches the operation
  // off; the integer 1 is not taken as true.
  op.SetEnabled(true);
  op.ReadProperties(store, nullptr);
  EXPECT_FALSE(op.IsEnabled());
  StoredCheck check(3, 1);
  check.ReadProperties(store, nullptr);
  // The string "3" is not converted to a number: the level falls back to 2, although the check was
  // also built with 3.
  EXPECT_EQ(check.GetSeverity(), 2);
  EXPECT_EQ(check.GetStoredVersion(store), -1);
}

}  // namespace
