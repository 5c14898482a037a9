/*
 * Exercises the deep copy of Cos objects into another document, its filters, and the object pool
 * that can copy on request. The tests build small object graphs, copy or pool them, and compare
 * the results by identity with CosObjEqual and by content with CosObjDeepEqual. Filters receive
 * their context as a pointer and can replace an object while the graph is walked. Errors come back
 * either through an optional out parameter or, from the pool, as host errors caught by
 * RunInHostFrame.
 */
#include "pdfmodel/cos/CosCopy.h"

#include "binding/HostFrame.h"
#include "pdfmodel/cos/GCosObjectPool.h"
#include "platform/hostapi/HostError.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

class CosCopyTest : public CosTest {
 protected:
  void SetUp() override {
    CosTest::SetUp();
    target = PDDocCreate();
    targetCos = PDDocGetCosDoc(target);
  }
  // The target is closed before the base class takes down what its own SetUp made, the reverse of
  // the order of creation.
  void TearDown() override {
    PDDocClose(target);
    CosTest::TearDown();
  }
  PDPage AddPage(PDDoc d) {
    ASFixedRect r;
    r.right = 100 << 16, r.top = 100 << 16;
    // The page goes in after the last one: an empty document gives 0 - 1 = -1, the position before
    // the first page, and one with two pages gives 1. The caller has to release the page returned.
    return PDDocCreatePage(d, PDDocGetNumPages(d) - 1, r);
  }
  PDDoc target = nullptr;
  CosDoc targetCos = nullptr;
};

// Each source object hangs under two keys, so the pairs A/B, C/D and E/F show whether two
// references end in one copied object or in two.
TEST_F(CosCopyTest, SharedIndirectObjectsAreCopiedOnceAndDirectOnesEachTime) {
  CosObj shared = Dict(true), direct = Dict(false), root = Dict(true);
  Put(shared, "V", Int(1));
  Put(direct, "V", Int(2));
  CosObj num = Int(5, true);
  Put(root, "A", shared), Put(root, "B", shared);
  Put(root, "C", direct), Put(root, "D", direct);
  Put(root, "E", num), Put(root, "F", num);
  CosObj copy = CopyCosObjToDoc(root, targetCos, true);
  EXPECT_EQ(CosObjGetDoc(copy), targetCos);
  EXPECT_TRUE(CosObjEqual(Get(copy, "A"), Get(copy, "B")));
  EXPECT_FALSE(CosObjEqual(Get(copy, "C"), Get(copy, "D")));
  EXPECT_FALSE(CosObjIsIndirect(Get(copy, "C")));
  EXPECT_TRUE(CosObjIsIndirect(Get(copy, "E")));
  EXPECT_FALSE(CosObjEqual(Get(copy, "E"), Get(copy, "F")));  // scalars are not shared
  EXPECT_TRUE(CosObjDeepEqual(copy, root));
}

// Self can only lead back to the copy if the copy is already known while its entries are still
// being copied.
TEST_F(CosCopyTest, CyclesCopyIntoCyclesAndHexStringsStayHex) {
  CosObj d = Dict(true);
  Put(d, "Self", d);
  CosObj hex = Str("AB");
  // The hex flag is not part of the string's bytes, so a copy of the bytes alone would lose it.
  CosStringSetHexFlag(hex, 1);
  Put(d, "Hex", hex);
  CosObj copy = CopyCosObjToDoc(d, targetCos, true);
  EXPECT_TRUE(CosObjEqual(Get(copy, "Self"), copy));
  EXPECT_TRUE(CosStringGetHexFlag(Get(copy, "Hex")));
  CosObj empty = CopyCosObjToDoc(Array(), targetCos, false);
  EXPECT_EQ(CosArrayLength(empty), 0);
}

