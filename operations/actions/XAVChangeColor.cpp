/*
 * Gives graphic elements a new fill colour, stroke colour or both, in a way that can be undone,
 * redone and merged. For each element SaveOldValue must run first: it stores the present colours
 * and decides, with the help of Replaceable, which sides may change. ApplyNewValue,
 * RestoreOldValue and the merge methods then go by the two flags it leaves and don't test the
 * element's colours again. The settings pass between the object, its stored properties and the
 * dialog in an XAVColorBlockState, which the shared colour block functions read and fill.
 */
#include "operations/actions/XAVChangeColor.h"

#include <string>

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVColorBlockEditor.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVElementColorMatch.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// Also the key under which report records are opened and, written as the text "2009", an argument
// for storing the colours.
constexpr int32_t kTypeCode = 2009;
constexpr int32_t kModeKey = 1;
constexpr int32_t kFillSourceKey = 2;
constexpr int32_t kStrokeSourceKey = 3;
// A key of the report record, unlike the three above, which belong to the property dictionary.
constexpr int32_t kStrokeFamilyKey = 19;
// The colour test's mode for colour changes.
constexpr int32_t kMatchMode = 123;
constexpr int32_t kCMYKSource = 7;

// The editor: a fill block and a stroke block (ids + 100, 146 lower), each a
// group with its check box and colour field, the repository colour with its
// "Load" button, and the device colour with its space and up to four
// components in percent.
#define DV_COLOR_BLOCK(b, y, title)                                                                      \
  kClassGroupBox, 0, 30, 4, 0, y + 3, 290, 135, 2, 1, title, 0,                                          \
  kClassCheckBox, b, 30, 4, 9, y + 3, 16, 16, 0,                                                         \
  kClassColorField, b + 1, 30, 4, 241, y + 3, 40, 22, 0,                                                 \
  kClassRadioButton, b + 2, 30, 4, 26, y + 30, 16, 16, 0,                                                \
  kClassCaption, 0, 30, 4, 44, y + 30, 95, 16, 2, 1, 471202, 0,                                          \
  kClassTextButton, b + 3, 30, 4, 141, y + 27, 50, 22, 2, 1, 471205, 0,                                  \
  kClassRadioButton, b + 7, 30, 4, 26, y + 64, 16, 16, 0,                                                \
  kClassCaption, 0, 30, 4, 44, y + 64, 200, 16, 2, 1, 471204, 0,                                         \
  kClassRadioButton, b + 8, 30, 4, 44, y + 85, 16, 16, 0,                                                \
  kClassCaption, 0, 30, 4, 62, y + 85, 30, 16, 2, 1, 471206, 0,                                          \
  kClassRadioButton, b + 9, 30, 4, 104, y + 85, 16, 16, 0,                                               \
  kClassCaption, 0, 30, 4, 122, y + 85, 30, 16, 2, 1, 471207, 0,                                         \
  kClassRadioButton, b + 10, 30, 4, 164, y + 85, 16, 16, 0,                                              \
  kClassCaption, 0, 30, 4, 182, y + 85, 30, 16, 2, 1, 471208, 0,                                         \
  kClassCaption, b + 11, 30, 4, 44, y + 110, 10, 16, 2, 1, 471212, 0,                                    \
  kClassEditField, b + 12, 30, 4, 56, y + 107, 35, 22, 3, 1, 4020, 5, 1, kFilterPositiveNumber, 0,      \
  kClassCaption, 0, 30, 4, 92, y + 110, 10, 16, 2, 1, 471216, 0,                                         \
  kClassCaption, b + 13, 30, 4, 104, y + 110, 12, 16, 2, 1, 471213, 0,                                   \
  kClassEditField, b + 14, 30, 4, 116, y + 107, 35, 22, 3, 1, 4020, 5, 1, kFilterPositiveNumber, 0,     \
  kClassCaption, b + 19, 30, 4, 152, y + 110, 10, 16, 2, 1, 471216, 0,                                   \
  kClassCaption, b + 15, 30, 4, 164, y + 110, 12, 16, 2, 1, 471214, 0,                                   \
  kClassEditField, b + 16, 30, 4, 176, y + 107, 35, 22, 3, 1, 4020, 5, 1, kFilterPositiveNumber, 0,     \
  kClassCaption, b + 20, 30, 4, 212, y + 110, 10, 16, 2, 1, 471216, 0,                                   \
  kClassCaption, b + 17, 30, 4, 224, y + 110, 10, 16, 2, 1, 471215, 0,                                   \
  kClassEditField, b + 18, 30, 4, 236, y + 107, 35, 22, 3, 1, 4020, 5, 1, kFilterPositiveNumber, 0,     \
  kClassCaption, b + 21, 30, 4, 272, y + 110, 10, 16, 2, 1, 471216, 0
