// The page items: page information, page size and page box layout, in the
// order of their fixes and checks, with their parameters.
#include "operations/actions/XAVChangePageBox.h"
#include "tests/report/ProfileConversionFixture.h"

namespace {

using Settings = std::vector<std::pair<int32_t, std::string>>;

// Converts page settings and checks first the order of the operations, then the values stored in
// them. Both tests share one large settings list, which turns on the page information, page size
// and page layout categories together. Parameter checks address items by position, so they compare
// the sequence text or its length before reading, or rely on layouts the order test has fixed.
class PageItems : public ConversionTest {
 protected:
  XAVActionSequence& Convert(void (*builder)(XAVActionSequence&, const JobProfile&), const Settings& settings) {
    sequences_.push_back(std::make_unique<XAVActionSequence>(0, 0, -1, -1));
    builder(*sequences_.back(), Profile(2, settings));
    return *sequences_.back();
  }
  int32_t IntAt(const XAVActionSequence& sequence, int32_t item, int32_t key) {
    int32_t value = -12345;
    EXPECT_TRUE(Properties(sequence, item).GetInt(key, value)) << item << " " << key;
    return value;
  }
  double RealAt(const XAVActionSequence& sequence, int32_t item, int32_t key) {
    double value = -12345;
    EXPECT_TRUE(Properties(sequence, item).GetReal(key, value)) << item << " " << key;
    return value;
  }
  // False is also a valid stored value, so only the EXPECT tells a missing key from a stored
  // false.
  bool BoolAt(const XAVActionSequence& sequence, int32_t item, int32_t key) {
    bool value = false;
    EXPECT_TRUE(Properties(sequence, item).GetBool(key, value)) << item << " " << key;
    return value;
  }
  std::vector<std::unique_ptr<XAVActionSequence>> sequences_;
};

// Adding or removing a key here changes both the expected text in the order test and the item
// count in the parameter test.
const Settings kEverything = {
    {1003, "1"}, {1004, "1"}, {1005, "1"}, {2001, "1"},  {8000, "1"}, {8200, "1"}, {8003, "1"}, {8201, "1"},
    {7002, "1"}, {7306, "1"}, {7006, "1"}, {7311, "1"},  {7009, "1"}, {7312, "1"}, {7001, "1"}, {7300, "1"},
    {7003, "1"}, {7309, "1"}, {7004, "595"}, {7005, "842"}, {6000, "1"}, {6200, "1"}, {6100, "1"}};

TEST_F(PageItems, Order) {
  // In most cases each operation has its own ALL in front. A fix that is not made can still leave
  // its ALL behind: with 7301 at 7 the result is ALL ALL 1164@2, which moves the check to item 2.
  Run({
      {"nothing on", AddPageOperations, {{8000, "1"}, {7002, "1"}, {6000, "1"}}, ""},
      {"everything", AddPageOperations, kEverything,
       "ALL 1043+ ALL 3114+ ALL 3165+ ALL 1044+ ALL 3178+ ALL 1191@2 ALL 1163@2 ALL 3164@2 ALL 3123@2 ALL "
       "3123@2 ALL 1164@2 ALL 1192@2 ALL 3172@3"},
      {"without the size fix", AddPageOperations,
       {{1004, "1"}, {7006, "1"}, {7311, "1"}, {7009, "1"}, {7312, "1"}, {7001, "1"}, {7300, "1"}, {7003, "1"}},
       "ALL 3169- ALL 3169- ALL 3115- ALL 3123@2 ALL 3123@2 ALL 1164@2 ALL 1192@2"},
      {"fixes disabled", AddPageOperations, {{1005, "1"}, {2000, "1"}, {8003, "1"}, {8201, "1"}}, "ALL 1163@2"},
      {"same size by coordinates", AddPageOperations, {{1004, "1"}, {7001, "1"}, {7300, "1"}, {7301, "1"}},
       "ALL 1044- ALL 1164@2"},
      {"same size, damaged choice", AddPageOperations, {{1004, "1"}, {7001, "1"}, {7300, "1"}, {7301, "7"}},
       "ALL ALL 1164@2"},
      {"outside with fix", AddPageRegionItems, {{8009, "1"}, {8010, "2"}, {8205, "1"}},
       "ALL 2004 1021- 3108@2"},
      {"safe type zone", AddPageRegionItems, {{8011, "1"}, {8103, "1"}}, "ALL 3117@3"},
  });
}

TEST_F(PageItems, Parameters) {
  XAVActionSequence& all = Convert(AddPageOperations, kEverything);
  // Five fixes and eight checks, each after its own ALL, make 26 items, with the operations at the
  // odd positions.
  ASSERT_EQ(all.Count(), 26);
  EXPECT_FALSE(BoolAt(all, 1, 1));  // empty pages anywhere: box -1
  EXPECT_EQ(IntAt(all, 1, 2), -1);

  struct Orientation {
    const char* radio;
    const char* orientation;
    int32_t code;
  };
  // The orientation matters for radio 1, where 0 gives 568 and 1 gives 567. Radio 4 with
  // orientation 0 gives 567 as well.
  for (const Orientation& o : {Orientation{"0", "0", 569}, Orientation{"1", "0", 568}, Orientation{"1", "1", 567},
                               Orientation{"4", "0", 567}}) {
    XAVActionSequence& s =
        Convert(AddPageOperations, {{1004, "1"}, {7002, "1"}, {7306, "1"}, {7307, o.radio}, {7308, o.orientation}});
    ASSERT_EQ(Describe(s), "ALL 3165- ALL 3164@2");
    EXPECT_EQ(s.At(1)->GetTypeCode(), 3165);
    EXPECT_EQ(IntAt(s, 1, 1), o.code) << o.radio << o.orientation;
  }

  // The rows cover each choice of 8004 and values beyond the usual ones. An 8005 of 9 ends in mode
  // 3 and keeps the 3 of 8006; an 8004 of 5 also ends in mode 3, but with the value 0.
  struct Count {
    Settings settings;
    int32_t mode, value;
  };
  const Count counts[] = {
      {{{8004, "0"}, {8005, "4"}, {8006, "3"}}, 2, 3},
      {{{8004, "0"}, {8005, "9"}, {8006, "3"}}, 3, 3},
      {{{8004, "1"}, {8007, "0"}}, 8, 0},
      {{{8004, "1"}, {8007, "1"}}, 7, 0},
      {{{8004, "2"}, {8008, "4"}}, 9, 4},
      {{{8004, "5"}, {8006, "3"}}, 3, 0},
  };
  for (const Count& count : counts) {
    Settings settings = count.settings;
    // Adds the category and the check itself, without which the row's keys would produce no item.
    settings.insert(settings.end(), {{1005, "1"}, {8003, "1"}});
    XAVActionSequence& s = Convert(AddPageOperations, settings);
    ASSERT_EQ(Describe(s), "ALL 1163@2");
    XAVPropertyDictionary dict = Properties(s, 1);
    int32_t first = 0, second = 0;
    dict.GetInt(1, first);
    dict.GetInt(2, second);
    // Key 1 holds the value and key 2 the mode, the reverse of the order of the struct's fields.
    EXPECT_EQ(first, count.value);
    EXPECT_EQ(second, count.mode);
  }

  XAVActionSequence& layout = Convert(
      AddPageOperations, {{1003, "1"}, {6000, "1"}, {6001, "1"}, {6002, "3"}, {6003, "9"}, {6004, "0"}, {6200, "1"},
                          {6201, "2"}, {6202, "4"}, {6203, "8"}});
  ASSERT_EQ(Describe(layout), "ALL 3178- ALL 3172@2");
  EXPECT_EQ(IntAt(layout, 3, 1), 778);
  // The two numbers change places: key 2 takes the 9 of 6003 and key 3 the 3 of 6002.
  EXPECT_DOUBLE_EQ(RealAt(layout, 3, 2), 9);
  EXPECT_DOUBLE_EQ(RealAt(layout, 3, 3), 3);
  EXPECT_EQ(IntAt(layout, 3, 4), 7777);
  XAVActionSequence& screen =
      Convert(AddPageOperations, {{1003, "1"}, {6000, "1"}, {6002, "3"}, {6003, "9"}, {6004, "0"}});
  ASSERT_EQ(Describe(screen), "ALL ALL 3172@2");
  // Without the fix its ALL remains, so the check is item 2 here and not 3. With 6001 missing as
  // well, key 1 is 777 and key 2 is 0 although 6003 is still 9.
  EXPECT_EQ(IntAt(screen, 2, 1), 777);
  EXPECT_DOUBLE_EQ(RealAt(screen, 2, 2), 0);
  EXPECT_EQ(IntAt(screen, 2, 4), 7778);

  XAVActionSequence& zone = Convert(
      AddPageRegionItems, {{8011, "1"}, {8012, "2"}, {8014, "10"}, {8015, "11"}, {8016, "12"}, {8017, "13"},
                           {8018, "1"}});
  // Box 2 of setting 8012 is stored as region box 4, the same step as in PageBoxToRegionBox.
  EXPECT_EQ(IntAt(zone, 1, 1), 4);
  // The margin 10 in 8014 is not used while 8013 is off. The next conversion turns 8013 on, and
  // keys 6 and 9 then hold 10 and 13 from 8014 and 8017.
  EXPECT_DOUBLE_EQ(RealAt(zone, 1, 6), 0);
  EXPECT_TRUE(BoolAt(zone, 1, 10));
  XAVActionSequence& margins = Convert(
      AddPageRegionItems, {{8011, "1"}, {8013, "1"}, {8014, "10"}, {8015, "11"}, {8016, "12"}, {8017, "13"}});
  EXPECT_DOUBLE_EQ(RealAt(margins, 1, 6), 10);
  EXPECT_DOUBLE_EQ(RealAt(margins, 1, 9), 13);
}

}  // namespace
