// Light operations behind the item wrapper on the elements of real pages:
// a line-weight action changes, records, undoes and redoes (judged by
// poppler's rendering), a selection pushes its bits, checks report by level.
#include "operations/framework/XAVLightOperation.h"

#include "binding/CosCalls.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "tests/operations/framework/FrameworkFixture.h"

namespace {

// Runs light operations through XAVItemWrapper over the elements of real pages. The wrapper visits
// each element, uses its selection bit to decide whether an action or a check applies, and turns a
// selection's verdict into a new bit. An action that changes something is recorded in the current
// edit as a clone that can later be undone and redone, while checks and gatherers only write
// report records. A test therefore opens the tree first, then sets the bits and starts the edit,
// and only then runs the wrapper. The flag stack is shared between wrappers and has to be empty
// after a run.
class LineWeightAction : public XAVLightAction {
 public:
  LineWeightAction(double width, int32_t mode) : XAVLightAction(mode), fWidth(width) { SetTypeCode(1010); }
  LineWeightAction(const LineWeightAction& other) = default;
  XAVLightOperation* Clone() const override { return new LineWeightAction(*this); }
  // The cast is unchecked, so the action may only be given elements. The old width has to be taken
  // before Apply overwrites it.
  void CaptureOld(XANode& node) override {
    ++captures;
    fOld = static_cast<XAElement&>(node).GetLineWidth();
  }
  // Zero says that nothing was changed, and the element is then neither recorded nor reported. For
  // a wanted width of 8, an element at 2 is changed and gives a nonzero result, and one already at
  // 8 gives 0.
  int32_t Apply(XANode& node) override {
    auto& e = static_cast<XAElement&>(node);
    if (e.GetLineWidth() == fWidth) return 0;
    e.SetLineWidth(fWidth);
    return 3;
  }
  // Writes back whatever fOld holds, which is 0 until CaptureOld has run, so it must not be
  // reached for an action that was never applied.
  bool Restore(XANode& node) override {
    static_cast<XAElement&>(node).SetLineWidth(fOld);
    return true;
  }
  // The entry with its header and count is written first, then the wanted width is added to the
  // same record as the reference value.
  void ReportObject(XANode& node, XARecordDatabase* records) override {
    XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), false);
    WriteEntry(node, record, true);
    record.SetReal(kRecordReferenceValueKey, fWidth);
  }
  void WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument*) const override { store.SetReal(1, fWidth); }
  // A missing width, or one that is zero or negative, leaves the present width as it is.
  void ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument*) override {
    double w = 0;
    if (store.GetReal(1, w) && w > 0) fWidth = w;
  }
  double Width() const { return fWidth; }
  // The counter is copied with the action, so a recorded clone can be asked how often the old
  // value was captured.
  int captures = 0;

 private:
  double fWidth;
  double fOld = 0;
};

class WideSelection : public XAVLightSelection {
 public:
  WideSelection() { SetTypeCode(2010); }
  XAVLightOperation* Clone() const override { return new WideSelection(*this); }
  // One verdict is pushed for each node, also for a node that isn't an element, so the caller can
  // rely on exactly one value to take off. The limit is exclusive: a width of 5 gives 0.
  void Test(XANode& node, XAVFlagStack& stack) override {
    auto* e = dynamic_cast<XAElement*>(&node);
    stack.Append(e != nullptr && e->GetLineWidth() > 5 ? 1 : 0);
  }
};

class WeightCheck : public XAVLightCheck {
 public:
  explicit WeightCheck(int32_t level) : XAVLightCheck(level) { SetTypeCode(1177); }
  XAVLightOperation* Clone() const override { return new WeightCheck(*this); }
  void ReportObject(XANode& node, XARecordDatabase* records) override {
    XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), false);
    WriteEntry(node, record, true);
  }
};

class LayerGatherer : public XAVLightGatherer {
 public:
  // The type code is a parameter because the layer test needs two gatherers that differ in nothing
  // else.
  explicit LayerGatherer(int32_t code) { SetTypeCode(code); }
  XAVLightOperation* Clone() const override { return new LayerGatherer(*this); }
  void ReportObject(XANode& node, XARecordDatabase* records) override {
    XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), false);
    WriteEntry(node, record, true);
  }
};

