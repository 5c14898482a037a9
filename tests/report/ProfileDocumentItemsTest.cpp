// The document format, document information and security items: settings
// in, the sequence's items and their parameters out.
#include "operations/fixes/XAVOptimizeDocumentStructure.h"
#include "tests/report/ProfileConversionFixture.h"

namespace {

// Covers the builders for document format, information and security, and the dispatcher that calls
// them by category. Run compares whole descriptions, while Convert returns a sequence whose
// parameters are then read by item index and key through IntAt, BoolAt and TextAt. The meaning of
// a key depends on the type of the item, so an index that is off by one may still find a value
// under the same key. That is why several tests assert the description before reading any
// parameters.
class DocumentItems : public ConversionTest {
 protected:
  // EXPECT is used because the ASSERT macros need a function returning void. A missing key is
  // reported here with its item and key, and the test goes on.
  int32_t IntAt(const XAVActionSequence& sequence, int32_t item, int32_t key) {
    int32_t value = -12345;
    EXPECT_TRUE(Properties(sequence, item).GetInt(key, value)) << item << " " << key;
    return value;
  }
  // The inner expectation matters for callers that expect false: a missing key would otherwise
  // look the same as a stored false.
  bool BoolAt(const XAVActionSequence& sequence, int32_t item, int32_t key) {
    bool value = false;
    EXPECT_TRUE(Properties(sequence, item).GetBool(key, value)) << item << " " << key;
    return value;
  }
  std::string TextAt(const XAVActionSequence& sequence, int32_t item, int32_t key) {
    GText text;
    if (!Properties(sequence, item).GetText(key, text)) return "<none>";
    return Utf8(text);
  }
  using Settings = std::vector<std::pair<int32_t, std::string>>;
  // The sequence belongs to the fixture, so the reference stays valid for the whole test, even
  // after further calls.
  XAVActionSequence& Convert(void (*builder)(XAVActionSequence&, const JobProfile&), const Settings& settings) {
    sequences_.push_back(std::make_unique<XAVActionSequence>(0, 0, -1, -1));
    builder(*sequences_.back(), Profile(2, settings));
    return *sequences_.back();
  }
  // Held by pointer so that growth of the vector doesn't move sequences already handed out by
  // Convert.
  std::vector<std::unique_ptr<XAVActionSequence>> sequences_;
};

// The version and trap fixes come first with their own selections, and the checks follow under a
// new ALL. The compression, binary and binding fixes take the place of their checks instead.
// Damaged values drop only what depends on them: 31209 = 9 loses the version fix but keeps the
// check, 3204 = 5 leaves the 3109 selection without a fix, and 3009 = 7 leaves a bare ALL.
TEST_F(DocumentItems, FormatSequences) {
  Run({
      {"problem off", AddDocFormatItems, {{3001, "1"}, {31208, "1"}}, ""},
      {"version check", AddDocFormatItems, {{3000, "1"}, {3100, "1"}}, "ALL 1120@3"},
      {"second condition without fix", AddDocFormatItems, {{3000, "1"}, {3004, "1"}}, "ALL 1120@2 1120@2"},
      {"version fix, two conditions", AddDocFormatItems, {{3000, "1"}, {3004, "1"}, {31208, "1"}, {2001, "1"}},
       "3206 3206 OR 3207+ ALL 1120@2 1120@2"},
      {"fixes disabled", AddDocFormatItems, {{3000, "1"}, {31208, "1"}, {2000, "1"}}, "ALL 1120@2"},
      {"damaged fix value", AddDocFormatItems, {{3000, "1"}, {31208, "1"}, {31209, "9"}}, "ALL 1120@2"},
      {"compression check", AddDocFormatItems, {{3007, "1"}, {3101, "2"}}, "ALL 1166@1"},
      {"compression fix", AddDocFormatItems, {{3007, "1"}, {3200, "1"}}, "ALL 2100-"},
      {"binary fix", AddDocFormatItems, {{3008, "1"}, {3009, "1"}, {3201, "1"}, {2001, "1"}}, "ALL 3137+"},
      {"binary check", AddDocFormatItems, {{3008, "1"}, {3009, "1"}}, "ALL 1167@2"},
      {"damaged data format", AddDocFormatItems, {{3008, "1"}, {3009, "7"}, {3201, "1"}}, "ALL"},
      {"web and damage", AddDocFormatItems, {{3010, "1"}, {3011, "1"}, {3104, "1"}}, "ALL 1162@2 ALL 1161@3"},
      {"binding fix", AddDocFormatItems, {{3012, "1"}, {3202, "1"}}, "ALL 3112 2086-"},
      {"binding check", AddDocFormatItems, {{3012, "1"}, {3013, "1"}}, "ALL 3113@2"},
      {"trap without states", AddDocFormatItems, {{3014, "1"}, {3203, "1"}}, "ALL"},
      {"trap fix", AddDocFormatItems,
       {{3014, "1"}, {3015, "1"}, {3016, "1"}, {3017, "1"}, {3203, "1"}, {3204, "1"}},
       "3109 3109 OR 3109 OR 2049- ALL 3125@2 3125@2"},
      {"trap fix value damaged", AddDocFormatItems, {{3014, "1"}, {3015, "1"}, {3203, "1"}, {3204, "5"}},
       "3109 ALL 3125@2"},
      {"PostScript 3", AddDocFormatItems, {{3018, "1"}}, "ALL 3183@2"},
  });
}

// The version fix selects with the same versions as the checks, so 11 and 7 appear at items 0 and
// 1 and again at 5 and 6.
TEST_F(DocumentItems, FormatParameters) {
  XAVActionSequence& version = Convert(
      AddDocFormatItems, {{3000, "1"}, {3001, "1"}, {3003, "9"}, {3002, "1"}, {3004, "1"}, {3006, "1"},
                          {3005, "8"}, {31208, "1"}, {31209, "4"}});
  ASSERT_EQ(Describe(version), "3206 3206 OR 3207- ALL 1120@2 1120@2");
  EXPECT_EQ(IntAt(version, 0, 1), 11);  // PDF 1.6
  EXPECT_EQ(IntAt(version, 0, 2), 6);
  EXPECT_EQ(IntAt(version, 1, 1), 7);
  EXPECT_EQ(IntAt(version, 1, 2), 1);  // a damaged comparison
  EXPECT_EQ(IntAt(version, 3, 1), 1);
  EXPECT_EQ(IntAt(version, 3, 2), 6);
  EXPECT_EQ(IntAt(version, 5, 1), 11);
  EXPECT_EQ(IntAt(version, 6, 1), 7);

  // Without 3001, a value of 3 in 3003 and 5 in 3002 give version 10 and comparison 1, where the
  // sequence above had 11 and 6.
  XAVActionSequence& acrobat = Convert(AddDocFormatItems, {{3000, "1"}, {3003, "3"}, {3002, "5"}});
  EXPECT_EQ(IntAt(acrobat, 1, 1), 10);
  EXPECT_EQ(IntAt(acrobat, 1, 2), 1);

  struct OptimizeCase {
    Settings settings;
    bool keepAscii, asciiAlways, skip;
  };
  // The compression fix also takes in the binary settings. With those off it keeps ASCII; with
  // 3008 and 3201 on and 3009 missing it doesn't; with 3009 = 2 it keeps ASCII again but not
  // always.
  const OptimizeCase cases[] = {
      {{{3007, "1"}, {3200, "1"}}, true, false, false},
      {{{3007, "1"}, {3200, "1"}, {3008, "1"}, {3201, "1"}, {3009, "1"}, {35000, "1"}}, true, true, true},
      {{{3007, "1"}, {3200, "1"}, {3008, "1"}, {3201, "1"}}, false, false, false},
      {{{3007, "1"}, {3200, "1"}, {3008, "1"}, {3201, "1"}, {3009, "2"}}, true, false, false},
  };
  for (const OptimizeCase& oc : cases) {
    XAVActionSequence& s = Convert(AddDocFormatItems, oc.settings);
    ASSERT_GE(s.Count(), 2);
    auto* fix = dynamic_cast<const XAVOptimizeDocumentStructure*>(s.At(1));
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->KeepsAscii(), oc.keepAscii);
    EXPECT_EQ(fix->AsciiAlways(), oc.asciiAlways);
    EXPECT_EQ(fix->SkipsUnfiltered(), oc.skip);
  }

