/*
 * Lets the user choose a source colour or range and a target colour, and turns the choice into a
 * sequence that recolours fills and then strokes. Choices live in one file-level settings object
 * that outlasts the page, so a new view is filled from it. OnControl writes a change into the
 * settings, Refresh derives the state of the controls from them, and BuildOperations writes the
 * actions. Picked, grabbed and typed target colours are read back from the colour fields, so those
 * fields must be current before the sequence is built. Grabbed colours are stored as named
 * elements in the clipboard document and found again by counter.
 */
#include "panels/globalchange/GlobalChangeColorPage.h"

#include <algorithm>
#include <cmath>

#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVChangeColor.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVColorSelections.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "panels/ColorPickerDialog.h"
#include "panels/PanelLayoutMacros.h"
#include "panels/RepositoryColorDialogs.h"
#include "panels/RepositoryColors.h"
#include "panels/globalchange/GlobalChangePages.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XANode.h"
#include "plugin/services/BuiltinStrings.h"
#include "session/ClipboardDocument.h"
#include "session/XADocSession.h"
#include "session/XARepositoryDocument.h"
#include "session/XASelection.h"
#include "ui/toolkit/ColorField.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// Shared by successive pages; the page object itself keeps only facts about the selection.
ColorChangeSettings gSettings;
// A family from 1 to 7 is added to kFamilyTexts to get its text: family 1 gives 80260, "Device
// Gray", and family 7 gives 80266, "ICC Based".
constexpr int32_t kGrabName = 80250, kFamilyTexts = 80259, kIndexedFamily = 10, kSeparationFamily = 8,
                  kPatternFamily = 11, kDeviceNFamily = 9;
constexpr int32_t kRangeLabelsRgb = 80130, kRangeLabelsCmyk = 80133, kBold = 4060;

#define BUTTON(id, x, y, w, text) kClassTextButton, id, 30, 4, x, y, w, 22, 2, 1, text, 0
#define SWATCH(id, x, y) kClassColorField, id, 30, 4, x, y, 40, 20, 0
#define NAME(id, x, y, w) kClassCaption, id, 30, 4, x, y, w, 16, 14, 1, 1, 0
#define BOLD(id, x, y, text) kClassCaption, id, 30, 4, x, y, 20, 16, 2, 1, text, 3, 1, kBold, 0
#define PERCENT(id, x, y) kClassEditField, id, 30, 4, x, y, 50, 22, 5, 1, 6, 26, 1, 5, 0
// One channel's row takes seven consecutive control ids, from 80131 + 7 * i. RangeField and the
// loop in Refresh that hides the fourth row count on this stride.
#define RANGE_ROW(i, y)                                                                        \
  BOLD(80131 + 7 * (i), 15, (y) + 3, 80133 + (i)), LABEL(80132 + 7 * (i), 37, (y) + 3, 28, 80137), \
  PERCENT(80133 + 7 * (i), 65, y), LABEL(80134 + 7 * (i), 117, (y) + 3, 12, 80139),              \
  LABEL(80135 + 7 * (i), 132, (y) + 3, 18, 80138), PERCENT(80136 + 7 * (i), 150, y),             \
  LABEL(80137 + 7 * (i), 202, (y) + 3, 12, 80139)
// The percent sign's id is passed in because a row advances by only two ids. The fourth row gets
// 80209, which follows its label 80207 and field 80208, so Refresh can show or hide the three as
// one run.
#define TARGET_ROW(i, y, percent)                                                              \
  BOLD(80201 + 2 * (i), 257, (y) + 3, 80133 + (i)), PERCENT(80202 + 2 * (i), 280, y),          \
  LABEL(percent, 332, (y) + 3, 12, 80139)
