// Check results written into report records: header, counted hits with
// their pages, separate entries in report data mode, page entries.
#include "operations/framework/XAVCheck.h"

#include "binding/CosCalls.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "tests/operations/framework/FrameworkFixture.h"

namespace {

// Writes check results into report records and reads them back through XACosDict. A small concrete
// check supplies the type code and a severity level, and the fixture registers its prototype
// before a record is opened. A test opens a record under that code, hands it to the check with
// page elements, and compares the header, count, pages and references found afterwards. Whether a
// hit is counted or gets its own reference depends on the caller's flag together with report data
// mode, a shared switch that has to be reset after each test.
class LineCheck : public XAVCheck {
 public:
  explicit LineCheck(int32_t level) : XAVCheck(level) { SetTypeCode(3140); }
  XAVOperation* Clone() const override { return new LineCheck(*this); }
};

class CheckTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    PrototypeRegistry::Append(new LineCheck(2));
  }
  void TearDown() override {
    // Resetting here and not in the test body also covers a test that leaves early through a
    // failed ASSERT.
    SetReportDataMode(false);
    FrameworkTest::TearDown();
  }
  // A missing or unreadable entry gives -999, which lets a test expect absence with the same
  // comparison it uses for values.
  static int32_t Name(const XACosDict& d, int32_t key) {
    ParamKeyRef out;
    return d.GetName(key, out) ? out.key : -999;
  }
  static int32_t Int(const XACosDict& d, int32_t key) {
    int32_t v = -999;
    return d.GetInt(key, v) ? v : -999;
  }
  // Ranges are unfolded into single pages: first 3 with length 2 gives 3 and 4. A missing or
  // unreadable range list gives an empty vector, the same as a list without pages.
  static std::vector<int32_t> Pages(const XACosDict& d) {
    GRangeList pages;
    std::vector<int32_t> out;
    if (!d.GetRangeList(kRecordPageRangeKey, pages)) return out;
    for (int i = 0; i < pages.Count(); ++i) {
      int32_t first = 0, length = 0;
      pages.GetRange(i, first, length);
      for (int32_t p = first; p < first + length; ++p) out.push_back(p);
    }
    return out;
  }
};

TEST_F(CheckTest, LevelsEnableAndNameTheActionType) {
  struct Case {
    int32_t level;
    bool enabled;
    int32_t actionType;
  };
  // Level 1 disables the check but still writes a header with type 14. Only level 2 gives 13;
  // level 7 shows that higher numbers behave like 3.
  for (const Case& c : std::vector<Case>{{1, false, 14}, {2, true, 13}, {3, true, 14}, {7, true, 14}}) {
    LineCheck check(c.level);
    EXPECT_EQ(check.IsEnabled(), c.enabled) << c.level;
    EXPECT_EQ(check.GetKind(), 3);
    EXPECT_EQ(check.GetListCategory(), 4);
    // Opened with true, each pass writes into a record of its own. That is why the record at index
    // 1, read after the loop, still shows the second pass with level 2.
    XACosDict record = XACosDict::OpenChild(&Records(), 3140, true);
    check.WriteReportHeader(record);
    EXPECT_EQ(Name(record, kRecordTypeKey), 5);
    EXPECT_EQ(Name(record, kRecordActionIdKey), 3140);
    EXPECT_EQ(Name(record, kRecordActionTypeKey), c.actionType) << c.level;
    GArray<int32_t> versions;
    ASSERT_TRUE(record.GetIntList(kRecordVersionKey, versions));
    EXPECT_EQ(std::vector<int32_t>(versions.begin(), versions.end()), std::vector<int32_t>{1});
  }
  // The level names are stored as base-62 names: 13 is "D", 14 "E".
  XACosDict last = XACosDict::OpenChildAt(&Records(), 3140, 1);
  // The raw dictionary is read here, past the XACosDict getters, so that the stored spelling of
  // key and value is checked and not just the round trip.
  EXPECT_STREQ(ASAtomGetString(CosNameValue(CosDictGet(last.Dict(), ASAtomFromString("7")))), "D");
}

