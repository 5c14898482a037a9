#include "pdfmodel/cos/XACosDict.h"

#include <memory>
#include <vector>

#include "operations/framework/PrototypeRegistry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "report/ReportDatabase.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

class VersionedOperation : public XAVOperation {
 public:
  VersionedOperation(int32_t code, int32_t version) : code_(code), version_(version) {}
  XAVOperation* Clone() const override { return new VersionedOperation(*this); }
  int32_t GetTypeCode() const override { return code_; }
  int32_t GetReportVersion() const override { return version_; }

 private:
  int32_t code_, version_;
};

class XACosDictTest : public CosTest {
 protected:
  void SetUp() override {
    CosTest::SetUp();
    db = std::make_unique<ReportDatabase>(cos, Dict(true));
    PrototypeRegistry::Create();
    SetReportDataMode(false);
  }
  void TearDown() override {
    PrototypeRegistry::Destroy();
    db.reset();
    CosTest::TearDown();
  }
  // Three instances under key: versions [1], [1], [1, 2].
  void WriteThreeVersions(int32_t key) {
    XACosDict a = XACosDict::OpenChild(db.get(), key, true);
    a.SetVersionRange(1, -1);
    a.SetInt(1, 10);
    XACosDict b = XACosDict::OpenChild(db.get(), key, true);
    b.SetVersionRange(1, -1);
    b.SetInt(1, 11);
    XACosDict c = XACosDict::OpenChild(db.get(), key, true);
    c.SetVersionRange(1, 2);
    c.SetInt(1, 12);
  }
  std::unique_ptr<ReportDatabase> db;
};

TEST_F(XACosDictTest, OpeningForWritingCreatesAppendsAndReopens) {
  XACosDict first = XACosDict::OpenChild(db.get(), 5, false);
  EXPECT_EQ(GetCurrentRecordInstance(), 0);
  CosObj array = Get(db->Root(), "5");
  ASSERT_EQ(CosObjGetType(array), CosArray);
  EXPECT_TRUE(CosObjIsIndirect(array));
  EXPECT_TRUE(CosObjIsIndirect(first.Dict()));
  XACosDict::OpenChild(db.get(), 5, true);
  EXPECT_EQ(GetCurrentRecordInstance(), 1);
  XACosDict again = XACosDict::OpenChild(db.get(), 5, false);
  EXPECT_EQ(GetCurrentRecordInstance(), 0);
  EXPECT_TRUE(CosObjEqual(again.Dict(), first.Dict()));
  SetReportDataMode(true);
  XACosDict::OpenChild(db.get(), 5, false);
  EXPECT_EQ(GetCurrentRecordInstance(), 2);
  // A key without a current version (no prototype, above 20) always appends.
  SetReportDataMode(false);
  XACosDict::OpenChild(db.get(), 500, false);
  XACosDict::OpenChild(db.get(), 500, false);
  EXPECT_EQ(GetCurrentRecordInstance(), 1);
}

TEST_F(XACosDictTest, InstancesAreSelectedByTheirBestVersion) {
  const struct {
    int32_t classVersion;
    std::vector<int32_t> values;
  } cases[] = {{2, {12}}, {1, {10, 11, 12}}};
  int32_t code = 3000;
  for (const auto& c : cases) {
    ++code;
    PrototypeRegistry::Append(new VersionedOperation(code, c.classVersion));
    WriteThreeVersions(code);
    XACosDict reader = XACosDict::OpenChildRef(db.get(), code);
    ASSERT_EQ(reader.CountChildren(code), static_cast<int32_t>(c.values.size()));
    for (size_t i = 0; i < c.values.size(); ++i) {
      reader.SelectChild(code, static_cast<int32_t>(i));
      int32_t v = 0;
      EXPECT_TRUE(reader.GetInt(1, v));
      EXPECT_EQ(v, c.values[i]);
    }
    EXPECT_EQ(reader.CountChildrenAlt(code), 3);
  }
  EXPECT_TRUE(XACosDict::IsMatchingInstance(db.get(), 3001, 2));
  EXPECT_FALSE(XACosDict::IsMatchingInstance(db.get(), 3001, 0));
}