class LightTest : public FrameworkTest {
 protected:
  // Records are counted under the report versions of registered operations.
  void SetUp() override {
    FrameworkTest::SetUp();
    PrototypeRegistry::AppendLight(new LineWeightAction(1, 3));
    PrototypeRegistry::AppendLight(new WeightCheck(2));
    PrototypeRegistry::AppendLight(new LayerGatherer(1211));
  }
  void TearDown() override {
    // The edit is withdrawn as the current one before it is destroyed, and this happens before the
    // base class closes the document.
    XAEditContext::SetCurrent(nullptr);
    edit.reset();
    FrameworkTest::TearDown();
  }
  // An edit over the page's tree; elements are found by their index in the
  // page's content.
  void StartEdit(bool withReport) {
    // The edit needs the open page and its content, so OpenTree has to come first. Without a
    // report target changes are still recorded for undo.
    edit = std::make_unique<XAEditContext>(pageDoc, 0, page, content, std::vector<XAElement*>{});
    if (withReport) edit->SetReportTarget(&Records());
    edit->SetShownPage(0);
    edit->SetElementFinder([this](int32_t pageIndex, const GArray<int32_t>& a, const GArray<int32_t>&,
                                  const GArray<int32_t>&) -> XAElement* {
      // Only a path of one index into the top level of page 0 is resolved. Anything deeper or out
      // of range gives null instead of reaching past the children.
      if (pageIndex != 0 || a.Count() != 1 || a[0] < 0 || a[0] >= tree->Children().Count()) return nullptr;
      return tree->Children().At(a[0]);
    });
    XAEditContext::SetCurrent(edit.get());
  }
  // Only the top-level children get a bit, which is enough for these pages without nested content.
  void SelectAll() {
    for (int i = 0; i < tree->Children().Count(); ++i) At(i).PushBit(true);
  }
  std::unique_ptr<XAEditContext> edit;
};

TEST_F(LightTest, AnActionChangesRecordsUndoesAndRedoes) {
  // The weights are 2 and 8, so an action asking for 8 has work to do on the first element only.
  OpenTree("2 w 20 20 20 20 re S 8 w 100 100 20 20 re S");
  SelectAll();
  StartEdit(true);
  XAVItemWrapper wrapper(new LineWeightAction(8, 2));
  tree->AcceptExecute(wrapper);

  // Only the element whose weight changed is recorded, by its own clone.
  ASSERT_EQ(edit->RecordedCount(), 1);
  auto* change = dynamic_cast<XAVItemWrapper*>(edit->RecordedAt(0));
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->GetChangePage(), 0);
  // The location is a path: depth 1 with index 0 names the first child of the page, and an index
  // past the depth reads as -1.
  EXPECT_EQ(change->GetTargetDepth(), 1);
  EXPECT_EQ(change->GetTargetIndexA(0), 0);
  EXPECT_EQ(change->GetTargetIndexA(1), -1);
  // The change lives in a clone of the inner action. The wrapper's own action stays unapplied and
  // can go on to the next element without carrying over an old value.
  EXPECT_NE(change->GetInner(), wrapper.GetInner());
  EXPECT_FALSE(static_cast<LineWeightAction*>(wrapper.GetInner())->IsApplied());
  EXPECT_EQ(edit->GetRedrawAreas().size(), 2u);
  EXPECT_EQ(At(0).GetLineWidth(), 8);

  XACosDict record = XACosDict::OpenChildAt(&Records(), 1010, 0);
  int32_t occurrences = 0;
  ASSERT_TRUE(record.GetInt(kRecordOccurrencesKey, occurrences));
  EXPECT_EQ(occurrences, 1);
  ParamKeyRef actionType;
  ASSERT_TRUE(record.GetName(kRecordActionTypeKey, actionType));
  EXPECT_EQ(actionType.key, kActionTypeChange);
  double reference = 0;
  ASSERT_TRUE(record.GetReal(kRecordReferenceValueKey, reference));
  EXPECT_NEAR(reference, 8, 0.001);

  // A copy of the recorded change keeps its location.
  std::unique_ptr<XAVOperation> copy(change->Clone());
  EXPECT_EQ(copy->GetChangePage(), 0);
  EXPECT_EQ(copy->GetTargetIndexA(0), 0);

  // The clone finds its element again through the edit's finder, and the width goes from 8 to 2
  // and back to 8.
  change->UndoChange();
  EXPECT_EQ(At(0).GetLineWidth(), 2);
  change->RedoChange();
  EXPECT_EQ(At(0).GetLineWidth(), 8);
  auto* inner = static_cast<LineWeightAction*>(change->GetInner());
  EXPECT_EQ(inner->captures, 1);  // the old value was taken once, before the first change
  EXPECT_EQ(inner->Reapply(At(0)), 0);  // applied twice in a row: nothing more

  // Poppler sees the wide stroke: a point 3 units inside the left edge is
  // dark with 8 units of line, white with 2.
  XAEditContext::SetCurrent(nullptr);
  SaveAndRender();
  // A line of 8 around the left edge at 20 covers 16 to 24, so 23 is dark. The second point is the
  // middle of the square, 10 units from each edge and out of the line's reach.
  EXPECT_LT(GrayAt(23, 30), 100);
  EXPECT_GT(GrayAt(30, 30), 200);
}

