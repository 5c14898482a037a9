/*
 * Edits the constant alpha and the blend modes of the selected objects, and removes transparency,
 * through three pages in one tabbed pane. The alpha and blending pages read the first selected
 * object on refresh and compare the others with it; where they differ, the controls concerned are
 * disabled. What was read stays in the page's fields, and a control message changes those fields
 * and applies an action built from them, so a refresh must come before any edit. The remove page
 * keeps no such state and runs its action directly.
 */
#include "panels/inspector/InspectorTransparencyPages.h"

#include <algorithm>
#include <cmath>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVChangeTransparency.h"
#include "operations/actions/XAVRemoveTransparency.h"
#include "panels/inspector/InspectorLayouts.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XANode.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CurrentTool.h"
#include "session/XAEditCommand.h"
#include "session/XASelection.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UILayoutBuilders.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
// Table entry t of the blend modes has the text kModeTexts + t.
constexpr int32_t kModeTexts = 492259;

constexpr auto kPane =
    bob::Layout(bob::View(79900, kEnglish, {8, 29, 414, 188}, bob::State(bob::ControlState::kInvisible)),
                bob::TabPages(79901, {5, 3, 404, 22}, bob::StringList(79901)), bob::EndView());
constexpr auto kAlphaPage = bob::Layout(
    bob::View(79905, kEnglish, {0, 27, 414, 160}, bob::State(bob::ControlState::kInvisible)),
    bob::GroupBox(79906, {0, 0, 414, 160}, bob::Object(bob::ObjectType::kRectangle),
                  bob::Depth(bob::DepthFeel::kSunkenBorder)),
    bob::Caption(79910, {15, (20) + 3, 90, 16}, bob::Text(79910), bob::Style(bob::TextStyle::kCaptionLeft)),
    bob::SliderButton(79911, {110, 20, 180, 22}, bob::NormalImage(7834)),
    bob::Field(79912, {300, 20, 50, 22}, bob::Style(bob::TextStyle::kFieldRight),
               bob::Filter(bob::KeyFilter::kPositiveNumber)),
    bob::Caption(79917, {355, (20) + 3, 20, 16}, bob::Text(71144), bob::Style(bob::TextStyle::kCaptionLeft)),
    bob::Caption(79913, {15, (55) + 3, 90, 16}, bob::Text(79913), bob::Style(bob::TextStyle::kCaptionLeft)),
    bob::SliderButton(79914, {110, 55, 180, 22}, bob::NormalImage(7834)),
    bob::Field(79915, {300, 55, 50, 22}, bob::Style(bob::TextStyle::kFieldRight),
               bob::Filter(bob::KeyFilter::kPositiveNumber)),
    bob::Caption(79916, {355, (55) + 3, 20, 16}, bob::Text(71144), bob::Style(bob::TextStyle::kCaptionLeft)),
    bob::EndView());