TEST_F(CosCopyTest, StreamsAreAlwaysIndirectWithACopiedDictionary) {
  CosObj sd = Dict();
  Put(sd, "Kind", Name("Test"));
  CosObj s = Stream("stream bytes", sd);
  CosObj copy = CopyCosObjToDoc(s, targetCos, false);
  ASSERT_EQ(CosObjGetType(copy), CosStream);
  // False as the last argument makes no difference here: PDF allows streams only as indirect
  // objects.
  EXPECT_TRUE(CosObjIsIndirect(copy));
  EXPECT_TRUE(CosObjDeepEqual(copy, s));
  EXPECT_TRUE(CosStreamsEqual(copy, s));
}

// Unlike a dictionary's cycle, this one is cut: the inner reference becomes null and the copy
// still succeeds.
TEST_F(CosCopyTest, AStreamReachedThroughItsOwnDictionaryEnds) {
  CosObj sd = Dict(true);
  CosObj s = Stream("loop", sd);
  Put(CosStreamDict(s), "Me", s);
  // Starts at -1, so the check for 0 proves that success is written too.
  ASInt32 error = -1;
  CosObj copy = CopyCosObjToDoc(s, targetCos, true, &error);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(CosObjGetType(copy), CosStream);
  EXPECT_EQ(CosObjGetType(Get(CosStreamDict(copy), "Me")), CosNull);
}

