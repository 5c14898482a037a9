// The graphic element's ExtGState keys: reading them from pages' graphics
// state dictionaries and changing them through copies that are installed
// whole; a changed page is saved and checked by qpdf.
#include <cstdlib>
#include <memory>
#include <vector>

#include "binding/CosCalls.h"
#include "color/XAColor.h"
#include "pdfmodel/cos/GCosObjectPool.h"
#include "tests/pdfmodel/elements/ElementFixture.h"

namespace {

// Opens a page with one square per graphics state and wraps its elements, with the state at index
// i belonging to E(i) and the square without a state last, at Bare().
class ElementExtGStateTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    // The callback captures nothing and reads the static gPool at each call, so it can be
    // installed before OpenStates has made the pool.
    SetCurrentCosObjectPoolProc([] { return gPool; });
  }
  void TearDown() override {
    // The callback goes first, so nothing can be handed the pool while it is deleted; the pool
    // then goes before the base class tears down.
    SetCurrentCosObjectPoolProc(nullptr);
    delete gPool;
    gPool = nullptr;
    ElementTest::TearDown();
  }
  // One square per graphics state dictionary (the inside of each), plus one
  // square without any; the document's objects pool the changes.
  void OpenStates(const std::vector<std::string>& states, const std::vector<std::string>& extra = {}) {
    // One state gives the operators "q /G0 gs 0 0 5 5 re f Q 0 100 5 5 re f". The q and Q around
    // each square keep its state from reaching the next one, and above all the last, which must
    // have none.
    std::string resources = "/ExtGState << ", ops;
    for (size_t i = 0; i < states.size(); ++i) {
      resources += "/G" + std::to_string(i) + " << " + states[i] + " >> ";
      ops += "q /G" + std::to_string(i) + " gs " + std::to_string(i * 10) + " 0 5 5 re f Q ";
    }
    OpenPage(resources + ">>", ops + "0 100 5 5 re f", extra);
    ASSERT_EQ(PDEContentGetNumElems(content), static_cast<ASInt32>(states.size() + 1));
    delete gPool;
    // The pool works on the Cos document of the page just opened, so it can only be made after
    // OpenPage.
    gPool = new GCosObjectPool(PDDocGetCosDoc(pageDoc), true);
    for (ASInt32 i = 0; i < PDEContentGetNumElems(content); ++i) elements.push_back(std::make_unique<XAElement>(Element(i)));
  }
  XAElement& E(size_t i) { return *elements[i]; }
  XAElement& Bare() { return *elements.back(); }
  // Gives the dictionary the element has now, or a null object if it has none. Changes install a
  // new copy, so a dictionary fetched earlier does not show them; ask again after each change.
  CosObj Installed(XAElement& e) {
    CosObj d;
    e.GetExtGStateDict(d, false);
    return d;
  }
  ASInt32 KeyCount(CosObj d) {
    ASInt32 n = 0;
    // The callback's result is the count after adding one, so it is true from the first key on and
    // the enumeration runs to its end.
    CosObjEnum(d, [](CosObj, CosObj, void* count) -> ASBool { return ++*static_cast<ASInt32*>(count) > 0; }, &n);
    return n;
  }
  void TearDownElements() { elements.clear(); }

  static GCosObjectPool* gPool;
  std::vector<std::unique_ptr<XAElement>> elements;
};
GCosObjectPool* ElementExtGStateTest::gPool = nullptr;

TEST_F(ElementExtGStateTest, ElementWithoutExtGStateAnswersTheMissingValues) {
  OpenStates({});
  XAElement& e = Bare();
  // The overprint answers are 0 for false, 2 for true and 1 for a key that is absent or not a
  // boolean. The argument true asks for the fill, false for the stroke.
  EXPECT_EQ(e.GetOverprint(true), 1);
  EXPECT_EQ(e.GetOverprint(false), 1);
  EXPECT_EQ(e.GetSmoothness(), -1.0);
  EXPECT_EQ(e.GetHalftoneKind(), 1);
  EXPECT_EQ(e.GetTransferKind(), 1);
  EXPECT_FALSE(e.ExtGStateUsesTransparency());
  EXPECT_FALSE(e.IsTransparent());
  // Starts at 7 to show that the mode is written as 0 even when the call returns false.
  int32_t mode = 7;
  EXPECT_FALSE(e.GetOverprintMode(mode));
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(CosObjGetType(Installed(e)), CosNull);

  e.SetOverprint(true, true);
  CosObj d = Installed(e);
  ASSERT_EQ(CosObjGetType(d), CosDict);
  // The new dictionary holds the fill's key alone, so the stroke below still answers 1.
  EXPECT_EQ(KeyCount(d), 1);
  EXPECT_EQ(e.GetOverprint(true), 2);
  EXPECT_EQ(e.GetOverprint(false), 1);
  EXPECT_EQ(CosObjGetDoc(d), PDDocGetCosDoc(pageDoc));  // pooled into the document
  PDEGraphicState gs;
  PDEElementGetGState(e.GetHostElement(), &gs, sizeof gs);
  // No other flag may be set, or the saved page would also carry graphics state parameters nobody
  // changed.
  EXPECT_EQ(gs.wasSetFlags, kGStateExtGStateFlag);

  // The saved page is a sound file that paints the square.
  TearDownElements();
  SaveAndRender();
  // The file counter has already moved past the file just saved, hence files - 1.
  const std::string check = "qpdf --check '" + (root / ("saved" + std::to_string(files - 1) + ".pdf")).string() + "' >/dev/null";
  EXPECT_EQ(std::system(check.c_str()), 0) << check;
  // The point lies in the square without a state, which covers x 0 to 5 and y 100 to 105.
  EXPECT_LT(GrayAt(2, 102), 10);
}

