// The content visitors over real pages: the ExtGState key scan, the
// rendering-intent pass, graphics-state inheritance and container indexing.
#include <memory>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAVContainerIndexer.h"
#include "pdfmodel/elements/XAVExtGStateKeyScan.h"
#include "pdfmodel/elements/XAVInheritGState.h"
#include "pdfmodel/elements/XAVRenderingIntentPass.h"
#include "tests/pdfmodel/elements/ElementFixture.h"

namespace {

// A form XObject element: accepted with the form callback.
struct FormElement : XAElement {
  using XAElement::XAElement;
  void AcceptExecute(XANodeVisitor& v) override { v.ExecuteForm(*this); }
};

// A page node for the page callback.
struct PageNode : XANode {
  XANode* Clone() const override { return nullptr; }
  uint32_t GetKind() const override { return kPageKind; }
  void AcceptExecute(XANodeVisitor& v) override { v.ExecutePage(*this); }
};

// OpenStates numbers its states so that state i governs child i of the page, and one more square
// without a state follows them. Tests that need other operators call OpenPage themselves and build
// their own content.
class ContentVisitorsTest : public ElementTest {
 protected:
  // Squares under the given graphics state dictionaries (the inside of each).
  void OpenStates(const std::vector<std::string>& states, const std::string& more = "",
                  const std::vector<std::string>& extra = {}) {
    // For the single state "/CA 0.5" this grows to "/ExtGState << /G0 << /CA 0.5 >> >>", and the
    // operators to "q /G0 gs 0 0 5 5 re f Q 0 10 5 5 re f".
    std::string resources = "/ExtGState << ", ops;
    for (size_t i = 0; i < states.size(); ++i) {
      resources += "/G" + std::to_string(i) + " << " + states[i] + " >> ";
      // The q and Q pair confines each state to its own square; without it, keys set by G0 would
      // still be in force under G1.
      ops += "q /G" + std::to_string(i) + " gs 0 0 5 5 re f Q ";
    }
    // The last square lies outside every q and Q, so an empty list of states still gives a page
    // with something to scan.
    OpenPage(resources + ">>" + more, ops + "0 10 5 5 re f", extra);
    page = std::make_unique<TestContent>(content);
    page->Build();
  }
  // Names come back in the order the scan adds them, and the comparisons below depend on that
  // order.
  std::vector<std::string> Keys(const XAVExtGStateKeyScan& scan) {
    GArray<uint16_t> keys;
    scan.CollectKeys(keys);
    std::vector<std::string> names;
    for (uint16_t k : keys) names.push_back(ASAtomGetString(k));
    return names;
  }
  using Names = std::vector<std::string>;
  // Null until OpenStates fills it.
  std::unique_ptr<TestContent> page;
};

TEST_F(ContentVisitorsTest, KeysThatNeverLeaveTheirDefaultsAreListed) {
  struct Case {
    std::vector<std::string> states;
    std::vector<std::string> keys;
  };
  // One departure is enough to drop a key: "/CA 0.5" loses CA although a later state returns to 1.
  // In a blend mode array the first name decides, so [/Normal /Multiply] keeps BM and [/Multiply
  // /Normal] does not. TR2 and TR are listed only when every transfer met is Default; a page with
  // no transfer at all does not list them.
  const std::vector<Case> cases = {
      {{}, {"BM", "CA", "ca", "AIS", "SMask", "TK"}},
      {{"/CA 0.5", "/CA 1"}, {"BM", "ca", "AIS", "SMask", "TK"}},
      {{"/BM [/Multiply /Normal]"}, {"CA", "ca", "AIS", "SMask", "TK"}},
      {{"/BM [/Normal /Multiply] /SMask /None /AIS false /TK true /ca 1.0"}, {"BM", "CA", "ca", "AIS", "SMask", "TK"}},
      {{"/SMask << /S /Luminosity >> /AIS true /TK false"}, {"BM", "CA", "ca"}},
      {{"/TR /Default", "/TR2 /Identity /TR /Default"}, {"BM", "CA", "ca", "AIS", "SMask", "TK"}},
      {{"/TR /Default", "/TR2 /Default"}, {"BM", "CA", "ca", "AIS", "SMask", "TK", "TR2", "TR"}},
  };
  for (const Case& c : cases) {
    ClosePage();
    page.reset();
    OpenStates(c.states);
    XAVExtGStateKeyScan scan;
    page->AcceptExecute(scan);
    EXPECT_EQ(Keys(scan), c.keys) << (c.states.empty() ? "none" : c.states[0]);
  }
}

// The tally behaves like two bits: 1 once a Default transfer is met, 2 once a different one is
// (the form test below reaches it alone), and 3 after both.
TEST_F(ContentVisitorsTest, TransferTallyMovesThroughItsStates) {
  OpenStates({"/TR /Default", "/TR2 /Identity /TR /Default"});
  XAVExtGStateKeyScan scan;
  EXPECT_EQ(scan.GetTransferState(), 0);
  page->Children().At(0)->AcceptExecute(scan);
  EXPECT_EQ(scan.GetTransferState(), 1);
  page->Children().At(1)->AcceptExecute(scan);  // TR2 decides: another transfer
  EXPECT_EQ(scan.GetTransferState(), 3);
  // A mapped element has no graphics state of its own to scan.
  XAVExtGStateKeyScan mapped;
  // The same child gave 1 above, so a 0 from a fresh scan can only come from the mapped flag.
  page->Children().At(0)->SetMapped(true);
  page->Children().At(0)->AcceptExecute(mapped);
  EXPECT_EQ(mapped.GetTransferState(), 0);
}

// The state in force where a form is drawn acts on all the form paints,
// transparency group or not: its keys and transfer count like any element's.
TEST_F(ContentVisitorsTest, FormsAreScannedWhereTheyAreDrawnWithOrWithoutAGroup) {
  // The tail closes the form's dictionary and adds its stream; 12 is the exact byte count of "0 0
  // 5 5 re f".
  const std::string form = " /Length 12 >>\nstream\n0 0 5 5 re f\nendstream";
  OpenPage("/ExtGState << /G0 << /TK false /TR /Identity >> /G1 << /ca 0.5 >> >> /XObject << /Fm0 5 0 R /Fm1 6 0 R >>",
           "q /G0 gs /Fm0 Do Q q /G1 gs /Fm1 Do Q",
           {"<< /Type /XObject /Subtype /Form /BBox [0 0 5 5] /Group << /S /Transparency >>" + form,
            "<< /Type /XObject /Subtype /Form /BBox [0 0 5 5]" + form});
  // Each Do yields one element, whatever the form paints inside; the wrappers below rely on both
  // being there.
  ASSERT_EQ(PDEContentGetNumElems(content), 2);
  FormElement grouped(Element(0)), plain(Element(1));
  // Each form gets its own scan, since a shared one would merge G0's lost TK with G1's lost ca.
  XAVExtGStateKeyScan withGroup;
  grouped.AcceptExecute(withGroup);
  EXPECT_EQ(Keys(withGroup), (Names{"BM", "CA", "ca", "AIS", "SMask"}));
  EXPECT_EQ(withGroup.GetTransferState(), 2);
  XAVExtGStateKeyScan withoutGroup;
  plain.AcceptExecute(withoutGroup);
  EXPECT_EQ(Keys(withoutGroup), (Names{"BM", "CA", "AIS", "SMask", "TK"}));
}

TEST_F(ContentVisitorsTest, IntentsDoNotLeakIntoLaterElements) {
  OpenPage("", "0 0 5 5 re f 10 0 5 5 re f 20 0 5 5 re f 30 0 5 5 re f");
  TestContent c(content);
  c.Build();
  // Reads the whole state, changes the intent alone and writes it back; a null name leaves the
  // element with no intent.
  auto setIntent = [&](int i, const char* name) {
    PDEGraphicState gs;
    PDEElementGetGState(Element(i), &gs, sizeof gs);
    gs.renderIntent = name != nullptr ? ASAtomFromString(name) : ASAtomNull;
    PDEElementSetGState(Element(i), &gs, sizeof gs);
  };
  setIntent(0, nullptr);
  setIntent(1, "Perceptual");
  setIntent(2, nullptr);
  setIntent(3, kRemoveIntentMarker);
  PageNode pageNode;
  XAVRenderingIntentPass pass;
  // The page goes before its content, because visiting a page clears what the pass has gathered.
  pageNode.AcceptExecute(pass);
  EXPECT_EQ(pass.GetPage(), &pageNode);
  c.Children().AcceptExecute(pass);
  auto intent = [&](int i) {
    GText t;
    c.Children().At(i)->GetRenderingIntent(t, false);
    return std::string(reinterpret_cast<const char*>(t.Data()), t.Length());
  };
  // With no intent seen yet, the first element gets the marker. After Perceptual, an element
  // without an intent gets RelativeColorimetric instead, and so does the one that already carried
  // the marker.
  EXPECT_EQ(intent(0), kRemoveIntentMarker);
  EXPECT_EQ(intent(1), "Perceptual");
  EXPECT_EQ(intent(2), "RelativeColorimetric");
  EXPECT_EQ(intent(3), "RelativeColorimetric");
  EXPECT_TRUE(pass.MarkerPending());
  EXPECT_TRUE(pass.IntentSeen());
  // The next page starts afresh.
  PageNode next;
  // No content is visited here, so the page callback alone must clear both flags.
  next.AcceptExecute(pass);
  EXPECT_FALSE(pass.IntentSeen());
  EXPECT_FALSE(pass.MarkerPending());
}

TEST_F(ContentVisitorsTest, ElementsInheritWhatTheyDoNotStateThemselves) {
  OpenPage("", "5 w 0 0 5 5 re S 10 0 5 5 re S 20 0 5 5 re S");
  TestContent c(content);
  c.Build();
  // The first states its width; the others do not.
  for (int i = 1; i < 3; ++i) {
    PDEGraphicState gs;
    PDEElementGetGState(Element(i), &gs, sizeof gs);
    // "5 w" stays in force for all three strokes, so the flag is cleared and the width set to 1 to
    // make these two state nothing.
    gs.wasSetFlags &= ~kGStateLineWidthFlag;
    gs.lineWidth = fixedOne;
    PDEElementSetGState(Element(i), &gs, sizeof gs);
  }
  PDEGraphicState own;
  PDEElementGetGState(Element(0), &own, sizeof own);
  own.wasSetFlags |= kGStateLineWidthFlag;
  own.lineWidth = 5 * fixedOne;
  PDEElementSetGState(Element(0), &own, sizeof own);
  c.Children().At(2)->SetMapped(true);

  PDEGraphicState inherited;
  PDEDefaultGState(&inherited, sizeof inherited);
  // Only the width is flagged as set, so it is the one value on offer. Its 2 differs from 5 and 1,
  // so each result shows its source: own, inherited or untouched.
  inherited.wasSetFlags = kGStateLineWidthFlag;
  inherited.lineWidth = 2 * fixedOne;
  XAVInheritGState inherit(&inherited);
  c.Children().AcceptExecute(inherit);
  EXPECT_DOUBLE_EQ(c.Children().At(0)->GetLineWidth(), 5);
  EXPECT_DOUBLE_EQ(c.Children().At(1)->GetLineWidth(), 2);
  PDEGraphicState after;
  PDEElementGetGState(Element(1), &after, sizeof after);
  // Read back from the page element itself: an inherited value is written there and then counts as
  // set.
  EXPECT_NE(after.wasSetFlags & kGStateLineWidthFlag, 0u);
  EXPECT_DOUBLE_EQ(c.Children().At(2)->GetLineWidth(), 1);  // mapped: skipped
}

TEST_F(ContentVisitorsTest, IndexerSortsContainersAndCountsElements) {
  OpenPage("", "0 0 1 1 re f 2 0 1 1 re f 4 0 1 1 re f 6 0 1 1 re f 8 0 1 1 re f");
  // The second content wraps the same page but is never built, so it adds nothing to the count of
  // five.
  TestContent c(content), sub(content);
  c.Build();
  sub.SetMapped(true);
  XAElementMap* map = c.GetElementMap();
  PDEClip h1 = PDEClipCreate(), h2 = PDEClipCreate();
  auto* clip1 = new XAClip(h1, map, 0);
  auto* clip2 = new XAClip(h2, map, 0);
  // The clips are used after this, so they cannot depend on these local handles.
  PDERelease(h1);
  PDERelease(h2);
  // The indexer fills these through pointers, so they are declared first and outlive it.
  GPtrArray first, second;
  XAVContainerIndexer indexer(&first, &second);
  EXPECT_EQ(indexer.GetObjectKindMask(), 0x1000300u);
  for (XAVisitable* v : {static_cast<XAVisitable*>(&c), static_cast<XAVisitable*>(clip1),
                         static_cast<XAVisitable*>(clip2), static_cast<XAVisitable*>(&sub)}) {
    v->AcceptExecute(indexer);
  }
  EXPECT_EQ(indexer.GetCount(), 5);
  ASSERT_EQ(first.Count(), 1);
  EXPECT_EQ(first[0], static_cast<XAContainer*>(&c));
  ASSERT_EQ(second.Count(), 3);
  // The second list keeps the order of the visits: both clips, then the mapped content.
  EXPECT_EQ(second[0], static_cast<XAContainer*>(clip1));
  EXPECT_EQ(second[1], static_cast<XAContainer*>(clip2));
  EXPECT_EQ(second[2], static_cast<XAContainer*>(&sub));
  // Nothing here deletes the clips made with new; each is given one reference on the map, and
  // handing it back must report true.
  for (XAClip* clip : {clip1, clip2}) {
    map->AddClipRef(clip);
    EXPECT_TRUE(map->ReleaseClip(clip));
  }
}

}  // namespace
