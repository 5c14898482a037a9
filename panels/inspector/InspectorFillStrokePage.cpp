/*
 * Shows how the selected objects are painted and turns a click or a typed number into an edit of
 * them. Refresh reduces the selection to a few flags, shows or hides the fill and stroke groups by
 * these, then has the Show helpers fill in what the objects share; a number that differs is left
 * blank and a button unlit. OnControl goes the other way: the control's id picks an action, the
 * action is applied, and Refresh reads the result back. Several ids are computed as a base plus an
 * offset, so the layout and the class's enum must stay in step.
 */
#include "panels/inspector/InspectorFillStrokePage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "color/XAColor.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVChangeDashPattern.h"
#include "operations/actions/XAVChangeFillStroke.h"
#include "operations/actions/XAVChangeFillType.h"
#include "operations/actions/XAVChangeLineWeight.h"
#include "operations/actions/XAVLightAttributeAction.h"
#include "panels/inspector/InspectorLayouts.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XANode.h"
#include "pdfmodel/elements/XASubPath.h"
#include "plugin/services/BuiltinStrings.h"
#include "session/XASelection.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UILayoutBuilders.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
constexpr int32_t kFamilyNames = 71070;
// Both the size of the length arrays below and the number of dash fields, 71364 to 71371. Raising
// it alone would address controls past the last field.
constexpr int32_t kMostDashes = 8;
// The painting operator's bits of a sub-path.
constexpr int32_t kStrokeBit = 1, kNonZeroBit = 2, kEvenOddBit = 4;

// A text of 0 is for captions whose words are set while the page runs, such as the colour space
// names and the dash unit.
constexpr auto Label(int32_t id, int32_t x, int32_t y, int32_t w, int32_t text) {
  return bob::Caption(id, {x, y, w, 16}, bob::Text(text), bob::Style(bob::TextStyle::kCaptionLeft));
}
constexpr auto Icon(int32_t id, int32_t x, int32_t y, int32_t image) {
  return bob::IconButton(id, {x, y, 24, 24}, bob::NormalImage(image), bob::Attributes(bob::kDrawBox));
}
constexpr auto Radio(int32_t id, int32_t x, int32_t y) { return bob::RadioButton(id, {x, y, 18, 18}); }
constexpr auto NumberField(int32_t id, int32_t x, int32_t y, int32_t w) {
  return bob::Field(id, {x, y, w, 20}, bob::Style(bob::TextStyle::kFieldRight),
                    bob::Filter(bob::KeyFilter::kPositiveNumber));
}
// The two inner views start invisible and Refresh shows them when every selected object is filled
// or stroked. Dash field ids alternate between the rows: even ids are the "On" row, odd ids the
// "Off" row. Counting up from 71364 thus gives dash, gap, dash, gap, the order of a dash array,
// and kFirstDash + k is entry k.
constexpr auto kLayout = bob::Layout(
    bob::View(71300, kEnglish, {5, 50, 430, 225}, bob::State(bob::ControlState::kInvisible)),
    Label(71302, 10, 8, 45, 71302), Radio(71303, 55, 6), Label(71304, 75, 8, 30, 71304),
    Radio(71305, 110, 6), Label(71306, 130, 8, 30, 71306),
    Label(71312, 215, 8, 50, 71312), Radio(71313, 265, 6), Label(71314, 285, 8, 30, 71304),
    Radio(71315, 320, 6), Label(71316, 340, 8, 30, 71306),
    bob::View(71320, kEnglish, {5, 30, 200, 190}, bob::State(bob::ControlState::kInvisible)),
    bob::ColorField(71326, {5, 5, 60, 35}),
    Label(71327, 72, 15, 120, 0),
    Label(71321, 5, 52, 30, 71321), Icon(71322, 40, 48, 7304),
    Label(71323, 75, 52, 40, 71323), Icon(71324, 118, 48, 7305),
    bob::EndView(),
    bob::View(71340, kEnglish, {210, 28, 215, 196}, bob::State(bob::ControlState::kInvisible)),
    bob::ColorField(71342, {5, 3, 50, 28}),
    Label(71343, 60, 10, 150, 0),
    Label(71350, 5, 40, 35, 71350), Icon(71344, 45, 36, 7306), Icon(71345, 72, 36, 7307), Icon(71346, 99, 36, 7308),
    Label(71351, 5, 64, 35, 71351), Icon(71347, 45, 60, 7309), Icon(71348, 72, 60, 7310), Icon(71349, 99, 60, 7311),
    Label(71352, 5, 88, 45, 71352),
    // The weight takes a sign: a negative weight is applied as 0.
    bob::SpinField(71353, {50, 85, 55, 20}, bob::Style(bob::TextStyle::kFieldRight), bob::SpinParams(3, 0, 100)),
    Label(71354, 108, 88, 22, 0),
    Label(71359, 130, 88, 52, 71359), NumberField(71360, 183, 85, 30),
    Label(71358, 5, 114, 85, 71358), Label(71361, 90, 114, 22, 0), Icon(71362, 115, 110, 7314),
    Icon(71363, 142, 110, 7315),
    Label(71374, 5, 138, 25, 71374), NumberField(71364, 30, 136, 30), NumberField(71366, 62, 136, 30),
    NumberField(71368, 94, 136, 30), NumberField(71370, 126, 136, 30),
    Label(71375, 5, 162, 25, 71375), NumberField(71365, 30, 160, 30), NumberField(71367, 62, 160, 30),
    NumberField(71369, 94, 160, 30), NumberField(71371, 126, 160, 30),
    Label(71373, 165, 138, 45, 71373), NumberField(71372, 165, 160, 40),
    bob::EndView(),
    bob::EndView());

