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
const std::vector<std::string> kOnePage = {"<< /Type /Catalog /Pages 2 0 R >>",
                                           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"};

class ReportRunParts : public CheckTest {
 protected:
  static std::string Info(PDDoc doc, const char* key) {
    GText text;
    GetDocInfoText(doc, key, text);
    return Utf8Of(text);
  }
};

TEST_F(ReportRunParts, ADatabaseIsMadeOnceAndStampsItsDocumentAsAReport) {
  PDDoc doc = Open(kOnePage);
  CosObj root;
  {
    ReportDatabase first(doc, false);
    root = first.Root();
    EXPECT_EQ(first.GetArrayLength(3001), 0);
    XACosDict::OpenChild(&first, 3001, true).SetInt(8, 1);
    XACosDict::OpenChild(&first, 3001, true).SetInt(8, 2);
    EXPECT_EQ(first.GetArrayLength(3001), 2);
    std::vector<int32_t> keys;
    first.ListKeys(keys);
    EXPECT_EQ(keys, std::vector<int32_t>{3001});
  }
  EXPECT_EQ(Info(doc, "Title"), "Tarlemo Dorvane Report");
  EXPECT_EQ(Info(doc, "Author"), "Tarlemo Software");
  EXPECT_EQ(Info(doc, "Creator").rfind("Tarlemo_Dorvane_", 0), 0u) << Info(doc, "Creator");
  // A second database without replacing is the same one, and the stamp is
  // not written again.
  SetDocInfoText(doc, "Title", GText("Kept"), true);
  ReportDatabase again(doc, false);
  EXPECT_TRUE(CosObjEqual(again.Root(), root));
  EXPECT_EQ(again.GetArrayLength(3001), 2);
  EXPECT_EQ(Info(doc, "Title"), "Kept");
  // Replacing drops every result.
  ReportDatabase fresh(doc, true);
  EXPECT_FALSE(CosObjEqual(fresh.Root(), root));
  EXPECT_EQ(fresh.GetArrayLength(3001), 0);
}

TEST_F(ReportRunParts, CopiedEntriesBringTheirIndirectObjectsIntoTheOtherDocument) {
  PDDoc from = Open(kOnePage);
  PDDoc to = Open(kOnePage);
  ReportDatabase source(from, false);
  const CosDoc fromCos = PDDocGetCosDoc(from);
  const CosObj shared = CosNewDict(fromCos, true, 1);
  CosDictPut(shared, ASAtomFromString("Note"), CosNewInteger(fromCos, false, 42));
  XACosDict record = XACosDict::OpenChild(&source, 1180, true);
  CosDictPut(record.Dict(), ASAtomFromString("Ref"), shared);
  ReportDatabase target(to, true);
  target.CopyEntriesFrom(source);
  EXPECT_EQ(target.GetArrayLength(1180), 1);
  const CosObj copied = CosDictGet(CosArrayGet(CosDictGet(target.Root(), ParamKeyToAtom(1180)), 0),
                                   ASAtomFromString("Ref"));
  ASSERT_EQ(CosObjGetType(copied), CosDict);
  EXPECT_EQ(CosObjGetDoc(copied), PDDocGetCosDoc(to));
  EXPECT_EQ(CosIntegerValue(CosDictGet(copied, ASAtomFromString("Note"))), 42);
  EXPECT_FALSE(CosObjEqual(copied, shared));
}

// A run's records are moved into its report one by one, so that they are
// not held twice: the report gets what a copy of the whole database gives,
// object numbers and all, and the scratch records are let go; records that
// share or refer to other objects are copied whole, as before.
TEST_F(ReportRunParts, MovedEntriesAreWhatACopyGivesAndLeaveTheirSource) {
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
    EXPECT_EQ(CosObjIsIndirect(a), CosObjIsIndirect(b)) << key;
    if (CosObjIsIndirect(a)) {
      EXPECT_EQ(CosObjGetID(a), CosObjGetID(b)) << key;
    }
    for (ASInt32 i = 0; i < CosArrayLength(a); ++i) {
      EXPECT_EQ(CosObjGetDoc(CosArrayGet(b, i)), PDDocGetCosDoc(movedTo));
      EXPECT_TRUE(CosObjDeepEqual(CosArrayGet(a, i), CosArrayGet(b, i))) << key << " " << i;
      EXPECT_EQ(CosObjGetID(CosArrayGet(a, i)), CosObjGetID(CosArrayGet(b, i))) << key << " " << i;
    }
  }
  // The shared object is copied once, as in a whole copy.
  const CosObj refs = CosDictGet(moved.Root(), ParamKeyToAtom(1190));
  EXPECT_TRUE(CosObjEqual(CosDictGet(CosArrayGet(refs, 0), ASAtomFromString("Ref")),
                          CosDictGet(CosArrayGet(refs, 1), ASAtomFromString("Ref"))));
  const CosObj left = CosDictGet(moveSource.Root(), ParamKeyToAtom(1180));
  for (ASInt32 i = 0; i < CosArrayLength(left); ++i) EXPECT_EQ(CosObjGetType(CosArrayGet(left, i)), CosNull) << i;
  EXPECT_EQ(CosObjGetType(CosArrayGet(CosDictGet(moveSource.Root(), ParamKeyToAtom(1190)), 0)), CosDict);
}

