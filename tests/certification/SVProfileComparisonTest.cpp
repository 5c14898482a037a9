// The comparison of a certified document's PDF Profile (the candidate) with a
// reference profile: identical profiles, checks and report keys turned on or
// off on one side, value relations, colour setups and the version gate. Each
// case starts from two new profiles with the same defaults.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "certification/shell/SVCompareVerdict.h"
#include "certification/shell/SVProfileComparison.h"
#include "tests/profiles/ProfileFixture.h"

namespace {

// One value to put into a profile, held as the text that SetValue takes, so numbers, on/off states
// and colour space names all fit one table.
struct Setting {
  int32_t key;
  const char* value;
};

// One row of a verdict table. The settings in both go into each profile first, then candidate and
// reference go into their own side, so a later entry for the same key overrides the shared one.
// The two flags are the expected answers for the candidate measured against the reference, not the
// other way round.
struct Case {
  const char* name;
  std::vector<Setting> both;
  std::vector<Setting> candidate;
  std::vector<Setting> reference;
  bool equal;
  bool stricterOrEqual;
};

class SVProfileComparisonTest : public ProfileTest {
 protected:
  // Settings are applied in list order. A failed assertion returns from this helper only, so the
  // remaining settings are dropped while the calling Judge still goes on to compare.
  static void Apply(JobProfile& profile, const std::vector<Setting>& settings) {
    // SetValue may answer false for a value the profile already holds, so a false result passes
    // when reading the key back gives the wanted text. Any other refusal fails the test.
    for (const Setting& s : settings) ASSERT_TRUE(profile.SetValue(s.key, T(s.value)) || Utf8(profile.GetValue(s.key)) == s.value);
  }
  // Compares after the settings; the answers as "equal/stricter" flags.
  std::pair<bool, bool> Judge(const Case& c) {
    // Each side gets a dictionary of its own, so a setting applied to one profile cannot show up
    // in the other.
    JobProfile candidate(NewDict(), 2, true, 0), reference(NewDict(), 2, true, 0);
    Apply(candidate, c.both);
    Apply(reference, c.both);
    Apply(candidate, c.candidate);
    Apply(reference, c.reference);
    // The argument order matters: swapping the two would turn a stricter candidate into a laxer
    // one. The flags are read only after Compare() has run.
    SVProfileComparison comparison(candidate, reference);
    comparison.Compare();
    return {comparison.equal, comparison.stricterOrEqual};
  }
};

// The text category with the small-text check on in both profiles.
const std::vector<Setting> kTextOn = {{1019, "1"}, {22000, "1"}, {22100, "1"}, {22001, "8"}};

// Equality and strictness are checked separately. With a shared minimum text size of 8, a
// candidate set to 9 gives false/true, because it is stricter without being equal, and one set to
// 7.5 gives false/false.
TEST_F(SVProfileComparisonTest, VerdictsOfSettingDifferences) {
  // A row may create its difference by switching a shared setting off on one side. The report key
  // held only by the reference comes from 22100 being "1" in kTextOn and then "0" in the
  // candidate. An activated category without any check on changes nothing, so that row still
  // expects true/true.
  const std::vector<Case> cases = {
      {"identical", kTextOn, {}, {}, true, true},
      {"one more check in an active category", kTextOn, {{22008, "1"}}, {}, false, true},
      {"a reference check missing in the candidate", kTextOn, {}, {{22008, "1"}}, false, false},
      {"a category only the candidate activates, with a check", {{1020, "0"}}, {{1020, "1"}, {23011, "1"}}, {{23011, "0"}}, false, true},
      {"a category only the candidate activates, no check on", {{1020, "0"}, {23000, "0"}, {23002, "0"}, {23005, "0"}, {23007, "0"}, {23009, "0"}, {23011, "0"}}, {{1020, "1"}}, {}, true, true},
      {"a category only the reference activates, with a check", {{1020, "0"}, {23011, "1"}}, {}, {{1020, "1"}}, false, false},
      {"a report key only in the reference", kTextOn, {{22100, "0"}}, {}, false, false},
      {"a report key only in the candidate", {{1019, "1"}, {22000, "1"}, {22100, "0"}, {22001, "8"}}, {{22100, "1"}}, {}, false, true},
      {"larger minimum text size in the candidate", kTextOn, {{22001, "9"}}, {}, false, true},
      {"smaller minimum text size in the candidate", kTextOn, {{22001, "7.5"}}, {}, false, false},
      {"more separations allowed with rule at most", {{1020, "1"}, {23005, "1"}, {23105, "0"}}, {{23006, "3"}}, {{23006, "4"}}, false, true},
      {"flag list: a flag only the candidate sets", {{1023, "1"}, {26000, "1"}, {26100, "1"}}, {{26003, "1"}}, {{26003, "0"}}, false, true},
      {"flag list: a flag only the reference sets", {{1023, "1"}, {26000, "1"}, {26100, "1"}}, {{26003, "0"}}, {{26003, "1"}}, false, false},
      {"security: any type flagged, single types differ",
       {{1002, "1"}, {5000, "1"}, {5100, "1"}, {5004, "1"}, {5001, "1"}},
       {{5002, "1"}, {34000, "0"}},
       {{5002, "0"}, {34000, "1"}},
       true, true},
      {"security: a single type only the reference flags",
       {{1002, "1"}, {5000, "1"}, {5100, "1"}, {5004, "0"}},
       {{5003, "0"}},
       {{5003, "1"}},
       false, false},
      {"versions below 1.5 against below 1.4",
       {{1000, "1"}, {3000, "1"}, {3100, "1"}, {3002, "0"}, {3004, "0"}},
       {{3003, "2"}},
       {{3003, "1"}},
       false, true},
      {"versions below 1.4 against below 1.5",
       {{1000, "1"}, {3000, "1"}, {3100, "1"}, {3002, "0"}, {3004, "0"}},
       {{3003, "1"}},
       {{3003, "2"}},
       false, false},
  };
  // The expectations do not stop the loop, so one run reports every row that fails, each by its
  // name.
  for (const Case& c : cases) {
    const auto [equal, stricter] = Judge(c);
    EXPECT_EQ(equal, c.equal) << c.name;
    EXPECT_EQ(stricter, c.stricterOrEqual) << c.name;
  }
}

// Key 13001 decides whether the setup texts count. With it on in both profiles, "sRGB" against
// "Adobe RGB" in 9303 makes both answers false; with it off in both, differing texts leave the
// profiles equal.
TEST_F(SVProfileComparisonTest, ColourSetupsOfTheICCChecks) {
  const std::vector<Setting> icc = {{1010, "1"}, {13000, "1"}, {13100, "1"}, {9300, "Gray Gamma 2.2"}};
  const std::vector<Case> cases = {
      {"same setup in use", icc, {{13001, "1"}}, {{13001, "1"}}, true, true},
      {"setups differ in one text", icc, {{13001, "1"}, {9303, "sRGB"}}, {{13001, "1"}, {9303, "Adobe RGB"}}, false, false},
      {"setup asked only by the candidate", icc, {{13001, "1"}}, {{13001, "0"}}, false, true},
      {"setup asked only by the reference", icc, {{13001, "0"}}, {{13001, "1"}}, false, false},
      {"neither asks: texts do not matter", icc, {{13001, "0"}, {9303, "sRGB"}}, {{13001, "0"}, {9303, "other"}}, true, true},
  };
  for (const Case& c : cases) {
    const auto [equal, stricter] = Judge(c);
    EXPECT_EQ(equal, c.equal) << c.name;
    EXPECT_EQ(stricter, c.stricterOrEqual) << c.name;
  }
}

TEST_F(SVProfileComparisonTest, ProfilesOfOtherVersionsAreNotJudged) {
  JobProfile a(NewDict(), 2, true, 0), b(NewDict(), 2, true, 0);
  {
    // A profile compared with itself sets the baseline: both answers are true, so the false ones
    // below come from the version change.
    SVProfileComparison same(a, a);
    same.Compare();
    EXPECT_TRUE(same.equal);
    EXPECT_TRUE(same.stricterOrEqual);
  }
  // Only the version of b changes, its settings staying those of a. That alone must turn both
  // answers false, although no check differs.
  b.SetVersion(2, 6);
  SVProfileComparison newer(a, b);
  newer.Compare();
  EXPECT_FALSE(newer.equal);
  EXPECT_FALSE(newer.stricterOrEqual);

  JobProfile legacy(StoredProfile(1.0), 1, false, 0);
  // Differing major versions are refused as well, here a version-1 candidate against a version-2
  // reference.
  SVProfileComparison majors(legacy, a);
  majors.Compare();
  EXPECT_FALSE(majors.equal);
  EXPECT_FALSE(majors.stricterOrEqual);
  // Two version-1 profiles with the same (empty) settings pass the legacy tests.
  JobProfile legacy2(StoredProfile(1.0, "Other"), 1, false, 0);
  SVProfileComparison old(legacy, legacy2);
  old.Compare();
  EXPECT_TRUE(old.equal);
  EXPECT_TRUE(old.stricterOrEqual);
}

TEST_F(SVProfileComparisonTest, TheSchemaListsTheChecksOfEachCategory) {
  int32_t count = 0;
  const int32_t* keys = SVProfileCategorySchema::Members(1009, count);
  // The count must hold before the keys are read, since keys[6] is the last of exactly seven
  // entries.
  ASSERT_EQ(count, 7);
  EXPECT_EQ(keys[0], 12000);
  EXPECT_EQ(keys[6], 31015);
  keys = SVProfileCategorySchema::Members(1033, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(keys[0], 34003);
  EXPECT_EQ(SVProfileCategorySchema::Members(1027, count), nullptr);
  // The count was 1 from the call before, so 0 shows that Members resets it for a category without
  // a list.
  EXPECT_EQ(count, 0);
}

}  // namespace

namespace {

class SVCompareVerdictTest : public ProfileTest {
 protected:
  // A new profile of the name; strict ones also check text below 9 pt,
  // the others text below 8 pt.
  JobProfile& Make(const char* name, const char* minimumTextSize) {
    // The fixture owns the profiles through pointers, so references handed out earlier stay valid
    // when the vector grows.
    profiles_.push_back(std::make_unique<JobProfile>(NewDict(), 2, true, 0));
    JobProfile& p = *profiles_.back();
    p.SetName(T(name));
    // Apart from the name, only the text size differs between made profiles, so it alone decides
    // the comparison: a certified "9" equals "9", is stricter than "8" and is not stricter than
    // "10".
    for (const Setting& s : std::vector<Setting>{{1019, "1"}, {22000, "1"}, {22100, "1"}, {22001, minimumTextSize}})
      p.SetValue(s.key, T(s.value));
    return p;
  }
  std::vector<std::unique_ptr<JobProfile>> profiles_;
};

TEST_F(SVCompareVerdictTest, ModesAndNamesakesFoldIntoOneVerdict) {
  JobProfile& certified = Make("Certified", "9");
  JobProfile& same = Make("Same", "9");
  JobProfile& laxer = Make("Laxer", "8");
  JobProfile& stricter = Make("Stricter", "10");
  JobProfile& sameTwin = Make("Same", "8");  // a namesake of "Same" that is not equal
  struct VerdictCase {
    const char* name;
    std::vector<SVComparePair> pairs;
    int32_t verdict;
    // The profiles expected in the output list, which are those that gave the verdict, not all
    // that were compared.
    std::vector<const JobProfile*> given;
  };
  const std::vector<VerdictCase> cases = {
      {"equal profile", {{&same, kCompareEqual}}, kVerdictEqual, {&same}},
      {"ignored profile", {{&same, kCompareIgnore}}, kVerdictNoMatch, {}},
      {"laxer profile that must be matched", {{&laxer, kCompareEqual}}, kVerdictNoMatch, {}},
      {"laxer profile that may be bettered", {{&laxer, kCompareStricter}}, kVerdictStricter, {&laxer}},
      {"stricter reference", {{&stricter, kCompareStricter}}, kVerdictNoMatch, {}},
      {"equal wins over stricter", {{&laxer, kCompareStricter}, {&same, kCompareEqual}}, kVerdictEqual, {&same}},
      {"namesakes that judge differently",
       {{&same, kCompareEqual}, {&sameTwin, kCompareEqual}},
       kVerdictEqualAmbiguous,
       {&same}},
      {"an ignored profile does not count",
       {{&laxer, kCompareStricter}, {&stricter, kCompareIgnore}},
       kVerdictStricter,
       {&laxer}},
  };
  for (const VerdictCase& c : cases) {
    // The list starts with an entry that belongs to no expected result, so a match also proves
    // that Evaluate replaces old contents instead of adding to them.
    std::vector<const JobProfile*> given = {&certified};
    EXPECT_EQ(SVCompareVerdict::Evaluate(c.pairs, &certified, given), c.verdict) << c.name;
    EXPECT_EQ(given, c.given) << c.name;
  }
  // Without a certified profile, even a pair that would otherwise be equal gives no match, and the
  // old entry is still cleared.
  std::vector<const JobProfile*> given = {&certified};
  EXPECT_EQ(SVCompareVerdict::Evaluate({{&same, kCompareEqual}}, nullptr, given), kVerdictNoMatch);
  EXPECT_TRUE(given.empty());
}

// An ignored profile cannot give a verdict, but it can make one ambiguous when it shares the name
// of the profile that did. In the table above, the ignored profile had a different name and the
// verdict stayed plain.
TEST_F(SVCompareVerdictTest, AmbiguousStricterVerdict) {
  JobProfile& certified = Make("Certified", "9");
  JobProfile& laxer = Make("Twin", "8");
  JobProfile& stricter = Make("Twin", "10");  // same name, certified is not stricter than it
  std::vector<const JobProfile*> given;
  EXPECT_EQ(SVCompareVerdict::Evaluate({{&laxer, kCompareStricter}, {&stricter, kCompareIgnore}}, &certified, given),
            kVerdictStricterAmbiguous);
  EXPECT_EQ(given, std::vector<const JobProfile*>{&laxer});
}


TEST_F(SVCompareVerdictTest, ThreeNamesakesWithEveryModeNeedBothAndOneEqualIsAmbiguous) {
  JobProfile& certified = Make("Certified", "9");
  JobProfile& ignored = Make("House", "10");  // the certified profile is not stricter than it
  JobProfile& equal = Make("House", "9");
  JobProfile& laxer = Make("House", "8");
  std::vector<const JobProfile*> given;
  // The equal profile outranks the laxer one and is listed alone. Its namesakes at 10 and 8 are
  // not equal to the certified 9, so the name does not settle the result and the verdict is
  // ambiguous.
  EXPECT_EQ(SVCompareVerdict::Evaluate({{&ignored, kCompareIgnore}, {&equal, kCompareEqual}, {&laxer, kCompareStricter}},
                                       &certified, given),
            kVerdictEqualAmbiguous);
  EXPECT_EQ(given, std::vector<const JobProfile*>{&equal});
  // Every profile ignored: nothing matches and nothing is listed.
  EXPECT_EQ(SVCompareVerdict::Evaluate({{&equal, kCompareIgnore}, {&laxer, kCompareIgnore}}, &certified, given),
            kVerdictNoMatch);
  // The list still held the equal profile from the call before, so being empty shows that it was
  // cleared.
  EXPECT_TRUE(given.empty());
}
}  // namespace