// Records that grow one instance at a time are selected as a pass over all
// of them would select them, also when an earlier instance's versions are
// written between two questions.
TEST_F(XACosDictTest, ASelectionFollowsInstancesAddedOneByOneAndVersionsWritten) {
  constexpr int32_t kCode = 5000;
  PrototypeRegistry::Append(new VersionedOperation(kCode, 2));
  auto add = [&](int32_t low, int32_t high, int32_t value) {
    XACosDict d = XACosDict::OpenChild(db.get(), kCode, true);
    d.SetVersionRange(low, high);
    d.SetInt(1, value);
    return d;
  };
  auto selected = [&] {
    std::vector<int32_t> values;
    XACosDict reader = XACosDict::OpenChildRef(db.get(), kCode);
    for (int32_t i = 0, n = reader.CountChildren(kCode); i < n; ++i) {
      reader.SelectChild(kCode, i);
      int32_t v = 0;
      reader.GetInt(1, v);
      values.push_back(v);
    }
    return values;
  };
  XACosDict first = add(1, -1, 20);
  EXPECT_EQ(selected(), std::vector<int32_t>({20}));
  add(1, 2, 21);
  EXPECT_EQ(selected(), std::vector<int32_t>({21}));
  add(1, -1, 22);
  EXPECT_EQ(selected(), std::vector<int32_t>({21}));
  add(1, 2, 23);
  EXPECT_EQ(selected(), std::vector<int32_t>({21, 23}));
  first.SetVersionRange(1, 2);
  add(1, -1, 24);
  EXPECT_EQ(selected(), std::vector<int32_t>({20, 21, 23}));
}

TEST_F(XACosDictTest, InstancesWithoutVersionCountAsOneAndOutOfRangeIndicesPickTheFirst) {
  PrototypeRegistry::Append(new VersionedOperation(4000, 0));
  XACosDict w = XACosDict::OpenChild(db.get(), 4000, true);
  w.SetInt(1, 7);
  XACosDict::OpenChild(db.get(), 4000, true).SetInt(1, 8);
  for (int32_t n : {5, -3, 0}) {
    XACosDict r = XACosDict::OpenChildAt(db.get(), 4000, n);
    int32_t v = 0;
    EXPECT_TRUE(r.GetInt(1, v));
    EXPECT_EQ(v, 7) << n;
  }
  // A key whose value is no array selects nothing and reads nothing.
  Put(db->Root(), "7", Int(1));
  XACosDict none = XACosDict::OpenChildAt(db.get(), 7, 0);
  EXPECT_EQ(GetCurrentRecordInstance(), -1);
  EXPECT_EQ(none.CountChildren(7), 0);
  int32_t v = 0;
  EXPECT_FALSE(none.GetInt(1, v));
  XACosDict::OpenChild(db.get(), 7, false).SetInt(1, 2);  // not written into the integer
  EXPECT_EQ(CosObjGetType(Get(db->Root(), "7")), CosInteger);
}

TEST_F(XACosDictTest, TypedValuesRoundTripAndWrongFormsLeaveOutputs) {
  XACosDict d = XACosDict::OpenChild(db.get(), 1, false);
  d.SetBool(2, true);
  d.SetReal(3, 0.5);
  ParamKeyRef ref;
  ref.key = 1004;
  d.SetName(4, ref);
  d.SetText(5, GText(u"\u4E2D"));
  d.SetString(6, GBytes("raw"));
  Put(d.Dict(), "7", Int(3));
  EXPECT_EQ(CosFixedValue(Get(d.Dict(), "3")), 32768);
  d.SetReal(3, -0.5);
  EXPECT_EQ(CosFixedValue(Get(d.Dict(), "3")), -32768);
  bool b = false;
  double r = 0;
  ParamKeyRef name;
  GText t;
  GBytes s;
  int32_t i = 99;
  EXPECT_TRUE(d.GetBool(2, b) && b);
  EXPECT_TRUE(d.GetReal(7, r));
  EXPECT_EQ(r, 3.0);
  EXPECT_TRUE(d.GetName(4, name));
  EXPECT_EQ(name.key, 1004);
  EXPECT_TRUE(d.GetText(5, t));
  EXPECT_EQ(t, GText(u"\u4E2D"));
  EXPECT_TRUE(d.GetString(6, s));
  EXPECT_EQ(s, GBytes("raw"));
  EXPECT_FALSE(d.GetInt(2, i));
  EXPECT_EQ(i, 99);
  EXPECT_FALSE(d.GetInt(50, i));
  EXPECT_TRUE(d.IsBool(2) && d.IsName(4) && d.IsInt(7));
  EXPECT_FALSE(d.IsInt(50));
}