  XAVActionSequence& ascii = Convert(AddDocFormatItems, {{3008, "1"}, {3201, "1"}});
  EXPECT_EQ(IntAt(ascii, 1, 1), 112);
  XAVActionSequence& binding = Convert(AddDocFormatItems, {{3012, "1"}, {3013, "1"}, {3202, "1"}});
  EXPECT_EQ(IntAt(binding, 1, 1), 2);
  EXPECT_EQ(IntAt(binding, 2, 1), 0);
  // Two states are selected for the fix, yet only one check follows.
  XAVActionSequence& trap =
      Convert(AddDocFormatItems, {{3014, "1"}, {3016, "1"}, {3017, "1"}, {3203, "1"}, {3204, "2"}});
  ASSERT_EQ(Describe(trap), "3109 3109 OR 2049- ALL 3125@2");
  EXPECT_EQ(IntAt(trap, 0, 1), 3);
  EXPECT_EQ(IntAt(trap, 1, 1), 2);
  EXPECT_EQ(IntAt(trap, 3, 2), 2);
  EXPECT_FALSE(BoolAt(trap, 3, 1));
  EXPECT_EQ(IntAt(trap, 5, 2), 3);
}

// An information fix normally replaces its check, but the producer fix keeps it, under a second
// ALL. A damaged comparison, 4004 = 3, leaves only the ALL.
TEST_F(DocumentItems, InformationItems) {
  Run({
      {"title check", AddDocInfoItems, {{4000, "1"}, {4100, "1"}}, "ALL 1159@3"},
      {"title fix", AddDocInfoItems, {{4000, "1"}, {4200, "1"}}, "ALL 3100 2048-"},
      {"producer fix keeps its check", AddDocInfoItems, {{4012, "1"}, {4208, "1"}, {2001, "1"}},
       "ALL 3100 2048+ ALL 1159@2"},
      {"damaged comparison", AddDocInfoItems, {{4003, "1"}, {4004, "3"}}, "ALL"},
      {"date check", AddDocInfoItems, {{4018, "1"}}, "ALL 3110@2"},
      {"date fix", AddDocInfoItems, {{4018, "1"}, {4211, "1"}}, "ALL 3111-"},
      {"fixes disabled", AddDocInfoItems, {{4018, "1"}, {4211, "1"}, {2000, "1"}}, "ALL 3110@2"},
  });
  XAVActionSequence& keywords = Convert(
      AddDocInfoItems, {{4009, "1"}, {4010, "1"}, {4011, "draft"}, {4206, "1"}, {4207, "final"}, {4015, "1"},
                        {4017, "Writer"}});
  ASSERT_EQ(Describe(keywords), "ALL 3100 2048- ALL 1159@2");
  // Fields are numbered differently by selection and fix: keywords are 4 in selection 3100 but 5
  // in fix 2048, and the producer below is 5 and 0.
  EXPECT_EQ(IntAt(keywords, 1, 1), 4);
  EXPECT_EQ(IntAt(keywords, 1, 3), 5);
  EXPECT_EQ(TextAt(keywords, 1, 4), "draft");
  EXPECT_EQ(IntAt(keywords, 2, 1), 5);
  EXPECT_EQ(TextAt(keywords, 2, 3), "final");
  EXPECT_EQ(IntAt(keywords, 4, 4), 6);
  EXPECT_EQ(IntAt(keywords, 4, 6), 3);
  EXPECT_EQ(TextAt(keywords, 4, 7), "Writer");

  // The one setting 4013 = 1 gives comparison 3 in the selection and 4 in the check. With no
  // replacement text set, the fix writes "Unknown".
  XAVActionSequence& producer = Convert(AddDocInfoItems, {{4012, "1"}, {4013, "1"}, {4208, "1"}});
  EXPECT_EQ(IntAt(producer, 1, 1), 5);
  EXPECT_EQ(IntAt(producer, 1, 3), 3);
  EXPECT_EQ(IntAt(producer, 2, 1), 0);
  EXPECT_EQ(TextAt(producer, 2, 3), "Unknown");
  EXPECT_EQ(IntAt(producer, 4, 6), 4);
}

