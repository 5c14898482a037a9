/*
 * Sets one graphics or text state value, such as line cap, flatness or word spacing, on the
 * elements an action accepts, and can put the old value back. The shared base does the storing,
 * comparing, describing and reporting, steered by a constant Traits record per attribute, while
 * small subclasses choose the elements and read or write the one property. Each value travels as a
 * double, also for on/off and enumerated settings. For undo, CaptureOld must run on a node before
 * Apply, since Restore writes back what it saved. A static registration object adds the makers
 * and, in Init, the texts whose ids the Traits records and editor layouts refer to.
 */
#include "operations/actions/XAVLightAttributeAction.h"

#include "operations/actions/XAVChangeDashPattern.h"
#include "operations/actions/XAVChangePointSize.h"
#include "operations/actions/XAVChangeRenderingIntent.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVItemWrapper.h"

#include <algorithm>
#include <cmath>

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XATextRun.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// Key of the value in stored settings. WriteSettings and ReadSettings must agree on it: settings
// saved under another key would read back as 0. That the value control below is also 1 is
// independent of this.
constexpr int32_t kValueKey = 1;
constexpr int32_t kValueControl = 1;
using Kind = XAVLightAttributeAction::ValueKind;

// SetControlReal shows 2 + precision decimals.
void ShowReal(UIDialog& editor, double value, int32_t decimals) {
  // The subtraction cancels the two decimals SetControlReal adds by itself: 4 decimals pass 2, 3
  // pass 1 and 2 pass 0.
  editor.SetControlReal(kValueControl, value, decimals - 2);
}

// The settings editors: a caption and the value's field (with its unit after
// it for the spacings), the stroke adjustment's two radio buttons, and the
// three icon buttons of line join and line cap with their captions.
constexpr int32_t kRightAligned = 4020;
// The field's control id is fixed to kValueControl, which is what ShowReal and the FromEditor
// methods of the real-valued actions use. Only the horizontal position and the input filter vary.
#define DV_VALUE_FIELD(x, filter) \
  kClassEditField, kValueControl, 30, 4, x, 8, 70, 22, 3, 1, kRightAligned, 5, 1, filter, 0
constexpr int32_t kSmoothnessWords[] = {
    kClassView, 500018, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 40,  1,
    kClassCaption, 0,  30, 4, 10, 10, 170, 16,  2, 1, 470600,  0,
    DV_VALUE_FIELD(185, kFilterPositiveNumber),
    0};
// The buttons have ids 1 and 3 and their captions 2 and 4. ToEditor and FromEditor of the stroke
// adjustment use 1 and 3 literally, so renumbering here means changing them too.
constexpr int32_t kStrokeAdjustmentWords[] = {
    kClassView, 500019, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 75,  1,
    kClassCaption, 0,  30, 4, 10, 10, 200, 16,  2, 1, 470700,  0,
    kClassRadioButton, 1,  30, 4, 20, 30, 16, 16,  0,
    kClassCaption, 2,  30, 4, 40, 30, 100, 16,  2, 1, 470701,  0,
    kClassRadioButton, 3,  30, 4, 20, 50, 16, 16,  0,
    kClassCaption, 4,  30, 4, 40, 50, 100, 16,  2, 1, 470702,  0,
    0};
// The field spans 185 to 255, and the unit caption starts at 260. That caption takes id 2 because
// 1 belongs to the value field.
constexpr int32_t kWordSpacingWords[] = {
    kClassView, 500004, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 40,  1,
    kClassCaption, 0,  30, 4, 10, 10, 170, 16,  2, 1, 450900,  0,
    DV_VALUE_FIELD(185, kFilterNumber),
    kClassCaption, 2,  30, 4, 260, 10, 30, 16,  2, 1, 450901,  0,
    0};
constexpr int32_t kCharacterSpacingWords[] = {
    kClassView, 500001, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 40,  1,
    kClassCaption, 0,  30, 4, 10, 10, 170, 16,  2, 1, 450800,  0,
    DV_VALUE_FIELD(185, kFilterNumber),
    kClassCaption, 2,  30, 4, 260, 10, 30, 16,  2, 1, 450801,  0,
    0};
