/*
 * Turns the user's choices about which text to change, by font and point size, and what to give
 * it, into a sequence of selections and changes. The choices live in one settings object that
 * outlasts the page, while the page holds the font names it shows and facts about the selection.
 * OnControl records a control's new value in the settings, and Refresh writes most of them back to
 * the controls. Fonts are kept as samples in the clipboard repository, and the settings hold the
 * counter value each was stored under. IsComplete tells whether the settings suffice for
 * BuildOperations.
 */
#include "panels/globalchange/GlobalChangeFontPage.h"

#include <algorithm>
#include <memory>

#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVChangeFont.h"
#include "operations/actions/XAVChangePointSize.h"
#include "operations/actions/XAVEmbedFont.h"
#include "operations/actions/XAVLightAttributeAction.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "operations/selections/XAVTextImageSelections.h"
#include "panels/FontPicker.h"
#include "panels/PanelLayoutMacros.h"
#include "panels/globalchange/GlobalChangePages.h"
#include "pdfmodel/elements/XANode.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/resources/XAFont.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CachedPrefs.h"
#include "session/ClipboardDocument.h"
#include "session/XADocSession.h"
#include "session/XASelection.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
FontChangeSettings gSettings;
constexpr int32_t kFontName = 80580, kSubsetTitle = 80590, kSubsetMessage = 80591, kSubsetKey = 2, kBold = 4060;
// These index both the settings' stored array and the page's fNames. AcquireFont computes the same
// numbers as 2 for the target plus 1 for a grabbed font, so the order must not change.
enum Slot { kSourcePickedSlot = 0, kSourceGrabbedSlot = 1, kTargetPickedSlot = 2, kTargetGrabbedSlot = 3 };

// Each macro expands to one control's record in the flat integer table below. They are undefined
// after it, so these short names stay out of the rest of the file.
#define BUTTON(id, x, y, text) kClassTextButton, id, 30, 4, x, y, 60, 22, 2, 1, text, 0
#define NAME(id, x, y) kClassEditField, id, 30, 4, x, y, 140, 22, 6, 1, 2, 0
#define NUMBER(id, x, y, filter) kClassEditField, id, 30, 4, x, y, 55, 22, 5, 1, filter, 26, 1, 5, 0
#define CHECK(id, x, y, w, text) kClassCheckBox, id, 30, 4, x, y, w, 18, 2, 1, text, 0
#define LINE(id, x, y) kClassGroupBox, id, 30, 4, x, y, 218, 2, 24, 1, 2, 0
// The control ids here must equal the enum values in the header, since the page addresses its
// controls by those. Text ids are separate and may be shared: both sides use 80403 and 80421 for
// their radio buttons, and 80481 serves three controls. The closing 0 ends the table.
constexpr int32_t kLayout[] = {
    GLOBAL_CHANGE_PAGE_VIEW(80400), 1,
    kClassGroupBox, 80401, 30, 4, 5, 5, 238, 310, 2, 1, 80401, 0,
    kClassCaption, 80404, 30, 4, 15, 22, 100, 16, 2, 1, 80402, 3, 1, kBold, 0,
    RADIO(80402, 15, 42, 200, 80403), NAME(80405, 30, 64), BUTTON(80406, 175, 64, 80406),
    RADIO(80420, 15, 94, 200, 80421), NAME(80425, 30, 116), BUTTON(80422, 175, 116, 80422),
    RADIO(80426, 15, 146, 200, 80427),
    LINE(80410, 15, 174),
    CHECK(80430, 15, 185, 220, 80431),
    NUMBER(80432, 30, 210, 6), LABEL(80433, 90, 213, 30, 80433), NUMBER(80434, 122, 210, 6),
    LABEL(80435, 182, 213, 50, 80435),
    kClassGroupBox, 80470, 30, 4, 247, 5, 238, 310, 2, 1, 80470, 0,
    kClassCaption, 80569, 30, 4, 257, 22, 40, 16, 2, 1, 80402, 3, 1, kBold, 0,
    kClassCheckBox, 80570, 30, 4, 300, 21, 16, 16, 0,
    RADIO(80471, 257, 42, 200, 80403), NAME(80473, 272, 64), BUTTON(80474, 417, 64, 80474),
    RADIO(80560, 257, 94, 200, 80421), NAME(80565, 272, 116), BUTTON(80562, 417, 116, 80422),
    LINE(80475, 257, 146),
    CHECK(80478, 257, 155, 200, 80479),
    RADIO(80480, 267, 179, 45, 80481), NUMBER(80482, 315, 177, 6), LABEL(80483, 375, 180, 40, 80483),
    RADIO(80484, 267, 204, 45, 80485), NUMBER(80486, 315, 202, 5), LABEL(80487, 375, 205, 40, 80483),
    LINE(80488, 257, 232),
    CHECK(80490, 257, 240, 130, 80491), LABEL(80492, 267, 263, 30, 80481), NUMBER(80493, 315, 260, 5),
    LABEL(80501, 375, 263, 30, 80493),
    LINE(80494, 257, 266 + 20),
    CHECK(80495, 257, 290, 110, 80496), LABEL(80497, 370, 292, 25, 80481), NUMBER(80498, 397, 289, 5),
    LABEL(80502, 455, 292, 25, 80493),
    0};
