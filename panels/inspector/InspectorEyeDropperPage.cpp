/*
 * Remembers the last colour the eyedropper took and turns it into the texts, swatch and percent
 * boxes of the Inspector page. A pick arrives through the function pointer set in
 * FillEyeDropperReadouts, is copied into file-level state, and ShowPickedColor then redraws the
 * page from that state alone. The colour's family selects one of eight overlapping groups of
 * controls, and a helper for that family fills it. The page registers itself on construction, so
 * picks made while no page exists are dropped. Number formatting goes through one function that
 * reads the percentage preference on each call, so a redraw is enough to apply a change of it.
 */
#include "panels/inspector/InspectorEyeDropperPage.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "color/XAColor.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/system/GPrefs.h"
#include "panels/inspector/InspectorLayouts.h"
#include "pdfmodel/elements/XANode.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CachedPrefs.h"
#include "ui/toolkit/ColorField.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
// "Show as Percentage": a key of the product's section.
constexpr int32_t kPercentKey = 29;
// Families count from 1 and their names follow in the same order, so family 1 reads text 13000 and
// family 11 reads 13010. 13011 lies past the last family and is asked for by its own id.
constexpr int32_t kFamilyNames = 13000, kNChannelName = 13011, kPercentSign = 12051;
constexpr int32_t kDeviceNList = 12603;
// The check boxes that share the one percentage preference. OnControl ignores a box that is not
// listed here.
constexpr int32_t kPercentBoxes[] = {12105, 12209, 12409, 12518, 12818};
// ShowGroup hides by walking this list, so a group left out of it would stay visible over the
// others.
constexpr int32_t kGroups[] = {12100, 12200, 12300, 12400, 12500, 12600, 12700, 12800};

#define CAPTION(id, x, y, w, text) kClassCaption, id, 30, 4, x, y, w, 15, 2, 1, text, 3, 1, 4030, 0
#define VALUE(id, x, y, w) kClassCaption, id, 30, 4, x, y, w, 15, 3, 1, 4062, 0
// The label's control id is also its text id, and the value sits at the next id: label 12202 has
// its value in 12203. The Show methods rely on this step of two between rows.
#define ROW(label, y) CAPTION(label, 10, y, 90, label), VALUE((label) + 1, 105, y, 120)
// A label and value pair whose label the page writes.
#define PAIR(label, y) CAPTION(label, 10, y, 90, 0), VALUE((label) + 1, 105, y, 120)
// Every box takes its caption from text 12105, whatever its own id.
#define PERCENT_BOX(id) kClassCheckBox, id, 30, 4, 240, 5, 170, 18, 2, 1, 12105, 0
// A component group: a hidden view under the common lines.
#define GROUP(id) kClassView, id, kEnglish, 30, 4, 5, 72, 420, 150, 34, 1, 2, 1

// The groups share one position and size, so at most one may be visible at a time. The zero after
// a group's items closes that group, and the last zero closes the page.
constexpr int32_t kLayout[] = {
    kClassView, 75100, kEnglish, 30, 4, 5, 50, 430, 225, 34, 1, 2, 1,
    CAPTION(12001, 15, 10, 90, 12001), VALUE(12002, 110, 10, 200),
    kClassColorField, 12011, 30, 4, 335, 8, 80, 50, 0,
    CAPTION(12031, 15, 30, 90, 12031), VALUE(12032, 110, 30, 220),
    CAPTION(12041, 15, 50, 90, 12041), VALUE(12042, 110, 50, 100),
    GROUP(12100), CAPTION(12101, 10, 5, 90, 12101), ROW(12102, 25), PERCENT_BOX(12105), 0,
    GROUP(12200), ROW(12202, 5), ROW(12204, 25), ROW(12206, 45), PERCENT_BOX(12209), 0,
    GROUP(12300), ROW(12302, 5), ROW(12304, 25), ROW(12306, 45), ROW(12308, 65), ROW(12311, 90), 0,
    GROUP(12400), ROW(12402, 5), ROW(12404, 25), ROW(12406, 45), PERCENT_BOX(12409), 0,
    GROUP(12500), CAPTION(12501, 10, 5, 90, 12501), ROW(12502, 25), ROW(12504, 45),
    PAIR(12510, 70), PAIR(12512, 90), PAIR(12514, 110), PAIR(12516, 130), PERCENT_BOX(12518), 0,
    GROUP(12600), CAPTION(12601, 10, 5, 80, 12601), CAPTION(12602, 95, 5, 150, 12602),
    kClassTabListBox, 12603, 30, 4, 10, 25, 300, 115, 0, 0,
    GROUP(12700), CAPTION(12701, 10, 5, 90, 12701), ROW(12702, 25), ROW(12704, 45), 0,
    GROUP(12800), CAPTION(12801, 10, 5, 90, 12801), ROW(12802, 25), ROW(12804, 45),
    PAIR(12810, 70), PAIR(12812, 90), PAIR(12814, 110), PAIR(12816, 130), PERCENT_BOX(12818), 0,
    0};