constexpr int32_t kFlatnessWords[] = {
    kClassView, 500027, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 40,  1,
    kClassCaption, 0,  30, 4, 10, 10, 170, 16,  2, 1, 451100,  0,
    DV_VALUE_FIELD(185, kFilterPositiveNumber),
    0};
constexpr int32_t kMiterLimitWords[] = {
    kClassView, 500007, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 40,  1,
    kClassCaption, 0,  30, 4, 10, 10, 170, 16,  2, 1, 470200,  0,
    DV_VALUE_FIELD(185, kFilterNumber),
    0};
#undef DV_VALUE_FIELD
// A choice's caption is as wide as its name needs.
#define DV_ICON_CHOICE(id, x, width, text)                            \
  kClassIconButton, id, 30, 4, x, 30, 32, 32, 0,                     \
  kClassCaption, id + 1, 30, 4, x - 14, 66, width, 16, 2, 1, text, 0
// Each choice takes two ids, the button's and the next one for its caption, so the buttons are 1,
// 3 and 5 as IconButtonValue expects. A caption 60 wide is centred under its button: for x = 110
// it runs from 96 to 156, with its middle at 126, as is that of the 32 wide button.
constexpr int32_t kLineJoinWords[] = {
    kClassView, 500006, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 90,  1,
    kClassCaption, 0,  30, 4, 10, 10, 200, 16,  2, 1, 470100,  0,
    DV_ICON_CHOICE(1, 30, 60, 470101), DV_ICON_CHOICE(3, 110, 60, 470102), DV_ICON_CHOICE(5, 190, 60, 470103),
    0};
constexpr int32_t kLineCapWords[] = {
    kClassView, 500005, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 90,  1,
    kClassCaption, 0,  30, 4, 10, 10, 200, 16,  2, 1, 470000,  0,
    DV_ICON_CHOICE(1, 30, 60, 470001), DV_ICON_CHOICE(3, 110, 60, 470002), DV_ICON_CHOICE(5, 190, 90, 470003),
    0};
#undef DV_ICON_CHOICE
// The tables have static storage, so the pointers kept in the Traits records and handed out by
// GetEditorTable stay valid while the program runs.
constexpr XAVEditorTable kSmoothnessTable = MakeEditorTable(kSmoothnessWords);
constexpr XAVEditorTable kStrokeAdjustmentTable = MakeEditorTable(kStrokeAdjustmentWords);
constexpr XAVEditorTable kWordSpacingTable = MakeEditorTable(kWordSpacingWords);
constexpr XAVEditorTable kCharacterSpacingTable = MakeEditorTable(kCharacterSpacingWords);
constexpr XAVEditorTable kFlatnessTable = MakeEditorTable(kFlatnessWords);
constexpr XAVEditorTable kMiterLimitTable = MakeEditorTable(kMiterLimitWords);
constexpr XAVEditorTable kLineJoinTable = MakeEditorTable(kLineJoinWords);
constexpr XAVEditorTable kLineCapTable = MakeEditorTable(kLineCapWords);

// Field order is type code, name, description and summary texts, kind, tolerance, decimals, editor
// table. Actions keep a reference to their record instead of a copy, so these records must outlive
// every action and clone.
const XAVLightAttributeAction::Traits kSmoothness = {1059,        410065, 410066, 308141, Kind::kReal, 0.00001, 4,
                                                     &kSmoothnessTable};
const XAVLightAttributeAction::Traits kStrokeAdjustment = {1058,        410070, 410071, 308142, Kind::kBool, 0, 0,
                                                           &kStrokeAdjustmentTable};
// The tolerance lies just under one unit of the last decimal described: with 3 decimals a
// difference of 0.0005 counts as equal, while one of 0.001 is written.
const XAVLightAttributeAction::Traits kWordSpacing = {1015,        400140, 400141, 308143, Kind::kReal, 0.0009, 3,
                                                      &kWordSpacingTable};