TEST_F(ElementExtGStateTest, OverprintOfFillFallsBackToTheStrokeKey) {
  // The second state has no op, so its fill takes the value of OP; the first has both keys, and
  // its own op false wins over OP true.
  OpenStates({"/op false /OP true", "/OP true", "/OPM 1 /SA true", "/OP 1"});
  EXPECT_EQ(E(0).GetOverprint(true), 0);
  EXPECT_EQ(E(0).GetOverprint(false), 2);
  EXPECT_EQ(E(1).GetOverprint(true), 2);
  EXPECT_EQ(E(1).GetOverprint(false), 2);
  EXPECT_EQ(E(3).GetOverprint(false), 1);  // not a boolean
  int32_t mode = 0;
  EXPECT_TRUE(E(2).GetOverprintMode(mode));
  EXPECT_EQ(mode, 1);
  EXPECT_TRUE(E(0).GetOverprintMode(mode));  // no OPM: true, 0
  EXPECT_EQ(mode, 0);
  EXPECT_TRUE(E(2).GetStrokeAdjustment());
  EXPECT_FALSE(E(0).GetStrokeAdjustment());
  E(0).SetOverprintMode(1);
  E(0).SetStrokeAdjustment(true);
  EXPECT_TRUE(E(0).GetOverprintMode(mode));
  EXPECT_EQ(mode, 1);
  EXPECT_TRUE(E(0).GetStrokeAdjustment());
  EXPECT_EQ(E(0).GetOverprint(true), 0);  // the other keys stay
  // A mapped element has no graphics state of its own.
  E(2).SetMapped(true);
  EXPECT_FALSE(E(2).GetOverprintMode(mode));
}

TEST_F(ElementExtGStateTest, TransparencyKeysAndTheirDefaults) {
  struct Case {
    const char* state;
    bool transparent;
  };
  // Each key appears with its neutral value and with one that needs transparency. In a blend mode
  // array one entry other than Normal is enough, wherever it stands, so [/Normal /Multiply] counts
  // as transparent.
  const std::vector<Case> cases = {
      {"/CA 1 /ca 1.0", false}, {"/ca 0.5", true},           {"/CA 0.25", true},
      {"/BM [/Multiply]", true}, {"/BM [/Normal]", false},   {"/BM [/Normal /Multiply]", true},
      {"/BM /Compatible", false}, {"/BM /Screen", true},     {"/TK true", false},
      {"/TK false", true},       {"/SMask /None", false},    {"/SMask << /S /Luminosity >>", true},
      {"/AIS true", true},       {"/AIS false", false},
  };
  std::vector<std::string> states;
  for (const Case& c : cases) states.push_back(c.state);
  OpenStates(states);
  for (size_t i = 0; i < cases.size(); ++i) {
    // The squares have no other source of transparency, so both questions must agree.
    EXPECT_EQ(E(i).ExtGStateUsesTransparency(), cases[i].transparent) << cases[i].state;
    EXPECT_EQ(E(i).IsTransparent(), cases[i].transparent) << cases[i].state;
  }
}