TEST_F(LightTest, UndoRestoresTheOldWeightAsPopplerSeesIt) {
  OpenTree("2 w 20 20 20 20 re S");
  SelectAll();
  StartEdit(false);
  XAVItemWrapper wrapper(new LineWeightAction(8, 3));
  tree->AcceptExecute(wrapper);
  ASSERT_EQ(edit->RecordedCount(), 1);
  edit->RecordedAt(0)->UndoChange();
  XAEditContext::SetCurrent(nullptr);
  SaveAndRender();
  // After the undo the line covers 19 to 21 again: 23 is white, and 20, on the edge itself, stays
  // dark.
  EXPECT_GT(GrayAt(23, 30), 200);
  EXPECT_LT(GrayAt(20, 30), 150);
}

TEST_F(LightTest, NothingHappensToUnselectedElements) {
  OpenTree("2 w 20 20 20 20 re S");
  At(0).PushBit(false);
  StartEdit(true);
  XAVItemWrapper wrapper(new LineWeightAction(8, 2));
  tree->AcceptExecute(wrapper);
  EXPECT_EQ(edit->RecordedCount(), 0);
  EXPECT_EQ(At(0).GetLineWidth(), 2);
  // Directly: an empty stack or a 0 on top leaves the element alone.
  LineWeightAction action(8, 2);
  XAVFlagStack stack;
  EXPECT_EQ(action.ExecuteAndReport(At(0), stack, &Records()), 0);
  stack.Append(0);
  EXPECT_EQ(action.ExecuteAndReport(At(0), stack, &Records()), 0);
  // This action was never applied, so undo has to refuse; restoring would write the initial fOld
  // of 0 into the element.
  EXPECT_FALSE(action.UndoChange(At(0)));
}

TEST_F(LightTest, ASelectionPushesItsVerdictAndAnnotationsGetZero) {
  OpenTree("2 w 20 20 20 20 re S 8 w 100 100 20 20 re S");
  StartEdit(false);
  XAVItemWrapper wrapper(new WideSelection);
  EXPECT_EQ(wrapper.GetKind(), 1);
  tree->AcceptExecute(wrapper);
  // Against the limit of 5, the width 2 gives false and 8 gives true.
  EXPECT_FALSE(At(0).TopBit());
  EXPECT_TRUE(At(1).TopBit());
  // The verdicts were taken off the shared stack as they moved to the elements; one left behind
  // would be read by the next operation.
  EXPECT_EQ(XAVItemWrapper::GetFlagStack()->Count(), 0);
  EXPECT_EQ(edit->RecordedCount(), 0);
  // This element is wide enough to pass the test and has true on top beforehand, so the false that
  // follows can only come from its being visited as an annotation.
  At(1).PushBit(true);
  wrapper.VisitAnnotation(At(1));
  EXPECT_FALSE(At(1).TopBit());
}