// A run's scratch database keeps what its records hold until they are read
// or moved: moved, they are written into the report once, and the report
// gets what a copy of the records as written gives, object numbers, shared
// page lists and all.
TEST_F(ReportRunParts, KeptEntriesMoveAsACopyOfTheWrittenRecords) {
  // Keys with a current version, so that instances are selected.
  auto fill = [](ReportDatabase& database) {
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
      ref.Build(i / 2, path, none, none, 10.5 * i, 20, 30.125, 40 + i);
      record.SetObjectRef(9, ref);
      GRangeList pages;
      pages.Add(i / 2);
      record.SetRangeList(21, pages);
      record.SetInt(8, 1);
    }
    // A record read before the move is written where it stands.
    int32_t count = 0;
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
  auto pagesOf = [&](ASInt32 i) { return CosDictGet(CosArrayGet(records, i), ParamKeyToAtom(21)); };
  EXPECT_EQ(CosIntegerValue(CosArrayGet(pagesOf(4), 1)), 2);
  // Records of the same page share one page list, as written ones do.
  EXPECT_TRUE(CosObjEqual(pagesOf(2), pagesOf(3)));
  EXPECT_FALSE(CosObjEqual(pagesOf(3), pagesOf(4)));
}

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
  EXPECT_EQ(OmittedSectionsOf(nullptr), -1);
  ASSERT_TRUE(ProfileStorageStart());
  PDDoc doc = Open(kOnePage);
  const CosDoc cos = PDDocGetCosDoc(doc);
  JobProfile older(CosNewDict(cos, true, 8), 1, true, 0);
  EXPECT_EQ(OmittedSectionsOf(&older), 0);
  JobProfile current(CosNewDict(cos, true, 8), 2, true, 0);
  EXPECT_EQ(OmittedSectionsOf(&current), kOmittedFonts | kOmittedImages | kOmittedColors | kOmittedOpi);
  current.SetValue(2002, GText("1"));
  current.SetValue(2004, GText("1"));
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
  fix.SaveOldValue(document);
  EXPECT_TRUE(fix.CreationFixed());
  EXPECT_FALSE(fix.ModificationFixed());
  EXPECT_TRUE(fix.ApplyNewValue(document));
  EXPECT_EQ(Info(doc, "CreationDate").substr(0, 14), "D:200001011200") << Info(doc, "CreationDate");
  EXPECT_EQ(Info(doc, "ModDate"), "D:20010203040506");
  fix.RestoreOldValue(document);
  EXPECT_EQ(Info(doc, "CreationDate"), "D:191000101120000");
}
}  // namespace