TEST_F(XACosDictTest, ListsRangesAndVersions) {
  XACosDict d = XACosDict::OpenChild(db.get(), 1, false);
  CosObj mixed = Array();
  CosArrayPut(mixed, 0, Int(1)), CosArrayPut(mixed, 1, Int(2)), CosArrayPut(mixed, 2, Str("x")), CosArrayPut(mixed, 3, Int(4));
  Put(d.Dict(), "2", mixed);
  GArray<int32_t> ints;
  EXPECT_FALSE(d.GetIntList(2, ints));
  EXPECT_EQ(ints.Count(), 2);
  EXPECT_FALSE(d.IsIntArray(2));
  Put(d.Dict(), "3", Array());
  EXPECT_TRUE(d.IsIntArray(3));
  CosObj ranges = Array();
  CosArrayPut(ranges, 0, Name("0"));
  for (int v : {3, 2, 10, 1, 99}) CosArrayPut(ranges, CosArrayLength(ranges), Int(v));
  Put(d.Dict(), "4", ranges);
  GRangeList list;
  EXPECT_TRUE(d.GetRangeList(4, list));
  ASSERT_EQ(list.Count(), 2);
  int32_t first = 0, count = 0;
  list.GetRange(0, first, count);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(count, 2);
  d.SetRangeList(5, list);
  GRangeList back;
  EXPECT_TRUE(d.GetRangeList(5, back));
  EXPECT_EQ(back.Count(), 2);
  GArray<GBytes> strings;
  strings.Append(GBytes("a")), strings.Append(GBytes("bc"));
  d.SetStringList(6, strings);
  GArray<GBytes> readStrings;
  EXPECT_TRUE(d.GetStringList(6, readStrings));
  EXPECT_EQ(readStrings.Count(), 2);
  GArray<double> reals;
  reals.Append(1.5);
  d.SetRealList(7, reals);
  GArray<double> readReals;
  EXPECT_TRUE(d.GetRealList(7, readReals));
  EXPECT_EQ(readReals[0], 1.5);
  EXPECT_EQ(d.GetVersion(0), -1);  // no list, v below 1
  EXPECT_EQ(d.GetVersion(3), 1);
  d.SetVersionRange(1, 3);
  EXPECT_EQ(d.GetVersion(2), 1);
  EXPECT_EQ(d.GetVersion(5), 3);
  EXPECT_EQ(d.GetVersion(0), -1);
}

// A page added to a record's range list: the stored list is the one a whole
// rewrite gives, and a page at or past the last range changes the record's
// own array in place instead of replacing it (its first page's list is one
// records share, so the second page makes the record's own).
TEST_F(XACosDictTest, AddsOneValueToARangeList) {
  struct Case {
    std::vector<int32_t> values;
    bool inPlace;  // every addition after the second keeps the array
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, true},         // one growing range
      {{1, 3, 4, 9, 9, 10}, true},  // new ranges at the end, a repeat
      {{5, 6, 2, 3, 4}, false},     // before the last range, joining two
      {{8, 1, 8, 4}, false},
  };
  for (const Case& c : cases) {
    XACosDict d = XACosDict::OpenChild(db.get(), 1, true);
    GRangeList model;
    CosObj firstArray{};
    for (size_t i = 0; i < c.values.size(); ++i) {
      const bool added = model.Add(c.values[i]) != GRangeList::kUnchanged;
      EXPECT_EQ(d.AddToRangeList(4, c.values[i]), added) << c.values[i];
      if (i == 1) firstArray = Get(d.Dict(), "4");
    }
    if (c.inPlace) {
      EXPECT_TRUE(CosObjEqual(Get(d.Dict(), "4"), firstArray));
    }
    XACosDict expected = XACosDict::OpenChild(db.get(), 2, true);
    expected.SetRangeList(4, model);
    EXPECT_TRUE(CosObjDeepEqual(Get(d.Dict(), "4"), Get(expected.Dict(), "4")));
    GRangeList back;
    ASSERT_TRUE(d.GetRangeList(4, back));
    ASSERT_EQ(back.Count(), model.Count());
    for (int r = 0; r < model.Count(); ++r) {
      int32_t f1 = 0, n1 = 0, f2 = 0, n2 = 0;
      back.GetRange(r, f1, n1);
      model.GetRange(r, f2, n2);
      EXPECT_EQ(f1, f2);
      EXPECT_EQ(n1, n2);
    }
  }
}