// A failure below the top costs only the object that failed and leaves the error at 0. It is
// reported only when the top object itself cannot be copied.
TEST_F(CosCopyTest, ADamagedObjectIsNullInItsPlaceAndTheRestIsCopied) {
  // A stream whose data the host cannot read.
  CosObj holder = DamagedHolder();
  ASSERT_EQ(CosObjGetType(holder), CosDict);
  ASInt32 error = -1;
  CosObj copy = CopyCosObjToDoc(holder, targetCos, true, &error);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(CosObjGetType(copy), CosDict);
  EXPECT_EQ(CosObjGetType(Get(copy, "Bad")), CosNull);
  EXPECT_EQ(CosIntegerValue(Get(copy, "Fine")), 1);
  EXPECT_STREQ(ASAtomGetString(CosNameValue(Get(copy, "Name"))), "Kept");
  EXPECT_TRUE(CosStreamsEqual(Get(copy, "Good"), Get(holder, "Good")));
  CosObj list = Get(copy, "List");
  // The null keeps its slot, so the elements after it do not move: "after" is still at index 2.
  ASSERT_EQ(CosArrayLength(list), 3);
  EXPECT_EQ(CosIntegerValue(CosArrayGet(list, 0)), 7);
  EXPECT_EQ(CosObjGetType(CosArrayGet(list, 1)), CosNull);
  EXPECT_EQ(Text(CosArrayGet(list, 2)), "after");
  // The top object itself: the null object and the host's error.
  CosObj none = CopyCosObjToDoc(Get(holder, "Bad"), targetCos, true, &error);
  EXPECT_EQ(error, kErrFileRead);
  EXPECT_EQ(CosObjGetType(none), CosNull);

  // Nesting beyond the limit: copied down to the limit, null below it.
  CosObj top = Dict(true), deep = Array(false), cur = deep;
  // With deep itself this makes kCosMaxCopyDepth + 6 nested arrays, six more than the copy may
  // keep.
  for (int i = 0; i < kCosMaxCopyDepth + 5; ++i) {
    CosObj next = Array(false);
    CosArrayPut(cur, 0, next);
    cur = next;
  }
  Put(top, "Deep", deep);
  Put(top, "Fine", Int(1));
  copy = CopyCosObjToDoc(top, targetCos, true, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(CosIntegerValue(Get(copy, "Fine")), 1);
  int depth = 0;
  // Counts arrays until something else turns up, which is the null that replaces the first array
  // below the limit.
  for (CosObj level = Get(copy, "Deep"); CosObjGetType(level) == CosArray; level = CosArrayGet(level, 0)) ++depth;
  EXPECT_EQ(depth, kCosMaxCopyDepth);
}

// The type is compared with its case: "Page" is listed and loses Big, while "page" is not and
// keeps it. A filtered object stays an indirect dictionary, so P still refers to something of the
// expected type.
TEST_F(CosCopyTest, SkipTypesFilterEmptiesListedTypesOnly) {
  CosObj page = Dict(true), lower = Dict(true), annot = Dict(true);
  Put(page, "Type", Name("Page"));
  Put(page, "Big", Int(99));
  Put(lower, "Type", Name("page"));
  Put(lower, "Big", Int(98));
  Put(annot, "P", page);
  Put(annot, "Q", lower);
  GArray<GBytes> skip;
  skip.Append(GBytes("Page"));
  skip.Append(GBytes("Catalog"));
  CosObj copy = CopyCosObjToDocFiltered(annot, targetCos, true, &SkipTypesFilter, &skip);
  CosObj p = Get(copy, "P");
  EXPECT_EQ(CosObjGetType(p), CosDict);
  EXPECT_FALSE(CosDictKnown(p, ASAtomFromString("Big")));
  EXPECT_TRUE(CosObjIsIndirect(p));
  EXPECT_TRUE(CosDictKnown(Get(copy, "Q"), ASAtomFromString("Big")));
}

// A page becomes a link holding its zero-based index, and the catalog a link without one. Both
// documents get three pages, so index 2 exists on either side.
TEST_F(CosCopyTest, RepositoryLinksReplacePagesAndCatalogAndResolveBack) {
  for (int i = 0; i < 3; ++i) PDPageRelease(AddPage(doc));
  PDPageRelease(AddPage(target));
  PDPageRelease(AddPage(target));
  PDPageRelease(AddPage(target));
  PDPage third = PDDocAcquirePage(doc, 2);
  CosObj pageDict = PDPageGetCosObj(third);
  // The dictionary belongs to the document and outlives the released page handle.
  PDPageRelease(third);
  // Typed as a page but not in the page tree: its index is -1, so it is copied as an ordinary
  // dictionary.
  CosObj foreignPage = Dict(true);
  Put(foreignPage, "Type", Name("Page"));
  Put(foreignPage, "Extra", Int(4));
  CosObj holder = Dict(true);
  Put(holder, "Pg", pageDict);
  Put(holder, "Cat", CosDocGetRoot(cos));
  Put(holder, "Other", foreignPage);

  PDDoc source = doc;
  CosObj stored = CopyCosObjToDocFiltered(holder, targetCos, true, &MakeRepositoryLink, &source);
  CosObj link = Get(stored, "Pg");
  EXPECT_STREQ(ASAtomGetString(CosNameValue(Get(link, "KWEL:CosObjRepos_LinkKey"))), "Page");
  EXPECT_EQ(CosIntegerValue(Get(link, "PageNr")), 2);
  EXPECT_STREQ(ASAtomGetString(CosNameValue(Get(Get(stored, "Cat"), "KWEL:CosObjRepos_LinkKey"))), "Catalog");
  EXPECT_EQ(CosIntegerValue(Get(Get(stored, "Other"), "Extra")), 4);  // not a page of the source

  // Back into a document of its own: the links become that document's objects.
  PDDoc receiver = target;
  // Resolving puts in the receiver's own page 2 and root, not copies of them, hence the checks by
  // identity below.
  CosObj back = CopyCosObjToDocFiltered(stored, targetCos, true, &ResolveRepositoryLink, &receiver);
  PDPage targetThird = PDDocAcquirePage(target, 2);
  EXPECT_TRUE(CosObjEqual(Get(back, "Pg"), PDPageGetCosObj(targetThird)));
  PDPageRelease(targetThird);
  EXPECT_TRUE(CosObjEqual(Get(back, "Cat"), CosDocGetRoot(targetCos)));
  EXPECT_EQ(PageIndexOfCosObj(doc, pageDict), 2);
  EXPECT_EQ(PageIndexOfCosObj(doc, foreignPage), -1);
}

// Without PageNr there is no page to look up, so the link is copied like any dictionary, and that
// is no error.
TEST_F(CosCopyTest, ALinkWithoutPageNumberIsCopiedAsItIs) {
  CosObj link = Dict(true);
  Put(link, "KWEL:CosObjRepos_LinkKey", Name("Page"));
  PDDoc receiver = target;
  ASInt32 error = -1;
  CosObj copy = CopyCosObjToDocFiltered(link, targetCos, true, &ResolveRepositoryLink, &receiver, &error);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(CosDictKnown(copy, ASAtomFromString("KWEL:CosObjRepos_LinkKey")));
}

TEST_F(CosCopyTest, PoolSharesEqualObjectsAndHashesByType) {
  GCosObjectPool pool(cos, false);
  CosObj d1 = Dict(true), d2 = Dict(true);
  Put(d1, "A", Int(1)), Put(d2, "A", Int(1));
  // The first object of its content becomes the pooled one; d2, equal but separate, is then
  // answered with d1.
  EXPECT_TRUE(CosObjEqual(pool.Intern(d1), d1));
  EXPECT_TRUE(CosObjEqual(pool.Intern(d1), d1));
  EXPECT_TRUE(CosObjEqual(pool.Intern(d2), d1));
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_NE(GCosObjectPool::Hash(Int(5)), GCosObjectPool::Hash(Fixed(5.0)));
  // The type sits in the top four bits, and the length times 65536 is added to the characters:
  // "ab" gives 0x50000000 + 0x20000 + 0x6261 = 0x50026261, and "a" below gives 0x50010061.
  EXPECT_EQ(GCosObjectPool::Hash(Str("ab")), (5u << 28) | ((2u << 16) + ('a' | ('b' << 8))));
  EXPECT_EQ(GCosObjectPool::Hash(Str("a")), (5u << 28) | (97u + 65536u));
  const int capacity = pool.Capacity();
  pool.RemoveAll();
  EXPECT_EQ(pool.Count(), 0);
  EXPECT_EQ(pool.Capacity(), capacity);
  // Emptying forgets d1 but keeps the table's size, so d2 now comes first and is pooled as itself.
  EXPECT_TRUE(CosObjEqual(pool.Intern(d2), d2));
}

TEST_F(CosCopyTest, PoolPassesACopysErrorToItsCaller) {
  GCosObjectPool copying(targetCos, true);
  CosObj holder = DamagedHolder();
  CosObj pooled{};
  EXPECT_EQ(RunInHostFrame([&] { pooled = copying.Intern(Get(holder, "Bad")); }), kErrFileRead);
  // A failed copy must leave no entry behind, or a later lookup could meet it.
  EXPECT_EQ(copying.Count(), 0);
  // What holds it is pooled with a null in its place.
  ASSERT_EQ(RunInHostFrame([&] { pooled = copying.Intern(holder); }), 0);
  EXPECT_EQ(CosObjGetDoc(pooled), targetCos);
  EXPECT_EQ(CosObjGetType(Get(pooled, "Bad")), CosNull);
  EXPECT_EQ(CosIntegerValue(Get(pooled, "Fine")), 1);
  // Only the object passed to Intern counts as an entry, not the objects copied along with it.
  EXPECT_EQ(copying.Count(), 1);
}

// The second Intern finds the earlier copy by its content and makes no new one. A pool that does
// not copy hands back the foreign object itself, still in its own document.
TEST_F(CosCopyTest, PoolCopiesForeignObjectsOnceWhenAsked) {
  GCosObjectPool copying(targetCos, true), plain(targetCos, false);
  CosObj foreign = Dict(true);
  Put(foreign, "X", Int(1));
  CosObj first = copying.Intern(foreign);
  EXPECT_EQ(CosObjGetDoc(first), targetCos);
  EXPECT_TRUE(CosObjEqual(copying.Intern(foreign), first));
  EXPECT_EQ(copying.Count(), 1);
  EXPECT_TRUE(CosObjEqual(plain.Intern(foreign), foreign));
}

}  // namespace