// All three 2089 checks take their severity from the single key 5100. For printing, 5102 raises
// only 3104, and 1155 stays at the default 2. A damaged 5014 leaves its ALL without a check.
TEST_F(DocumentItems, SecurityItems) {
  Run({
      {"category alone", AddSecurityItems, {}, "ALL"},
      {"methods", AddSecurityItems, {{5000, "1"}, {5001, "1"}, {5004, "1"}, {34001, "1"}, {5100, "1"}},
       "ALL 2089@3 2089@3 2089@3 ALL"},
      {"printing", AddSecurityItems, {{5005, "1"}, {5006, "2"}, {5007, "1"}, {5102, "1"}}, "ALL 1155@2 3104@3"},
      {"editing value damaged", AddSecurityItems, {{5013, "1"}, {5014, "2"}}, "ALL ALL"},
      {"others", AddSecurityItems, {{5013, "1"}, {5019, "1"}, {5020, "1"}, {5108, "1"}},
       "ALL ALL 1156@2 ALL 3103@3"},
  });
  // The first two method checks agree in key 1, so key 5 is what tells them apart.
  XAVActionSequence& methods = Convert(AddSecurityItems, {{5000, "1"}, {5001, "1"}, {5004, "1"}});
  EXPECT_EQ(IntAt(methods, 1, 1), 0);
  EXPECT_FALSE(BoolAt(methods, 1, 5));
  EXPECT_EQ(IntAt(methods, 2, 1), 0);
  EXPECT_TRUE(BoolAt(methods, 2, 5));
}

}  // namespace