TEST_F(ElementExtGStateTest, TransferAndBlackGenerationGoUnderTheirKeys) {
  OpenStates({"/TR2 /Default /BG /Default", "/TR [/Identity /Identity /Identity /Identity]", "/TR /Identity"},
             {"<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>"});
  XAElement& e = E(0);
  // The kinds seen in this test are 1 for no key, 2 for Default, 3 for Identity, 4 for a single
  // function and 5 for an array of four.
  EXPECT_EQ(e.GetTransferKind(), 2);
  EXPECT_FALSE(e.HasTransferFunction());
  EXPECT_EQ(E(1).GetTransferKind(), 5);
  EXPECT_EQ(E(2).GetTransferKind(), 3);
  EXPECT_TRUE(E(2).HasTransferFunction());  // Identity counts
  EXPECT_EQ(e.GetBlackGenerationKind(), 2);
  EXPECT_FALSE(e.HasBlackGenerationFunction());

  // Fetches the dictionary anew at each call, because every setter below installs another one.
  auto has = [&](const char* key) { return CosDictKnown(Installed(e), ASAtomFromString(key)) != 0; };
  // Default belongs under TR2 and other values under TR. The setter must take the unused key out,
  // since a TR2 left behind would win over the new TR.
  e.SetTransfer(Name("Identity"));
  EXPECT_TRUE(has("TR"));
  EXPECT_FALSE(has("TR2"));
  e.SetTransfer(Name("Default"));
  EXPECT_TRUE(has("TR2"));
  EXPECT_FALSE(has("TR"));
  e.SetTransfer(Name("Identity"));
  e.SetTransfer(CosNewNull());  // reset, not removed
  CosObj tr;
  e.GetTransfer(tr);
  ASSERT_EQ(CosObjGetType(tr), CosName);
  EXPECT_STREQ(ASAtomGetString(CosNameValue(tr)), "Default");
  EXPECT_FALSE(has("TR"));

  // Object 5 is the function passed to OpenStates as the extra object.
  CosObj function = CosDocGetObjByID(PDDocGetCosDoc(pageDoc), 5);
  e.SetBlackGeneration(function);
  EXPECT_TRUE(has("BG"));
  EXPECT_FALSE(has("BG2"));
  EXPECT_EQ(e.GetBlackGenerationKind(), 4);
  EXPECT_TRUE(e.HasBlackGenerationFunction());
  e.SetBlackGeneration(Name("Default"));
  EXPECT_TRUE(has("BG2"));
  EXPECT_FALSE(has("BG"));
  CosObj old;
  // Removing hands out the old value, here the name Default, and leaves no key at all, so the kind
  // falls to 1; setting null, as above for the transfer, writes Default instead.
  e.RemoveBlackGeneration(old);
  EXPECT_EQ(CosObjGetType(old), CosName);
  EXPECT_FALSE(has("BG2"));
  EXPECT_EQ(e.GetBlackGenerationKind(), 1);

  e.SetUndercolorRemoval(function);
  EXPECT_TRUE(has("UCR"));
  EXPECT_TRUE(e.HasUndercolorRemovalFunction());
  EXPECT_FALSE(e.SameUndercolorRemoval(E(1)));
  E(1).SetUndercolorRemoval(function);
  // Two elements count as the same when both refer to one function object.
  EXPECT_TRUE(e.SameUndercolorRemoval(E(1)));
  EXPECT_TRUE(E(1).SameBlackGeneration(E(2)));  // neither has one
}

TEST_F(ElementExtGStateTest, SmoothnessIsStoredFixedOrRemoved) {
  OpenStates({"/SM 0.5"});
  XAElement& e = E(0);
  EXPECT_DOUBLE_EQ(e.GetSmoothness(), 0.5);
  e.SetSmoothness(0.02);
  CosObj sm = CosDictGet(Installed(e), ASAtomFromString("SM"));
  // 0.02 * 65536 is 1310.72, so the stored value is rounded to 1311 and not cut to 1310.
  EXPECT_EQ(CosFixedValue(sm), 1311);
  // The value that stands for a missing key also removes it when set.
  e.SetSmoothness(-1.0);
  EXPECT_FALSE(CosDictKnown(Installed(e), ASAtomFromString("SM")));
  EXPECT_EQ(e.GetSmoothness(), -1.0);
}