TEST_F(LightTest, ChecksReportByLevel) {
  OpenTree("2 w 20 20 20 20 re S 8 w 100 100 20 20 re S");
  SelectAll();
  StartEdit(true);
  XAVItemWrapper off(new WeightCheck(1));
  tree->AcceptExecute(off);
  XACosDict none = XACosDict::OpenChildAt(&Records(), 1177, 0);
  EXPECT_FALSE(none.IsInt(kRecordOccurrencesKey));

  XAVItemWrapper warning(new WeightCheck(2));
  EXPECT_EQ(warning.GetKind(), 3);
  EXPECT_EQ(warning.GetSeverity(), 2);
  // ReportObject asks for separate entries, but report data mode is off, so both hits are counted
  // in one record and the count is 2.
  tree->AcceptExecute(warning);
  XACosDict record = XACosDict::OpenChildAt(&Records(), 1177, 0);
  int32_t occurrences = 0;
  ASSERT_TRUE(record.GetInt(kRecordOccurrencesKey, occurrences));
  EXPECT_EQ(occurrences, 2);
  ParamKeyRef actionType;
  ASSERT_TRUE(record.GetName(kRecordActionTypeKey, actionType));
  EXPECT_EQ(actionType.key, kActionTypeWarning);
  // A check changes nothing, so there is nothing to undo and no record in the edit.
  EXPECT_EQ(edit->RecordedCount(), 0);

  warning.SetSeverity(9);  // anything but 1 and 2 is an error
  EXPECT_EQ(warning.GetSeverity(), 3);
  warning.SetSeverity(1);
  EXPECT_FALSE(warning.IsEnabled());
}

TEST_F(LightTest, WrappedPropertiesEndWithTheLightKind) {
  OpenTree("2 w 20 20 20 20 re S");
  XAVItemWrapper wrapper(new LineWeightAction(4.5, 3));
  CosObj dict = CosNewDict(PDDocGetCosDoc(pageDoc), false, 8);
  XAVPropertyDictionary store(dict);
  wrapper.WriteProperties(store, nullptr);
  int32_t kind = 0, code = 0, aux = -1;
  // The stored kind tells the light action apart from other operations, and the stored code is
  // that of the inner action, so the wrapper leaves no code of its own.
  ASSERT_TRUE(store.GetInt(kKindKey, kind));
  EXPECT_EQ(kind, kLightAction);
  ASSERT_TRUE(store.GetInt(kTypeCodeKey, code));
  EXPECT_EQ(code, 1010);
  // The variable starts at -1, so the 0 is known to have been read from the store.
  ASSERT_TRUE(store.GetInt(kAuxiliaryCodeKey, aux));
  EXPECT_EQ(aux, 0);
  // This action starts with another width and is enabled by hand, so both the 4.5 and the disabled
  // state found below must come from reading the properties.
  XAVItemWrapper read(new LineWeightAction(1, 3));
  read.SetEnabled(true);
  read.ReadProperties(store, nullptr);
  EXPECT_NEAR(static_cast<LineWeightAction*>(read.GetInner())->Width(), 4.5, 0.001);
  EXPECT_FALSE(read.IsEnabled());  // a prototype's mode 3 reports nothing
}

TEST_F(LightTest, OnlyTheLayerGathererSeesLayersAndGatherersWriteSeparateEntries) {
  OpenTree("2 w 20 20 20 20 re S 8 w 100 100 20 20 re S");
  StartEdit(true);
  XAVItemWrapper other(new LayerGatherer(1212)), layers(new LayerGatherer(1211));
  EXPECT_EQ(layers.GetKind(), 4);
  EXPECT_EQ(layers.GetListCategory(), 5);
  GText name;
  layers.GetName(name);
  EXPECT_EQ(name, GText("Unknown Inform"));
  other.VisitLayer(At(0));
  EXPECT_FALSE(CosDictKnown(Records().Root(), ParamKeyToAtom(1212)));  // other gatherers ignore layers
  layers.VisitLayer(At(0));
  layers.VisitLayer(At(1));
  // A separate entry each, whatever the report data mode: the second one
  // replaced the first one's reference and counts nothing.
  XACosDict record = XACosDict::OpenChildAt(&Records(), 1211, 0);
  ParamKeyRef actionType;
  ASSERT_TRUE(record.GetName(kRecordActionTypeKey, actionType));
  EXPECT_EQ(actionType.key, kActionTypeInform);
  XAObjectRef ref;
  ASSERT_TRUE(record.GetObjectRef(kRecordReferenceKey, ref));
  // The left edge at 100 belongs to the second element. The tolerance of 5 leaves room for a box
  // that includes half the line width, which would start at 96.
  EXPECT_NEAR(ref.bbox[0], 100, 5);
  EXPECT_FALSE(record.IsInt(kRecordOccurrencesKey));
  // Layer visits must leave the shared stack as empty as a run over the tree does.
  EXPECT_EQ(XAVItemWrapper::GetFlagStack()->Count(), 0);
}

}  // namespace