const XAVLightAttributeAction::Traits kCharacterSpacing = {1014,        400135, 400136, 308134, Kind::kReal, 0.0009, 3,
                                                           &kCharacterSpacingTable};
const XAVLightAttributeAction::Traits kFlatness = {1057,        400160, 400161, 308136, Kind::kReal, 0.00001, 4,
                                                   &kFlatnessTable};
// With 2 decimals and a tolerance of 0.009, a limit of 10.005 already counts as 10, but 10.01 is
// still changed to 10.
const XAVLightAttributeAction::Traits kMiterLimit = {1011,        410010, 410011, 308139, Kind::kReal, 0.009, 2,
                                                     &kMiterLimitTable};
// Tolerance 0 selects the exact comparison in Apply, which suits small whole numbers because a
// double holds them exactly.
const XAVLightAttributeAction::Traits kLineJoin = {1009, 410005, 410006, 308138, Kind::kInt, 0, 0, &kLineJoinTable};
const XAVLightAttributeAction::Traits kLineCap = {1008, 410000, 410001, 308137, Kind::kInt, 0, 0, &kLineCapTable};

// Null for a node that is not a text run. The spacing actions use this as their filter, and the
// static casts in their Read and Write depend on it.
XATextRun* Run(XANode& node) { return dynamic_cast<XATextRun*>(&node); }

// The maker builds a new action and a new wrapper at each call, so Action needs a constructor that
// works without arguments. The default arguments of the subclasses provide it, and with them the
// prototype's starting value.
template <class Action>
void AddLightMaker(const char* className) {
  AddOperationMaker(OperationGroup::kActionsAndFixes, className,
                    [] { return static_cast<XAVOperation*>(new XAVItemWrapper(new Action)); });
}

