#include "pdfmodel/cos/CosCopyRecord.h"

#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/ExtGStateDefaults.h"
#include "pdfmodel/cos/GCosObjectPool.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

// Soft masks as TeX files write them: each mask's group form names the
// document-wide resource dictionaries (the ExtGStates, and through them
// every other mask).
class CosCopyRecordTest : public CosTest {
 protected:
  void SetUp() override {
    CosTest::SetUp();
    resources = Dict(true);
    states = Dict(true);
    Put(resources, "ExtGState", states);
  }
  // An ExtGState whose soft mask (direct or indirect) is drawn by a form
  // with the shared resources; the mask's ExtGState joins them.
  CosObj MaskedState(const char* name, const char* content, bool indirectMask) {
    CosObj formDict = Dict(false);
    Put(formDict, "Subtype", Name("Form"));
    Put(formDict, "Resources", resources);
    CosObj mask = Dict(indirectMask);
    Put(mask, "S", Name("Luminosity"));
    Put(mask, "G", Stream(content, formDict));
    CosObj state = Dict(true);
    Put(state, "SMask", mask);
    Put(states, name, state);
    return state;
  }
  CosObj FormResources(CosObj completed) {
    return Get(CosStreamDict(Get(Get(completed, "SMask"), "G")), "Resources");
  }
  // The completion as a form's build makes it: afresh.
  CosObj Complete(CosObj state) {
    ClearExtGStateCache();
    return CompleteExtGStateDict(state);
  }

  CosObj resources, states;
};

TEST_F(CosCopyRecordTest, ResourcesSharedByMasksAreCopiedOnceARun) {
  CosObj a = MaskedState("GS1", "0 g 0 0 5 5 re f", true), b = MaskedState("GS2", "1 g 0 0 9 9 re f", false);
  CosCopyRecord run(cos, GetScratchCosDoc());
  run.Allow(true);
  CosObj ca = Complete(a), cb = Complete(b);
  ASSERT_EQ(CosObjGetType(FormResources(ca)), CosDict);
  EXPECT_EQ(CosObjGetDoc(FormResources(ca)), GetScratchCosDoc());
  EXPECT_TRUE(CosObjEqual(FormResources(ca), FormResources(cb)));
  EXPECT_TRUE(CosObjDeepEqual(FormResources(cb), resources));
  // Met again, a mask is the pooled one, and nothing more is kept.
  const size_t kept = run.Count();
  EXPECT_TRUE(CosObjEqual(Get(Complete(a), "SMask"), Get(ca, "SMask")));
  EXPECT_TRUE(CosObjEqual(FormResources(Complete(b)), FormResources(cb)));
  EXPECT_EQ(run.Count(), kept);
  // While the record is not allowed (a visit that may change the document)
  // each mask's copy has resources of its own.
  run.Allow(false);
  CosObj c = MaskedState("GS3", "0.5 g 0 0 7 7 re f", true), d = MaskedState("GS4", "0.2 g 0 0 3 3 re f", false);
  EXPECT_FALSE(CosObjEqual(FormResources(Complete(c)), FormResources(Complete(d))));
  EXPECT_EQ(run.Count(), 0u);
}

// A copy kept must never be older than its source: an edit between runs,
// or by a visit that may change the document within one, gives new copies.
TEST_F(CosCopyRecordTest, AnEditedSourceIsCopiedAgain) {
  CosObj a = MaskedState("GS1", "0 g 0 0 5 5 re f", true);
  CosObj mask = Get(a, "SMask");
  GCosObjectPool* pool = GetScratchObjectPool();
  CosObj first, completed;
  {
    CosCopyRecord run(cos, GetScratchCosDoc());
    run.Allow(true);
    first = pool->Intern(mask);
    EXPECT_TRUE(CosObjEqual(pool->Intern(mask), first));
    completed = CompleteExtGStateDict(a);
    EXPECT_TRUE(CosObjEqual(Get(completed, "SMask"), first));
  }
  Put(states, "GS9", Dict(true));
  CosObj second;
  {
    CosCopyRecord run(cos, GetScratchCosDoc());
    run.Allow(true);
    // The completion of the same source is made again in the new run.
    CosObj again = CompleteExtGStateDict(a);
    EXPECT_FALSE(CosObjEqual(again, completed));
    EXPECT_TRUE(CosDictKnown(Get(FormResources(again), "ExtGState"), ASAtomFromString("GS9")));
    second = pool->Intern(mask);
    EXPECT_TRUE(CosObjEqual(Get(again, "SMask"), second));
    EXPECT_FALSE(CosObjEqual(second, first));
    EXPECT_TRUE(CosObjDeepEqual(second, mask));
    EXPECT_TRUE(CosDictKnown(Get(Get(CosStreamDict(Get(second, "G")), "Resources"), "ExtGState"), ASAtomFromString("GS9")));
    // Within the run: a visit that may change the document comes between.
    run.Allow(false);
    Put(states, "GS8", Dict(true));
    run.Allow(true);
    CosObj third = pool->Intern(mask);
    EXPECT_FALSE(CosObjEqual(third, second));
    CosObj copiedStates = Get(Get(CosStreamDict(Get(third, "G")), "Resources"), "ExtGState");
    EXPECT_TRUE(CosDictKnown(copiedStates, ASAtomFromString("GS8")));
    EXPECT_TRUE(CosDictKnown(copiedStates, ASAtomFromString("GS9")));
  }
}

// The record keeps copies of the run's document into the scratch document
// alone: an object of another document with the same content gets its own
// copy, and closing the target forgets everything.
TEST_F(CosCopyRecordTest, CopiesNeverCrossDocuments) {
  CosObj a = MaskedState("GS1", "0 g 0 0 5 5 re f", true);
  PDDoc otherDoc = PDDocCreate();
  CosDoc other = PDDocGetCosDoc(otherDoc);
  CosObj foreignResources = CosNewDict(other, 1, 1);
  CosObj holder = CosNewDict(other, 1, 1);
  CosDictPut(holder, ASAtomFromString("R"), foreignResources);
  CosCopyRecord run(cos, GetScratchCosDoc());
  run.Allow(true);
  EXPECT_EQ(CosCopyRecord::For(cos, GetScratchCosDoc()), &run);
  EXPECT_EQ(CosCopyRecord::For(other, GetScratchCosDoc()), nullptr);
  EXPECT_EQ(CosCopyRecord::For(cos, other), nullptr);
  CosObj mine = CopyCosObjToDocShared(a, GetScratchCosDoc(), true);
  const size_t kept = run.Count();
  EXPECT_GT(kept, 0u);
  CosObj theirs = CopyCosObjToDocShared(holder, GetScratchCosDoc(), true);
  EXPECT_EQ(run.Count(), kept);
  EXPECT_NE(CosObjGetDoc(Get(theirs, "R")), other);
  EXPECT_FALSE(CosObjEqual(Get(theirs, "R"), FormResources(mine)));
  // Copies into another target document do not use the record either.
  CosObj elsewhere = CopyCosObjToDocShared(a, other, true);
  EXPECT_EQ(CosObjGetDoc(elsewhere), other);
  EXPECT_EQ(run.Count(), kept);
  CosCopyRecord::TargetClosing(GetScratchCosDoc());
  EXPECT_EQ(run.Count(), 0u);
  EXPECT_EQ(CosCopyRecord::For(cos, GetScratchCosDoc()), nullptr);
  PDDocClose(otherDoc);
}

}  // namespace
