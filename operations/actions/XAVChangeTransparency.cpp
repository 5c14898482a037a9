/*
 * Sets the fill opacity, the stroke opacity and the blend modes in an element's extended graphics
 * state, each only if its own flag is on. ApplyNewValue holds the element's state from before and
 * after the change, so undo and redo give back whole states; redo works the change out again only
 * when the later state has been released, as a merge does. The editor works directly on the
 * members that are later written to the document. The module's Init makes the alpha key atoms, so
 * it has to run before the first change.
 */
#include "operations/actions/XAVChangeTransparency.h"

#include <cmath>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {
constexpr int32_t kFillSetKey = 1, kStrokeSetKey = 2, kBlendSetKey = 4, kFillKey = 5, kStrokeKey = 6;
// The mode names fill consecutive keys from 9 up, so three modes take 9, 10 and 11. A further
// setting must not get a number in that run.
constexpr int32_t kBlendCountKey = 8, kFirstBlendKey = 9;
constexpr int32_t kFillSetRecordKey = 17, kStrokeSetRecordKey = 20, kBlendSetRecordKey = 23;
// More blend modes than any ExtGState needs; a stored count beyond it is
// damaged.
constexpr int32_t kMaxStoredBlendModes = 64;
// The refusal of a change with nothing set, as Change Fill and/or Stroke
// words it.
constexpr uint32_t kNoEffectText = 471134;

// Keys of the ExtGState dictionary, 0 until Init has run. Their case matters: in PDF "ca" is the
// opacity of fills and "CA" that of strokes.
ASAtom gFillAlpha = 0, gStrokeAlpha = 0;