// The texts of the eleven light attribute actions, registered when the
// operation library starts, and their prototypes' makers.
class LightAttributeRegistration : public GModule {
 public:
  // The makers are added while this static object is being constructed; the texts wait until Init.
  // Code run by the constructor must therefore not count on the texts being there.
  LightAttributeRegistration() {
    RegisterEditModuleHook(this);
    AddLightMaker<XAVChangeLineCap>("XAVChangeLineCap");
    AddLightMaker<XAVChangeLineJoin>("XAVChangeLineJoin");
    AddLightMaker<XAVChangeMiterLimit>("XAVChangeMiterLimit");
    AddLightMaker<XAVChangeDashPattern>("XAVChangeDashPattern");
    AddLightMaker<XAVChangePointSize>("XAVChangePointSize");
    AddLightMaker<XAVChangeCharacterSpacing>("XAVChangeCharacterSpacing");
    AddLightMaker<XAVChangeWordSpacing>("XAVChangeWordSpacing");
    AddLightMaker<XAVChangeRenderingIntent>("XAVChangeRenderingIntent");
    AddLightMaker<XAVChangeFlatness>("XAVChangeFlatness");
    AddLightMaker<XAVChangeStrokeAdjustment>("XAVChangeStrokeAdjustment");
    AddLightMaker<XAVChangeSmoothness>("XAVChangeSmoothness");
  }
  void Init() override {
    // Several ids are computed, so keep their spacing. The names of joins (from 410007) and caps
    // (from 410002) must stay consecutive in value order. For the eight actions defined here the
    // "changed" text is 110000 plus the type code and the short name 100000 plus it: line cap,
    // type 1008, has 111008 and 101008.
    static const GStringTableEntry kTexts[] = {
        {410060, "Change Rendering Intent"},
        {410061, "Change Rendering Intent to %1"},
        {470500, "Change rendering intent to:"},
        {470501, "absolute colorimetric"},
        {470502, "relative colorimetric"},
        {470503, "perceptual"},
        {470504, "saturation"},
        {301093, "Rendering intent has been changed to %1"},
        {300503, "Absolute Colorimetric"},
        {300504, "Relative Colorimetric"},
        {300505, "Perceptual"},
        {300506, "Saturation"},
        {410065, "Change Smoothness"},
        {410066, "Change Smoothness to %1"},
        {470600, "Change Smoothness to:"},
        {308141, "Changed smoothness (%1x)"},
        {410070, "Change Stroke Adjustment"},
        {410071, "Change Stroke Adjustment to %1"},
        {470700, "Set Stroke Adjustment:"},
        {470701, "On"},
        {470702, "Off"},
        {308142, "Changed stroke adjustment (%1x)"},
        {400140, "Change Word Spacing"},
        {400141, "Change Word Spacing by %1 em"},
        {450900, "Change Word Spacing by:"},
        {450901, "em"},
        {308143, "Changed word spacing (%1x)"},
        {400135, "Change Character Spacing"},
        {400136, "Change Char Spacing by %1 em"},
        {450800, "Change Character Spacing by:"},
        {450801, "em"},
        {308134, "Changed character spacing (%1x)"},
        {400165, "Change Point Size"},
        {400166, "Change Point Size %1 %2 pt"},
        {400167, "to"},
        {400168, "by"},
        {451200, "Change Point Size:"},
        {451201, "to"},
        {451202, "by"},
        {451204, "pt"},
        {308140, "Changed point size (%1x)"},
        {400145, "Change Dash Pattern"},
        {451000, "Dash Pattern"},
        {451001, "Phase"},
        {451002, "On:"},
        {451003, "Off:"},
        {308135, "Changed dash length (%1x)"},
        {400160, "Change Flatness"},
        {400161, "Change Flatness to %1"},
        {451100, "Change Flatness to:"},
        {308136, "Changed flatness (%1x)"},
        {410010, "Change Miter Limit"},
        {410011, "Change Miter Limit to %1"},
        {470200, "Change Miter Limit to:"},
        {308139, "Changed miter limit (%1x)"},
        {410005, "Change Line Join"},
        {410006, "Change Line Join to %1"},
        {410007, "Miter"},
        {410008, "Round"},
        {410009, "Bevel"},
        {470100, "Change line join to:"},
        {470101, "miter"},
        {470102, "round"},
        {470103, "bevel"},
        {308138, "Changed line join (%1x)"},
        {410000, "Change Line Cap"},
        {410001, "Change Line Cap to %1"},
        {410002, "Butt"},
        {410003, "Round"},
        {410004, "Projecting Square"},
        {470000, "Change line cap to:"},
        {470001, "butt"},
        {470002, "round"},
        {470003, "projecting square"},
        {308137, "Changed line cap (%1x)"},
        {111018, "Rendering intent was adjusted"},
        {111059, "Changed the smoothness"},
        {111058, "Changed the stroke adjustment"},
        {111015, "Word spacing was changed"},
        {111014, "Character spacing was changed"},
        {111013, "Point size was changed"},
        {111012, "Dash setting was changed"},
        {111057, "Changed the flatness"},
        {111011, "Miter limit was changed"},
        {111009, "Line join was changed"},
        {111008, "Line cap was changed"},
        // Short names: the undo and redo menu items name an edit by them.
        {101018, "Rendering Intent"},
        {101059, "Smoothness"},
        {101058, "Stroke Adjustment"},
        {101015, "Word Spacing"},
        {101014, "Character Spacing"},
        {101013, "Point Size"},
        {101012, "Dash Pattern"},
        {101057, "Flatness"},
        {101011, "Miter Limit"},
        {101009, "Line Join"},
        {101008, "Line Cap"},
    };
    // The count comes from the array's size, so adding or removing an entry needs no other change.
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
LightAttributeRegistration gRegistration;
}  // namespace

// Even ids are the captions beside the buttons, so they fall to the default. Callers in FromEditor
// take the -1 as a sign to leave the value alone.
int32_t IconButtonValue(int32_t control) {
  switch (control) {
    case 1:
      return 0;
    case 3:
      return 1;
    case 5:
      return 2;
    default:
      return -1;
  }
}

XAVLightAttributeAction::XAVLightAttributeAction(const Traits& traits, double value, int32_t mode)
    : XAVLightAction(mode), fTraits(traits), fValue(value) {
  // The type code identifies the attribute later on: TakeSettingsFrom compares it, and
  // ReportObject opens its record under it.
  SetTypeCode(traits.typeCode);
}

void XAVLightAttributeAction::GetName(GText& out) const { CopyLocalizedText(fTraits.nameText, out); }

// The value's text comes from the virtual DescribeValue, so subclasses can put a word in place of
// a number: a line cap of 1 gives "Change Line Cap to Round".
void XAVLightAttributeAction::GetDescription(GText& out) const {
  CopyLocalizedText(fTraits.descriptionText, out);
  GText value;
  DescribeValue(value);
  out.Format1(value);
}

void XAVLightAttributeAction::DescribeValue(GText& out) const { out = GText(fValue, fTraits.decimals); }

// The kind decides the stored type, and ReadSettings must ask for the same one. A bool is any
// nonzero value, and an integer drops any fraction.
void XAVLightAttributeAction::WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument*) const {
  switch (fTraits.kind) {
    case Kind::kReal:
      store.SetReal(kValueKey, fValue);
      break;
    case Kind::kBool:
      store.SetBool(kValueKey, fValue != 0);
      break;
    case Kind::kInt:
      store.SetInt(kValueKey, static_cast<int32_t>(fValue));
      break;
  }
}