constexpr auto kBlendingPage =
    bob::Layout(bob::View(79940, kEnglish, {0, 27, 414, 160}, bob::State(bob::ControlState::kInvisible)),
                bob::GroupBox(79941, {0, 0, 414, 160}, bob::Object(bob::ObjectType::kRectangle),
                              bob::Depth(bob::DepthFeel::kSunkenBorder)),
                bob::Caption(79946, {15, 8, 150, 16}, bob::Text(79946), bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::ListBox(79947, {15, 26, 150, 120}), bob::TextButton(79948, {172, 40, 70, 22}, bob::Text(79948)),
                bob::TextButton(79949, {172, 70, 70, 22}, bob::Text(79949)),
                bob::TextButton(79951, {172, 100, 70, 22}, bob::Text(79951)),
                bob::Caption(79952, {250, 8, 150, 16}, bob::Text(79952), bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::ListBox(79950, {250, 26, 150, 120}), bob::EndView());
constexpr auto kRemovePage =
    bob::Layout(bob::View(79980, kEnglish, {0, 27, 414, 160}, bob::State(bob::ControlState::kInvisible)),
                bob::GroupBox(79981, {0, 0, 414, 160}, bob::Object(bob::ObjectType::kRectangle),
                              bob::Depth(bob::DepthFeel::kSunkenBorder)),
                bob::Caption(79982, {15, 15, 385, 48}, bob::Text(79982), bob::Style(bob::TextStyle::kCaptionLeft),
                             bob::Attributes(bob::kWordWrap)),
                bob::TextButton(79984, {15, 80, 250, 22}, bob::Text(79984)),
                bob::TextButton(79983, {15, 110, 250, 22}, bob::Text(79983)), bob::EndView());

const GStringTableEntry kTexts[] = {
    {79910, "Alpha Stroke"},
    {79913, "Alpha Fill"},
    {79946, "Selected"},
    {79948, "Add"},
    {79949, "Remove"},
    {79951, "Replace"},
    {79952, "Available"},
    {79982,
     "Removing the transparency makes the objects opaque, but does NOT flatten them (visual appearance will "
     "be different)"},
    {79983, "Remove transparency from page"},
    {79984, "Remove transparency from selection"},
    // The names of the page's edits in the undo menu (100000 + type code).
    {103124, "Change Transparency"},
    {103133, "Remove Transparency"},
};
// The tab names stand in the same order as the pages made in BuildChildren; keep the two in step.
const GStringTableEntry kLists[] = {
    {79901, "Alpha"}, {79902, "Blending"}, {79903, "Remove"},
};

// The constant alpha of the key in the element's ExtGState: 1 without an
// ExtGState or without the entry (an integer or a fixed number).
double AlphaOf(const XAElement& element, const char* key) {
  CosObj state;
  element.GetExtGStateDict(state, false);
  if (CosObjGetType(state) != CosDict) return 1.0;
  CosObj value = CosDictGet(state, ASAtomFromString(key));
  // An entry that is present but not a number also reads as 1, fully opaque.
  return CosObjGetType(value) == CosInteger || CosObjGetType(value) == CosFixed ? CosNumberValue(value) : 1.0;
}

// Sub-paths and text runs that paint, images and shadings take a blend
// mode; forms do not.
bool TakesBlendMode(const XAElement& element) {
  if (element.IsKindOf(kImageKind) || element.IsKindOf(kShadingElementKind)) return true;
  return (element.IsKindOf(kSubPathKind) || element.IsKindOf(kTextRunKind)) && element.IsPainted();
}

void BlendModesOf(const XAElement& element, XABlendModeList& out) {
  CosObj state;
  element.GetExtGStateDict(state, false);
  // The caller may pass a list that still holds an earlier object's modes, so it is emptied before
  // reading.
  out.RemoveAll();
  GetBlendModes(state, out);
  // A lone "Compatible" reads as "Normal", as it does inside an array.
  const XABlendModeList& table = BlendModeTable();
  // The count test keeps the index kBlendNormal inside the table.
  for (int32_t i = 0; i < out.Count(); ++i)
    if (table.Count() > kBlendNormal && out[i] == table[kBlendCompatible]) out[i] = table[kBlendNormal];
}

// Order counts: the same two modes in reverse order are a different list.
bool SameModes(const XABlendModeList& a, const XABlendModeList& b) {
  if (a.Count() != b.Count()) return false;
  for (int32_t i = 0; i < a.Count(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

GText ModeText(ASAtom mode) {
  const XABlendModeList& table = BlendModeTable();
  // Entry 0 is left out of the search. Entry 3, for example, gets text 492259 + 3 = 492262. A mode
  // that is not found is shown by its own PDF name, or as empty text if the atom has none.
  for (int32_t t = 1; t < table.Count(); ++t)
    if (table[t] == mode) return GetLocalizedText(static_cast<uint32_t>(kModeTexts + t));
  const char* name = ASAtomGetString(mode);
  return PlatformText(GBytes(name ? name : ""));
}

// A slider's value (0..10000) or a field's percent as thousandths.
int32_t Thousandths(double value) {
  // NaN and infinity become 1000, fully opaque, since casting them to an integer is undefined.
  // Finite values lose their fraction and are then limited: 499.9 gives 499, 1250 gives 1000 and
  // -5 gives 0.
  if (!std::isfinite(value)) return 1000;
  return static_cast<int32_t>(std::clamp(std::trunc(value), 0.0, 1000.0));
}
}  // namespace


void RegisterTransparencyPageLayouts() {
  bob::RegisterLayout(kPane, nullptr);
  bob::RegisterLayout(kAlphaPage, nullptr);
  bob::RegisterLayout(kBlendingPage, nullptr);
  bob::RegisterLayout(kRemovePage, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
  RegisterBuiltinTable("Neutral", kLists);
}

// Callers take Item(0) from a non-null result without looking at the count, so they rely on it
// holding at least one object.
XASelection* InspectorGraphicObjects() { return XASelection::HasKind(kGraphicObjectKind); }

// ---- the pane ----

InspectorTransparencyPane::InspectorTransparencyPane(UIPanel& pane, UIViewObject* paneView)
    : InspectorPane(pane, paneView, kDefinition, 1, kTabs) {}

bool InspectorTransparencyPane::IsEnabled(int32_t tab) {
  const int tool = GetToolState();
  return tab == 6 && (tool == 1 || tool == 7 || tool == 8 || tool == 22);
}

std::vector<UIPanel*> InspectorTransparencyPane::BuildChildren() {
  UIViewObject* view = GetRootView();
  return {new InspectorAlphaPage(*this, view), new InspectorBlendingPage(*this, view),
          new InspectorRemoveTransparencyPage(*this, view)};
}

// ---- the alpha page ----

void InspectorAlphaPage::Refresh() {
  // These values stand when nothing suitable is selected: both rows disabled and shown as opaque.
  fFillAlpha = fStrokeAlpha = 1.0;
  fFillApplies = fStrokeApplies = false;
  if (XASelection* selection = InspectorGraphicObjects()) {
    const XAElement& first = *selection->Item(0);
    fFillApplies = first.HasFill();
    fStrokeApplies = first.HasStroke();
    // The two keys differ only in case: in PDF "ca" is the alpha for fills and "CA" the one for
    // strokes.
    fFillAlpha = AlphaOf(first, "ca");
    fStrokeAlpha = AlphaOf(first, "CA");
    // Fill and stroke are judged apart, so one can stay editable when the other differs. Each
    // later object needs the same kind of paint and exactly the same alpha, so 0.5 and 0.5001 do
    // not agree. The loop stops early once both have failed.
    for (int32_t i = 1; i < selection->Count() && (fFillApplies || fStrokeApplies); ++i) {
      const XAElement& other = *selection->Item(i);
      if (fStrokeApplies) fStrokeApplies = other.HasStroke() && AlphaOf(other, "CA") == fStrokeAlpha;
      if (fFillApplies) fFillApplies = other.HasFill() && AlphaOf(other, "ca") == fFillAlpha;
    }
  }
  ShowValues();
}

void InspectorAlphaPage::ShowValues() {
  auto show = [this](bool applies, double alpha, int32_t label, int32_t slider, int32_t field) {
    for (int32_t id : {label, slider, field}) EnableControl(id, applies);
    // The slider runs to 10000 and the field shows percent: alpha 0.5 gives 5000 and 50. A row
    // that does not apply shows full opacity, not the first object's alpha.
    SetControlValue(slider, applies ? static_cast<int32_t>(alpha * 10000) : 10000);
    SetControlReal(field, applies ? alpha * 100 : 100.0, -1);
  };
  show(fFillApplies, fFillAlpha, kFillLabel, kFillSlider, kFillField);
  show(fStrokeApplies, fStrokeAlpha, kStrokeLabel, kStrokeSlider, kStrokeField);
}

void InspectorAlphaPage::OnControl(int32_t message) {
  if (fFillApplies && (message == kFillSlider || message == kFillField)) {
    // Both sources are brought to thousandths: slider 5000 times 0.1 and field 50 times 10 both
    // give 500, alpha 0.5. Finer steps are cut off, so slider 4567 gives 0.456.
    const double value = message == kFillSlider ? GetControlValue(kFillSlider) * 0.1 : GetControlReal(kFillField) * 10;
    fFillAlpha = Thousandths(value) * 0.001;
    // An alpha of -1 stands for one that is not being changed, and the null list for untouched
    // blend modes. The stroke branch does the reverse.
    ApplyInspectorAction(new XAVChangeTransparency(fFillAlpha, -1.0, nullptr));
  } else if (fStrokeApplies && (message == kStrokeSlider || message == kStrokeField)) {
    const double value =
        message == kStrokeSlider ? GetControlValue(kStrokeSlider) * 0.1 : GetControlReal(kStrokeField) * 10;
    fStrokeAlpha = Thousandths(value) * 0.001;
    ApplyInspectorAction(new XAVChangeTransparency(-1.0, fStrokeAlpha, nullptr));
  }
  // Runs for every message, so a value that was cut, limited or not accepted is replaced by the
  // alpha the page holds, and slider and field agree again.
  ShowValues();
}

// ---- the blending page ----

void InspectorBlendingPage::Refresh() {
  fAgree = false;
  if (XASelection* selection = InspectorGraphicObjects()) {
    // The first object sets the modes the others must match. One object that takes no blend mode
    // is enough to disable the whole page.
    fAgree = TakesBlendMode(*selection->Item(0));
    BlendModesOf(*selection->Item(0), fModes);
    for (int32_t i = 1; i < selection->Count() && fAgree; ++i) {
      XABlendModeList other;
      BlendModesOf(*selection->Item(i), other);
      fAgree = TakesBlendMode(*selection->Item(i)) && SameModes(other, fModes);
    }
  }
  auto* selected = dynamic_cast<ListBox*>(GetControl(kSelected));
  auto* available = dynamic_cast<ListBox*>(GetControl(kAvailable));
  if (selected && fAgree) {
    // With no row chosen in the available list, its last row is chosen. An empty list gives -1,
    // which is still no choice.
    if (available && available->GetValue() < 0) available->SetValue(available->GetItemCount() - 1);
    // Refilling the list would lose the chosen row, so it is noted first and put back. If the new
    // list is shorter, the last row is taken: row 3 with two modes left becomes row 1.
    const int32_t noted = selected->GetValue();
    selected->DeleteAllItems();
    for (int32_t i = 0; i < fModes.Count(); ++i) selected->AppendItem(ModeText(fModes[i]));
    selected->SetValue(noted < 0 ? -1 : noted < fModes.Count() ? noted : fModes.Count() - 1);
  } else if (selected) {
    selected->DeleteAllItems();
  }
  UpdateButtons();
}

void InspectorBlendingPage::UpdateButtons() {
  for (int32_t id : {kSelectedLabel, kAvailableLabel, kSelected, kAvailable}) EnableControl(id, fAgree);
  const bool availableChosen = GetControlValue(kAvailable) >= 0, selectedChosen = GetControlValue(kSelected) >= 0;
  EnableControl(kAdd, fAgree && availableChosen);
  // The last mode can't be removed, so the list never becomes empty through this page. OnControl
  // repeats the test before it removes a row.
  EnableControl(kRemove, fAgree && selectedChosen && fModes.Count() > 1);
  EnableControl(kReplace, fAgree && selectedChosen && availableChosen);
}

void InspectorBlendingPage::OnControl(int32_t message) {
  const bool button = message == kAdd || message == kRemove || message == kReplace;
  // A message from anything but the three buttons changes no object; it only brings the lists and
  // buttons up to date.
  if (!button) {
    UpdateButtons();
    Refresh();
    return;
  }
  if (!fAgree) return;
  auto* selected = dynamic_cast<ListBox*>(GetControl(kSelected));
  const XABlendModeList& table = BlendModeTable();
  // Row r of the available list is table entry r + 1, as entry 0 is not offered. No choice is -1
  // and becomes 0, which the tests for chosen >= 1 below reject.
  const int32_t chosen = GetControlValue(kAvailable) + 1, row = GetControlValue(kSelected);
  if (!selected) return;
  if (message == kAdd && chosen >= 1 && chosen < table.Count()) {
    fModes.Append(table[chosen]);
    selected->AppendItem(ModeText(table[chosen]));
    selected->SetValue(fModes.Count() - 1);
  } else if (message == kReplace && chosen >= 1 && chosen < table.Count() && row >= 0 && row < fModes.Count()) {
    fModes[row] = table[chosen];
    selected->SetItemText(row, ModeText(table[chosen]));
  } else if (message == kRemove && row >= 0 && row < fModes.Count() && fModes.Count() > 1) {
    fModes.RemoveAt(row);
    selected->DeleteItem(row);
    // The row that moves up into the gap is chosen, or the new last row if the end was removed:
    // taking row 2 of three chooses row 1.
    selected->SetValue(row < fModes.Count() ? row : row - 1);
  } else {
    // Leaves before the action, so a press with no usable choice makes no edit.
    return;
  }
  // The whole list is applied, not just the changed row, and both alphas are passed as unchanged.
  ApplyInspectorAction(new XAVChangeTransparency(-1.0, -1.0, &fModes));
  // Reads the modes back from the objects, so the page shows what they hold after the edit and not
  // what was asked for.
  Refresh();
}

// Fills the available list when the view is created; Refresh never rebuilds it. The rows must stay
// in table order without gaps, because OnControl finds the mode from the row number alone.
void InspectorBlendingPage::OnViewCreated() {
  // The known modes after Compatible, by the texts of the Change
  // Transparency action.
  auto* available = dynamic_cast<ListBox*>(GetControl(kAvailable));
  for (int32_t t = kBlendNormal; available && t < kBlendModeCount; ++t)
    available->AppendItem(GetLocalizedText(static_cast<uint32_t>(kModeTexts + t)));
}

// ---- the remove page ----

void InspectorRemoveTransparencyPage::OnControl(int32_t message) {
  if (message != kFromPage && message != kFromSelection) return;
  // A result other than 0 leaves the action with this method, which deletes it. After 0 it must
  // not be touched here. The scope argument is 1 for the page and 2 for the selection.
  auto* action = new XAVRemoveTransparency(false, false, false);
  // The page the view shows, or the current page's selection.
  if (RunActionAsEdit(action, 0, message == kFromPage ? 1 : 2, -1, -1) != 0) delete action;
}