class ChangeTransparencyRegistration : public GModule {
 public:
  // Runs during static initialization, so it only hooks in the module and the maker; the texts and
  // atoms wait for Init.
  ChangeTransparencyRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeTransparency",
                      [] { return static_cast<XAVOperation*>(new XAVChangeTransparency(1.0, 1.0, nullptr)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {492240, "Change Transparency"},
        {kNoEffectText, "Line %1: Action has no effect"},
        {492241, "Change Transparency"},
        {492245, "Set Alpha Stroke to :"},
        {492246, "Set Alpha Fill to :"},
        {492250, "Change Blending Modes :"},
        {492251, "Add"},
        {492252, "Remove"},
        {492253, "Selected"},
        {492254, "Available"},
        {492255, "%"},
        {492259, "Unknown Blending"},
        {492260, "Normal"},
        {492261, "Multiply"},
        {492262, "Screen"},
        {492263, "Difference"},
        {492264, "Darken"},
        {492265, "Lighten"},
        {492266, "ColorDodge"},
        {492267, "ColorBurn"},
        {492268, "Exclusion"},
        {492269, "Hardlight"},
        {492270, "Overlay"},
        {492271, "Softlight"},
        {492272, "Luminosity"},
        {492273, "Hue"},
        {492274, "Saturation"},
        {492275, "Color"},
        {113124, "Changed transparency parameters"},
        {308422, "Transparency parameters changed (%1 x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    gFillAlpha = ASAtomFromString("ca");
    gStrokeAlpha = ASAtomFromString("CA");
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangeTransparencyRegistration gRegistration;

// The editor's controls.
enum : int32_t {
  kFillBox = 1, kStrokeBox = 2, kBlendBox = 3,
  kFillField = 6, kStrokeField = 7,
  kFillSlider = 10, kStrokeSlider = 11,
  kAddButton = 12, kRemoveButton = 13,
  kSelectedList = 14, kAvailableList = 15,
  kSelectedCaption = 16, kAvailableCaption = 17,
  kFillPercent = 18, kStrokePercent = 19,
};
constexpr uint32_t kFirstModeText = 492260;
constexpr uint32_t kUnknownModeText = 492259;
// Covers the texts 492260 to 492275. They stand in the order of BlendModeTable without its
// Compatible entry, and both ModeText and the Add button count on that, so a new mode needs its
// text at the matching place.
constexpr int32_t kModeTextCount = 16;
constexpr int32_t kEditorWords[] = {
    kClassView, 500241, kEditorLanguageEnUS, 30, 4, 0, 0, 420, 300, 1,
    kClassCheckBox, kStrokeBox, 30, 4, 10, 10, 160, 16, 2, 1, 492245, 0,
    kClassSliderButton, kStrokeSlider, 30, 4, 175, 10, 150, 16, 0,
    kClassEditField, kStrokeField, 30, 4, 335, 8, 50, 20, 0,
    kClassCaption, kStrokePercent, 30, 4, 390, 10, 20, 16, 2, 1, 492255, 0,
    kClassCheckBox, kFillBox, 30, 4, 10, 40, 160, 16, 2, 1, 492246, 0,
    kClassSliderButton, kFillSlider, 30, 4, 175, 40, 150, 16, 0,
    kClassEditField, kFillField, 30, 4, 335, 38, 50, 20, 0,
    kClassCaption, kFillPercent, 30, 4, 390, 40, 20, 16, 2, 1, 492255, 0,
    kClassCheckBox, kBlendBox, 30, 4, 10, 75, 200, 16, 2, 1, 492250, 0,
    kClassCaption, kSelectedCaption, 30, 4, 10, 100, 150, 16, 2, 1, 492253, 0,
    kClassListBox, kSelectedList, 30, 4, 10, 120, 150, 160, 0,
    kClassTextButton, kAddButton, 30, 4, 170, 150, 80, 22, 2, 1, 492251, 0,
    kClassTextButton, kRemoveButton, 30, 4, 170, 180, 80, 22, 2, 1, 492252, 0,
    kClassCaption, kAvailableCaption, 30, 4, 260, 100, 150, 16, 2, 1, 492254, 0,
    kClassListBox, kAvailableList, 30, 4, 260, 120, 150, 160, 0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The text of a blend mode in the lists: its place in the known modes, with
// Compatible shown as Normal; a mode the table does not know is unknown.
uint32_t ModeText(ASAtom mode) {
  const XABlendModeList& known = BlendModeTable();
  // As Compatible has no text of its own, the other entries sit one place lower among the texts:
  // entry 2, Multiply, gets 492261.
  for (int32_t k = 0; k < known.Count(); ++k)
    if (known[k] == mode) return k == kBlendCompatible ? kFirstModeText : kFirstModeText + static_cast<uint32_t>(k - 1);
  return kUnknownModeText;
}

// Thousandths of an opacity typed or dragged, kept within 0 to 1.
double FromPerMille(double perMille) {
  // Clamped while still in thousandths: 375 gives 0.375, and 1200 gives 1.0.
  const double clamped = perMille < 0 ? 0 : perMille > 1000 ? 1000 : perMille;
  return clamped / 1000.0;
}

// NaN fails both comparisons, so the constructor treats it as an opacity that is not to be set.
bool IsOpacity(double value) { return value >= 0.0 && value <= 1.0; }
// Within 0 to 1; what is not a number reads as opaque.
double ClampOpacity(double value) {
  if (std::isnan(value)) return 1.0;
  return value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
}
}  // namespace

XAVChangeTransparency::XAVChangeTransparency(double fillOpacity, double strokeOpacity,
                                             const XABlendModeList* blendModes) {
  SetTypeCode(kChangeTransparencyCode);
  // A value outside 0 to 1 tells the constructor to leave that opacity alone: -1 for the stroke
  // clears fStrokeSet. The member still becomes 1.0, so the editor has a valid value to show.
  fFillSet = IsOpacity(fillOpacity);
  fFillOpacity = fFillSet ? fillOpacity : 1.0;
  fStrokeSet = IsOpacity(strokeOpacity);
  fStrokeOpacity = fStrokeSet ? strokeOpacity : 1.0;
  // Null leaves the blend modes alone, while an empty list turns fBlendSet on with no modes in it.
  // The entries are appended to the object's own list, so the caller's list is not needed
  // afterwards.
  fBlendSet = blendModes != nullptr;
  if (blendModes != nullptr) fBlendModes.AppendArray(*blendModes);
}

// Written out because the modes are copied with AppendArray and because the copy must begin with a
// stale editor list, whatever the other's flag says. A base left out of the list would be
// default-constructed and lose the other's settings. A new member has to be added here by hand.
XAVChangeTransparency::XAVChangeTransparency(const XAVChangeTransparency& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVMergeableChange(other),
      XAVGraphicChange(other),
      fFillOpacity(other.fFillOpacity),
      fStrokeOpacity(other.fStrokeOpacity),
      fFillSet(other.fFillSet),
      fStrokeSet(other.fStrokeSet),
      fBlendSet(other.fBlendSet),
      fEditorListStale(true),
      fBefore(other.fBefore),
      fAfter(other.fAfter) {
  fBlendModes.AppendArray(other.fBlendModes);
}

XAVChangeTransparency::~XAVChangeTransparency() = default;

XAVOperation* XAVChangeTransparency::Clone() const { return new XAVChangeTransparency(*this); }

void XAVChangeTransparency::GetName(GText& out) const { CopyLocalizedText(492240, out); }

void XAVChangeTransparency::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(kFillSetKey, fFillSet);
  dict.SetBool(kStrokeSetKey, fStrokeSet);
  dict.SetBool(kBlendSetKey, fBlendSet);
  dict.SetReal(kFillKey, fFillOpacity);
  dict.SetReal(kStrokeKey, fStrokeOpacity);
  // The modes are stored by name, as the number of an atom holds only for the running program.
  dict.SetInt(kBlendCountKey, fBlendModes.Count());
  for (int32_t i = 0; i < fBlendModes.Count(); ++i)
    dict.SetString(kFirstBlendKey + i, GBytes(ASAtomGetString(fBlendModes[i])), true);
}

void XAVChangeTransparency::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  // The modes are replaced below, so a list box filled from the old ones must be filled again.
  fEditorListStale = true;
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetBool(kFillSetKey, fFillSet)) fFillSet = false;
  if (!dict.GetBool(kStrokeSetKey, fStrokeSet)) fStrokeSet = false;
  if (!dict.GetBool(kBlendSetKey, fBlendSet)) fBlendSet = false;
  // An opacity outside 0 to 1 would be written into documents as it is,
  // where no viewer reads it the same way: stored values are kept in range.
  if (!dict.GetReal(kFillKey, fFillOpacity)) fFillOpacity = 0.0;
  if (!dict.GetReal(kStrokeKey, fStrokeOpacity)) fStrokeOpacity = 0.0;
  fFillOpacity = ClampOpacity(fFillOpacity);
  fStrokeOpacity = ClampOpacity(fStrokeOpacity);
  int32_t count = 0;
  if (!dict.GetInt(kBlendCountKey, count)) count = 0;
  // Emptied first, so a count of 0 or less leaves no modes. The first missing or empty name ends
  // the reading, and the modes before it are kept.
  fBlendModes.RemoveAll();
  for (int32_t i = 0; i < count && i < kMaxStoredBlendModes; ++i) {
    GBytes name;
    if (!dict.GetString(kFirstBlendKey + i, name) || name.Length() == 0) break;
    fBlendModes.Append(ASAtomFromString(name.CStr()));
  }
}

void XAVChangeTransparency::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

// Although const, this rounds the opacities themselves to thousandths, so that the setting equals
// what the editor shows: 0.12345 becomes 0.123 and is applied as such.
void XAVChangeTransparency::ToEditor(UIDialog& dialog) const {
  fFillOpacity = std::trunc(fFillOpacity * 1000 + 0.5) / 1000;
  fStrokeOpacity = std::trunc(fStrokeOpacity * 1000 + 0.5) / 1000;
  // The sliders run in ten-thousandths: 0.5 is shown as 5000, which FromEditor turns into 500
  // thousandths and back into 0.5.
  dialog.SetControlValue(kFillSlider, static_cast<int32_t>(std::trunc(fFillOpacity * 10000)));
  dialog.SetControlValue(kStrokeSlider, static_cast<int32_t>(std::trunc(fStrokeOpacity * 10000)));
  // Percent with one decimal: the editor works in thousandths.
  dialog.SetControlReal(kFillField, fFillOpacity * 100, -1);
  dialog.SetControlReal(kStrokeField, fStrokeOpacity * 100, -1);
  dialog.SetControlValue(kFillBox, fFillSet ? 1 : 0);
  dialog.SetControlValue(kStrokeBox, fStrokeSet ? 1 : 0);
  dialog.SetControlValue(kBlendBox, fBlendSet ? 1 : 0);
  auto* selected = dynamic_cast<ListBox*>(dialog.GetControl(kSelectedList));
  auto* available = dynamic_cast<ListBox*>(dialog.GetControl(kAvailableList));
  // These items are the same for every object, so they are filled in only while the box is empty.
  // Their order matters: the Add button takes item i as entry i + 1 of the mode table.
  if (available != nullptr && available->GetItemCount() == 0)
    for (int32_t i = 0; i < kModeTextCount; ++i) available->AppendItem(GetLocalizedText(kFirstModeText + i));
  // Add and Remove change the box and fBlendModes together, so a refill is needed only after the
  // modes were replaced from elsewhere. Refilling on each call would drop the item the user has
  // selected.
  if (selected != nullptr && fEditorListStale) {
    selected->DeleteAllItems();
    for (int32_t i = 0; i < fBlendModes.Count(); ++i) selected->AppendItem(GetLocalizedText(ModeText(fBlendModes[i])));
    fEditorListStale = false;
  }
  for (const int32_t id : {kFillSlider, kFillField}) dialog.EnableControl(id, fFillSet);
  for (const int32_t id : {kStrokeSlider, kStrokeField}) dialog.EnableControl(id, fStrokeSet);
  for (const int32_t id : {kSelectedList, kAvailableList, kSelectedCaption, kAvailableCaption})
    dialog.EnableControl(id, fBlendSet);
  // Each button also needs a selected item in the list it works from; GetValue is negative without
  // one.
  dialog.EnableControl(kAddButton, fBlendSet && available != nullptr && available->GetValue() >= 0);
  dialog.EnableControl(kRemoveButton, fBlendSet && selected != nullptr && selected->GetValue() >= 0);
}

void XAVChangeTransparency::FromEditor(UIDialog& dialog, int32_t control) {
  auto* selected = dynamic_cast<ListBox*>(dialog.GetControl(kSelectedList));
  auto* available = dynamic_cast<ListBox*>(dialog.GetControl(kAvailableList));
  switch (control) {
    case kFillBox:
      fFillSet = dialog.GetControlValue(kFillBox) != 0;
      break;
    case kStrokeBox:
      fStrokeSet = dialog.GetControlValue(kStrokeBox) != 0;
      break;
    case kBlendBox:
      fBlendSet = dialog.GetControlValue(kBlendBox) != 0;
      break;
    case kFillField:
      // Percent times 10 gives thousandths: 37.5 becomes 375 and then 0.375. Further decimals are
      // cut off, so 37.56 gives the same.
      fFillOpacity = FromPerMille(std::trunc(dialog.GetControlReal(kFillField) * 10));
      break;
    case kStrokeField:
      fStrokeOpacity = FromPerMille(std::trunc(dialog.GetControlReal(kStrokeField) * 10));
      break;
    case kFillSlider:
      fFillOpacity = FromPerMille(std::trunc(dialog.GetControlValue(kFillSlider) * 0.1));
      break;
    case kStrokeSlider:
      fStrokeOpacity = FromPerMille(std::trunc(dialog.GetControlValue(kStrokeSlider) * 0.1));
      break;
    case kAddButton: {
      const int32_t pick = available != nullptr ? available->GetValue() : -1;
      // The checks come before any change, so the box and fBlendModes cannot get out of step. The
      // 1 added to the pick steps over the table's Compatible entry: item 1, Multiply, is entry 2.
      if (pick < 0 || pick + 1 >= BlendModeTable().Count() || selected == nullptr) return;
      const ASAtom mode = BlendModeTable()[pick + 1];
      // A mode may be added twice here; ApplyNewValue removes the repeats.
      fBlendModes.Append(mode);
      selected->AppendItem(GetLocalizedText(ModeText(mode)));
      selected->SetValue(selected->GetItemCount() - 1);
      break;
    }
    case kRemoveButton: {
      const int32_t at = selected != nullptr ? selected->GetValue() : -1;
      if (at < 0) return;
      selected->DeleteItem(at);
      // The same index means the same mode in the box and in the list, so both entries have to go
      // together.
      if (at < fBlendModes.Count()) fBlendModes.RemoveAt(at);
      const int32_t left = selected->GetItemCount();
      // Selects the item that moved into the gap, or the new last one if the last was removed:
      // taking index 2 out of three items selects index 1. An emptied box gets -1, for which
      // ToEditor disables Remove.
      selected->SetValue(at < left ? at : left - 1);
      break;
    }
    default:
      return;
  }
  dialog.Update();
}

bool XAVChangeTransparency::Validate(GText& message) const {
  if (fFillSet || fStrokeSet || fBlendSet) return true;
  CopyLocalizedText(kNoEffectText, message);
  return false;
}

bool XAVChangeTransparency::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, 308422);
}