void XAVLightAttributeAction::ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument*) {
  // Clearing first means that a missing or unreadable entry yields 0, not the value the object had
  // before: a new flatness action starts at 1.0 but becomes 0 when the store lacks the key.
  fValue = 0;
  switch (fTraits.kind) {
    case Kind::kReal: {
      double v = 0;
      if (store.GetReal(kValueKey, v)) fValue = v;
      break;
    }
    case Kind::kBool: {
      bool v = false;
      if (store.GetBool(kValueKey, v)) fValue = v ? 1 : 0;
      break;
    }
    case Kind::kInt: {
      int32_t v = 0;
      if (store.GetInt(kValueKey, v)) fValue = v;
      break;
    }
  }
}

void XAVLightAttributeAction::GetEditorTable(const XAVEditorTable** out) const {
  // The layout is registered on each call before its address goes out. The caller receives a
  // pointer to a static table and must not free it.
  RegisterUIStringTable(*fTraits.editorTable);
  *out = fTraits.editorTable;
}

bool XAVLightAttributeAction::TakeSettingsFrom(const XAVLightAction& other) {
  const auto* same = dynamic_cast<const XAVLightAttributeAction*>(&other);
  // The cast alone would accept any attribute action, since they share this base. Comparing type
  // codes keeps a line cap's 2 from becoming a line join's 2. On refusal the value stays as it
  // was.
  if (same == nullptr || same->GetTypeCode() != GetTypeCode()) return false;
  // Only the target value is taken over; the old value saved for undo remains this object's own.
  fValue = same->fValue;
  return true;
}