#undef CAPTION
#undef VALUE
#undef ROW
#undef PAIR
#undef PERCENT_BOX
#undef GROUP

// Most ids here are also control ids of the layout. The component labels such as 12202 and 12302
// are used again by ShowPairs for the spot and ICC groups.
const GStringTableEntry kTexts[] = {
    {12001, "Object Type:"}, {12031, "Color Space:"}, {12041, "Overprint:"},   {12051, "%"},
    {12101, "Components:"},  {12102, "Gray:"},        {12105, "Show as Percentage"},
    {12202, "Red:"},         {12204, "Green:"},       {12206, "Blue:"},
    {12302, "Cyan:"},        {12304, "Magenta:"},     {12306, "Yellow:"},      {12308, "Black:"},
    {12311, "Ink Coverage:"},
    {12402, "L:"},           {12404, "A:"},           {12406, "B:"},
    {12501, "Color:"},       {12502, "Name:"},        {12504, "Tint:"},
    {12601, "Tint (%):"},    {12602, "Separation Name:"},
    {12701, "Color:"},       {12702, "Type:"},        {12704, "Base:"},
    {12801, "Color:"},       {12802, "Name:"},        {12804, "Base:"},
    {13050, "Off"},          {13051, "On"},
    {13100, "Unknown Object"}, {13102, "Text"},       {13103, "Path"},         {13104, "Image"},
    {13105, "Shading"},
    {13150, "Uncolored Tile"}, {13151, "Colored Tile"}, {13152, "Smooth Shading"},
};
// The families' names, read both ways (the pattern's base through the
// neutral table).
const GStringTableEntry kFamilyTexts[] = {
    {13000, "Gray"},    {13001, "RGB"},     {13002, "CMYK"},       {13003, "Calibrated Gray"},
    {13004, "Calibrated RGB"}, {13005, "CIE L*a*b*"}, {13006, "ICC-based"}, {13007, "Spot Color"},
    {13008, "DeviceN"}, {13009, "Indexed"}, {13010, "Pattern"},    {13011, "NChannel"},
    {12074, "Colors inside Pattern"},
};

// The picked state: one per process, beside the page.
std::unique_ptr<XAColor> gPicked;
// Overprint rests at 1; ShowPickedColor reads 2 as on and any other value as off.
int32_t gPickedKind = -1, gPickedOverprint = 1;
// Not owned: the page's constructor sets it and its destructor clears it.
InspectorColorValuesPage* gPage = nullptr;

// Empties the state without touching any control; the page shows the change at its next
// ShowPickedColor.
void ForgetPicked() {
  gPicked.reset();
  gPickedKind = -1;
  gPickedOverprint = 1;
}

bool ShowsPercentage() { return GPrefs::Get(ProductPrefsSection(), kPercentKey).ToInteger() != 0; }