bool XAVChangeTransparency::ApplyNewValue(XANode& node) {
  // States held from an earlier call go first, so that when this one returns false there is
  // nothing old left to give back to an element.
  fBefore.Release();
  fAfter.Release();
  auto* element = node.AsElement();
  if (element == nullptr || !(fFillSet || fStrokeSet || fBlendSet)) return false;
  // The element's own ExtGState is kept for undo: a copy kept elsewhere
  // would come back as a new object of the document, and keeping one per
  // element of a long document costs more than the element itself.
  fBefore.Take(*element);
  // The state for undo is taken above, ahead of the first change to the dictionary; taken any
  // later, it could already contain the new values.
  CosObj dict;
  element->GetExtGStateDict(dict, true);
  CosDoc doc = CosObjGetDoc(dict);
  // Only entries whose flag is on are put in. The opacity goes in as a 16.16 fixed-point number,
  // where 0.5 is 0x8000.
  if (fFillSet) CosDictPut(dict, gFillAlpha, CosNewFixed(doc, false, DoubleToFixed(fFillOpacity)));
  if (fStrokeSet) CosDictPut(dict, gStrokeAlpha, CosNewFixed(doc, false, DoubleToFixed(fStrokeOpacity)));
  if (fBlendSet) {
    // Shortens the setting itself, not a copy, so the modes stored or merged later are free of
    // repeats too.
    RemoveDuplicateAtoms(fBlendModes);
    SetBlendModes(dict, fBlendModes);
  }
  element->SetExtGStateDict(dict);
  // Taken after the new dictionary is set, so that redo can give back exactly this result.
  fAfter.Take(*element);
  return true;
}