// Builds the summary line from the number of occurrences in the record, for example "Changed line
// cap (3x)" for 3. A record without the count is reported as 0x, and the result is true either
// way.
bool XAVLightAttributeAction::Report(XACosDict& record, ReportWriter& writer) {
  int32_t count = 0;
  if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
  GText line;
  CopyLocalizedText(fTraits.summaryText, line);
  line.Format1(GText(count));
  writer.AddResult(kFixedSeverityText, line);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

// Must come before Apply, or the new value would be saved as the old one. There is room for one
// value only, so capturing a second element with the same object would overwrite the first one's.
// A node the action does not handle leaves fOld untouched.
void XAVLightAttributeAction::CaptureOld(XANode& node) {
  if (XAElement* element = Handled(node)) fOld = Read(*element);
}

// Returns 0 when the node is not handled or already has the value, and 3 only after a write.
int32_t XAVLightAttributeAction::Apply(XANode& node) {
  XAElement* element = Handled(node);
  if (element == nullptr) return 0;
  const double current = Read(*element);
  // The comparison is strict, so a difference equal to the tolerance is still written. Without the
  // tolerance, rounding noise in real values would count as a change.
  const bool same = fTraits.tolerance > 0 ? std::fabs(current - fValue) < fTraits.tolerance : current == fValue;
  if (same) return 0;
  Write(*element, fValue);
  return 3;
}

// Writes the saved value without comparing. The node passes through Handled again, so it must
// still qualify as it did at capture; for the stroke attributes that includes still having a
// stroke. False means nothing was written.
bool XAVLightAttributeAction::Restore(XANode& node) {
  XAElement* element = Handled(node);
  if (element == nullptr) return false;
  Write(*element, fOld);
  return true;
}

void XAVLightAttributeAction::ReportObject(XANode& node, XARecordDatabase* records) {
  if (records == nullptr) return;
  // The record is opened under the type code, so entries of different attributes stay apart.
  XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), false);
  WriteEntry(node, record, true);
  // The reference value is the one the action sets, not the element's old one, and its type
  // follows the kind just as in WriteSettings.
  switch (fTraits.kind) {
    case Kind::kReal:
      record.SetReal(kRecordReferenceValueKey, fValue);
      break;
    case Kind::kBool:
      record.SetBool(kRecordReferenceValueKey, fValue != 0);
      break;
    case Kind::kInt:
      record.SetInt(kRecordReferenceValueKey, static_cast<int32_t>(fValue));
      break;
  }
}

// The kind is tested first, so other nodes give null even if they are elements. With stroked set,
// an element without a stroke is refused too: a path that is only filled can get a new smoothness
// but not a new miter limit.
XAElement* XAVLightAttributeAction::PathOrRun(XANode& node, bool stroked) {
  if (node.GetKind() != kSubPathKind && node.GetKind() != kTextRunKind) return nullptr;
  auto* element = node.AsElement();
  return element != nullptr && (!stroked || element->HasStroke()) ? element : nullptr;
}

// ---- Smoothness ---------------------------------------------------------------

XAVChangeSmoothness::XAVChangeSmoothness(double smoothness, int32_t mode)
    : XAVLightAttributeAction(kSmoothness, smoothness, mode) {}

double XAVChangeSmoothness::Read(const XAElement& element) const { return element.GetSmoothness(); }
void XAVChangeSmoothness::Write(XAElement& element, double value) const { element.SetSmoothness(value); }

// The decimals here repeat the 4 in kSmoothness; change both together, or the editor and the
// description will show different precision.
void XAVChangeSmoothness::ToEditor(UIDialog& editor) const { ShowReal(editor, fValue, 4); }

void XAVChangeSmoothness::FromEditor(UIDialog& editor, int32_t control) {
  if (control != kValueControl) return;
  // Entries are held to 0..1, so 1.7 becomes 1. The stored value can thus differ from what was
  // typed.
  fValue = std::clamp(editor.GetControlReal(kValueControl), 0.0, 1.0);
  editor.Update();
}

// ---- Stroke adjustment ----------------------------------------------------------

XAVChangeStrokeAdjustment::XAVChangeStrokeAdjustment(bool on, int32_t mode)
    : XAVLightAttributeAction(kStrokeAdjustment, on ? 1 : 0, mode) {}

// Mapping to exactly 1 or 0 lets the exact comparison in Apply work, as the constructor and the
// editor produce the same two numbers.
double XAVChangeStrokeAdjustment::Read(const XAElement& element) const {
  return element.GetStrokeAdjustment() ? 1 : 0;
}
void XAVChangeStrokeAdjustment::Write(XAElement& element, double value) const {
  element.SetStrokeAdjustment(value != 0);
}
// Borrows the captions of the editor's radio buttons, so rewording "On" or "Off" there also
// changes the description.
void XAVChangeStrokeAdjustment::DescribeValue(GText& out) const { CopyLocalizedText(fValue != 0 ? 470701 : 470702, out); }