constexpr int32_t kEditorWords[] = {
    kClassView, 500032, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  1,
    DV_COLOR_BLOCK(100, 0, 471200),
    DV_COLOR_BLOCK(200, 146, 471201),
    0};
#undef DV_COLOR_BLOCK
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// A block's ids run from its base to base + 21, so 121 and 221 pass while 122 and 199 do not. A
// control added to the block macro past b + 21 would be ignored by FromEditor until these ranges
// grow too.
bool IsBlockControl(int32_t control) {
  return (control >= 100 && control <= 121) || (control >= 200 && control <= 221);
}

// Makes the action known by name to the operation library. The constructor runs during static
// initialization and only adds the hook and the maker; the texts wait for Init.
class ChangeColorRegistration : public GModule {
 public:
  ChangeColorRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeColor",
                      [] { return static_cast<XAVOperation*>(new XAVChangeColor); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {410200, "Change Color"},        {410201, "Change Fill Color"},
        {410202, "Change Stroke Color"}, {410203, "Change Fill and Stroke Color"},
        {410204, "Do not Change Color"}, {112009, "Changed color"},
        {308127, "Changed color (%1x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
// Constructing this object is what registers the action; no other code here refers to it.
ChangeColorRegistration gRegistration;
}  // namespace

// The mode is fill but neither colour is enabled, so an action made this way changes nothing until
// a colour is loaded or the editor turns one on.
XAVChangeColor::XAVChangeColor() { SetTypeCode(kTypeCode); }

// Both sides get the colour and are enabled whatever the flag says; only the mode limits the
// change to one side. A later SetMode(kFillAndStroke) therefore works without setting another
// colour.
XAVChangeColor::XAVChangeColor(const XAColor& color, bool fill, bool keepTint)
    : fNewFill(color),
      fFillEnabled(true),
      fNewStroke(color),
      fStrokeEnabled(true),
      fMode(fill ? kFill : kStroke),
      fKeepTint(keepTint) {
  SetTypeCode(kTypeCode);
}

// The first three initializers name virtual bases, which the most derived class has to construct
// itself; without them they would be default-constructed and a clone would lose their data. The
// saved colours and flags are copied too, so a clone can restore the element the original had
// saved. A new field must be added to this list.
XAVChangeColor::XAVChangeColor(const XAVChangeColor& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVMergeableChange(other),
      XAVGraphicChange(other),
      fOldFill(other.fOldFill),
      fFillChanged(other.fFillChanged),
      fOldStroke(other.fOldStroke),
      fStrokeChanged(other.fStrokeChanged),
      fNewFill(other.fNewFill),
      fFillEnabled(other.fFillEnabled),
      fNewStroke(other.fNewStroke),
      fStrokeEnabled(other.fStrokeEnabled),
      fMode(other.fMode),
      fFillSource(other.fFillSource),
      fStrokeSource(other.fStrokeSource),
      fKeepTint(other.fKeepTint) {}

void XAVChangeColor::GetName(GText& out) const { CopyLocalizedText(410200, out); }

void XAVChangeColor::GetDescription(GText& out) const {
  switch (fMode) {
    case kNoChange:
      CopyLocalizedText(410204, out);
      break;
    case kStroke:
      CopyLocalizedText(410202, out);
      break;
    case kFillAndStroke:
      CopyLocalizedText(410203, out);
      break;
    // Fill mode has no case of its own and ends here.
    default:
      CopyLocalizedText(410201, out);
      break;
  }
}

void XAVChangeColor::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kModeKey, fMode);
  dict.SetInt(kFillSourceKey, fFillSource);
  dict.SetInt(kStrokeSourceKey, fStrokeSource);
  // Without a repository only the mode and the two sources are stored, not the colours.
  if (repository == nullptr) return;
  int32_t key = GetRepositoryKey();
  // The method is const and fMode, unlike the colour fields, is not mutable, so the block state
  // gets a local copy of the mode.
  int32_t mode = fMode;
  const XAVColorBlockState state{fFillEnabled, fNewFill, fStrokeEnabled, fNewStroke, mode, fFillSource, fStrokeSource};
  SaveColorBlock(dict, *repository, key, GBytes(std::to_string(kTypeCode).c_str()), state);
}

void XAVChangeColor::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Without a stored mode the action changes fills, as a new one does and
  // as its description then says; 0 is no mode and would change nothing.
  if (!dict.GetInt(kModeKey, fMode)) fMode = kFill;
  // A missing source is reset to 1 instead of keeping what the object held before the read.
  if (!dict.GetInt(kFillSourceKey, fFillSource)) fFillSource = 1;
  if (!dict.GetInt(kStrokeSourceKey, fStrokeSource)) fStrokeSource = 1;
  // Without a repository the colours and their enabled flags stay as they were.
  if (repository == nullptr) return;
  int32_t key = GetRepositoryKey();
  // Nothing is copied back after the load: the loaded colours reach the object because the state
  // refers to its fields.
  XAVColorBlockState state{fFillEnabled, fNewFill, fStrokeEnabled, fNewStroke, fMode, fFillSource, fStrokeSource};
  LoadColorBlock(dict, *repository, key, state);
}