const GStringTableEntry kTexts[] = {
    {71302, "Fill:"},  {71304, "On"},    {71306, "Off"},   {71312, "Stroke:"},     {71321, "Fill"},
    {71323, "Eofill"}, {71350, "Cap"},   {71351, "Join"},  {71352, "Weight"},      {71358, "Dash Pattern - "},
    {71359, "Miter Limit"}, {71373, "Phase"}, {71374, "On"}, {71375, "Off"},
};

// A length typed by the user: below 0 (or not a number) is 0, above 10000
// is 10000.
double Clamped(double value, double low) { return std::isnan(value) ? low : std::clamp(value, low, 10000.0); }
}  // namespace


void RegisterFillStrokePageLayout() {
  bob::RegisterLayout(kLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
}

InspectorFillStrokePage::InspectorFillStrokePage(UIPanel& panel, UIViewObject* panelView)
    : InspectorPage(panel, panelView, kDefinition), fUnits(this) {}

// The flags start true for a selection with objects and are knocked down object by object. With
// nothing selected they start false, which disables the radios and hides both groups. A mixed
// selection lights neither radio: with one filled and one unfilled object, allFilled and
// noneFilled both end false, so "On" and "Off" are both 0.
void InspectorFillStrokePage::Refresh() {
  XASelection* selection = XASelection::HasKind(kPaintedObjectKind);
  const int32_t count = selection ? selection->Count() : 0;
  bool eligible = count > 0, allFilled = eligible, noneFilled = eligible, allStroked = eligible,
       noneStroked = eligible, fillRule = eligible;
  for (int32_t i = 0; i < count; ++i) {
    XAElement* element = selection->Item(i);
    const bool subPath = element->IsKindOf(kSubPathKind);
    // An object that is neither a sub-path nor a text run makes the page unusable for the whole
    // selection, so every flag is cleared, including those earlier objects had kept, and the walk
    // ends.
    if (!subPath && !element->IsKindOf(kTextRunKind)) {
      eligible = allFilled = noneFilled = allStroked = noneStroked = fillRule = false;
      break;
    }
    const bool filled = element->HasFill(), stroked = element->HasStroke();
    allFilled = allFilled && filled;
    noneFilled = noneFilled && !filled;
    allStroked = allStroked && stroked;
    noneStroked = noneStroked && !stroked;
    // A fill rule is offered for filled paths alone; one text run in the selection hides the two
    // icons while the colour stays visible.
    fillRule = fillRule && subPath && filled;
  }
  for (int32_t id : {71303, 71305, 71313, 71315, 71304, 71306, 71314, 71316}) EnableControl(id, eligible);
  ShowControl(kFillGroup, allFilled);
  ShowControl(kStrokeGroup, allStroked);
  for (int32_t id : {71321, 71322, 71323, 71324}) ShowControl(id, fillRule);
  SetControlValue(kFillOn, allFilled ? 1 : 0);
  SetControlValue(kFillOff, noneFilled ? 1 : 0);
  SetControlValue(kStrokeOn, allStroked ? 1 : 0);
  SetControlValue(kStrokeOff, noneStroked ? 1 : 0);
  // allFilled implies at least one object, which ShowCommonColor relies on when it reads item 0.
  if (allFilled) ShowCommonColor(true, kFillColor, kFillSpace);
  if (fillRule) {
    bool nonZero = true, evenOdd = true;
    for (int32_t i = 0; i < count; ++i) {
      // The cast holds because fillRule is still true only if every item was found to be a
      // sub-path. An operator of 5, stroke plus even-odd, keeps evenOdd and clears nonZero; paths
      // with different rules leave both icons unlit.
      const int32_t op = static_cast<XASubPath*>(selection->Item(i))->GetPaintOp();
      nonZero = nonZero && (op & kNonZeroBit);
      evenOdd = evenOdd && (op & kEvenOddBit);
    }
    SetControlValue(kNonZero, nonZero ? 1 : 0);
    SetControlValue(kEvenOdd, evenOdd ? 1 : 0);
  }
  // The stroke helpers also read item 0, so they run only when every object is stroked. Otherwise
  // the stroke group is already hidden and its old contents don't matter.
  if (!allStroked) return;
  ShowCommonColor(false, kStrokeColor, kStrokeSpace);
  ShowStrokeAttributes();
}

// Compares each colour with the first one. The caption is looser than the colour field: two
// different colours of the same base family still show the family's name, while two families set
// family to 0, which no later object can undo, and the caption is emptied. Needs a selection with
// at least one object.
void InspectorFillStrokePage::ShowCommonColor(bool fill, int32_t field, int32_t caption) {
  XASelection* selection = XASelection::GetCurrent();
  XAColor first;
  selection->Item(0)->GetColor(first, fill);
  int32_t family = first.GetBaseFamily(false);
  bool same = true;
  for (int32_t i = 1; i < selection->Count(); ++i) {
    XAColor other;
    selection->Item(i)->GetColor(other, fill);
    if (other.Equals(first)) continue;
    same = false;
    if (other.GetBaseFamily(false) != family) family = 0;
  }
  ShowSharedColor(*this, field, same, first);
  SetControlText(caption, family > 0 ? GetLocalizedText(static_cast<uint32_t>(kFamilyNames + family)) : GText());
}

// Takes the first object's attributes as the reference and compares the others with them, one flag
// per attribute, so a difference in weight doesn't blank the miter limit. Needs a non-empty
// selection.
void InspectorFillStrokePage::ShowStrokeAttributes() {
  XASelection* selection = XASelection::GetCurrent();
  // Returns the full entry count, which may exceed the eight lengths the buffer takes. A solid
  // line reports phase 0 and leaves the caller's zeroed lengths untouched.
  auto dash = [](const XAElement& element, double& phase, double* lengths) {
    phase = 0;
    const int32_t count = element.GetDashCount();
    if (count > 0) element.GetDash(phase, lengths, kMostDashes);
    return count;
  };
  const XAElement& first = *selection->Item(0);
  const int32_t cap = first.GetLineCap(), join = first.GetLineJoin();
  const double width = first.GetLineWidth(), miter = first.GetMiterLimit();
  double phase = 0, lengths[kMostDashes] = {};
  const int32_t dashes = dash(first, phase, lengths);
  bool sameCap = true, sameJoin = true, sameWidth = true, sameMiter = true, sameDash = true;
  for (int32_t i = 1; i < selection->Count(); ++i) {
    const XAElement& other = *selection->Item(i);
    sameCap = sameCap && other.GetLineCap() == cap;
    sameJoin = sameJoin && other.GetLineJoin() == join;
    // Real numbers are compared with a tolerance so that rounding noise doesn't blank a field:
    // weights 1 and 1.0005 agree, 1 and 1.002 don't. Miter limit, phase and dash lengths use the
    // coarser 0.009.
    sameWidth = sameWidth && std::fabs(other.GetLineWidth() - width) <= 0.0009;
    sameMiter = sameMiter && std::fabs(other.GetMiterLimit() - miter) <= 0.009;
    double otherPhase = 0, otherLengths[kMostDashes] = {};
    const int32_t otherDashes = dash(other, otherPhase, otherLengths);
    bool agree = otherDashes == dashes && std::fabs(otherPhase - phase) <= 0.009;
    // Runs only when count and phase agree; the minimum keeps it inside the arrays when a pattern
    // has more than eight entries.
    for (int32_t k = 0; agree && k < std::min(dashes, kMostDashes); ++k)
      agree = std::fabs(otherLengths[k] - lengths[k]) <= 0.009;
    sameDash = sameDash && agree;
  }
  // Cap and join codes 0 to 2 are also the offsets of their icons. A common cap of 1 lights 71345
  // and puts out 71344 and 71346.
  for (int32_t k = 0; k < 3; ++k) {
    SetControlValue(kCapButt + k, sameCap && cap == k ? 1 : 0);
    SetControlValue(kJoinMiter + k, sameJoin && join == k ? 1 : 0);
  }
  const double factor = fUnits.Factor();
  if (sameWidth)
    fUnits.SetPoints(kWeight, width, 1, true);
  else
    ClearControlText(kWeight);
  if (sameMiter)
    SetControlReal(kMiterLimit, miter, 0);
  else
    ClearControlText(kMiterLimit);
  fUnits.SetUnitLabel(kDashUnit);
  const int32_t shown = std::min(dashes, kMostDashes);
  // A shared solid line has no lengths to show and blanks the fields just as differing patterns
  // do. For a shared pattern, the fields past its last entry are cleared so that none keeps a
  // length from an earlier selection.
  if (sameDash && dashes != 0) {
    const int32_t decimals = factor > 3 ? 1 : 0;
    fUnits.SetPoints(kPhase, phase, decimals, false);
    for (int32_t k = 0; k < kMostDashes; ++k) {
      if (k < shown)
        fUnits.SetPoints(kFirstDash + k, lengths[k], decimals, false);
      else
        ClearControlText(kFirstDash + k);
    }
  } else {
    ClearControlText(kPhase);
    for (int32_t k = 0; k < kMostDashes; ++k) ClearControlText(kFirstDash + k);
  }
}

// Reads the phase and all eight fields whichever of them was edited, because the action replaces
// the whole pattern. Typed lengths of 5 and 5 with the rest 0 become {5, 5}; 3, 0, 2 keeps its
// inner zero, since dropping it would turn a gap into a dash.
void InspectorFillStrokePage::ApplyDashFields() {
  const double phase = Clamped(fUnits.GetPoints(kPhase), 0);
  std::vector<double> lengths;
  for (int32_t k = 0; k < kMostDashes; ++k) lengths.push_back(Clamped(fUnits.GetPoints(kFirstDash + k), 0));
  // Trailing zero lengths are dropped; eight zeros are a solid line.
  while (!lengths.empty() && lengths.back() == 0) lengths.pop_back();
  ApplyInspectorLightAction(new XAVChangeDashPattern(phase, lengths, 3));
}

void InspectorFillStrokePage::OnControl(int32_t message) {
  // Any dash field stands for the pattern as a whole.
  if (message > kFirstDash && message <= kLastDash) message = kFirstDash;
  switch (message) {
    // The first argument speaks for the fill, the second for the stroke: 2 turns it on, 0 turns it
    // off and 1 leaves it as it is.
    case kFillOn: ApplyInspectorAction(new XAVChangeFillStroke(2, 1)); break;
    case kFillOff: ApplyInspectorAction(new XAVChangeFillStroke(0, 1)); break;
    case kStrokeOn: ApplyInspectorAction(new XAVChangeFillStroke(1, 2)); break;
    case kStrokeOff: ApplyInspectorAction(new XAVChangeFillStroke(1, 0)); break;
    case kNonZero: ApplyInspectorAction(new XAVChangeFillType(XAVChangeFillType::kNonZeroWinding)); break;
    case kEvenOdd: ApplyInspectorAction(new XAVChangeFillType(XAVChangeFillType::kEvenOdd)); break;
    case kCapButt:
    case kCapButt + 1:
    // The offset from the first icon is the cap code itself, the same mapping Refresh uses to
    // light the icon; joins work alike.
    case kCapButt + 2: ApplyInspectorLightAction(new XAVChangeLineCap(message - kCapButt, 3)); break;
    case kJoinMiter:
    case kJoinMiter + 1:
    case kJoinMiter + 2: ApplyInspectorLightAction(new XAVChangeLineJoin(message - kJoinMiter, 3)); break;
    case kWeight: ApplyInspectorAction(new XAVChangeLineWeight(Clamped(fUnits.GetPoints(kWeight), 0))); break;
    // The lower bound is 1 rather than 0, as a miter limit below 1 is not valid in PDF. An
    // unreadable entry also becomes 1.
    case kMiterLimit: ApplyInspectorLightAction(new XAVChangeMiterLimit(Clamped(GetControlReal(kMiterLimit), 1), 3)); break;
    case kSolid: ApplyInspectorLightAction(new XAVChangeDashPattern(0, {}, 3)); break;
    case kDashed: ApplyInspectorLightAction(new XAVChangeDashPattern(0, {5, 5}, 3)); break;
    case kFirstDash:
    case kPhase: ApplyDashFields(); break;
    default: break;
  }
  // Runs for unlisted ids too. After an edit it replaces what was typed with what the objects now
  // hold, so a clamped entry doesn't linger in its field.
  Refresh();
}