// Both buttons are set explicitly, one to the opposite of the other, so exactly one is on.
void XAVChangeStrokeAdjustment::ToEditor(UIDialog& editor) const {
  editor.SetControlValue(1, fValue != 0 ? 1 : 0);
  editor.SetControlValue(3, fValue != 0 ? 0 : 1);
}

void XAVChangeStrokeAdjustment::FromEditor(UIDialog& editor, int32_t control) {
  // Events from the captions or other controls are ignored; without this test they would fall
  // through to the next line and switch the value to off.
  if (control != 1 && control != 3) return;
  fValue = control == 1 ? 1 : 0;
  editor.Update();
}

// ---- Word and character spacing ----------------------------------------------------

XAVChangeWordSpacing::XAVChangeWordSpacing(double spacing, int32_t mode)
    : XAVLightAttributeAction(kWordSpacing, spacing, mode) {}

// Paths give null here, so Apply, CaptureOld and Restore skip them.
XAElement* XAVChangeWordSpacing::Handled(XANode& node) const { return Run(node); }
double XAVChangeWordSpacing::Read(const XAElement& element) const {
  // The cast is unchecked and relies on the base passing only elements that came from Handled,
  // which are text runs.
  return static_cast<const XATextRun&>(element).GetWordSpacing();
}
void XAVChangeWordSpacing::Write(XAElement& element, double value) const {
  static_cast<XATextRun&>(element).SetWordSpacing(value);
}
void XAVChangeWordSpacing::ToEditor(UIDialog& editor) const { ShowReal(editor, fValue, 3); }
void XAVChangeWordSpacing::FromEditor(UIDialog& editor, int32_t control) {
  if (control != kValueControl) return;
  // The number is taken as entered, with no clamping, unlike smoothness and flatness.
  fValue = editor.GetControlReal(kValueControl);
  editor.Update();
}

XAVChangeCharacterSpacing::XAVChangeCharacterSpacing(double spacing, int32_t mode)
    : XAVLightAttributeAction(kCharacterSpacing, spacing, mode) {}

XAElement* XAVChangeCharacterSpacing::Handled(XANode& node) const { return Run(node); }
double XAVChangeCharacterSpacing::Read(const XAElement& element) const {
  // As with word spacing, the unchecked cast holds because Handled lets only text runs through.
  return static_cast<const XATextRun&>(element).GetCharSpacing();
}
void XAVChangeCharacterSpacing::Write(XAElement& element, double value) const {
  static_cast<XATextRun&>(element).SetCharSpacing(value);
}
void XAVChangeCharacterSpacing::ToEditor(UIDialog& editor) const { ShowReal(editor, fValue, 3); }
void XAVChangeCharacterSpacing::FromEditor(UIDialog& editor, int32_t control) {
  if (control != kValueControl) return;
  fValue = editor.GetControlReal(kValueControl);
  editor.Update();
}

// ---- Flatness -----------------------------------------------------------------------

XAVChangeFlatness::XAVChangeFlatness(double flatness, int32_t mode)
    : XAVLightAttributeAction(kFlatness, std::clamp(flatness, 0.0, 100.0), mode) {}

// Every sub-path, stroked or not: the value saved for undo is the one the
// change replaced.
XAElement* XAVChangeFlatness::Handled(XANode& node) const {
  // Text runs are left out here, unlike with smoothness, which accepts both kinds.
  return node.GetKind() == kSubPathKind ? node.AsElement() : nullptr;
}
double XAVChangeFlatness::Read(const XAElement& element) const { return element.GetFlatness(); }
void XAVChangeFlatness::Write(XAElement& element, double value) const { element.SetFlatness(value); }
void XAVChangeFlatness::ToEditor(UIDialog& editor) const { ShowReal(editor, fValue, 4); }
void XAVChangeFlatness::FromEditor(UIDialog& editor, int32_t control) {
  if (control != kValueControl) return;
  // Uses the same bounds as the constructor, so an entry of 250 becomes 100. Keep the two places
  // in step.
  fValue = std::clamp(editor.GetControlReal(kValueControl), 0.0, 100.0);
  editor.Update();
}