#undef BUTTON
#undef NAME
#undef NUMBER
#undef CHECK
#undef LINE

// Besides the control texts, this table holds the name under which grabbed fonts are stored
// (80580) and the title and message of the subset alert (80590 and 80591).
const GStringTableEntry kTexts[] = {
    {80401, "From"},           {80402, "Font:"},        {80403, "Picked Font"},  {80406, "Picker"},
    {80421, "Selected Font"},  {80422, "Grab"},         {80427, "Any Font"},
    {80431, "Limit to point size between:"},            {80433, "and"},          {80435, "points"},
    {80470, "To"},             {80474, "Picker"},       {80479, "Point Size:"},  {80481, "To:"},
    {80483, "Point"},          {80485, "By:"},          {80491, "Character Spacing:"},
    {80493, "em"},             {80496, "Word Spacing:"}, {80580, "GlobalChangeFont"},
    {80590, "Changing Font with Subsetted Font"},
    {80591, "Characters may appear as spaces if you replace a font with a subsetted font."},
};

// The names shown in the fields, compared across the selection and given to the font selection
// operation come from here, so they agree with one another.
GText FontName(const XAFont& font) {
  GText name;
  font.GetName(name);
  return name;
}

// The font of a text run of the selection.
XAFont RunFont(XAElement* element) {
  // The cast yields null for an element that is not a text run, and the result is then a default
  // font rather than a failure.
  auto* run = dynamic_cast<XATextRun*>(element);
  return run ? run->GetFont() : XAFont();
}

// A typed number; with `positive`, one that is not at least 0 becomes 0.
double Typed(double value, bool positive) { return positive && !(value >= 0) ? 0.0 : value; }
}  // namespace

FontChangeSettings& GetFontChangeSettings() { return gSettings; }

GlobalChangeFontPage::GlobalChangeFontPage(UIPanel& category, UIViewObject* view, GlobalChangePalette& palette)
    : GlobalChangePage(category, view, kDefinition, 2, palette) {
  // The settings start with mode 0, which IsComplete rejects. The first page made turns it into 3,
  // any font; a mode chosen earlier survives, because the settings outlive the page.
  if (gSettings.sourceMode == 0) gSettings.sourceMode = 3;
}

