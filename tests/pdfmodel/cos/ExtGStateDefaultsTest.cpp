/*
 * Checks how a partial ExtGState dictionary is filled up from the current defaults into a
 * dictionary of the scratch document, and how graphics states are given an ExtGState built that
 * way. Two things outlive a single call. The defaults stay as last set, so a test that changes
 * them puts the saved ones back. The cache answers for a source dictionary it has already seen
 * without reading its content again, so it has to be cleared before a changed source is completed
 * anew.
 */
#include "pdfmodel/cos/ExtGStateDefaults.h"

#include <qpdf/QPDFObjectHandle.hh>

#include "platform/host/HostCosDoc.h"
#include "platform/host/HostDocuments.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

class ExtGStateTest : public CosTest {
 protected:
  // Answers "?" for an entry that is missing or not a name, so a wrong form fails the comparison
  // instead of being read as an atom.
  std::string NameAt(CosObj d, const char* key) {
    CosObj v = Get(d, key);
    return CosObjGetType(v) == CosName ? ASAtomGetString(CosNameValue(v)) : "?";
  }
  bool BoolAt(CosObj d, const char* key) { return CosBooleanValue(Get(d, key)) != 0; }
};

TEST_F(ExtGStateTest, MissingEntriesComeFromTheDefaults) {
  CosObj gs = Dict(true);
  Put(gs, "OP", CosNewBoolean(cos, 0, 1));
  CosObj done = CompleteExtGStateDict(gs);
  EXPECT_EQ(CosObjGetDoc(done), GetScratchCosDoc());
  EXPECT_TRUE(BoolAt(done, "op"));  // taken from OP
  EXPECT_EQ(CosIntegerValue(Get(done, "OPM")), 0);
  EXPECT_FALSE(BoolAt(done, "SA"));
  EXPECT_FALSE(BoolAt(done, "AIS"));
  for (const char* key : {"BG2", "UCR2", "TR2", "HT"}) EXPECT_EQ(NameAt(done, key), "Default") << key;
  EXPECT_EQ(NameAt(done, "BM"), "Normal");
  EXPECT_EQ(NameAt(done, "SMask"), "None");
  EXPECT_EQ(NameAt(done, "Type"), "ExtGState");
  // Opacity is a 16.16 number, so fixedOne (65536) means fully opaque.
  EXPECT_EQ(CosFixedValue(Get(done, "ca")), fixedOne);

  CosObj withBG = Dict(true);
  // Each of these pairs has an older and a newer key, and the newer one wins when both are
  // present. A BG2 of Default added beside the source's own BG would therefore override it, so
  // completion must leave BG2 out; likewise no UCR joins the source's UCR2.
  Put(withBG, "BG", Name("Fn"));
  Put(withBG, "UCR2", Name("Fn"));
  Put(withBG, "AIS", CosNewBoolean(cos, 0, 1));
  Put(withBG, "CA", Fixed(0.5));
  CosObj done2 = CompleteExtGStateDict(withBG);
  EXPECT_FALSE(CosDictKnown(done2, ASAtomFromString("BG2")));
  EXPECT_FALSE(CosDictKnown(done2, ASAtomFromString("UCR")));
  // CA and ca are completed separately: the source's 0.5 stays 32768 while the missing ca becomes
  // 65536.
  EXPECT_EQ(CosFixedValue(Get(done2, "CA")), fixedOne / 2);
  EXPECT_EQ(CosFixedValue(Get(done2, "ca")), fixedOne);
}

TEST_F(ExtGStateTest, EqualSourcesShareOneCompletedDictionaryAndAreCached) {
  CosObj a = Dict(true), b = Dict(true);
  // Two separate dictionaries with the same content; CosObjEqual below compares identity, so it
  // holds only if both sources get the very same completed object.
  Put(a, "LW", Int(2)), Put(b, "LW", Int(2));
  CosObj ca = CompleteExtGStateDict(a);
  EXPECT_TRUE(CosObjEqual(CompleteExtGStateDict(b), ca));
  EXPECT_TRUE(CosObjEqual(CompleteExtGStateDict(a), ca));
  // The cache answers by source identity, also after the content changed.
  Put(a, "LW", Int(3));
  EXPECT_TRUE(CosObjEqual(CompleteExtGStateDict(a), ca));
  ClearExtGStateCache();
  // With the cache empty the source is read again, and its LW of 3 no longer matches the
  // dictionary completed with 2.
  EXPECT_FALSE(CosObjEqual(CompleteExtGStateDict(a), ca));
}

// A completion made again (each run clears the cache; an element inside a
// form that inherits transparency completes the default state each time)
// answers the pooled dictionary and leaves nothing more in the scratch
// document: over the pages of a long run it would grow without end.
TEST_F(ExtGStateTest, CompletingAgainLeavesNothingBehindInTheScratchDocument) {
  // Counts only objects that are not null, so a number left in the table without an object does
  // not count as growth.
  auto scratchObjects = [&] {
    size_t n = 0;
    for (QPDFObjectHandle o : host.Documents().Cos(GetScratchCosDoc()).Qpdf().getAllObjects())
      if (!o.isNull()) ++n;
    return n;
  };
  CosObj source = Dict(true);
  Put(source, "LW", Int(2));
  const CosObj first = CompleteExtGStateDict(source);
  // Taken after the first completion, so the pooled dictionary is already part of the count and
  // any increase comes from a repeat.
  size_t before = scratchObjects();
  for (int i = 0; i < 5; ++i) {
    ClearExtGStateCache();
    EXPECT_TRUE(CosObjEqual(CompleteExtGStateDict(source), first));
  }
  EXPECT_EQ(scratchObjects(), before);

  ExtGStateDefaults defaults;
  GetExtGStateDefaults(defaults);
  ExtGStateDefaults inherited = defaults;
  // The second half covers states without an ExtGState of their own, completed while transparency
  // is inherited.
  inherited.transparencyInherited = true;
  SetExtGStateDefaults(inherited);
  PDEGraphicState gs;
  CompleteExtGState(&gs, nullptr);
  ASSERT_NE(gs.extGState, nullptr);
  // Completion leaves the state holding a reference, which the caller has to release.
  PDERelease(gs.extGState);
  before = scratchObjects();
  for (int i = 0; i < 5; ++i) {
    PDEGraphicState again;
    CompleteExtGState(&again, nullptr);
    ASSERT_NE(again.extGState, nullptr);
    PDERelease(again.extGState);
  }
  EXPECT_EQ(scratchObjects(), before);
  SetExtGStateDefaults(defaults);
}