void XAVChangeColor::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

// Although const, this changes the action through its mutable fields. Showing a new action turns
// its fill from disabled with source 1 into an enabled CMYK 0, 0, 0, 0 with source 7, and the
// stroke likewise. From then on the action recolours elements in its mode even if the user touches
// no control. Colours that are already enabled are left alone.
void XAVChangeColor::ToEditor(UIDialog& editor) const {
  if (!fFillEnabled) {
    fFillEnabled = true;
    fNewFill = XAColor(0.0, 0.0, 0.0, 0.0);
    fFillSource = kCMYKSource;
  }
  if (!fStrokeEnabled) {
    fStrokeEnabled = true;
    fNewStroke = XAColor(0.0, 0.0, 0.0, 0.0);
    fStrokeSource = kCMYKSource;
  }
  int32_t mode = fMode;
  XAVColorBlockState state{fFillEnabled, fNewFill, fStrokeEnabled, fNewStroke, mode, fFillSource, fStrokeSource};
  ShowColorBlock(editor, 0, state);
}

void XAVChangeColor::FromEditor(UIDialog& editor, int32_t control) {
  // Events from controls outside the two blocks leave the settings and the dialog as they are.
  if (!IsBlockControl(control)) return;
  XAVColorBlockState state{fFillEnabled, fNewFill, fStrokeEnabled, fNewStroke, fMode, fFillSource, fStrokeSource};
  // The fields are written through the state, so only the dialog needs refreshing, and only when
  // the block reports a change.
  if (TakeColorBlock(editor, 0, control, state)) editor.Update();
}

bool XAVChangeColor::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, 308127);
}