// Records share the arrays most of them hold alike (the version range, the
// list of a first page): a record given another value never changes what
// the others read, in the run's database or in the one they are moved to.
TEST_F(XACosDictTest, SharedArraysAreNeverChangedThroughOneRecord) {
  const ASAtom versionKey = ParamKeyToAtom(kRecordVersionKey);
  std::vector<XACosDict> records;
  for (int i = 0; i < 4; ++i) {
    records.push_back(XACosDict::OpenChild(db.get(), 7, true));
    records.back().SetVersionRange(1, -1);
    records.back().AddToRangeList(4, 5);
  }
  EXPECT_TRUE(CosObjEqual(Get(records[0].Dict(), "4"), Get(records[2].Dict(), "4")));
  EXPECT_TRUE(CosObjEqual(CosDictGet(records[0].Dict(), versionKey), CosDictGet(records[2].Dict(), versionKey)));
  EXPECT_TRUE(records[1].AddToRangeList(4, 6));   // joins the range
  EXPECT_TRUE(records[2].AddToRangeList(4, 9));   // a range of its own
  records[2].SetVersionRange(1, 2);
  EXPECT_FALSE(records[0].AddToRangeList(4, 5));  // already there
  auto ranges = [](const XACosDict& d) {
    GRangeList list;
    EXPECT_TRUE(d.GetRangeList(4, list));
    std::vector<int32_t> out;
    for (int r = 0; r < list.Count(); ++r) {
      int32_t first = 0, count = 0;
      list.GetRange(r, first, count);
      out.push_back(first), out.push_back(count);
    }
    return out;
  };
  const std::vector<std::vector<int32_t>> expected = {{5, 1}, {5, 2}, {5, 1, 9, 1}, {5, 1}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ranges(records[i]), expected[i]) << i;
  EXPECT_EQ(records[0].GetVersion(5), 1);
  EXPECT_EQ(records[1].GetVersion(5), 1);
  EXPECT_EQ(records[2].GetVersion(5), 2);

  // Moved into the report's database: the copies read as the records did,
  // share what the records shared, and are not changed through one either.
  std::vector<CosObj> sources;
  for (int i = 0; i < 4; ++i) sources.push_back(CosObjCopy(records[i].Dict(), cos, true));
  ReportDatabase target(cos, Dict(true));
  target.MoveEntriesFrom(*db);
  const CosObj moved = Get(target.Root(), "7");
  ASSERT_EQ(CosArrayLength(moved), 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(CosObjDeepEqual(CosArrayGet(moved, i), sources[i])) << i;
  EXPECT_TRUE(CosObjEqual(Get(CosArrayGet(moved, 0), "4"), Get(CosArrayGet(moved, 3), "4")));
  EXPECT_TRUE(XACosDict::OpenChildAt(&target, 7, 0).AddToRangeList(4, 6));
  EXPECT_EQ(ranges(XACosDict::OpenChildAt(&target, 7, 0)), (std::vector<int32_t>{5, 2}));
  EXPECT_EQ(ranges(XACosDict::OpenChildAt(&target, 7, 3)), (std::vector<int32_t>{5, 1}));
}

// Hits counted while a batch is open are kept and written once; the record
// ends as the same hits written one by one leave it, whatever the pages'
// order, the counts they start from, the other keys written between them,
// and reads between them (which see every hit counted so far).
TEST_F(XACosDictTest, HitsCountedInABatchLeaveTheRecordAsHitsWrittenOneByOne) {
  struct Step {
    int32_t page;    // -1: a write of key 17 instead of a hit
    bool readBack;   // read the count after the step
  };
  struct Case {
    int32_t start;   // the count the record holds before the hits
    bool restartNegative;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {1, true, {{0, false}, {0, false}, {1, false}, {3, false}, {2, false}, {2, false}}},
      {-4, true, {{7, false}, {-1, false}, {5, true}, {5, false}, {-1, false}, {9, false}}},
      {-4, false, {{2, false}, {1, true}, {-1, true}, {2, false}}},
      {INT32_MAX - 1, true, {{1, false}, {1, false}, {4, false}}},
  };
  const int32_t kCount = 8, kKind = 28, kPages = 21, kOther = 17;
  int32_t key = 600;
  for (const Case& c : cases) {
    // The same steps on a record of its own: one by one, then in a batch.
    XACosDict records[2] = {XACosDict::OpenChild(db.get(), ++key, true), XACosDict::OpenChild(db.get(), ++key, true)};
    std::vector<int32_t> readsSeen[2];
    for (int batched = 0; batched < 2; ++batched) {
      XACosDict& r = records[batched];
      r.SetInt(kCount, c.start);
      r.SetRangeList(kPages, GRangeList());
      auto batch = batched ? std::make_unique<XARecordHitBatch>() : nullptr;
      int32_t other = 0;
      for (const Step& step : c.steps) {
        if (step.page < 0) {
          r.SetInt(kOther, ++other);
        } else {
          EXPECT_TRUE(r.CountHit(kCount, kKind, 512 + step.page, kPages, true, step.page, c.restartNegative));
        }
        int32_t n = 0;
        if (step.readBack && r.GetInt(kCount, n)) readsSeen[batched].push_back(n);
      }
      int32_t stillOther = 0;
      if (other > 0) {
        EXPECT_TRUE(r.GetInt(kOther, stillOther));
        EXPECT_EQ(stillOther, other) << "a key written beside the hits reads back at once";
      }
    }
    EXPECT_EQ(readsSeen[0], readsSeen[1]);
    for (const char* k : {"8", "28", "21", "17"})
      EXPECT_TRUE(CosObjDeepEqual(Get(records[0].Dict(), k), Get(records[1].Dict(), k))) << "key " << k;
  }
  // A record without a count takes no hit, in a batch or not.
  XACosDict fresh = XACosDict::OpenChild(db.get(), ++key, true);
  EXPECT_FALSE(fresh.CountHit(kCount, kKind, 512, kPages, true, 0));
  const XARecordHitBatch batch;
  EXPECT_FALSE(fresh.CountHit(kCount, kKind, 512, kPages, true, 0));
}

// Nested batches write at the end of the outermost; the instances opened by
// number in a batch follow an instance added meanwhile.
TEST_F(XACosDictTest, BatchesWriteWhenTheOutermostClosesAndFollowNewInstances) {
  XACosDict r = XACosDict::OpenChild(db.get(), 700, true);
  r.SetInt(8, 1);
  const CosObj dict = r.Dict();
  {
    const XARecordHitBatch outer;
    {
      const XARecordHitBatch inner;
      EXPECT_TRUE(r.CountHit(8, -1, 0, 21, true, 4));
    }
    EXPECT_EQ(CosIntegerValue(Get(dict, "8")), 1) << "written before the outermost batch closed";
    XACosDict::OpenChild(db.get(), 19, true).SetInt(1, 10);
    EXPECT_EQ(XACosDict::OpenChildAt(db.get(), 19, 1).Dict(), XACosDict::OpenChildAt(db.get(), 19, 0).Dict());
    XACosDict::OpenChild(db.get(), 19, true).SetInt(1, 11);
    int32_t value = 0;
    EXPECT_TRUE(XACosDict::OpenChildAt(db.get(), 19, 1).GetInt(1, value));
    EXPECT_EQ(value, 11);
  }
  EXPECT_EQ(CosIntegerValue(Get(dict, "8")), 2);
  GRangeList pages;
  ASSERT_TRUE(r.GetRangeList(21, pages));
  EXPECT_EQ(pages.Count(), 1);
}

TEST_F(XACosDictTest, ObjectReferencesStoreTheLastIndexOfEachPath) {
  XACosDict d = XACosDict::OpenChild(db.get(), 1, false);
  GArray<int32_t> p1, p2, p3;
  p1.Append(4), p1.Append(5), p1.Append(6);
  p3.Append(9);
  XAObjectRef ref;
  ref.Build(2, p1, p2, p3, 1, 2, 3.5, 4);
  d.SetObjectRef(2, ref);
  EXPECT_TRUE(d.HasObjectRef(2));
  XAObjectRef back;
  ASSERT_TRUE(d.GetObjectRef(2, back));
  EXPECT_EQ(back.page, 2);
  const int32_t expected[3] = {6, -1, 9};
  for (int p = 0; p < 3; ++p) {
    ASSERT_EQ(back.paths[p].Count(), 1);
    EXPECT_EQ(back.paths[p][0], expected[p]);
  }
  double box[4];
  back.GetBBox(box);
  EXPECT_EQ(box[2], 3.5);
  CosArrayPut(Get(d.Dict(), "2"), 3, Fixed(1.5));
  EXPECT_FALSE(d.HasObjectRef(2));
}

TEST_F(XACosDictTest, OPIRecordsRoundTripAndAShortArrayFails) {
  XACosDict d = XACosDict::OpenChild(db.get(), 1, false);
  XAOPIInfo info;
  info.present = 3;
  info.cropRect13[2] = 40;
  info.colorName13 = GBytes("Spot 1");
  info.tint13 = 0.25;
  info.position13[7] = 8.5;
  info.transparency13 = 1;
  info.file20 = GBytes("image.tif");
  info.scitexAPR = true;
  d.SetOPIInfo(2, info);
  EXPECT_EQ(CosArrayLength(Get(d.Dict(), "2")), 26);
  XAOPIInfo back;
  ASSERT_TRUE(d.GetOPIInfo(2, back));
  EXPECT_EQ(back.present, 3);
  EXPECT_EQ(back.cropRect13[2], 40);
  EXPECT_EQ(back.colorName13, GBytes("Spot 1"));
  EXPECT_EQ(back.tint13, 0.25);
  EXPECT_EQ(back.position13[7], 8.5);
  EXPECT_EQ(back.file20, GBytes("image.tif"));
  EXPECT_TRUE(back.scitexAPR);
  CosArrayRemove(Get(d.Dict(), "2"), 25);
  XAOPIInfo partial;
  EXPECT_FALSE(d.GetOPIInfo(2, partial));
  EXPECT_EQ(partial.present, 3);  // fields before the failure keep their values
}


// A database that keeps its records' entries (a run's scratch database)
// writes none of them into its document until the record is read, read
// directly (Root()) or moved: then they are written as the same steps on a
// database that keeps nothing write them, whatever their order, a key
// written twice, writes after a read and hits counted into the record.
TEST_F(XACosDictTest, KeptEntriesAreWrittenOnceAsTheSameStepsWriteThemDirectly) {
  enum Kind { kName, kInt, kRef, kPages, kVersions, kRead, kHit };
  struct Step {
    Kind kind;
    int32_t key, value;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<int32_t> keptKeys;  // keys not in the document before a read
  };
  const Case cases[] = {
      {"a hit's entry",
       {{kName, 2, 5}, {kName, 6, 3183}, {kName, 7, 14}, {kVersions, 29, 1}, {kInt, 28, 512}, {kRef, 9, 3},
        {kPages, 21, 3}, {kInt, 8, 1}},
       {2, 6, 7, 28, 9, 21, 8}},
      {"a key written twice keeps the last value", {{kInt, 17, 1}, {kName, 17, 40}, {kInt, 20, 2}, {kInt, 17, 3}},
       {17, 20}},
      {"written again after a read",
       {{kInt, 8, 1}, {kRef, 9, 0}, {kPages, 21, 0}, {kRead, 8, 0}, {kHit, 8, 4}, {kName, 6, 12}, {kRef, 11, 4}},
       {}},
      {"a reference written twice", {{kRef, 9, 1}, {kRef, 9, 2}, {kName, 7, 13}}, {9, 7}},
      {"an empty record", {}, {}},
  };
  ReportDatabase keeping(cos, Dict(true));
  keeping.SetKeepsRecordEntries(true);
  auto run = [&](XACosDict& record, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      switch (step.kind) {
        case kName:
          record.SetName(step.key, ParamKeyRef{step.value});
          break;
        case kInt:
          record.SetInt(step.key, step.value);
          break;
        case kRef: {
          GArray<int32_t> path, none;
          path.Append(step.value), path.Append(step.value + 1);
          XAObjectRef ref;
          ref.Build(step.value, path, none, path, 1.5 * step.value, 2, 300.25, 400.5 + step.value);
          record.SetObjectRef(step.key, ref);
          break;
        }
        case kPages: {
          GRangeList pages;
          pages.Add(step.value);
          record.SetRangeList(step.key, pages);
          break;
        }
        case kVersions:
          record.SetVersionRange(step.value, -1);
          break;
        case kRead: {
          int32_t n = 0;
          EXPECT_TRUE(record.GetInt(step.key, n));
          break;
        }
        case kHit:
          EXPECT_TRUE(record.CountHit(step.key, 28, 512, 21, true, step.value));
          break;
      }
    }
  };
  // Keys with a current version (1), so that instances are selected.
  int32_t key = 10;
  std::vector<CosObj> expected;
  for (const Case& c : cases) {
    XACosDict direct = XACosDict::OpenChild(db.get(), ++key, true);
    XACosDict kept = XACosDict::OpenChild(&keeping, key, true);
    run(direct, c.steps);
    run(kept, c.steps);
    const CosObj stored = CosArrayGet(CosDictGet(keeping.StoredRoot(), ParamKeyToAtom(key)), 0);
    for (int32_t k : c.keptKeys)
      EXPECT_EQ(CosObjGetType(CosDictGet(stored, ParamKeyToAtom(k))), CosNull) << c.what << ": key " << k;
    expected.push_back(CosObjCopy(direct.Dict(), cos, true));
  }
  // Read through a record, the entries are written and read as written.
  XACosDict first = XACosDict::OpenChildAt(&keeping, 11, 0);
  ParamKeyRef name;
  ASSERT_TRUE(first.GetName(6, name));
  EXPECT_EQ(name.key, 3183);
  XAObjectRef ref;
  ASSERT_TRUE(first.GetObjectRef(9, ref));
  EXPECT_EQ(ref.page, 3);
  EXPECT_TRUE(CosObjDeepEqual(first.Dict(), expected[0]));
  // Moved, the others are written into the other database only.
  ReportDatabase target(cos, Dict(true));
  target.MoveEntriesFrom(keeping);
  EXPECT_TRUE(keeping.KeptRecords().empty());
  for (size_t i = 0; i < expected.size(); ++i) {
    const CosObj moved = CosArrayGet(CosDictGet(target.Root(), ParamKeyToAtom(11 + static_cast<int32_t>(i))), 0);
    EXPECT_TRUE(CosObjDeepEqual(moved, expected[i])) << cases[i].what;
  }
  // Read directly, a keeping database writes every record first.
  ReportDatabase again(cos, Dict(true));
  again.SetKeepsRecordEntries(true);
  XACosDict record = XACosDict::OpenChild(&again, 5, true);
  run(record, cases[0].steps);
  const CosObj whole = CosArrayGet(CosDictGet(again.Root(), ParamKeyToAtom(5)), 0);
  EXPECT_TRUE(again.KeptRecords().empty());
  EXPECT_TRUE(CosObjDeepEqual(whole, expected[0]));
}

}  // namespace
