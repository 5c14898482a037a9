// The parts of a preflight run below the sessions: the report database made
// on a document (its Info stamp, reuse and replacement, copies between
// documents), the information sections a profile leaves out, and the fix
// that repairs five-digit Info years.
#include <gtest/gtest.h>

#include <string>

#include "binding/CosCalls.h"
#include "operations/fixes/XAVMakeInfoDateY2KCompliant.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"
#include "profiles/JobProfile.h"
#include "profiles/ProfileStorage.h"
#include "report/ReportDatabase.h"
#include "report/RunAndReport.h"
#include "tests/operations/checks/CheckRun.h"

namespace {
// Each string is the body of one object, numbered by its place in the list: the first is object 1,
// so 2 0 R is the page tree and 3 0 R the single page. Inserting a string in the middle shifts
// these references.
const std::vector<std::string> kOnePage = {"<< /Type /Catalog /Pages 2 0 R >>",
                                           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"};

class ReportRunParts : public CheckTest {
 protected:
  // Reads one Info entry back as UTF-8, so that the tests can compare it with plain string
  // literals.
  static std::string Info(PDDoc doc, const char* key) {
    GText text;
    GetDocInfoText(doc, key, text);
    return Utf8Of(text);
  }
};

// Runs three databases over one document: the first makes the data and the stamp, the second must
// find both unchanged, and the third is told to replace. The root object taken from the first is
// the yardstick for telling reuse from replacement.
TEST_F(ReportRunParts, ADatabaseIsMadeOnceAndStampsItsDocumentAsAReport) {
  PDDoc doc = Open(kOnePage);
  CosObj root;
  {
    ReportDatabase first(doc, false);
    root = first.Root();
    // A key that has no records yet reads as an empty array, not as an error.
    EXPECT_EQ(first.GetArrayLength(3001), 0);
    // With true as the last argument each call appends a new record under the key, so two calls
    // give two records, not one record written twice.
    XACosDict::OpenChild(&first, 3001, true).SetInt(8, 1);
    XACosDict::OpenChild(&first, 3001, true).SetInt(8, 2);
    EXPECT_EQ(first.GetArrayLength(3001), 2);
    std::vector<int32_t> keys;
    first.ListKeys(keys);
    // A key is listed once however many records stand under it: two records were added, one key
    // comes back.
    EXPECT_EQ(keys, std::vector<int32_t>{3001});
  }
  EXPECT_EQ(Info(doc, "Title"), "Tarlemo Dorvane Report");
  EXPECT_EQ(Info(doc, "Author"), "Tarlemo Software");
  // rfind with position 0 tests for a prefix only. What follows the prefix is left open, and the
  // whole text is printed on failure.
  EXPECT_EQ(Info(doc, "Creator").rfind("Tarlemo_Dorvane_", 0), 0u) << Info(doc, "Creator");
  // A second database without replacing is the same one, and the stamp is
  // not written again.
  SetDocInfoText(doc, "Title", GText("Kept"), true);
  // The title was changed by hand just before. Had this constructor stamped the document again,
  // "Kept" would be overwritten and the check below would fail.
  ReportDatabase again(doc, false);
  EXPECT_TRUE(CosObjEqual(again.Root(), root));
  EXPECT_EQ(again.GetArrayLength(3001), 2);
  EXPECT_EQ(Info(doc, "Title"), "Kept");
  // Replacing drops every result.
  ReportDatabase fresh(doc, true);
  // Replacing must give a new root object. Emptying the old root in place would pass the length
  // check but fail this one.
  EXPECT_FALSE(CosObjEqual(fresh.Root(), root));
  EXPECT_EQ(fresh.GetArrayLength(3001), 0);
}

TEST_F(ReportRunParts, CopiedEntriesBringTheirIndirectObjectsIntoTheOtherDocument) {
  PDDoc from = Open(kOnePage);
  PDDoc to = Open(kOnePage);
  ReportDatabase source(from, false);
  const CosDoc fromCos = PDDocGetCosDoc(from);
  // The dictionary is indirect, so the record holds a reference to it and not its content. A
  // reference means something only within its own document, which is why the copy has to bring the
  // object along.
  const CosObj shared = CosNewDict(fromCos, true, 1);
  CosDictPut(shared, ASAtomFromString("Note"), CosNewInteger(fromCos, false, 42));
  XACosDict record = XACosDict::OpenChild(&source, 1180, true);
  CosDictPut(record.Dict(), ASAtomFromString("Ref"), shared);
  ReportDatabase target(to, true);
  target.CopyEntriesFrom(source);
  EXPECT_EQ(target.GetArrayLength(1180), 1);
  // Walks the raw objects without the record classes: root dictionary, the array under key 1180,
  // its first record, then that record's Ref entry.
  const CosObj copied = CosDictGet(CosArrayGet(CosDictGet(target.Root(), ParamKeyToAtom(1180)), 0),
                                   ASAtomFromString("Ref"));
  ASSERT_EQ(CosObjGetType(copied), CosDict);
  // The value 42 alone would not prove a copy, since a handle into the source document would read
  // the same. The owning document has to be the target.
  EXPECT_EQ(CosObjGetDoc(copied), PDDocGetCosDoc(to));
  EXPECT_EQ(CosIntegerValue(CosDictGet(copied, ASAtomFromString("Note"))), 42);
  EXPECT_FALSE(CosObjEqual(copied, shared));
}

// A run's records are moved into its report one by one, so that they are
// not held twice: the report gets what a copy of the whole database gives,
// object numbers and all, and the scratch records are let go; records that
// share or refer to other objects are copied whole, as before.
TEST_F(ReportRunParts, MovedEntriesAreWhatACopyGivesAndLeaveTheirSource) {
  // Fills a database with three shapes of record: four under 1180 that hold only direct values,
  // two under 1190 that refer to one indirect dictionary, and a single small one under 1200. Both
  // sources get the same calls in the same order, so that object numbers can be compared later.
  auto fill = [](ReportDatabase& database, CosDoc cos) {
    for (int32_t i = 0; i < 4; ++i) {
      XACosDict record = XACosDict::OpenChild(&database, 1180, true);
      record.SetInt(8, i);
      CosObj box = CosNewArray(cos, false, 2);
      CosArrayPut(box, 0, CosNewInteger(cos, false, i * 10));
      CosArrayPut(box, 1, CosNewString(cos, false, "hit", 3));
      CosDictPut(record.Dict(), ASAtomFromString("Box"), box);
    }
    const CosObj shared = CosNewDict(cos, true, 1);
    CosDictPut(shared, ASAtomFromString("Note"), CosNewInteger(cos, false, 42));
    for (int32_t i = 0; i < 2; ++i) {
      XACosDict record = XACosDict::OpenChild(&database, 1190, true);
      CosDictPut(record.Dict(), ASAtomFromString("Ref"), shared);
    }
    XACosDict::OpenChild(&database, 1200, true).SetInt(8, 7);
  };
  // Copy and move each get their own source and target, all opened from the same bytes. Both
  // targets therefore start with the same objects, and equal object numbers afterwards mean that
  // both ways created objects in the same order.
  PDDoc copiedFrom = Open(kOnePage), movedFrom = Open(kOnePage);
  PDDoc copiedTo = Open(kOnePage), movedTo = Open(kOnePage);
  ReportDatabase copySource(copiedFrom, false), moveSource(movedFrom, false);
  fill(copySource, PDDocGetCosDoc(copiedFrom));
  fill(moveSource, PDDocGetCosDoc(movedFrom));
  ReportDatabase copied(copiedTo, true), moved(movedTo, true);
  copied.CopyEntriesFrom(copySource);
  moved.MoveEntriesFrom(moveSource);
  for (const int32_t key : {1180, 1190, 1200}) {
    const CosObj a = CosDictGet(copied.Root(), ParamKeyToAtom(key));
    const CosObj b = CosDictGet(moved.Root(), ParamKeyToAtom(key));
    ASSERT_EQ(CosArrayLength(a), CosArrayLength(b)) << key;
    // The arrays must agree on being indirect before their numbers are compared; the object number
    // is checked only for indirect arrays.
    EXPECT_EQ(CosObjIsIndirect(a), CosObjIsIndirect(b)) << key;
    if (CosObjIsIndirect(a)) {
      EXPECT_EQ(CosObjGetID(a), CosObjGetID(b)) << key;
    }
    for (ASInt32 i = 0; i < CosArrayLength(a); ++i) {
      EXPECT_EQ(CosObjGetDoc(CosArrayGet(b, i)), PDDocGetCosDoc(movedTo));
      // Deep equality compares content across the two documents, where the objects themselves
      // can't be identical. The object number is checked separately because equal content says
      // nothing about it.
      EXPECT_TRUE(CosObjDeepEqual(CosArrayGet(a, i), CosArrayGet(b, i))) << key << " " << i;
      EXPECT_EQ(CosObjGetID(CosArrayGet(a, i)), CosObjGetID(CosArrayGet(b, i))) << key << " " << i;
    }
  }
  // The shared object is copied once, as in a whole copy.
  const CosObj refs = CosDictGet(moved.Root(), ParamKeyToAtom(1190));
  // CosObjEqual asks for the same object, not equal content: two separate copies of the note would
  // both hold 42 and still fail here.
  EXPECT_TRUE(CosObjEqual(CosDictGet(CosArrayGet(refs, 0), ASAtomFromString("Ref")),
                          CosDictGet(CosArrayGet(refs, 1), ASAtomFromString("Ref"))));
  const CosObj left = CosDictGet(moveSource.Root(), ParamKeyToAtom(1180));
  // A moved record leaves null in its slot of the source array, so the source can no longer be
  // read for this key.
  for (ASInt32 i = 0; i < CosArrayLength(left); ++i) EXPECT_EQ(CosObjGetType(CosArrayGet(left, i)), CosNull) << i;
  // The records under 1190 share an object and are therefore copied whole, so their source stays a
  // dictionary where the 1180 records became null.
  EXPECT_EQ(CosObjGetType(CosArrayGet(CosDictGet(moveSource.Root(), ParamKeyToAtom(1190)), 0)), CosDict);
}

// A run's scratch database keeps what its records hold until they are read
// or moved: moved, they are written into the report once, and the report
// gets what a copy of the records as written gives, object numbers, shared
// page lists and all.
TEST_F(ReportRunParts, KeptEntriesMoveAsACopyOfTheWrittenRecords) {
  // Keys with a current version, so that instances are selected.
  auto fill = [](ReportDatabase& database) {
    // Set before the first record is opened, so that the entries of all records below are kept
    // from the start.
    database.SetKeepsRecordEntries(true);
    for (int32_t i = 0; i < 5; ++i) {
      XACosDict record = XACosDict::OpenChild(&database, 17, true);
      record.SetName(2, ParamKeyRef{5});
      record.SetName(7, ParamKeyRef{14});
      record.SetVersionRange(1, -1);
      record.SetInt(28, 512);
      GArray<int32_t> path, none;
      path.Append(i);
      XAObjectRef ref;
      // Integer division puts the records on pages 0, 0, 1, 1 and 2 for i from 0 to 4. Neighbours
      // share a page while path and box differ from record to record.
      ref.Build(i / 2, path, none, none, 10.5 * i, 20, 30.125, 40 + i);
      record.SetObjectRef(9, ref);
      GRangeList pages;
      pages.Add(i / 2);
      record.SetRangeList(21, pages);
      record.SetInt(8, 1);
    }
    // A record read before the move is written where it stands.
    int32_t count = 0;
    // Reading record 1 leaves an already written record between kept ones, so the move has to deal
    // with both kinds in one array and still keep order and object numbers.
    EXPECT_TRUE(XACosDict::OpenChildAt(&database, 17, 1).GetInt(8, count));
    XACosDict::OpenChild(&database, 19, true);  // nothing written
  };
  PDDoc copiedFrom = Open(kOnePage), movedFrom = Open(kOnePage);
  PDDoc copiedTo = Open(kOnePage), movedTo = Open(kOnePage);
  ReportDatabase copySource(copiedFrom, false), moveSource(movedFrom, false);
  fill(copySource);
  fill(moveSource);
  ReportDatabase copied(copiedTo, true), moved(movedTo, true);
  copied.CopyEntriesFrom(copySource);
  moved.MoveEntriesFrom(moveSource);
  // Nothing may stay behind in the kept list once the move is done.
  EXPECT_TRUE(moveSource.KeptRecords().empty());
  for (const int32_t key : {17, 19}) {
    const CosObj a = CosDictGet(copied.Root(), ParamKeyToAtom(key));
    const CosObj b = CosDictGet(moved.Root(), ParamKeyToAtom(key));
    ASSERT_EQ(CosArrayLength(a), CosArrayLength(b)) << key;
    for (ASInt32 i = 0; i < CosArrayLength(a); ++i) {
      EXPECT_EQ(CosObjGetDoc(CosArrayGet(b, i)), PDDocGetCosDoc(movedTo));
      EXPECT_TRUE(CosObjDeepEqual(CosArrayGet(a, i), CosArrayGet(b, i))) << key << " " << i;
      EXPECT_EQ(CosObjGetID(CosArrayGet(a, i)), CosObjGetID(CosArrayGet(b, i))) << key << " " << i;
    }
  }
  const CosObj records = CosDictGet(moved.Root(), ParamKeyToAtom(17));
  // Fetches the stored page list of record i, the value set under key 21, as a raw object, so that
  // identity can be tested as well as content.
  auto pagesOf = [&](ASInt32 i) { return CosDictGet(CosArrayGet(records, i), ParamKeyToAtom(21)); };
  // Record 4 was given page 4 / 2 = 2, which is found at index 1 of the stored list.
  EXPECT_EQ(CosIntegerValue(CosArrayGet(pagesOf(4), 1)), 2);
  // Records of the same page share one page list, as written ones do.
  EXPECT_TRUE(CosObjEqual(pagesOf(2), pagesOf(3)));
  // Records 2 and 3 both hold page 1, record 4 holds page 2. Sharing must stop where the content
  // differs.
  EXPECT_FALSE(CosObjEqual(pagesOf(3), pagesOf(4)));
}

// Every kind of value a record can hold, kept by the run's scratch database
// and moved into the report, reads back as it was set, and the moved
// records equal copies of the same records written directly: numbers and
// names that many records share, boxes with repeated and negative values,
// references without paths, lists of every kind and a value set twice.
TEST_F(ReportRunParts, EveryKindOfEntryMovesAsItWasWritten) {
  struct Values {
    int32_t i;
    double real;
    GText text;
    GBytes bytes;
    GArray<int32_t> ints;
    GArray<double> reals;
    GArray<GBytes> strings;
    GRangeList pages;
    XAObjectRef ref;
    XAObjectRef pathless;
    XAOPIInfo opi;
  };
  // Derives all values from n alone. The test calls it once to write a record and again to check
  // it, so the expected values need not be stored. It appends to the lists, so v must be freshly
  // made.
  auto valuesOf = [](int32_t n, Values& v) {
    // Even n gives zero or a negative number, odd n a larger positive one: 4 becomes -4 and 3
    // becomes 3000.
    v.i = n % 2 == 0 ? -n : n * 1000;
    v.real = n % 3 == 0 ? 0.5 : -12.25 - n / 8.0;
    v.text = GText(n % 2 == 0 ? "Seite" : "Page", UTF8Encoding::Instance());
    // The zero byte in the middle needs the explicit length; text handling that stops at a zero
    // would keep only "a".
    v.bytes = GBytes("a\0b", 3);
    v.ints.Append(n);
    v.ints.Append(-1);
    v.reals.Append(1.0 / 3);
    v.reals.Append(n);
    v.strings.Append(GBytes("x"));
    v.strings.Append(GBytes(""));
    v.pages.Add(n % 2);
    // Odd records get a second, separate page: n = 3 gives pages 1 and 4, n = 2 gives page 0
    // alone.
    if (n % 2 == 1) v.pages.Add(4);
    GArray<int32_t> path, longer, none;
    path.Append(n);
    longer.Append(1);
    longer.Append(n + 2);
    // The box repeats the value 20 and has a negative first value for n above 0, such as -21 for n
    // = 2.
    v.ref.Build(n % 3, path, longer, none, -10.5 * n, 20, 30.125, 20);
    // The value 1e-5 is smaller than 1/65536, about 1.5e-5, so it may read back as 0 and still lie
    // within the tolerance used below.
    v.pathless.Build(0, none, none, none, 0, 0, 1e-5, 612);
    v.opi.present = 3;
    v.opi.cropRect13[2] = n;
    v.opi.tint13 = 0.25;
    v.opi.colorName13 = GBytes("Spot");
    v.opi.file20 = GBytes("image.tif");
  };
  constexpr int32_t kRecords = 7;
  auto fill = [&](ReportDatabase& database, bool keeps) {
    database.SetKeepsRecordEntries(keeps);
    for (int32_t n = 0; n < kRecords; ++n) {
      Values v;
      valuesOf(n, v);
      XACosDict record = XACosDict::OpenChild(&database, 17, true);
      record.SetVersionRange(1, -1);
      record.SetName(2, ParamKeyRef{5 + n % 2});
      record.SetBool(3, n % 2 == 0);
      record.SetInt(4, 99);
      record.SetInt(4, v.i);  // set twice: the last value counts
      record.SetReal(5, v.real);
      record.SetText(6, v.text);
      record.SetString(7, v.bytes);
      record.SetIntList(10, v.ints);
      record.SetRealList(11, v.reals);
      record.SetStringList(12, v.strings);
      record.SetRangeList(21, v.pages);
      record.SetObjectRef(9, v.ref);
      record.SetObjectRef(13, v.pathless);
      record.SetOPIInfo(14, v.opi);
    }
  };
  PDDoc copiedFrom = Open(kOnePage), movedFrom = Open(kOnePage);
  PDDoc copiedTo = Open(kOnePage), movedTo = Open(kOnePage);
  ReportDatabase copySource(copiedFrom, false), moveSource(movedFrom, false);
  // The copied source writes its records directly and the moved one keeps them, so the comparison
  // sets kept entries against the plain way of writing.
  fill(copySource, false);
  fill(moveSource, true);
  ReportDatabase copied(copiedTo, true), moved(movedTo, true);
  copied.CopyEntriesFrom(copySource);
  moved.MoveEntriesFrom(moveSource);
  EXPECT_TRUE(moveSource.KeptRecords().empty());
  const CosObj a = CosDictGet(copied.Root(), ParamKeyToAtom(17));
  const CosObj b = CosDictGet(moved.Root(), ParamKeyToAtom(17));
  ASSERT_EQ(CosArrayLength(b), kRecords);
  ASSERT_EQ(CosArrayLength(a), kRecords);
  for (int32_t n = 0; n < kRecords; ++n) {
    EXPECT_TRUE(CosObjDeepEqual(CosArrayGet(a, n), CosArrayGet(b, n))) << n;
    EXPECT_EQ(CosObjGetID(CosArrayGet(a, n)), CosObjGetID(CosArrayGet(b, n))) << n;
    Values v;
    valuesOf(n, v);
    XACosDict record = XACosDict::OpenChildAt(&moved, 17, n);
    ParamKeyRef name;
    ASSERT_TRUE(record.GetName(2, name)) << n;
    EXPECT_EQ(name.key, 5 + n % 2);
    bool flag = false;
    ASSERT_TRUE(record.GetBool(3, flag));
    EXPECT_EQ(flag, n % 2 == 0);
    int32_t i = 0;
    ASSERT_TRUE(record.GetInt(4, i));
    EXPECT_EQ(i, v.i);
    double real = 0;
    ASSERT_TRUE(record.GetReal(5, real));
    // Reals are compared to within 1/65536, the step of a 16.16 fixed-point number, because a
    // value such as 1/3 can't be held exactly.
    EXPECT_NEAR(real, v.real, 1.0 / 65536);
    GText text;
    ASSERT_TRUE(record.GetText(6, text));
    EXPECT_EQ(Utf8Of(text), Utf8Of(v.text));
    GBytes bytes;
    ASSERT_TRUE(record.GetString(7, bytes));
    EXPECT_EQ(bytes.Length(), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.Data()), 3), std::string("a\0b", 3));
    GArray<int32_t> ints;
    ASSERT_TRUE(record.GetIntList(10, ints));
    ASSERT_EQ(ints.Count(), 2);
    EXPECT_EQ(ints[0], n);
    EXPECT_EQ(ints[1], -1);
    GArray<double> reals;
    ASSERT_TRUE(record.GetRealList(11, reals));
    ASSERT_EQ(reals.Count(), 2);
    EXPECT_NEAR(reals[0], 1.0 / 3, 1.0 / 65536);
    // Whole numbers have no fraction to lose, so this one is compared exactly.
    EXPECT_EQ(reals[1], n);
    GArray<GBytes> strings;
    ASSERT_TRUE(record.GetStringList(12, strings));
    ASSERT_EQ(strings.Count(), 2);
    // An empty string in a list must stay an element of its own and not be dropped.
    EXPECT_EQ(strings[1].Length(), 0);
    GRangeList pages;
    ASSERT_TRUE(record.GetRangeList(21, pages));
    EXPECT_EQ(pages.Count(), v.pages.Count());
    EXPECT_TRUE(pages.Contains(n % 2));
    for (const auto& [key, want] : {std::pair{9, &v.ref}, std::pair{13, &v.pathless}}) {
      XAObjectRef ref;
      ASSERT_TRUE(record.GetObjectRef(key, ref)) << n << " " << key;
      EXPECT_EQ(ref.page, want->page);
      for (int p = 0; p < 3; ++p) {
        // Only the last index of a path reads back, as a list of one, and an empty path reads back
        // as -1. For n = 3 the path {1, 5} returns as 5. The reference read is therefore not equal
        // to the one set.
        const int32_t last = want->paths[p].IsEmpty() ? -1 : want->paths[p][want->paths[p].Count() - 1];
        ASSERT_EQ(ref.paths[p].Count(), 1);
        EXPECT_EQ(ref.paths[p][0], last) << n << " " << key << " " << p;
      }
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(ref.bbox[c], want->bbox[c], 1.0 / 65536) << n << " " << key;
    }
    XAOPIInfo opi;
    ASSERT_TRUE(record.GetOPIInfo(14, opi));
    EXPECT_EQ(opi.present, 3);
    EXPECT_EQ(opi.cropRect13[2], n);
    // 0.25 is an exact binary fraction and survives storing unchanged, so no tolerance is needed.
    EXPECT_EQ(opi.tint13, 0.25);
    EXPECT_EQ(opi.file20.Length(), 9);
  }
}