// The control ids here must agree with the enum in the header. The channel labels start as C, M, Y
// and K, which suits mode 4, the mode the constructor gives to fresh settings.
constexpr int32_t kLayout[] = {
    GLOBAL_CHANGE_PAGE_VIEW(80100), 1,
    kClassGroupBox, 80101, 30, 4, 5, 5, 238, 310, 2, 1, 80101, 0,
    RADIO(80102, 15, 25, 200, 80103), SWATCH(80104, 35, 47), NAME(80105, 80, 49, 95), BUTTON(80106, 180, 46, 55, 80106),
    RADIO(80160, 15, 77, 200, 80161), SWATCH(80162, 35, 99), NAME(80165, 80, 101, 155),
    BUTTON(80163, 35, 122, 95, 80163), BUTTON(80164, 135, 122, 95, 80164),
    RADIO(80121, 15, 152, 105, 80122), RADIO(80123, 125, 152, 105, 80124),
    RANGE_ROW(0, 177), RANGE_ROW(1, 203), RANGE_ROW(2, 229), RANGE_ROW(3, 255),
    kClassGroupBox, 80170, 30, 4, 247, 5, 238, 310, 2, 1, 80170, 0,
    RADIO(80171, 257, 25, 200, 80103), SWATCH(80173, 277, 47), NAME(80174, 322, 49, 95), BUTTON(80175, 422, 46, 55, 80106),
    RADIO(80181, 257, 77, 200, 80161), SWATCH(80183, 277, 99), NAME(80186, 322, 101, 155),
    BUTTON(80184, 277, 122, 95, 80163), BUTTON(80185, 377, 122, 95, 80164),
    RADIO(80191, 257, 152, 105, 80192), RADIO(80194, 367, 152, 105, 80195),
    TARGET_ROW(0, 177, 80211), TARGET_ROW(1, 203, 80212), TARGET_ROW(2, 229, 80213), TARGET_ROW(3, 255, 80209),
    kClassColorField, 80230, 30, 4, 362, 202, 40, 40, 0,
    BUTTON(80217, 412, 210, 60, 80217),
    0};
#undef BUTTON
#undef SWATCH
#undef NAME
#undef BOLD
#undef PERCENT
#undef RANGE_ROW
#undef TARGET_ROW

// Text ids are numbered apart from control ids although the values overlap: 80133 is the text "C:"
// here and also the control id of the first "from" field. Text 80250 is no label but the stem of
// the names under which grabs are stored.
const GStringTableEntry kTexts[] = {
    {80101, "From"},         {80103, "Repository Color"}, {80106, "Load"},          {80122, "RGB range"},
    {80124, "CMYK range"},   {80130, "R:"},               {80131, "G:"},            {80132, "B:"},
    {80133, "C:"},           {80134, "M:"},               {80135, "Y:"},            {80136, "K:"},
    {80137, "from"},         {80138, "to"},               {80139, "%"},             {80161, "Selection Color"},
    {80163, "Grab Fill"},    {80164, "Grab Stroke"},      {80170, "To"},            {80192, "RGB"},
    {80195, "CMYK"},         {80217, "Save"},             {80250, "GlobalChangeColor"},
    {80260, "Device Gray"},  {80261, "Device RGB"},       {80262, "Device CMYK"},   {80263, "Calibrated Gray"},
    {80264, "Calibrated RGB"}, {80265, "Lab"},            {80266, "ICC Based"},     {80267, "DeviceN"},
    {80268, "Pattern"},
};

// A typed percentage: below 0 or not a number gives 0, above 100 gives 100.
double Percentage(double typed) { return typed >= 0 ? std::min(typed, 100.0) : 0.0; }

// The "to" field lies three ids after the "from" field of its row: channel 2 gives 80147 for
// "from" and 80150 for "to".
int32_t RangeField(int32_t channel, bool to) { return 80133 + 7 * channel + (to ? 3 : 0); }
int32_t TargetField(int32_t channel) { return 80202 + 2 * channel; }
}  // namespace

ColorChangeSettings& GetColorChangeSettings() { return gSettings; }

// The counter is appended as one character whose code is the counter, not as decimal digits.
// Storing and reading a grab both build the name here, so the two agree as long as they pass the
// same counter.
GBytes GlobalChangeGrabName(int32_t textId, int32_t counter) {
  GText name = GetLocalizedText(static_cast<uint32_t>(textId));
  name.EnsureUnicode();
  name.AppendUnit(static_cast<uint16_t>(counter));
  GBytes bytes;
  name.ConvertTo(bytes, GetSystemEncoding());
  return bytes;
}

// Only a mode of 0 is replaced, by CMYK, so a choice made on an earlier page survives.
GlobalChangeColorPage::GlobalChangeColorPage(UIPanel& category, UIViewObject* view, GlobalChangePalette& palette)
    : GlobalChangePage(category, view, kDefinition, 1, palette) {
  if (gSettings.sourceMode == 0) gSettings.sourceMode = 4;
  if (gSettings.targetMode == 0) gSettings.targetMode = 4;
}