void GlobalChangeFontPage::RegisterLayout() {
  RegisterDefinition(kLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
}

// Refreshes the two facts that Refresh and SupportsSelection rely on. The common font flag is
// cleared before the early return, so a selection without the text run kind leaves both Grab
// buttons disabled.
void GlobalChangeFontPage::UpdateSelectionFacts() {
  XASelection* selection = XASelection::GetCurrent();
  fHasSelection = selection != nullptr;
  fCommonFont = false;
  if (!XASelection::HasKind(kTextRunKind)) return;
  // The names compare without a subset prefix.
  const GText first = FontName(RunFont(selection->Item(0)));
  fCommonFont = true;
  // Stops at the first name that differs: runs in Courier, Courier and Times end the loop after
  // index 2 with false. A single run never enters the loop and counts as a common font.
  for (int32_t i = 1; i < selection->Count() && fCommonFont; ++i)
    fCommonFont = FontName(RunFont(selection->Item(i))) == first;
}

bool GlobalChangeFontPage::ReadFont(int32_t counter, XAFont& out) {
  return ReadFontSample(&GetClipboardRepository(), GlobalChangeGrabName(kFontName, counter), out);
}

// Gets a font from the selection or from the picker and stores it. The caller then copies the
// settings' counter into the right slot, so it must do that before another font is acquired. On
// false the counter, the names and the embed option are unchanged.
bool GlobalChangeFontPage::AcquireFont(bool grab, bool target) {
  XAFont font;
  if (grab) {
    XASelection* selection = XASelection::HasKind(kTextRunKind);
    if (!selection) return false;
    // The first run is enough, because Refresh enables the Grab buttons only while the selected
    // runs share one font name.
    font = RunFont(selection->Item(0));
    if (target) fEmbed = false;
  } else {
    uint8_t embed = 0;
    // The picker hands over an object that this function must free, or null when no font was
    // chosen. The font is copied out before the pointer goes.
    std::unique_ptr<XAFont> picked(PickFont(embed));
    if (!picked) return false;
    font = *picked;
    if (target) fEmbed = embed != 0;
  }
  // The alert only informs: its result is not used, and the subsetted font is stored as the target
  // either way.
  if (target && font.IsSubset()) {
    GBytes section;
    ProductShortName(section);
    ShowAlert(kSubsetTitle, kSubsetMessage, 2, -1, 0, 0, section, kSubsetKey);
  }
  // Raised before storing, so the first font gets 1 and 0 can keep meaning that no font is stored.
  // Each font also gets a name of its own instead of replacing an earlier sample.
  ++gSettings.counter;
  StoreFontSample(&GetClipboardRepository(), GlobalChangeGrabName(kFontName, gSettings.counter), font);
  fNames[(target ? 2 : 0) + (grab ? 1 : 0)] = FontName(font);
  return true;
}

// Fills a new view from settings that may come from an earlier page. The number fields and these
// four check boxes are set here and not in Refresh, so a refresh leaves the contents of the fields
// alone.
void GlobalChangeFontPage::OnViewCreated() {
  UpdateSelectionFacts();
  for (int32_t slot = 0; slot < 4; ++slot) {
    XAFont font;
    // The settings keep counters but no names, so each name is read again from its stored font. A
    // slot holding 0, or a sample that cannot be read, leaves the name empty.
    if (gSettings.stored[slot] > 0 && ReadFont(gSettings.stored[slot], font)) fNames[slot] = FontName(font);
  }
  SetControlValue(kLimit, gSettings.limit ? 1 : 0);
  SetControlValue(kPointSize, gSettings.pointSize ? 1 : 0);
  SetControlValue(kCharacterSpacing, gSettings.characterSpacing ? 1 : 0);
  SetControlValue(kWordSpacing, gSettings.wordSpacing ? 1 : 0);
  SetControlReal(kLower, gSettings.lower, 1);
  SetControlReal(kUpper, gSettings.upper, 1);
  SetControlReal(kNewSize, gSettings.newSize, 1);
  SetControlReal(kSizeChange, gSettings.sizeChange, 1);
  SetControlReal(kCharacterSpacingValue, gSettings.characterSpacingValue, 1);
  SetControlReal(kWordSpacingValue, gSettings.wordSpacingValue, 1);
}

void GlobalChangeFontPage::Refresh() {
  UpdateSelectionFacts();
  const FontChangeSettings& s = gSettings;
  SetControlValue(kSourcePicked, s.sourceMode == 1 ? 1 : 0);
  // A picked or grabbed font can be chosen by its radio button only once there is one. Until then
  // the way in is the Picker or Grab button, which also selects the mode.
  EnableControl(kSourcePicked, s.stored[kSourcePickedSlot] > 0);
  SetControlText(kSourcePickedName, fNames[kSourcePickedSlot]);
  SetControlValue(kSourceGrabbed, s.sourceMode == 2 ? 1 : 0);
  EnableControl(kSourceGrabbed, s.stored[kSourceGrabbedSlot] > 0);
  SetControlText(kSourceGrabbedName, fNames[kSourceGrabbedSlot]);
  SetControlValue(kAnyFont, s.sourceMode == 3 ? 1 : 0);
  EnableControl(kSourceGrab, fCommonFont);
  EnableControl(kLower, s.limit);
  EnableControl(kUpper, s.limit);
  SetControlValue(kChangeFont, s.changeFont ? 1 : 0);
  SetControlValue(kTargetPicked, s.targetMode == 1 ? 1 : 0);
  EnableControl(kTargetPicked, s.changeFont && s.stored[kTargetPickedSlot] > 0);
  SetControlText(kTargetPickedName, fNames[kTargetPickedSlot]);
  SetControlValue(kTargetGrabbed, s.targetMode == 2 ? 1 : 0);
  EnableControl(kTargetGrabbed, s.changeFont && s.stored[kTargetGrabbedSlot] > 0);
  SetControlText(kTargetGrabbedName, fNames[kTargetGrabbedSlot]);
  // This does not depend on changeFont as the target radio buttons do, because grabbing a target
  // font switches changeFont on by itself.
  EnableControl(kTargetGrab, fCommonFont);
  SetControlValue(kSizeTo, s.sizeMode == 1 ? 1 : 0);
  SetControlValue(kSizeBy, s.sizeMode == 2 ? 1 : 0);
  for (const int32_t id : {kSizeTo, kNewSize, kSizeBy, kSizeChange}) EnableControl(id, s.pointSize);
  EnableControl(kCharacterSpacingValue, s.characterSpacing);
  EnableControl(kWordSpacingValue, s.wordSpacing);
}

void GlobalChangeFontPage::OnControl(int32_t id) {
  FontChangeSettings& s = gSettings;
  // Writes the accepted number back to its field, so the user sees what will be used: -3 typed as
  // a lower limit becomes 0 in both places. Sizes and limits are held at 0 or more, while the size
  // change and both spacings may be negative.
  auto field = [&](double& value, bool positive) {
    value = Typed(GetControlReal(id), positive);
    SetControlReal(id, value, 0);
  };
  switch (id) {
    case kSourcePicked: s.sourceMode = 1; break;
    case kSourceGrabbed: s.sourceMode = 2; break;
    case kAnyFont: s.sourceMode = 3; break;
    case kTargetPicked: s.targetMode = 1; break;
    case kTargetGrabbed: s.targetMode = 2; break;
    case kSourcePicker:
    case kSourceGrab:
      // The mode and slot change only when a font was obtained, so a cancelled picker leaves the
      // previous choice in force.
      if (AcquireFont(id == kSourceGrab, false)) {
        s.sourceMode = id == kSourceGrab ? 2 : 1;
        s.stored[id == kSourceGrab ? kSourceGrabbedSlot : kSourcePickedSlot] = s.counter;
      }
      break;
    case kTargetPicker:
    case kTargetGrab:
      if (AcquireFont(id == kTargetGrab, true)) {
        s.targetMode = id == kTargetGrab ? 2 : 1;
        s.stored[id == kTargetGrab ? kTargetGrabbedSlot : kTargetPickedSlot] = s.counter;
        s.changeFont = true;
      }
      break;
    case kLimit: s.limit = IsControlChecked(id); break;
    case kChangeFont: s.changeFont = IsControlChecked(id); break;
    case kCharacterSpacing: s.characterSpacing = IsControlChecked(id); break;
    case kWordSpacing: s.wordSpacing = IsControlChecked(id); break;
    case kPointSize:
      s.pointSize = IsControlChecked(id);
      // The first use of the check box selects "To:", since IsComplete refuses a point size change
      // without a mode. A mode chosen before is kept.
      if (s.sizeMode == 0) s.sizeMode = 1;
      break;
    case kSizeTo: s.sizeMode = 1; break;
    case kSizeBy: s.sizeMode = 2; break;
    case kLower: field(s.lower, true); break;
    case kUpper: field(s.upper, true); break;
    case kNewSize: field(s.newSize, true); break;
    case kSizeChange: field(s.sizeChange, false); break;
    case kCharacterSpacingValue: field(s.characterSpacingValue, false); break;
    case kWordSpacingValue: field(s.wordSpacingValue, false); break;
    default: return;
  }
  ActivatePalette();
}

// Requires a source, an open document and at least one change. A picked or grabbed mode also needs
// its stored font, on the target side only if the font is to change; any font needs none.
bool GlobalChangeFontPage::IsComplete() {
  const FontChangeSettings& s = gSettings;
  if (s.sourceMode == 0 || !GetCurrentDocumentSession()) return false;
  if ((s.sourceMode == 1 && s.stored[kSourcePickedSlot] == 0) ||
      (s.sourceMode == 2 && s.stored[kSourceGrabbedSlot] == 0))
    return false;
  if (!s.changeFont && !s.pointSize && !s.characterSpacing && !s.wordSpacing) return false;
  if (s.changeFont && !((s.targetMode == 1 && s.stored[kTargetPickedSlot] > 0) ||
                        (s.targetMode == 2 && s.stored[kTargetGrabbedSlot] > 0)))
    return false;
  return !s.pointSize || s.sizeMode != 0;
}

// Selections are written in postfix order, operands first and then the AND that joins them. With a
// scope, a font and limits the sequence reads scope, font, AND, lower, upper, AND, AND, followed
// by the changes, which therefore act on the combined selection.
void GlobalChangeFontPage::BuildOperations(XAVActionSequence& sequence) {
  const FontChangeSettings& s = gSettings;
  // The sequence may hold operations from an earlier call, and these must not run along with the
  // new ones.
  sequence.Clear();
  sequence.SetTypeCode(1073);
  const bool scoped = AddGlobalChangeScope(sequence, false);
  bool byFont = false;
  const int32_t sourceSlot = s.sourceMode == 1 ? kSourcePickedSlot : s.sourceMode == 2 ? kSourceGrabbedSlot : -1;
  XAFont source;
  if (sourceSlot >= 0 && ReadFont(s.stored[sourceSlot], source)) {
    GBytes name;
    FontName(source).ConvertTo(name, GetSystemEncoding());
    sequence.AppendLight(new XAVSelectFontByName(name));
    byFont = true;
  }
  // An AND needs two operands, so it is added only when both the scope and the font put a
  // selection into the sequence.
  if (scoped && byFont) sequence.Append(new XAVSelectionOperator(kAndOperator));
  if (s.limit) {
    // The limits may be typed in either order.
    sequence.AppendLight(new XAVSelectTextByPointSize(5, std::min(s.lower, s.upper)));
    // With 12 and 8 typed, the first selection gets 8 and this one 12. The AND after it joins the
    // two limits, and a second one joins that range to whatever selection came before, if any.
    sequence.AppendLight(new XAVSelectTextByPointSize(2, std::max(s.lower, s.upper)));
    sequence.Append(new XAVSelectionOperator(kAndOperator));
    if (scoped || byFont) sequence.Append(new XAVSelectionOperator(kAndOperator));
  }
  if (s.changeFont) {
    XAFont target;
    // Anything but mode 1 is taken as grabbed here, which relies on IsComplete having accepted
    // only modes 1 and 2 for a font change.
    const int32_t slot = s.targetMode == 1 ? kTargetPickedSlot : kTargetGrabbedSlot;
    if (ReadFont(s.stored[slot], target)) {
      sequence.Append(new XAVChangeFont(target));
      // The embed option comes from the picker, so it applies only while the picked font is the
      // target.
      if (fEmbed && s.targetMode == 1) sequence.Append(new XAVEmbedFont(0, true));
    }
  }
  if (s.pointSize)
    sequence.AppendLight(
        new XAVChangePointSize(s.sizeMode == 1 ? XAVChangePointSize::kTo : XAVChangePointSize::kBy,
                               s.sizeMode == 1 ? s.newSize : s.sizeChange, 3));
  if (s.characterSpacing) sequence.AppendLight(new XAVChangeCharacterSpacing(s.characterSpacingValue, 3));
  if (s.wordSpacing) sequence.AppendLight(new XAVChangeWordSpacing(s.wordSpacingValue, 3));
}
