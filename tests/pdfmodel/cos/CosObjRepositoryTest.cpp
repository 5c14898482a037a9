#include "pdfmodel/cos/CosObjRepository.h"

#include <string>
#include <vector>

#include "binding/GProductInfo.h"
#include "binding/HostFrame.h"
#include "platform/hostapi/HostError.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XAEngine.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

class RepositoryTest : public CosTest {
 protected:
  void SetUp() override {
    CosTest::SetUp();
    GProductInfo::Set(new GProductInfo("Dorvane Test", "DV", "DT", 6, 530, kBuildRelease, 0, 1, GText(), 2));
    StartCosObjRepository();
    repo = CosObjRepository::Instance();
    ASSERT_NE(repo, nullptr);
  }
  void TearDown() override {
    StopCosObjRepository();
    GProductInfo::Set(nullptr);
    CosTest::TearDown();
  }
  CosObjRepository* repo = nullptr;
};

// The repository runs with the PDF engine, as the plug-in starts it.
TEST_F(RepositoryTest, TheEngineStartsAndStopsTheRepository) {
  StopCosObjRepository();
  ASSERT_EQ(CosObjRepository::Instance(), nullptr);
  ASSERT_TRUE(StartEngine());
  CosObjRepository* running = CosObjRepository::Instance();
  ASSERT_NE(running, nullptr);
  const int id = running->Add(CosNewInteger(cos, false, 7), false);
  EXPECT_EQ(CosIntegerValue(running->Get(id)), 7);
  StopEngine();
  EXPECT_EQ(CosObjRepository::Instance(), nullptr);
}

TEST_F(RepositoryTest, StoresCopiesUnderCountingIdsAndForgetsThem) {
  CosObj d = Dict(true);
  Put(d, "V", Int(7));
  EXPECT_EQ(repo->Add(d, true), 0);
  EXPECT_EQ(repo->Add(Int(3), true), 1);
  CosObj stored = repo->Get(0);
  EXPECT_EQ(CosObjGetDoc(stored), PDDocGetCosDoc(repo->Document()));
  EXPECT_EQ(CosIntegerValue(Get(stored, "V")), 7);
  repo->Remove(0);
  repo->Remove(0);
  EXPECT_FALSE(repo->Has(0));
  EXPECT_EQ(CosObjGetType(repo->Get(0)), CosNull);
  // The id removed is handed out again, then the next unused one.
  EXPECT_EQ(repo->Add(Int(4), true), 0);
  EXPECT_EQ(CosIntegerValue(repo->Get(0)), 4);
  EXPECT_EQ(repo->Add(d, true), 2);
  for (int id : {-1, -5, 99999}) {
    EXPECT_FALSE(repo->Has(id));
    EXPECT_EQ(CosObjGetType(repo->Get(id)), CosNull);
  }
  GText creator;
  EXPECT_TRUE(GetDocInfoText(repo->Document(), "Creator", creator));
  EXPECT_EQ(creator, GText("Tarlemo_DV_6.53"));
}

TEST_F(RepositoryTest, ADamagedStreamCostsItsEntryOnlyItsOwnPlace) {
  CosObj entry = DamagedHolder();
  ASSERT_EQ(CosObjGetType(entry), CosDict);
  for (bool unfiltered : {true, false}) {
    const int id = repo->Add(entry, unfiltered);
    ASSERT_GE(id, 0) << unfiltered;
    CosObj stored = repo->Get(id);
    EXPECT_EQ(CosObjGetType(Get(stored, "Bad")), CosNull);
    EXPECT_TRUE(CosStreamsEqual(Get(stored, "Good"), Get(entry, "Good")));
    EXPECT_STREQ(ASAtomGetString(CosNameValue(Get(stored, "Name"))), "Kept");
    EXPECT_EQ(CosArrayLength(Get(stored, "List")), 3);
  }
  // The damaged stream alone has nothing to store; the ids go on.
  EXPECT_EQ(repo->Add(Get(entry, "Bad"), true), -1);
  EXPECT_EQ(repo->Add(Int(5), true), 2);
}