TEST_F(ElementExtGStateTest, HalftonesByTypeNameAndColorant) {
  const std::string type1 = "<< /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 45 /SpotFunction /Round >>";
  OpenStates(
      {"/HT << /Type /Halftone /HalftoneType 5 /Cyan " + type1 + " /Black " + type1 + " /Default " + type1 + " >>",
       "/HT << /Type /Halftone /HalftoneType 1 /HalftoneName (Fine Screen) /Frequency 60 /Angle 0 /SpotFunction /Round >>",
       "/HT << /Type /Halftone /HalftoneType 1 /Frequency 85 /Angle 15 /AccurateScreens true /SpotFunction 5 0 R >>",
       "/HT /Default", "/HT << /HalftoneType 6 /Width 4 /Height 8 /TransferFunction /Identity >>",
       "/HT << /HalftoneName /Coarse >>"},
      {"<< /FunctionType 2 /Domain [-1 1 -1 1] /C0 [0] /C1 [1] /N 1 >>"});
  EXPECT_EQ(E(0).GetHalftoneKind(), 8);
  GTextArray colorants;
  E(0).GetHalftoneColorants(colorants);
  // Default first, then the colorants in the host's enumeration order.
  std::vector<std::string> order;
  // The order of keys in a dictionary is the host's affair, so the expected order is read from the
  // host and not taken from the text above.
  CosObj ht = CosDictGet(Installed(E(0)), ASAtomFromString("HT"));
  CosObjEnum(
      ht,
      [](CosObj key, CosObj, void* out) -> ASBool {
        const std::string name = ASAtomGetString(CosNameValue(key));
        // Type, HalftoneType and Default are passed over, which leaves the two colorants.
        if (name == "Cyan" || name == "Black") static_cast<std::vector<std::string>*>(out)->push_back(name);
        return true;
      },
      &order);
  ASSERT_EQ(order.size(), 2u);
  ASSERT_EQ(colorants.Count(), 3);
  EXPECT_TRUE(colorants[0] == GText("Default"));
  EXPECT_TRUE(colorants[1] == GText(order[0].c_str()));
  EXPECT_TRUE(colorants[2] == GText(order[1].c_str()));
  XAHalftoneInfo info;
  E(0).GetHalftoneInfo(GText("Cyan"), info);
  EXPECT_EQ(info.type, 1);
  EXPECT_DOUBLE_EQ(info.frequency, 60);
  EXPECT_TRUE(info.spotFunction == GText("Round"));
  XAHalftoneInfo missing;
  E(0).GetHalftoneInfo(GText("Magenta"), missing);
  // A colorant without an entry of its own gives -1; the Default entry does not stand in for it.
  EXPECT_EQ(missing.type, -1);

  // This halftone is of type 1 as well, but one with a HalftoneName answers 12.
  EXPECT_EQ(E(1).GetHalftoneKind(), 12);
  GText name;
  E(1).GetHalftoneName(name);
  EXPECT_TRUE(name == GText("Fine Screen"));
  // The name may be stored as a string, as in E(1), or as a name object, as here; where HT itself
  // is a name, as in E(3), that name is the answer.
  E(5).GetHalftoneName(name);
  EXPECT_TRUE(name == GText("Coarse"));
  E(3).GetHalftoneName(name);
  EXPECT_TRUE(name == GText("Default"));
  EXPECT_EQ(E(3).GetHalftoneKind(), 2);
  EXPECT_FALSE(E(3).HasHalftoneDictionary());
  EXPECT_TRUE(E(2).HasHalftoneDictionary());

  XAHalftoneInfo custom;
  E(2).GetHalftoneInfo(GText(), custom);
  EXPECT_EQ(custom.type, 1);
  EXPECT_TRUE(custom.accurateScreens);
  // The spot function is a function object and has no name to report, so Custom takes its place.
  EXPECT_TRUE(custom.spotFunction == GText("Custom"));
  EXPECT_EQ(custom.transferKind, 1);

  EXPECT_EQ(E(4).GetHalftoneKind(), 9);
  EXPECT_EQ(E(4).GetTransferKind(), 6);  // the halftone carries its transfer
  XAHalftoneInfo six;
  E(4).GetHalftoneInfo(GText(), six);
  EXPECT_EQ(six.width, 4);
  EXPECT_EQ(six.height, 8);
  // Identity is 4 in the halftone's own information but 3 in GetTransferKind: the two use
  // different codes, so do not compare them.
  EXPECT_EQ(six.transferKind, 4);

  CosObj old;
  E(4).RemoveHalftone(old);
  EXPECT_EQ(CosObjGetType(old), CosDict);
  EXPECT_EQ(E(4).GetHalftoneKind(), 1);
  // The dictionary handed out by the removal is still usable and can be installed again as it is.
  E(4).SetHalftone(old);
  EXPECT_EQ(E(4).GetHalftoneKind(), 9);
  EXPECT_TRUE(E(4).SameHalftone(E(4)));
  EXPECT_FALSE(E(4).SameHalftone(E(3)));
}