TEST_F(CheckTest, HitsCountInOneInstanceAndCollectTheirPages) {
  OpenTree("0 0 10 10 re f 20 20 10 10 re f");
  LineCheck check(2);
  XACosDict record = XACosDict::OpenChild(&Records(), 3140, false);
  // Both elements lie on page 0, so two hits raise the count to 2 while the page list holds 0
  // once.
  check.WriteObjectEntry(record, At(0), false);
  check.WriteObjectEntry(record, At(1), true);  // separate asked, but not in report data mode
  EXPECT_EQ(Int(record, kRecordOccurrencesKey), 2);
  EXPECT_EQ(Int(record, kRecordKindKey), 512);
  EXPECT_EQ(Pages(record), std::vector<int32_t>{0});
  XAObjectRef first;
  // The first hit keeps its place: the box runs from 0 to 10, that of the first square, although
  // the second at 20 was written later.
  ASSERT_TRUE(record.GetObjectRef(kRecordFirstKey, first));
  EXPECT_EQ(first.page, 0);
  EXPECT_NEAR(first.bbox[0], 0, 1.0);
  EXPECT_NEAR(first.bbox[2], 10, 1.0);
  EXPECT_FALSE(record.HasObjectRef(kRecordReferenceKey));

  // A hit on another page extends the page range.
  At(1).SetPageNumber(4);
  // The pages between are not filled in: after hits on 0 and 4 the list is 0 and 4, not 0 to 4.
  check.WriteObjectEntry(record, At(1), false);
  EXPECT_EQ(Int(record, kRecordOccurrencesKey), 3);
  EXPECT_EQ(Pages(record), (std::vector<int32_t>{0, 4}));
}

TEST_F(CheckTest, SeparateEntriesInReportDataModeCarryTheirOwnReference) {
  OpenTree("0 0 10 10 re f 20 20 10 10 re f", 2);
  LineCheck check(3);
  SetReportDataMode(true);
  XACosDict record = XACosDict::OpenChild(&Records(), 3140, false);
  // The separate entry needs both the mode set above and the true passed here. It then carries a
  // reference to this element and has neither a count nor a first hit.
  check.WriteObjectEntry(record, At(1), true);
  EXPECT_EQ(Name(record, kRecordActionTypeKey), 14);
  XAObjectRef ref;
  ASSERT_TRUE(record.GetObjectRef(kRecordReferenceKey, ref));
  EXPECT_EQ(ref.page, 2);
  EXPECT_NEAR(ref.bbox[1], 20, 1.0);
  EXPECT_EQ(Int(record, kRecordOccurrencesKey), -999);
  EXPECT_FALSE(record.HasObjectRef(kRecordFirstKey));
}

TEST_F(CheckTest, PageEntriesCountEvenWithoutAPage) {
  OpenTree("0 0 10 10 re f", 3);
  LineCheck check(2);
  XACosDict record = XACosDict::OpenChild(&Records(), 3140, false);
  // A page number of -1 stands for no page: the hit is counted, but neither a page key nor a page
  // range is written.
  At(0).SetPageNumber(-1);
  check.WritePageEntry(record, At(0), false);
  EXPECT_EQ(Int(record, kRecordOccurrencesKey), 1);
  EXPECT_EQ(Int(record, kRecordPageKey), -999);
  EXPECT_TRUE(Pages(record).empty());
  At(0).SetPageNumber(3);
  // Two more hits on the same page take the count from 1 to 3 and add page 3 to the list once.
  check.WritePageEntry(record, At(0), false);
  check.WritePageEntry(record, At(0), false);
  EXPECT_EQ(Int(record, kRecordOccurrencesKey), 3);
  EXPECT_EQ(Pages(record), std::vector<int32_t>{3});
  // The header came with the first entry only: a changed level shows no
  // other action type.
  check.SetSeverity(3);
  check.WritePageEntry(record, At(0), false);
  EXPECT_EQ(Name(record, kRecordActionTypeKey), 13);
}

TEST_F(CheckTest, DamagedRecordsAreWrittenOverNotTrusted) {
  OpenTree("0 0 10 10 re f", 1);
  LineCheck check(2);
  XACosDict record = XACosDict::OpenChild(&Records(), 3140, false);
  // The count starts at its upper limit and the page range is a string instead of a list. The next
  // hit must leave the count at the limit, since adding one would overflow, and must replace the
  // string with a list for page 1.
  record.SetInt(kRecordOccurrencesKey, INT32_MAX);
  CosDictPut(record.Dict(), ParamKeyToAtom(kRecordPageRangeKey), CosNewString(cos, false, "x", 1));
  check.WriteObjectEntry(record, At(0), false);
  EXPECT_EQ(Int(record, kRecordOccurrencesKey), INT32_MAX);
  EXPECT_EQ(Pages(record), std::vector<int32_t>{1});
  // A negative count is treated as no count, so the next hit gives 1 and not -4.
  record.SetInt(kRecordOccurrencesKey, -5);
  check.WritePageEntry(record, At(0), false);
  EXPECT_EQ(Int(record, kRecordOccurrencesKey), 1);
}

}  // namespace