namespace {
// Adapts the dispatcher, which takes a pointer, to the Builder signature with its reference, so
// that Run can drive it.
void Dispatch(XAVActionSequence& sequence, const JobProfile& profile) { AddProfileOperations(sequence, &profile); }

// The last row lists 1002 before 1001 and 1000, so the expected order can't come from the order of
// the settings. Its final ALL is what the security items add with no problem set.
TEST_F(DocumentItems, TheDispatcherCallsTheItemsInTheirOrder) {
  Run({
      // Problem keys alone do nothing while their categories are off; the
      // page items and the default colour spaces check test their own.
      {"categories off", Dispatch, {{3000, "1"}, {4018, "1"}, {11000, "1"}, {8003, "1"}}, ""},
      {"page count alone", Dispatch, {{1005, "1"}, {8003, "1"}}, "ALL 1163@2"},
      // Security after information after the document format, the page
      // items and the colour checks before them all.
      {"several categories", Dispatch,
       {{1002, "1"}, {1001, "1"}, {1000, "1"}, {1005, "1"}, {1008, "1"}, {3018, "1"}, {4018, "1"}, {8003, "1"},
        {11000, "1"}},
       "ALL 1163@2 ALL 2078@2 ALL 3183@2 ALL 3110@2 ALL"},
  });
  // A null profile is accepted and adds nothing.
  XAVActionSequence none(0, 0, -1, -1);
  AddProfileOperations(none, nullptr);
  EXPECT_EQ(none.Count(), 0);
}
}  // namespace