// While reads are shared an element answers from what it kept, so a change
// made behind its back shows only once sharing is stopped (as a run does
// before any visit that may change elements); a change made through an
// element, also another one over the same host element, shows at once.
TEST_F(ElementExtGStateTest, SharedReadsKeepAnswersUntilSomethingChanges) {
  OpenStates({"/ca 0.5"});
  XAElement& bare = Bare();
  PDEGraphicState transparent;
  // E(0)'s state, with ca 0.5, is given to the bare element below to make it transparent.
  E(0).GetGState(transparent);
  {
    XAElementSharedReads shared;
    // These first reads fill what the elements keep; without them there would be no old answer to
    // find below.
    EXPECT_TRUE(E(0).ExtGStateUsesTransparency());
    EXPECT_FALSE(bare.ExtGStateUsesTransparency());
    EXPECT_EQ(bare.GetOverprint(true), 1);

    // Goes straight to the host, so the model cannot know that its kept answers are out of date.
    PDEElementSetGState(bare.GetHostElement(), &transparent, sizeof transparent);
    EXPECT_FALSE(bare.ExtGStateUsesTransparency());  // kept
    shared.Allow(false);
    EXPECT_TRUE(bare.ExtGStateUsesTransparency());
    // Sharing starts again with nothing kept from before, so the old answer false must not return.
    shared.Allow(true);
    EXPECT_TRUE(bare.ExtGStateUsesTransparency());
    EXPECT_EQ(bare.GetOverprint(true), 1);

    // A second wrapper over the same host element: its change must also drop what the first one
    // kept.
    XAElement other(bare.GetHostElement());
    other.SetOverprint(true, true);
    EXPECT_EQ(bare.GetOverprint(true), 2);
    bare.SetSmoothness(0.5);
    EXPECT_EQ(bare.GetSmoothness(), 0.5);
    EXPECT_EQ(other.GetSmoothness(), 0.5);
    // Both setters copied the dictionary with its other keys, so ca 0.5 is still there.
    EXPECT_TRUE(bare.ExtGStateUsesTransparency());
  }
  // Outside a sharing every query goes to the host.
  PDEGraphicState none;
  Bare().GetGState(none);
  // With the state dictionary taken off, the very next query must show it, since nothing is kept
  // now.
  none.extGState = nullptr;
  PDEElementSetGState(bare.GetHostElement(), &none, sizeof none);
  EXPECT_FALSE(bare.ExtGStateUsesTransparency());
  EXPECT_EQ(bare.GetOverprint(true), 1);
}

// A sharing round has a number that changes whenever what was kept becomes
// stale, and none (0) outside a sharing. A colour space's family, kept while
// reads are shared, is the one the host gives, also for a colour made after
// the one that asked first is gone.
TEST_F(ElementExtGStateTest, SharingRoundsAndKeptColourFamilies) {
  OpenStates({"/ca 0.5"});
  EXPECT_EQ(XAElementSharedReads::Round(), 0u);
  // The colours are temporaries that are gone when a call ends, so each call asks with new ones.
  // An answer kept for a dead colour and given to another would change the list.
  const auto families = [] {
    return std::vector<int32_t>{XAColor(0.5).GetFamily(), XAColor(1, 0, 0).GetFamily(),
                                XAColor(0, 0, 0, 1).GetFamily(), XAColor(-1.0).GetFamily()};
  };
  // Asked outside a sharing, so these are the host's own answers and serve as the measure for the
  // later calls.
  const std::vector<int32_t> asked = families();
  EXPECT_EQ(asked, (std::vector<int32_t>{kColorFamilyDeviceGray, kColorFamilyDeviceRGB, kColorFamilyDeviceCMYK,
                                         kColorFamilyNone}));
  {
    XAElementSharedReads shared;
    const uint32_t first = XAElementSharedReads::Round();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(families(), asked);
    // The first call may fill what is kept and the second may read it; neither starts a new round.
    EXPECT_EQ(families(), asked);
    EXPECT_EQ(XAElementSharedReads::Round(), first);
    // A change through an element makes kept answers stale, so the round gets a new number.
    E(0).SetSmoothness(0.5);
    const uint32_t second = XAElementSharedReads::Round();
    EXPECT_NE(second, first);
    EXPECT_NE(second, 0u);
    EXPECT_EQ(families(), asked);
    shared.Allow(false);
    EXPECT_EQ(XAElementSharedReads::Round(), 0u);
    shared.Allow(true);
    // Sharing does not resume the old round: anything marked with the second number must not pass
    // as fresh.
    EXPECT_NE(XAElementSharedReads::Round(), second);
    EXPECT_NE(XAElementSharedReads::Round(), 0u);
  }
  EXPECT_EQ(XAElementSharedReads::Round(), 0u);
  EXPECT_EQ(families(), asked);
}

}  // namespace