// The list is stored for key 7 at array length 3. Asking with length 4 finds nothing, so a list
// made before the array grew is not used for the longer one; another key finds nothing either.
TEST_F(ReportRunParts, ACachedInstanceListCountsOnlyForItsArrayLength) {
  PDDoc doc = Open(kOnePage);
  ReportDatabase database(doc, false);
  database.StoreCachedInstances(7, 3, {0, 2});
  ASSERT_NE(database.FindCachedInstances(7, 3), nullptr);
  EXPECT_EQ(*database.FindCachedInstances(7, 3), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(database.FindCachedInstances(7, 4), nullptr);
  EXPECT_EQ(database.FindCachedInstances(8, 3), nullptr);
}

TEST_F(ReportRunParts, TheSectionsARunLeavesOutFollowTheProfile) {
  // Without a profile the result is -1, which stays distinct from 0, the result for a profile that
  // leaves nothing out.
  EXPECT_EQ(OmittedSectionsOf(nullptr), -1);
  ASSERT_TRUE(ProfileStorageStart());
  PDDoc doc = Open(kOnePage);
  const CosDoc cos = PDDocGetCosDoc(doc);
  JobProfile older(CosNewDict(cos, true, 8), 1, true, 0);
  EXPECT_EQ(OmittedSectionsOf(&older), 0);
  // Differs from the profile above only in the second argument, 2 instead of 1. With 1 an empty
  // profile leaves nothing out; with 2 each of the four sections is left out until a value asks
  // for it.
  JobProfile current(CosNewDict(cos, true, 8), 2, true, 0);
  EXPECT_EQ(OmittedSectionsOf(&current), kOmittedFonts | kOmittedImages | kOmittedColors | kOmittedOpi);
  current.SetValue(2002, GText("1"));
  current.SetValue(2004, GText("1"));
  // Setting 2002 and 2004 to "1" takes the font and colour flags away; images and OPI have no
  // value set and stay left out.
  EXPECT_EQ(OmittedSectionsOf(&current), kOmittedImages | kOmittedOpi);
  ProfileStorageStop();
}

TEST_F(ReportRunParts, FiveDigitInfoYearsAreRepairedAndPutBackOnUndo) {
  PDDoc doc = Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
                    "<< /CreationDate (D:191000101120000) /ModDate (D:20010203040506) >>"});
  // The hand-written file carries no Info entry in its trailer: set the
  // dates through the host.
  SetDocInfoText(doc, "CreationDate", GText("D:191000101120000"), true);
  SetDocInfoText(doc, "ModDate", GText("D:20010203040506"), true);
  XADocument document(doc);
  XAVMakeInfoDateY2KCompliant fix;
  // Must come before ApplyNewValue: it takes the old dates for the undo and settles which of the
  // two need repair, as the flags are read before anything is changed.
  fix.SaveOldValue(document);
  EXPECT_TRUE(fix.CreationFixed());
  EXPECT_FALSE(fix.ModificationFixed());
  EXPECT_TRUE(fix.ApplyNewValue(document));
  // The year 19100 is 1900 + 100, so it becomes 2000, followed by the unchanged month, day, hour
  // and minute. The 14 characters compared end at the minutes; what follows them is left open.
  EXPECT_EQ(Info(doc, "CreationDate").substr(0, 14), "D:200001011200") << Info(doc, "CreationDate");
  EXPECT_EQ(Info(doc, "ModDate"), "D:20010203040506");
  fix.RestoreOldValue(document);
  // Undo brings back the exact old string, five-digit year included, not a date worked out from
  // the repaired one.
  EXPECT_EQ(Info(doc, "CreationDate"), "D:191000101120000");
}
}  // namespace