TEST_F(RepositoryTest, PagesAndCatalogsAreLeftOutUnlessUnfiltered) {
  ASFixedRect r;
  r.right = 100 << 16, r.top = 100 << 16;
  PDPage page = PDDocCreatePage(doc, -1, r);
  CosObj pageDict = PDPageGetCosObj(page);
  PDPageRelease(page);
  CosObj annot = Dict(true);
  Put(annot, "P", pageDict);
  const int filtered = repo->Add(annot, false);
  const int whole = repo->Add(annot, true);
  CosObj p1 = Get(repo->Get(filtered), "P");
  CosObj p2 = Get(repo->Get(whole), "P");
  EXPECT_FALSE(CosDictKnown(p1, ASAtomFromString("Type")));
  EXPECT_STREQ(ASAtomGetString(CosNameValue(Get(p2, "Type"))), "Page");
}

// Every id is a key of the host's atom table, which never shrinks and holds
// 65535 atoms: a long session stores and removes far more objects than that
// (each element an undo step keeps), and each store still succeeds under
// the few keys that the objects kept at one time need.
TEST_F(RepositoryTest, ALongSessionKeepsStoringUnderTheKeysOfTheObjectsItHolds) {
  constexpr int kHeld = 50;
  std::vector<int> held;
  for (int i = 0; i < 70000; ++i) {
    const int id = repo->Add(Int(i), true);
    ASSERT_GE(id, 0) << "store " << i;
    ASSERT_LT(id, kHeld) << "store " << i;
    held.push_back(id);
    if (static_cast<int>(held.size()) == kHeld) {
      // The oldest goes first, as undo steps fall out of the ring.
      repo->Remove(held.front());
      held.erase(held.begin());
    }
  }
  EXPECT_EQ(CosIntegerValue(repo->Get(held.back())), 69999);
  EXPECT_EQ(repo->BucketCount(), 1);
}

// The host's atom table full: an id whose key has been made before still
// takes a copy, a new id raises the host's error to the caller (whose step
// ends on it and is told) and stores nothing, and what is held stays.
TEST_F(RepositoryTest, AFullAtomTableRaisesAndStoresNothing) {
  ASSERT_EQ(repo->Add(Int(1), true), 0);
  ASSERT_EQ(repo->Add(Int(2), true), 1);
  repo->Remove(0);
  int made = 0;
  while (RunInHostFrame([&] { ASAtomFromString(("filler " + std::to_string(made)).c_str()); }) == 0) ++made;
  ASSERT_GT(made, 0);
  int id = -1;
  EXPECT_EQ(RunInHostFrame([&] { id = repo->Add(Int(3), true); }), 0);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(CosIntegerValue(repo->Get(0)), 3);
  id = -1;
  EXPECT_EQ(RunInHostFrame([&] { id = repo->Add(Int(4), true); }), kErrNoMemory);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(CosIntegerValue(repo->Get(0)), 3);
  EXPECT_EQ(CosIntegerValue(repo->Get(1)), 2);
  EXPECT_EQ(repo->BucketCount(), 1);
}

TEST_F(RepositoryTest, BucketsChainEveryTenThousandIds) {
  for (int i = 0; i < kRepositoryBucketSize; ++i) ASSERT_EQ(repo->Add(Int(i), true), i);
  EXPECT_EQ(repo->BucketCount(), 2);
  CosObj root = CosDocGetRoot(PDDocGetCosDoc(repo->Document()));
  CosObj bucket0 = Get(root, "KWEL:CosObjRepository");
  CosObj bucket1 = Get(bucket0, "KWEL:CosObjRepository");
  EXPECT_EQ(CosObjGetType(bucket1), CosDict);
  EXPECT_EQ(repo->Add(Int(5), true), kRepositoryBucketSize);
  EXPECT_TRUE(CosDictKnown(bucket1, ASAtomFromString("CosObj10000")));
  EXPECT_TRUE(CosDictKnown(bucket0, ASAtomFromString("CosObj9999")));
}

}  // namespace