// The family must be 1 to 11, as nothing is checked here: 0 would ask for text 12999, which is no
// family name.
GText FamilyName(int32_t family) { return GetLocalizedText(static_cast<uint32_t>(kFamilyNames + family - 1)); }

GText Joined(const GText& first, const GText& second) {
  GText out = first;
  out.Append(GText(" - "));
  out.Append(second);
  return out;
}

GText Component(double value, bool percent) {
  GText out;
  FormatColorComponent(value, percent, out);
  return out;
}

// The cast matches the unsigned kind constants. A kind without a case, -1 included, reads as an
// unknown object.
int32_t ObjectTypeText(int32_t kind) {
  switch (static_cast<uint32_t>(kind)) {
    case kPathKind: return 13103;
    case kTextRunKind: return 13102;
    case kImageKind: return 13104;
    case kShadingElementKind: return 13105;
    default: return 13100;
  }
}
}  // namespace

void FormatColorComponent(double value, bool percent, GText& out) {
  // This test has to come before the cast to int32_t below, because converting NaN or infinity to
  // an integer is undefined. ShowICCBased passes NaN on purpose for a component with an empty
  // range.
  if (!std::isfinite(value)) {
    // A value that cannot be known shows as nothing.
    out = GText();
    return;
  }
  // The flag forces percent, while false leaves the choice to the preference. For example, 0.5
  // gives 127 here (127.5 cut) and 50.0% below.
  if (!percent && !ShowsPercentage()) {
    out = GText(static_cast<int32_t>(value * 255));
    return;
  }
  out = GText(value * 100, 1);
  out.Append(GetLocalizedText(kPercentSign));
}

// The colour is copied, so the caller's object need not outlive the call.
void SetEyeDropperColor(const XAColor* color, int32_t overprint, int32_t kind) {
  if (!gPage) return;
  if (color) {
    if (!gPicked) gPicked = std::make_unique<XAColor>();
    gPicked->Assign(*color);
  }
  // A null colour leaves the old copy allocated in gPicked; the kind of -1 is what makes the page
  // treat it as nothing picked.
  gPickedKind = color ? kind : -1;
  gPickedOverprint = color ? overprint : 1;
  gPage->ShowPickedColor();
}