// ---- Miter limit ---------------------------------------------------------------------

XAVChangeMiterLimit::XAVChangeMiterLimit(double limit, int32_t mode)
    : XAVLightAttributeAction(kMiterLimit, limit, mode) {}

double XAVChangeMiterLimit::Read(const XAElement& element) const { return element.GetMiterLimit(); }
void XAVChangeMiterLimit::Write(XAElement& element, double value) const { element.SetMiterLimit(value); }
// Two decimals as in kMiterLimit, which ShowReal turns into a precision of 0.
void XAVChangeMiterLimit::ToEditor(UIDialog& editor) const { ShowReal(editor, fValue, 2); }
void XAVChangeMiterLimit::FromEditor(UIDialog& editor, int32_t control) {
  if (control != kValueControl) return;
  fValue = editor.GetControlReal(kValueControl);
  editor.Update();
}

// ---- Line join and line cap -------------------------------------------------------------

XAVChangeLineJoin::XAVChangeLineJoin(int32_t join, int32_t mode) : XAVLightAttributeAction(kLineJoin, join, mode) {}

double XAVChangeLineJoin::Read(const XAElement& element) const { return element.GetLineJoin(); }
void XAVChangeLineJoin::Write(XAElement& element, double value) const {
  // The value is back to an integer here; the cast cuts off a fraction and does not round.
  element.SetLineJoin(static_cast<ASInt32>(value));
}
void XAVChangeLineJoin::DescribeValue(GText& out) const {
  out = GText();
  // The text id is the first name plus the value, so 1 gives 410008, "Round". The range test comes
  // before the unsigned cast and keeps other values from picking an unrelated text; for them the
  // name stays empty.
  if (fValue >= 0 && fValue <= 2) CopyLocalizedText(410007 + static_cast<uint32_t>(fValue), out);
}
void XAVChangeLineJoin::ToEditor(UIDialog& editor) const {
  // Setting all three buttons clears the previous choice. A value outside 0..2 matches none of
  // them and leaves all off.
  for (int32_t control : {1, 3, 5}) editor.SetControlValue(control, IconButtonValue(control) == fValue ? 1 : 0);
}
void XAVChangeLineJoin::FromEditor(UIDialog& editor, int32_t control) {
  const int32_t value = IconButtonValue(control);
  // A caption or other control yields -1, and the current join is kept.
  if (value < 0) return;
  fValue = value;
  editor.Update();
}

XAVChangeLineCap::XAVChangeLineCap(int32_t cap, int32_t mode) : XAVLightAttributeAction(kLineCap, cap, mode) {}

double XAVChangeLineCap::Read(const XAElement& element) const { return element.GetLineCap(); }
void XAVChangeLineCap::Write(XAElement& element, double value) const {
  element.SetLineCap(static_cast<ASInt32>(value));
}
void XAVChangeLineCap::DescribeValue(GText& out) const {
  out = GText();
  // Works like the join names but counts from 410002, so 2 gives 410004, "Projecting Square". A
  // fourth value would run into 410005, which is the name of the line join action.
  if (fValue >= 0 && fValue <= 2) CopyLocalizedText(410002 + static_cast<uint32_t>(fValue), out);
}
void XAVChangeLineCap::ToEditor(UIDialog& editor) const {
  // The same button ids as for the join, so both editors share IconButtonValue and must keep their
  // numbering alike.
  for (int32_t control : {1, 3, 5}) editor.SetControlValue(control, IconButtonValue(control) == fValue ? 1 : 0);
}
void XAVChangeLineCap::FromEditor(UIDialog& editor, int32_t control) {
  const int32_t value = IconButtonValue(control);
  // Returning before the assignment keeps -1 from ever being stored as a cap by the editor.
  if (value < 0) return;
  fValue = value;
  editor.Update();
}