TEST_F(ExtGStateTest, FormsPassOnDeviceParametersOnly) {
  CosObj form = Dict(true);
  Put(form, "OP", CosNewBoolean(cos, 0, 1));
  Put(form, "CA", Fixed(0.25));
  Put(form, "BM", Name("Multiply"));
  ExtGStateDefaults saved;
  GetExtGStateDefaults(saved);
  // With true only the overprint setting reaches the child, while CA and BM fall back to 1.0 and
  // Normal; with false below, the form's 0.25 (16384) and Multiply are passed on too.
  ExtGStateDefaultsFromDict(form, true);
  // Completions made under the previous defaults must not answer for the new ones.
  ClearExtGStateCache();
  CosObj child = CompleteExtGStateDict(Dict(true));
  EXPECT_TRUE(BoolAt(child, "OP"));
  EXPECT_EQ(CosFixedValue(Get(child, "CA")), fixedOne);
  EXPECT_EQ(NameAt(child, "BM"), "Normal");
  ExtGStateDefaultsFromDict(form, false);
  ClearExtGStateCache();
  CosObj all = CompleteExtGStateDict(Dict(true));
  EXPECT_EQ(CosFixedValue(Get(all, "CA")), fixedOne / 4);
  EXPECT_EQ(NameAt(all, "BM"), "Multiply");
  SetExtGStateDefaults(saved);
  ClearExtGStateCache();
  EXPECT_FALSE(BoolAt(CompleteExtGStateDict(Dict(true)), "OP"));
}

TEST_F(ExtGStateTest, GraphicsStatesGetCompletedExtGStates) {
  PDEGraphicState gs;
  ASInt32 changed = 0;
  // A state without an ExtGState still gets one holding nothing but defaults, and both the change
  // and the set flag are reported.
  CompleteExtGState(&gs, &changed);
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(gs.wasSetFlags & kPDEExtGStateWasSet);
  ASSERT_NE(gs.extGState, nullptr);
  CosObj d;
  PDEExtGStateGetCosObj(gs.extGState, &d);
  EXPECT_EQ(NameAt(d, "SMask"), "None");
  PDERelease(gs.extGState);

  CosObj own = Dict(true);
  Put(own, "SA", CosNewBoolean(cos, 0, 1));
  PDEGraphicState withOwn;
  withOwn.extGState = PDEExtGStateCreate(own);
  // Completion replaces the pointer in the state without giving up the caller's reference to the
  // old object, so it is remembered here and released separately.
  PDEExtGState original = withOwn.extGState;
  CompleteExtGState(&withOwn, &changed);
  PDEExtGStateGetCosObj(withOwn.extGState, &d);
  EXPECT_TRUE(BoolAt(d, "SA"));
  EXPECT_EQ(NameAt(d, "BM"), "Normal");
  PDERelease(withOwn.extGState);
  PDERelease(original);
}

// Two states over one source ExtGState (the runs of one text) keep sharing
// one host ExtGState after completion, so that the content writer keeps
// them in one frame; another source gets its own. The elements' references
// outlive the cache.
TEST_F(ExtGStateTest, StatesThatSharedAnExtGStateShareItsCompletion) {
  CosObj source = Dict(true), other = Dict(true);
  Put(source, "SA", CosNewBoolean(cos, 0, 1));
  Put(other, "CA", Fixed(0.5));
  PDEExtGState shared = PDEExtGStateCreate(source), own = PDEExtGStateCreate(other);
  PDEGraphicState first, second, third;
  // Both states borrow the test's single reference to the shared object; completion then gives
  // each state a reference of its own.
  first.extGState = second.extGState = shared;
  third.extGState = own;
  ASInt32 changed = 0;
  for (PDEGraphicState* gs : {&first, &second, &third}) {
    // Reset for every state, so that a 1 left by the one before cannot satisfy the check.
    changed = 0;
    CompleteExtGState(gs, &changed);
    EXPECT_EQ(changed, 1);
  }
  EXPECT_NE(first.extGState, shared);
  EXPECT_EQ(second.extGState, first.extGState);
  EXPECT_NE(third.extGState, first.extGState);
  ClearExtGStateCache();
  CosObj d;
  PDEExtGStateGetCosObj(first.extGState, &d);
  EXPECT_TRUE(BoolAt(d, "SA"));
  // The first and second state name the same object, yet each releases it once, because each holds
  // its own reference.
  for (PDEGraphicState* gs : {&first, &second, &third}) PDERelease(gs->extGState);
  PDERelease(shared);
  PDERelease(own);
}

}  // namespace