void GlobalChangeColorPage::RegisterLayout() {
  RegisterDefinition(kLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
}

// The settings are a static object, so without this call the picked colours would live until
// static destruction. The modes, picked names and grab counters are left as they are.
void GlobalChangeColorPage::ReleaseSettings() {
  gSettings.pickedSource.reset();
  gSettings.pickedTarget.reset();
}

// Clears all four flags first, so each early return leaves the remaining ones false. The common
// flags can therefore be true only together with fAllPainted.
void GlobalChangeColorPage::UpdateSelectionFacts() {
  fHasSelection = fAllPainted = fCommonFill = fCommonStroke = false;
  XASelection* selection = XASelection::GetCurrent();
  if (!selection) return;
  fHasSelection = true;
  if (!XASelection::HasKind(kPaintedObjectKind)) return;
  fAllPainted = true;
  // The first object must have the paint; later ones without it are skipped.
  auto common = [&](bool stroke) {
    // Fills of red, none, red count as common; red, blue do not, and neither do none, red, because
    // the reference has to come from the first object. A single painted object is common by
    // itself.
    XAElement* first = selection->Item(0);
    if (!(stroke ? first->HasStroke() : first->HasFill())) return false;
    XAColor reference(-1.0), other(-1.0);
    stroke ? first->GetStrokeColor(reference) : first->GetFillColor(reference);
    for (int32_t i = 1; i < selection->Count(); ++i) {
      XAElement* element = selection->Item(i);
      if (!(stroke ? element->HasStroke() : element->HasFill())) continue;
      stroke ? element->GetStrokeColor(other) : element->GetFillColor(other);
      if (!other.Equals(reference)) return false;
    }
    return true;
  };
  fCommonFill = common(false);
  fCommonStroke = common(true);
}

// Without a current selection nothing is stored and the counter stays put. If the first object
// lacks the requested paint, the initial 0.0 colour is what gets stored.
void GlobalChangeColorPage::GrabSelectionColor(bool stroke) {
  XASelection* selection = XASelection::GetCurrent();
  if (!selection) return;
  XAElement* first = selection->Item(0);
  XAColor color(0.0);
  if (!stroke && first->HasFill())
    first->GetFillColor(color);
  else if (stroke && first->HasStroke())
    first->GetStrokeColor(color);
  // Incremented before use, so the first grab is number 1 and 0 stays free to mean none. Both
  // sides draw on this counter: a source grab stored as 1 is not overwritten by a target grab,
  // which becomes 2.
  ++gSettings.grabCounter;
  StoreColorElement(GetClipboardRepository(), GlobalChangeGrabName(kGrabName, gSettings.grabCounter),
                    color.ValidOrBlack());
}

// A separation shows its spot name and the other known families a fixed text. A family outside
// these cases leaves the caption unchanged.
void GlobalChangeColorPage::DescribeColor(int32_t caption, const XAColor& color) {
  const int32_t family = color.GetFamily();
  if (family == kSeparationFamily) {
    const GBytes name = color.GetSpotName();
    SetControlText(caption, GText(name, GetSystemEncoding()));
  } else if (family == kIndexedFamily) {
    // An indexed colour is described by its base, so one built on a separation shows the spot
    // name. The resolving is done on a copy because the caller's colour must not change.
    XAColor base(color);
    base.ResolveToBase(false);
    DescribeColor(caption, base);
  } else if ((family >= 1 && family <= 7) || family == kDeviceNFamily || family == kPatternFamily) {
    const int32_t text = family <= 7 ? kFamilyTexts + family : family == kDeviceNFamily ? 80267 : 80268;
    SetControlText(caption, GetLocalizedText(static_cast<uint32_t>(text)));
  }
}

// If no stored colour is found under this counter, the field and caption keep what they show.
void GlobalChangeColorPage::ShowGrab(int32_t field, int32_t caption, int32_t counter) {
  XAColor color(-1.0);
  if (!ReadStoredColor(GetClipboardRepository(), GlobalChangeGrabName(kGrabName, counter), color)) return;
  SetControlColor(field, color);
  DescribeColor(caption, color);
}

// A control that is missing or is no colour field yields the 0.0 colour. FieldEmpty reports the
// same case as empty, which lets IsComplete reject it beforehand.
XAColor GlobalChangeColorPage::FieldColor(int32_t field) {
  XAColor color(0.0);
  if (auto* swatch = dynamic_cast<ColorField*>(GetControl(field))) swatch->GetColorInto(color);
  return color;
}

bool GlobalChangeColorPage::FieldEmpty(int32_t field) {
  auto* swatch = dynamic_cast<ColorField*>(GetControl(field));
  return !swatch || swatch->IsNoColor();
}

// Percentages become fractions, so 50 gives 0.5. Mode 3 builds a three-component colour and
// ignores the fourth value, which stays in the settings for a return to CMYK; other modes use all
// four.
XAColor GlobalChangeColorPage::TypedTargetColor(int32_t mode) {
  const double* v = gSettings.target;
  if (mode == 3) return XAColor(v[0] * 0.01, v[1] * 0.01, v[2] * 0.01);
  return XAColor(v[0] * 0.01, v[1] * 0.01, v[2] * 0.01, v[3] * 0.01);
}

void GlobalChangeColorPage::OnViewCreated() {
  UpdateSelectionFacts();
  if (gSettings.pickedSource) {
    SetControlColor(kSourcePickedField, *gSettings.pickedSource);
    SetControlText(kSourcePickedName, gSettings.pickedSourceName);
  }
  if (gSettings.pickedTarget) {
    SetControlColor(kTargetPickedField, *gSettings.pickedTarget);
    SetControlText(kTargetPickedName, gSettings.pickedTargetName);
  }
  for (int32_t i = 0; i < 4; ++i) {
    SetControlReal(RangeField(i, false), gSettings.rangeFrom[i], 0);
    SetControlReal(RangeField(i, true), gSettings.rangeTo[i], 0);
    SetControlReal(TargetField(i), gSettings.target[i], 0);
  }
  // Filled as CMYK whatever the mode; Refresh sets the swatch again from the actual mode when the
  // target is typed.
  SetControlColor(kTargetSwatch, TypedTargetColor(4));
  if (gSettings.grabbedSource > 0) ShowGrab(kSourceGrabbedField, kSourceGrabbedName, gSettings.grabbedSource);
  if (gSettings.grabbedTarget > 0) ShowGrab(kTargetGrabbedField, kTargetGrabbedName, gSettings.grabbedTarget);
  // The Load buttons are enabled once here because Refresh does not touch them.
  EnableControl(kSourceLoad, true);
  EnableControl(kTargetLoad, true);
}

// Changes no setting: the controls follow from the stored modes and a fresh look at the selection,
// so it can be repeated at will.
void GlobalChangeColorPage::Refresh() {
  UpdateSelectionFacts();
  const int32_t s = gSettings.sourceMode, t = gSettings.targetMode;
  struct Side {
    int32_t mode, picked, pickedField, pickedName, grabbed, grabbedField, grabbedName, grabFill, grabStroke;
    bool hasPicked, hasGrab;
  } sides[] = {
      {s, kSourcePicked, kSourcePickedField, kSourcePickedName, kSourceGrabbed, kSourceGrabbedField,
       kSourceGrabbedName, kSourceGrabFill, kSourceGrabStroke, gSettings.pickedSource.has_value(),
       gSettings.grabbedSource > 0},
      {t, kTargetPicked, kTargetPickedField, kTargetPickedName, kTargetGrabbed, kTargetGrabbedField,
       kTargetGrabbedName, kTargetGrabFill, kTargetGrabStroke, gSettings.pickedTarget.has_value(),
       gSettings.grabbedTarget > 0},
  };
  for (const Side& side : sides) {
    // The radio becomes available only once a colour has been loaded, so mode 1 cannot be chosen
    // with nothing behind it. The grabbed radio below follows the same rule.
    EnableControl(side.picked, side.hasPicked);
    SetControlValue(side.picked, side.mode == 1 ? 1 : 0);
    EnableControl(side.pickedField, side.mode == 1);
    EnableControl(side.pickedName, side.mode == 1);
    EnableControl(side.grabbed, side.hasGrab);
    SetControlValue(side.grabbed, side.mode == 2 ? 1 : 0);
    // Mode 2 alone does not enable a grab button: the common flags are false unless fAllPainted is
    // set, so the selection must still share one fill or stroke colour.
    const bool grabbing = side.mode == 2 || fAllPainted;
    EnableControl(side.grabFill, grabbing && fCommonFill);
    EnableControl(side.grabStroke, grabbing && fCommonStroke);
    EnableControl(side.grabbedField, side.mode == 2);
    EnableControl(side.grabbedName, side.mode == 2);
  }
  // The source range: three rows for RGB, four for CMYK.
  SetControlValue(kSourceRgb, s == 3 ? 1 : 0);
  SetControlValue(kSourceCmyk, s == 4 ? 1 : 0);
  const bool range = s == 3 || s == 4;
  // These are the seven ids of the fourth row, 80131 + 21 to 80137 + 21. The row is hidden only
  // for RGB; in the picked and grabbed modes it stays visible with its fields disabled.
  for (int32_t id = 80152; id <= 80158; ++id) ShowControl(id, s != 3);
  for (int32_t i = 0; i < 4; ++i) {
    EnableControl(RangeField(i, false), range);
    EnableControl(RangeField(i, true), range);
    // With a picked or grabbed source the labels keep the letters of the last range mode. For RGB
    // the fourth label receives the text "C:", which does not show because its row is hidden.
    if (range)
      SetControlText(kRangeRows + 7 * i,
                     GetLocalizedText(static_cast<uint32_t>((s == 3 ? kRangeLabelsRgb : kRangeLabelsCmyk) + i)));
  }
  // The typed target values.
  SetControlValue(kTargetRgb, t == 3 ? 1 : 0);
  SetControlValue(kTargetCmyk, t == 4 ? 1 : 0);
  const bool typed = t == 3 || t == 4;
  for (int32_t id = 80207; id <= 80209; ++id) ShowControl(id, t != 3);
  // BuildOperations takes a typed target from this swatch and not from the typed numbers, so it
  // has to be recoloured after each change of value or mode.
  if (typed) SetControlColor(kTargetSwatch, TypedTargetColor(t));
  for (int32_t i = 0; i < 4; ++i) {
    EnableControl(TargetField(i), typed);
    if (typed)
      SetControlText(kTargetRows + 2 * i,
                     GetLocalizedText(static_cast<uint32_t>((t == 3 ? kRangeLabelsRgb : kRangeLabelsCmyk) + i)));
  }
  EnableControl(kSave, typed);
}

void GlobalChangeColorPage::OnControl(int32_t id) {
  switch (id) {
    case kSourcePicked: gSettings.sourceMode = 1; break;
    case kSourceGrabbed: gSettings.sourceMode = 2; break;
    case kSourceRgb: gSettings.sourceMode = 3; break;
    case kSourceCmyk: gSettings.sourceMode = 4; break;
    case kTargetPicked: gSettings.targetMode = 1; break;
    case kTargetGrabbed: gSettings.targetMode = 2; break;
    case kTargetRgb: gSettings.targetMode = 3; break;
    case kTargetCmyk: gSettings.targetMode = 4; break;
    case kSourceLoad:
    case kTargetLoad: {
      const bool source = id == kSourceLoad;
      XAColor color(-1.0);
      // Cancelling leaves the mode and the earlier picked colour alone, as nothing is written
      // before this test.
      if (!PickColor(1, color)) break;
      const GText name(color.GetSpotName(), GetSystemEncoding());
      (source ? gSettings.sourceMode : gSettings.targetMode) = 1;
      SetControlColor(source ? kSourcePickedField : kTargetPickedField, color);
      SetControlText(source ? kSourcePickedName : kTargetPickedName, name);
      (source ? gSettings.pickedSource : gSettings.pickedTarget).emplace(color);
      (source ? gSettings.pickedSourceName : gSettings.pickedTargetName) = name;
      break;
    }
    case kSourceGrabFill:
    case kSourceGrabStroke:
    case kTargetGrabFill:
    case kTargetGrabStroke: {
      const bool source = id == kSourceGrabFill || id == kSourceGrabStroke;
      (source ? gSettings.sourceMode : gSettings.targetMode) = 2;
      // Must come before the counter is read below, since it advances the counter: with two grabs
      // made, this one is stored as 3 and 3 is then remembered for the side.
      GrabSelectionColor(id == kSourceGrabStroke || id == kTargetGrabStroke);
      (source ? gSettings.grabbedSource : gSettings.grabbedTarget) = gSettings.grabCounter;
      if (source)
        ShowGrab(kSourceGrabbedField, kSourceGrabbedName, gSettings.grabCounter);
      else
        ShowGrab(kTargetGrabbedField, kTargetGrabbedName, gSettings.grabCounter);
      break;
    }
    case kSave:
      SaveColorToRepository(FieldColor(kTargetSwatch));
      break;
    default: {
      for (int32_t i = 0; i < 4; ++i) {
        double* value = id == RangeField(i, false) ? &gSettings.rangeFrom[i]
                        : id == RangeField(i, true) ? &gSettings.rangeTo[i]
                        : id == TargetField(i)      ? &gSettings.target[i]
                                                    : nullptr;
        // The twelve field ids differ, so at most one channel matches and other ids change
        // nothing. The limited value is written back to the control, so typing 130 stores 100 and
        // shows 100.
        if (!value) continue;
        *value = Percentage(GetControlReal(id));
        SetControlReal(id, *value, 0);
      }
      break;
    }
  }
  ActivatePalette();
}

// Besides two modes and an open document session, a picked or grabbed side needs a colour in its
// field. Ranges and typed targets always have values, so they are not checked further.
bool GlobalChangeColorPage::IsComplete() {
  const int32_t s = gSettings.sourceMode, t = gSettings.targetMode;
  if (s == 0 || t == 0 || !GetCurrentDocumentSession()) return false;
  if ((s == 1 && FieldEmpty(kSourcePickedField)) || (s == 2 && FieldEmpty(kSourceGrabbedField))) return false;
  return !((t == 1 && FieldEmpty(kTargetPickedField)) || (t == 2 && FieldEmpty(kTargetGrabbedField)));
}

void GlobalChangeColorPage::BuildOperations(XAVActionSequence& sequence) {
  sequence.Clear();
  sequence.SetTypeCode(1070);
  const int32_t s = gSettings.sourceMode, t = gSettings.targetMode;
  const bool range = s != 1 && s != 2;
  // In the range modes this still reads the grabbed field, but the result goes unused because the
  // range actions take from and to instead.
  const XAColor source = s == 1 ? FieldColor(kSourcePickedField) : FieldColor(kSourceGrabbedField);
  const XAColor target = t == 1   ? FieldColor(kTargetPickedField)
                         : t == 2 ? FieldColor(kTargetGrabbedField)
                                  : FieldColor(kTargetSwatch);
  double from[4], to[4];
  for (int32_t i = 0; i < 4; ++i) {
    // The actions receive fractions: a range of 25 to 75 is passed as 0.25 to 0.75. The bounds are
    // not put in order, so a "from" above its "to" is passed on as typed.
    from[i] = gSettings.rangeFrom[i] * 0.01;
    to[i] = gSettings.rangeTo[i] * 0.01;
  }
  for (const bool stroke : {false, true}) {
    // Each pass appends its own scope because each needs its own selection to combine with. The
    // result tells whether a scope was added.
    const bool scoped = AddGlobalChangeScope(sequence, false);
    // The two selectors number the paints differently: the exact colour uses 2 for fill and 3 for
    // stroke, the range uses 1 and 2. The extra true argument below marks the CMYK range.
    if (!range)
      sequence.Append(new XAVSelectColor(stroke ? 3 : 2, stroke ? nullptr : &source, stroke ? &source : nullptr, true));
    else if (s == 3)
      sequence.AppendLight(new XAVSelectColorRange(from, to, stroke ? 2 : 1));
    else
      sequence.AppendLight(new XAVSelectColorRange(from, to, stroke ? 2 : 1, true));
    // The operator follows the two selections it joins. Without a scope there is only the colour
    // selection, so no AND may be added.
    if (scoped) sequence.Append(new XAVSelectionOperator(kAndOperator));
    // Comes last in its pass, so that it acts on the selection just built. The second argument is
    // true in the fill pass and false in the stroke pass.
    sequence.Append(new XAVChangeColor(target, !stroke, false));
  }
}