void RegisterEyeDropperPageLayout() {
  RegisterDefinition(kLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
  RegisterBuiltinTable("enUS", kFamilyTexts);
  RegisterBuiltinTable("Neutral", kFamilyTexts);
}

// The tool reaches the page through this pointer alone. It can be set before a page exists, since
// the function returns at once without one.
void FillEyeDropperReadouts(ToolReadouts& readouts) { readouts.eyeDropperColor = &SetEyeDropperColor; }

// ---- the panel ----

std::vector<UIPanel*> InspectorEyeDropperPanel::BuildChildren() {
  // The page keeps a reference to this panel and writes the header through ShowStatus, so the
  // panel must still exist whenever the page redraws.
  return {new InspectorColorValuesPage(*this, GetRootView())};
}

void InspectorEyeDropperPanel::ShowStatus(int32_t textId) {
  if (textId < 0)
    ClearControlText(kHeader);
  else
    SetControlText(kHeader, GetLocalizedText(static_cast<uint32_t>(textId)));
}

// ---- the page ----

InspectorColorValuesPage::InspectorColorValuesPage(InspectorEyeDropperPanel& panel, UIViewObject* panelView)
    : InspectorPage(panel, panelView, kDefinition), fPanel(panel) {
  // Emptied before the page becomes the target of picks, so a new page starts blank.
  ForgetPicked();
  gPage = this;
}

InspectorColorValuesPage::~InspectorColorValuesPage() {
  // A newer page may have registered itself before this one is destroyed; its pointer must then
  // stay.
  if (gPage == this) gPage = nullptr;
  ForgetPicked();
}

InspectorColorValuesPage* InspectorColorValuesPage::Current() { return gPage; }

// The controls keep their contents here; the next Refresh finds nothing picked and clears them.
void InspectorColorValuesPage::OnDeactivate() { ForgetPicked(); }

void InspectorColorValuesPage::OnControl(int32_t message) {
  for (int32_t box : kPercentBoxes) {
    if (box != message) continue;
    // Stored before the redraw, which reads the preference back for both the numbers and the state
    // of the box.
    GPrefs::Set(kUserPrefsStore, ProductPrefsSection(), kPercentKey, GText(GetControlValue(box) != 0 ? 1 : 0));
    ShowPickedColor();
    return;
  }
}

// Group 0 equals none of the ids, so it hides them all.
void InspectorColorValuesPage::ShowGroup(int32_t group) {
  for (int32_t id : kGroups) ShowControl(id, id == group);
}

void InspectorColorValuesPage::ShowPickedColor() {
  if (gPickedKind == -1 || !gPicked) {
    for (int32_t id : {kObjectType, kColorSpace, kOverprint}) ClearControlText(id);
    fPanel.ShowStatus(-1);
    if (auto* swatch = dynamic_cast<ColorField*>(GetControl(kSwatch))) swatch->SetNoColor();
    ShowGroup(0);
    return;
  }
  const int32_t typeText = ObjectTypeText(gPickedKind);
  SetControlText(kObjectType, GetLocalizedText(static_cast<uint32_t>(typeText)));
  // The panel's header repeats the object type, from the same text id.
  fPanel.ShowStatus(typeText);
  SetControlColor(kSwatch, *gPicked);

  // Works on a copy because ResolveToBase below changes the colour. Resolving the picked one would
  // lose the Indexed part of the space's name at the next redraw, such as after a click on a
  // percent box.
  XAColor color(*gPicked);
  int32_t family = color.GetFamily();
  GText space;
  // Only the name differs for NChannel; the family stays DeviceN, so the same colorant list is
  // shown.
  if (family == kColorFamilyDeviceN && color.IsNChannel()) {
    space = GetLocalizedText(kNChannelName);
  } else if (family == kColorFamilyIndexed) {
    if (color.IsNChannel()) {
      space = Joined(FamilyName(kColorFamilyIndexed), GetLocalizedText(kNChannelName));
      family = 0;  // no group for it
    } else {
      // From here the base colour stands in for the indexed one: an index into an RGB table reads
      // "Indexed - RGB" and fills the RGB group.
      color.ResolveToBase(false);
      family = color.GetFamily();
      space = Joined(FamilyName(kColorFamilyIndexed), FamilyName(family));
    }
  } else if (family == kColorFamilySeparation) {
    space = Joined(FamilyName(kColorFamilySeparation), FamilyName(color.GetProcessFamily()));
  } else if (family >= kColorFamilyDeviceGray && family <= kColorFamilyPattern) {
    space = FamilyName(family);
  }
  SetControlText(kColorSpace, space);

  switch (family) {
    case kColorFamilyDeviceGray:
    case kColorFamilyCalGray:
      ShowGroup(kGrayGroup);
      SetControlText(12103, Component(color.GetGray(), false));
      SetControlValue(12105, ShowsPercentage() ? 1 : 0);
      break;
    case kColorFamilyDeviceRGB:
    case kColorFamilyCalRGB: ShowRGB(color); break;
    case kColorFamilyDeviceCMYK: ShowCMYK(color); break;
    case kColorFamilyLab: ShowLab(color); break;
    case kColorFamilyICCBased: ShowICCBased(color); break;
    case kColorFamilySeparation: ShowSpot(color); break;
    case kColorFamilyDeviceN: ShowDeviceN(color); break;
    case kColorFamilyPattern: {
      ShowGroup(kPatternGroup);
      const int32_t kind = color.GetPatternKind();
      // Kinds 1 to 3 map to texts 13150 to 13152, so kind 2 is the coloured tile. Such a tile
      // carries its own colours, which is why the line below gives it a phrase in place of a base
      // space.
      SetControlText(12703, GetLocalizedText(static_cast<uint32_t>(13149 + kind)));
      GText base;
      GetNeutralText(kind == 2 ? 12074u : static_cast<uint32_t>(kFamilyNames + color.GetBaseFamily(false) - 1), base);
      SetControlText(12705, base);
      break;
    }
    default: ShowGroup(0); break;
  }
  SetControlText(kOverprint, GetLocalizedText(gPickedOverprint == 2 ? 13051u : 13050u));
}

void InspectorColorValuesPage::ShowRGB(const XAColor& color) {
  ShowGroup(kRGBGroup);
  double r = 0, g = 0, b = 0;
  color.GetRGB(r, g, b);
  SetControlText(12203, Component(r, false));
  SetControlText(12205, Component(g, false));
  SetControlText(12207, Component(b, false));
  SetControlValue(12209, ShowsPercentage() ? 1 : 0);
}

void InspectorColorValuesPage::ShowCMYK(const XAColor& color) {
  ShowGroup(kCMYKGroup);
  double v[4] = {0, 0, 0, 0};
  color.GetCMYK(v[0], v[1], v[2], v[3]);
  // The values sit at 12303, 12305, 12307 and 12309. Ink amounts are shown as percentages whatever
  // the preference says, and this group has no percent box.
  for (int i = 0; i < 4; ++i) SetControlText(12303 + 2 * i, Component(v[i], true));
  const double coverage = v[0] + v[1] + v[2] + v[3];
  // Coverage is the sum of the four inks, so 0.8, 0.7, 0.6 and 0.9 give 300.0%. The cap holds it
  // at 400.0%.
  SetControlText(12312, Component(coverage < 4 ? coverage : 4, true));
}

void InspectorColorValuesPage::ShowLab(const XAColor& color) {
  ShowGroup(kLabGroup);
  double v[3] = {0, 0, 0};
  color.GetComponents(v, 3);
  for (int i = 0; i < 3; ++i) SetControlText(12403 + 2 * i, Component(v[i], true));
  SetControlValue(12409, ShowsPercentage() ? 1 : 0);
}

// Labels and values advance together, so values must hold at least as many entries as there are
// labels. Starting at 12510, three labels fill 12510 to 12515; later pairs are left alone, and
// callers clear them first.
void InspectorColorValuesPage::ShowPairs(int32_t first, std::initializer_list<int32_t> labels, const double* values,
                                         bool percent) {
  int32_t id = first;
  for (int32_t label : labels) {
    SetControlText(id, GetLocalizedText(static_cast<uint32_t>(label)));
    SetControlText(id + 1, Component(*values++, percent));
    id += 2;
  }
}

void InspectorColorValuesPage::ShowSpot(const XAColor& color) {
  ShowGroup(kSpotGroup);
  SetControlText(12503, GText(color.GetSpotName().CStr(), GetSystemEncoding()));
  SetControlText(12505, Component(color.GetComponent(0), true));
  // All four pairs are emptied first, since the last pick may have used more of them: gray fills
  // one pair where CMYK fills four. It also leaves them blank when the alternate colour cannot be
  // had.
  for (int32_t id = 12510; id <= 12517; ++id) ClearControlText(id);
  // Hidden until a branch below shows it. RGB and gray follow the preference and bring the box
  // back; CMYK and Lab are fixed to percent and leave it hidden.
  ShowControl(12518, false);
  SetControlValue(12518, ShowsPercentage() ? 1 : 0);
  double v[4] = {0, 0, 0, 0};
  switch (color.GetProcessFamily()) {
    case kColorFamilyDeviceRGB:
    case kColorFamilyCalRGB:
      // On failure the name and tint already written stay, and the pairs remain blank.
      if (!color.GetAlternateColor(v, 3)) return;
      ShowControl(12518, true);
      ShowPairs(12510, {12202, 12204, 12206}, v, false);
      return;
    case kColorFamilyDeviceCMYK:
      if (!color.GetAlternateColor(v, 4)) return;
      ShowPairs(12510, {12302, 12304, 12306, 12308}, v, true);
      return;
    case kColorFamilyLab:
      if (!color.GetAlternateColor(v, 3)) return;
      ShowPairs(12510, {12402, 12404, 12406}, v, true);
      return;
    case kColorFamilyDeviceGray:
    case kColorFamilyCalGray:
      if (!color.GetAlternateColor(v, 1)) return;
      ShowControl(12518, true);
      ShowPairs(12510, {12102}, v, false);
      return;
    default: return;
  }
}

void InspectorColorValuesPage::ShowDeviceN(const XAColor& color) {
  ShowGroup(kDeviceNGroup);
  auto* list = dynamic_cast<TabListBox*>(GetControl(kDeviceNList));
  if (!list) return;
  // Emptied before the count is checked, so a colour without components leaves no rows of the
  // previous pick.
  list->DeleteAllItems();
  const int32_t n = color.GetComponentCount();
  if (n <= 0) return;
  std::vector<GBytes> names(static_cast<size_t>(n));
  std::vector<double> tints(static_cast<size_t>(n));
  color.GetColorantNames(names.data(), n);
  color.GetComponents(tints.data(), n);
  for (int32_t i = 0; i < n; ++i) {
    // In PDF a colorant named None makes no mark, so it gets no row. Names and tints share the
    // index, so skipping it keeps the other rows matched.
    if (std::strcmp(names[i].CStr(), "None") == 0) continue;
    // A tint of 0.25 becomes 25.0 without a sign, because the column's heading already says
    // percent. The tab divides the tint from the name.
    GText row(tints[i] * 100, 1);
    row.Append(GText("\t"));
    row.Append(GText(names[i].CStr(), GetSystemEncoding()));
    list->AppendItem(row);
  }
}

void InspectorColorValuesPage::ShowICCBased(const XAColor& color) {
  ShowGroup(kICCGroup);
  GText name;
  color.GetProfileName(name);
  const int32_t device = color.GetICCDeviceFamily();
  if (device == 0) return;
  SetControlText(12803, name);
  SetControlText(12805, FamilyName(device));
  for (int32_t id = 12810; id <= 12817; ++id) ClearControlText(id);
  ShowControl(12818, false);
  SetControlValue(12818, ShowsPercentage() ? 1 : 0);
  double v[4] = {0, 0, 0, 0};
  // The count follows the device family: four for CMYK, one for either gray, three otherwise. It
  // must not exceed the four places in v.
  color.GetComponents(v, device == kColorFamilyDeviceCMYK ? 4 : device == kColorFamilyDeviceGray || device == kColorFamilyCalGray ? 1 : 3);
  switch (device) {
    case kColorFamilyDeviceRGB:
    case kColorFamilyCalRGB:
      ShowControl(12818, true);
      ShowPairs(12810, {12202, 12204, 12206}, v, false);
      return;
    case kColorFamilyDeviceCMYK: ShowPairs(12810, {12302, 12304, 12306, 12308}, v, true); return;
    case kColorFamilyLab: {
      // Each component within its range; an empty range leaves it unknown.
      double ranges[6] = {0, 100, -128, 127, -128, 127};
      color.GetComponentRanges(ranges, 3);
      for (int i = 0; i < 3; ++i) {
        const double span = ranges[2 * i + 1] - ranges[2 * i];
        // Turns the value into its fraction of the range, low bound first in each pair. With -128
        // to 127, a value of 0 gives 128 / 255 and shows as 50.2%. The test avoids dividing by
        // zero, and NaN becomes an empty text in FormatColorComponent.
        v[i] = span != 0 ? (v[i] - ranges[2 * i]) / span : std::nan("");
      }
      ShowPairs(12810, {12402, 12404, 12406}, v, true);
      return;
    }
    case kColorFamilyDeviceGray:
    case kColorFamilyCalGray:
      ShowControl(12818, true);
      ShowPairs(12810, {12102}, v, false);
      return;
    default: return;
  }
}
