// The binary-data test of a PDF Profile over the data-format check's keys
// of both key layouts.
#include <utility>
#include <vector>

#include "profiles/CheckItemByKind.h"
#include "tests/profiles/ProfileFixture.h"

namespace {

using CheckItemByKindTest = ProfileTest;

TEST_F(CheckItemByKindTest, NoProfileAllowsBinaryData) { EXPECT_TRUE(CheckItemByKind(nullptr)); }

TEST_F(CheckItemByKindTest, AnswersByTheDataFormatCheckOfEachLayout) {
  // With major 1 the answer is false when 11004 is "2" and 11003 is "2" or "3". With major 2 it
  // takes "1" in 1000, 3008 and 3009 together, so a "0", a "2" or a missing 3009 turns the answer
  // back to true. Major 3 allows binary data even with the three values that refuse it under major
  // 2.
  struct Case {
    int32_t major;
    std::vector<std::pair<int32_t, const char*>> values;
    bool binary;
  } cases[] = {
      {1, {{11003, "0"}, {11004, "2"}}, true},
      {1, {{11003, "1"}, {11004, "2"}}, true},
      {1, {{11003, "4"}, {11004, "2"}}, true},
      {1, {{11003, "2"}, {11004, "2"}}, false},
      {1, {{11003, "3"}, {11004, "2"}}, false},
      {1, {{11003, "2"}, {11004, "1"}}, true},
      {1, {}, true},
      {2, {{1000, "1"}, {3008, "1"}, {3009, "1"}}, false},
      {2, {{1000, "0"}, {3008, "1"}, {3009, "1"}}, true},
      {2, {{1000, "1"}, {3008, "0"}, {3009, "1"}}, true},
      {2, {{1000, "1"}, {3008, "1"}, {3009, "2"}}, true},
      {2, {{1000, "1"}, {3008, "1"}}, true},
      {3, {{1000, "1"}, {3008, "1"}, {3009, "1"}}, true},
  };
  for (const Case& c : cases) {
    JobProfile profile(NewDict(), c.major, true, 1);
    ASSERT_TRUE(profile.IsOpen());
    ASSERT_EQ(profile.GetMajorVersion(), c.major);
    for (const auto& [key, value] : c.values) ASSERT_TRUE(profile.SetLegacyValue(key, T(value)));
    // The loop goes on after a failed EXPECT, so the message names the row by its major version
    // and number of values.
    EXPECT_EQ(CheckItemByKind(&profile), c.binary) << "major " << c.major << ", " << c.values.size() << " values";
  }
}

}  // namespace