void XAVChangeTransparency::RestoreOldValue(XANode& node) {
  if (auto* element = node.AsElement()) fBefore.GiveBack(*element);
}

// Gives back the state held since the change was made. If a merge has released it, the change is
// worked out anew from the present settings, which also takes a fresh state for undo; the element
// must therefore be back in its old state by then.
void XAVChangeTransparency::ReapplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return;
  if (fAfter.IsHeld()) {
    fAfter.GiveBack(*element);
    return;
  }
  ApplyNewValue(node);
}

void XAVChangeTransparency::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
  // The record says which of the three settings were on, not the values they had.
  record.SetInt(kFillSetRecordKey, fFillSet ? 1 : 0);
  record.SetInt(kStrokeSetRecordKey, fStrokeSet ? 1 : 0);
  record.SetInt(kBlendSetRecordKey, fBlendSet ? 1 : 0);
}

// Two changes merge only if the same three flags are on, because GiveNewValuesTo hands over values
// but no flags: a target that sets only the fill would never write a stroke opacity it was given.
bool XAVChangeTransparency::AnswersKind(int32_t kind, const XAVMergeableChange& asking) const {
  const auto* other = dynamic_cast<const XAVChangeTransparency*>(&asking);
  return kind == kMergeChangeTransparency && other != nullptr && other->fFillSet == fFillSet &&
         other->fStrokeSet == fStrokeSet && other->fBlendSet == fBlendSet;
}

void XAVChangeTransparency::GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const {
  auto* other = dynamic_cast<XAVChangeTransparency*>(&target);
  if (kind != kMergeChangeTransparency || other == nullptr) return;
  // What the target set no longer holds its values: its redo sets them anew.
  other->fAfter.Release();
  // The target's fBefore is left alone, so its undo still leads back to the state before its own
  // change.
  other->fFillOpacity = fFillOpacity;
  other->fStrokeOpacity = fStrokeOpacity;
  other->fBlendModes.RemoveAll();
  other->fBlendModes.AppendArray(fBlendModes);
}