// Asks the colour match which features of the selected side stand in the way, then strikes out the
// ones that can take a plain colour. What is left in either mask forbids the change: an element
// with only the Type 3 bits ends with both masks at 0 and may be recoloured, while one that has a
// further kind bit keeps it and is refused.
bool XAVChangeColor::Replaceable(XAElement& element, const XAColor& color, int32_t selector) const {
  XAEditContext* edit = XAEditContext::Current();
  int32_t hits = 0, kinds = 0;
  // No match means nothing stands in the way, so the masks need no look.
  if (!MatchElementColors(element, edit != nullptr ? edit->GetReportTarget() : nullptr, color, hits, kinds, 1,
                          kMatchMode, selector))
    return true;
  // Type 3 text and uncoloured tiling patterns take the colour.
  if ((kinds & kColorKindType3Text) != 0) {
    // The kind and its hit bit go together; if one stayed, the test at the end would still refuse
    // the element.
    kinds &= ~kColorKindType3Text;
    hits &= ~kColorHitType3Text;
  }
  if ((kinds & kColorKindUncolouredTiling) != 0) {
    kinds &= ~kColorKindUncolouredTiling;
    // The hit bit stands for patterns in general, but a pattern of another kind still has its own
    // bit in kinds and is refused by that.
    hits &= ~kColorHitPattern;
  }
  return hits <= 0 && kinds <= 0;
}

// Clears both flags before anything else, so a node that is no element, or a side outside the
// mode, can't inherit the decision made for an earlier node. An old colour is read only for a side
// that the mode covers and that is enabled.
void XAVChangeColor::SaveOldValue(XANode& node) {
  fFillChanged = false;
  fStrokeChanged = false;
  auto* element = node.AsElement();
  if (element == nullptr) return;
  if ((fMode == kFill || fMode == kFillAndStroke) && fFillEnabled) {
    element->GetFillColor(fOldFill);
    // In PDF an ordinary image brings its own colours and only an image mask is painted with the
    // fill colour, so an image that reports no fill is passed over.
    const bool plainImage = element->IsKindOf(kImageKind) && !element->HasFill();
    if (!plainImage && fOldFill.IsValid())
      fFillChanged = Replaceable(*element, fNewFill, kColorSelectFill);
  }
  if ((fMode == kStroke || fMode == kFillAndStroke) && fStrokeEnabled) {
    element->GetStrokeColor(fOldStroke);
    // An invalid old colour rules the change out, as there would be nothing to restore.
    if (fOldStroke.IsValid()) fStrokeChanged = Replaceable(*element, fNewStroke, kColorSelectStroke);
  }
}

// Redo comes through here as well, by ReapplyNewValue, and relies on the flags from SaveOldValue
// still being in place.
bool XAVChangeColor::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return false;
  if (fFillChanged) element->SetFillColor(fNewFill, fKeepTint);
  if (fStrokeChanged) element->SetStrokeColor(fNewStroke, fKeepTint);
  return fFillChanged || fStrokeChanged;
}

void XAVChangeColor::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
  // The families follow the enabled flags, not the sides that were changed; 0 stands for a colour
  // that is not set.
  record.SetInt(kRecordReferenceValueKey, fFillEnabled ? fNewFill.GetFamily() : 0);
  record.SetInt(kStrokeFamilyKey, fStrokeEnabled ? fNewStroke.GetFamily() : 0);
}

// Puts back only the sides that were changed. For the other side the stored old colour may be
// unset or come from an earlier element.
void XAVChangeColor::RestoreOldValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return;
  if (fFillChanged) element->SetFillColor(fOldFill, fKeepTint);
  if (fStrokeChanged) element->SetStrokeColor(fOldStroke, fKeepTint);
}

// Two changes merge only if they changed the same sides with the same tint setting. If one changed
// the fill and the other fill and stroke, the single set of flags left after merging could not
// undo or redo both correctly.
bool XAVChangeColor::AnswersKind(int32_t kind, const XAVMergeableChange& asking) const {
  const auto* other = dynamic_cast<const XAVChangeColor*>(&asking);
  return kind == kMergeChangeColor && other != nullptr && other->fFillChanged == fFillChanged &&
         other->fStrokeChanged == fStrokeChanged && other->fKeepTint == fKeepTint;
}

// Hands over new colours only; the target keeps its own old ones. If the target went from red to
// blue and this change from blue to green, the target now goes from red to green, and one undo
// brings back red.
void XAVChangeColor::GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const {
  auto* other = dynamic_cast<XAVChangeColor*>(&target);
  if (kind != kMergeChangeColor || other == nullptr) return;
  if (fFillChanged) other->fNewFill = fNewFill;
  if (fStrokeChanged) other->fNewStroke = fNewStroke;
}
