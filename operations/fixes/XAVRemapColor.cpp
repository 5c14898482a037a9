/*
 * Runs an ordered list of colour rules over the fill and stroke of page elements and over images,
 * and lets the user edit, store and generate that list. ApplyNewValue sends each paint through
 * ApplyRule, which tests the rule's source side with one of the Matches methods and then hands the
 * change to nested actions run on the same element. The last rule is the fall-back, used when no
 * other matched, and InsertRule, the editor buttons and the rule loops all depend on its place.
 * The editor works on the same list by index through fSelected.
 */
#include "operations/fixes/XAVRemapColor.h"

#include <cmath>
#include <string>

#include "color/XARemapColorants.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVChangeColor.h"
#include "operations/actions/XAVChangeOverprint.h"
#include "operations/actions/XAVConvertColor.h"
#include "operations/actions/XAVRemapDeviceNColorSpace.h"
#include "operations/fixes/XAVStoredColors.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVDocumentEditRunner.h"
#include "operations/framework/XAVVisitors.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVColorSelections.h"
#include "pdfmodel/elements/XAImage.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kTypeCode = 2069;
// The highest offset in use is 27 (the first range key 20 plus 7), so a step of 50 keeps the
// rules' keys apart.
constexpr int32_t kRuleCountKey = 1, kFirstRuleKey = 1000, kRuleKeyStep = 50;
// Offsets of a rule's keys.
constexpr int32_t kFromKindKey = 0, kHasFromColorKey = 1, kRangeSpaceKey = 2, kSpecialKey = 3, kFromSpaceKey = 4,
                  kToKindKey = 5, kHasToColorKey = 6, kToSpaceKey = 7, kOverprintKey = 8, kFirstRangeKey = 20;
// Two components are close within this (components from 0 to 1).
constexpr double kClose = 0.01;

// Editor controls.
constexpr int32_t kRuleList = 10, kRuleDoubleClick = 11, kUpButton = 20, kDownButton = 21, kRemoveButton = 22,
                  kAddButton = 23, kChangeButton = 24, kAnalyzePageButton = 25, kAnalyzeDocumentButton = 26;
constexpr int32_t kEditorWords[] = {
    kClassView, 500090, kEditorLanguageEnUS, 30, 4, 0, 0, 290, 280, 1,
    kClassCaption, 0, 30, 4, 2, 0, 50, 16, 2, 1, 471750, 0,
    kClassCaption, 1, 30, 4, 112, 0, 50, 16, 2, 1, 471751, 0,
    kClassCaption, 2, 30, 4, 222, 0, 50, 16, 2, 1, 471752, 0,
    kClassTabListBox, kRuleList, 30, 4, 0, 17, 290, 206, 0,
    kClassTextButton, kUpButton, 30, 4, 0, 227, 54, 22, 2, 1, 471753, 0,
    kClassTextButton, kDownButton, 30, 4, 59, 227, 54, 22, 2, 1, 471754, 0,
    kClassTextButton, kRemoveButton, 30, 4, 118, 227, 54, 22, 2, 1, 471755, 0,
    kClassTextButton, kChangeButton, 30, 4, 177, 227, 54, 22, 2, 1, 471757, 0,
    kClassTextButton, kAddButton, 30, 4, 236, 227, 54, 22, 2, 1, 471756, 0,
    kClassTextButton, kAnalyzePageButton, 30, 4, 0, 257, 142, 22, 2, 1, 471776, 0,
    kClassTextButton, kAnalyzeDocumentButton, 30, 4, 148, 257, 142, 22, 2, 1, 471777, 0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// Set from outside through SetColorRemapRuleDialog. While it is null RunColorRemapRuleDialog
// answers false, and the Add and Change buttons alter nothing.
XAColorRemapRuleDialog gRuleDialog = nullptr;

class RemapColorRegistration : public GModule {
 public:
  RemapColorRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemapColor",
                      [] { return static_cast<XAVOperation*>(new XAVRemapColor); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {400430, "Remap Color"},
        {112069, "Color remapped"},
        {471750, "From"},
        {471751, "To"},
        {471752, "Overprint"},
        {471753, "Up"},
        {471754, "Down"},
        {471755, "Remove"},
        {471756, "Add"},
        {471757, "Change"},
        {471758, "%1 Space"},
        {471759, "%1 Color"},
        {471760, "%1 Range"},
        {471761, "RGB/CMYK Gray"},
        {471762, "All other"},
        {471763, "Keep"},
        {471764, "On"},
        {471765, "Off"},
        {471766, "Gray"},
        {471767, "RGB"},
        {471768, "CMYK"},
        {471769, "CalGray"},
        {471770, "CalRGB"},
        {471771, "Lab"},
        {471772, "RGB/CMYK Black"},
        {471773, "ICC %1"},
        {471774, "Separation"},
        {471775, "ICC tagged"},
        {471776, "Analyze Page"},
        {471777, "Analyze Document"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    XAVRemapColor::RegisterDialogTables();
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RemapColorRegistration gRegistration;

bool Close(double a, double b) { return std::fabs(a - b) < kClose; }

// The third value of the ranges of rule 2 has the key 1000 + 50 * 2 + 20 + 2 = 1122.
int32_t RuleKey(int32_t rule, int32_t offset) { return kFirstRuleKey + kRuleKeyStep * rule + offset; }

// Family names of the side texts (1 Gray ... 6 Lab).
GText FamilyName(int32_t family) {
  // Relies on the texts from 471766 on being in family order: family 3 gives 471768, "CMYK".
  if (family >= 1 && family <= 6) return GetLocalizedText(471766 + static_cast<uint32_t>(family - 1));
  return GText();
}

GText SpotNameText(const XAColor& color) { return GText(color.GetSpotName(), GetSystemEncoding()); }
}  // namespace

void SetColorRemapRuleDialog(XAColorRemapRuleDialog dialog) { gRuleDialog = dialog; }

bool RunColorRemapRuleDialog(XARemapRule& rule) { return gRuleDialog != nullptr && gRuleDialog(rule); }

// Rules are copied when the list is built, cloned or edited, so a field missing here would
// silently lose its value in those copies.
void XARemapRule::CopyConstruct(const XARemapRule& other) {
  fromKind = other.fromKind;
  fromColor.Assign(other.fromColor);
  rangeSpace = other.rangeSpace;
  for (int i = 0; i < 8; ++i) ranges[i] = other.ranges[i];
  special = other.special;
  fromSpace = other.fromSpace;
  toKind = other.toKind;
  toColor.Assign(other.toColor);
  toSpace = other.toSpace;
  overprint = other.overprint;
}

// The list starts with the fall-back rule alone and must not become empty, because InsertRule and
// the apply loops count on a last rule.
XAVRemapColor::XAVRemapColor() {
  SetTypeCode(kTypeCode);
  auto fallBack = std::make_unique<XARemapRule>();
  fallBack->fromKind = XARemapRule::kFromAllOther;
  fRules.push_back(std::move(fallBack));
}

// The given rules are taken as they are and nothing is appended, so the caller's last rule takes
// the fall-back place. An empty vector leaves the default list.
XAVRemapColor::XAVRemapColor(const std::vector<XARemapRule>& rules) : XAVRemapColor() {
  if (rules.empty()) return;
  fRules.clear();
  for (const XARemapRule& rule : rules) fRules.push_back(std::make_unique<XARemapRule>(rule));
}

// Each rule is copied, so editing a clone's list leaves the source alone. The first three bases
// are virtual and have to be named here to be copied.
XAVRemapColor::XAVRemapColor(const XAVRemapColor& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVGraphicChange(other),
      fSelected(other.fSelected) {
  for (const auto& rule : other.fRules) fRules.push_back(std::make_unique<XARemapRule>(*rule));
}

void XAVRemapColor::GetName(GText& out) const { CopyLocalizedText(400430, out); }

void XAVRemapColor::InsertRule(const XARemapRule& rule) {
  // Goes in just before the fall-back rule: A, fall-back becomes A, B, fall-back.
  fRules.insert(fRules.end() - 1, std::make_unique<XARemapRule>(rule));
}

// ---- stored parameters --------------------------------------------------------

void XAVRemapColor::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // The colours go into the repository, so without one no rule is written at all.
  if (repository == nullptr) return;
  const GBytes name = StoredColorsName(dict, GetRepositoryKey(), GetTypeCode(), repository);
  dict.SetInt(kRuleCountKey, CountRules());
  // One flat list for all rules, the source colour before the target colour; the two flags tell
  // the reader which are there. If rule 0 has only a target and rule 1 has both, the list is
  // target 0, source 1, target 1.
  std::vector<const XAColor*> colors;
  for (int32_t i = 0; i < CountRules(); ++i) {
    const XARemapRule& rule = GetRule(i);
    const bool hasFrom = rule.fromColor.IsValid(), hasTo = rule.toColor.IsValid();
    dict.SetInt(RuleKey(i, kFromKindKey), rule.fromKind);
    dict.SetBool(RuleKey(i, kHasFromColorKey), hasFrom);
    dict.SetInt(RuleKey(i, kRangeSpaceKey), rule.rangeSpace);
    dict.SetInt(RuleKey(i, kSpecialKey), rule.special);
    dict.SetInt(RuleKey(i, kFromSpaceKey), rule.fromSpace);
    dict.SetInt(RuleKey(i, kToKindKey), rule.toKind);
    dict.SetBool(RuleKey(i, kHasToColorKey), hasTo);
    dict.SetInt(RuleKey(i, kToSpaceKey), rule.toSpace);
    dict.SetInt(RuleKey(i, kOverprintKey), rule.overprint);
    for (int32_t k = 0; k < 8; ++k) dict.SetReal(RuleKey(i, kFirstRangeKey + k), rule.ranges[k]);
    if (hasFrom) colors.push_back(&rule.fromColor);
    if (hasTo) colors.push_back(&rule.toColor);
  }
  StoreColors(repository, name, colors);
}

void XAVRemapColor::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  GBytes name;
  if (repository == nullptr || !dict.Has(GetRepositoryKey()) || !dict.GetString(GetRepositoryKey(), name)) return;
  // Settings whose container is gone were never stored as far as the rules
  // go: the list stays as it is.
  std::vector<XAColor> stored;
  if (!ReadStoredColors(repository, name, CosObjGetDoc(dict.Dict()), stored)) return;
  int32_t count = 0;
  if (!dict.GetInt(kRuleCountKey, count)) count = 0;
  // A damaged count neither empties the list nor makes it without end.
  if (count > kMaxStoredRules) count = kMaxStoredRules;
  while (CountRules() < count) InsertRule(XARemapRule());
  size_t next = 0;
  // Takes the stored colours in the order WriteProperties put them in. The index moves on even
  // when a colour is missing or invalid, so that the later ones still go to their own rules.
  auto nextColor = [&](XAColor& out) {
    out.Reset(nullptr);
    if (next < stored.size() && stored[next].IsValid()) out.Assign(stored[next]);
    ++next;
  };
  for (int32_t i = 0; i < CountRules(); ++i) {
    XARemapRule& rule = GetRule(i);
    auto integer = [&](int32_t offset, int32_t fallback) {
      int32_t value = 0;
      return dict.GetInt(RuleKey(i, offset), value) ? value : fallback;
    };
    auto boolean = [&](int32_t offset) {
      bool value = false;
      return dict.GetBool(RuleKey(i, offset), value) && value;
    };
    rule.fromKind = integer(kFromKindKey, XARemapRule::kFromSpace);
    const bool hasFrom = boolean(kHasFromColorKey);
    rule.rangeSpace = integer(kRangeSpaceKey, 3);
    rule.special = integer(kSpecialKey, XARemapRule::kSpecialBlack);
    rule.fromSpace = integer(kFromSpaceKey, 2);
    rule.toKind = integer(kToKindKey, XARemapRule::kToKeep);
    const bool hasTo = boolean(kHasToColorKey);
    rule.toSpace = integer(kToSpaceKey, 3);
    const int32_t overprint = integer(kOverprintKey, XARemapRule::kOverprintKeep);
    // Any stored number other than 0 and 2 is read as Keep.
    rule.overprint = overprint == 0 || overprint == 2 ? overprint : XARemapRule::kOverprintKeep;
    for (int32_t k = 0; k < 8; ++k) {
      double value = 0;
      // Even places hold the low ends and odd places the high ends, in percent, so missing values
      // open the range to 0 through 100.
      rule.ranges[k] = dict.GetReal(RuleKey(i, kFirstRangeKey + k), value) ? value : (k % 2 == 0 ? 0.0 : 100.0);
    }
    // Both colours are cleared first, so that a rule stored without one does not hold on to an
    // earlier one.
    rule.fromColor.Reset(nullptr);
    rule.toColor.Reset(nullptr);
    // The source must be fetched before the target, as they were stored; turning these lines round
    // would exchange the colours of a rule that has both.
    if (hasFrom) nextColor(rule.fromColor);
    if (hasTo) nextColor(rule.toColor);
  }
}

// ---- applying the rules -------------------------------------------------------

bool XAVRemapColor::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return false;
  // Images leave here before the fill and stroke tests; an image mask comes back to the paint path
  // from ApplyRulesToImage.
  if (dynamic_cast<XAImage*>(element) != nullptr) {
    ApplyRulesToImage(*element);
    return false;
  }
  if (element->HasFill()) ApplyRulesToPaint(*element, true);
  if (element->HasStroke()) ApplyRulesToPaint(*element, false);
  // The answer is false even when colours changed: the changes are made by the nested actions, not
  // by this operation.
  return false;
}

namespace {
// Callers ask again for each rule, so a rule sees the colour that earlier rules left behind.
XAColor CurrentColor(const XAElement& element, bool fill) {
  XAColor color(-1.0);
  if (fill)
    element.GetFillColor(color);
  else
    element.GetStrokeColor(color);
  return color;
}
}  // namespace

// Rules run in list order and a match does not end the loop, so they can chain: with RGB to CMYK
// followed by CMYK to Gray, an RGB fill that the first rule converted is then caught by the
// second.
void XAVRemapColor::ApplyRulesToPaint(XAElement& element, bool fill) {
  const int32_t n = CountRules();
  bool matched = false;
  for (int32_t i = 0; i + 1 < n; ++i) {
    bool kept = false, untouched = true;
    if (!ApplyRule(GetRule(i), CurrentColor(element, fill), fill, element, kept, untouched)) continue;
    matched = true;
    // A match that changes neither colour nor overprint protects the paint from the rules after
    // it. Placing a Keep rule first is thus how a colour is exempted.
    if (kept && untouched) break;
  }
  // The fall-back rule is for paints that no rule matched, which includes paints that a Keep rule
  // held.
  if (matched) return;
  bool kept = false, untouched = true;
  ApplyRule(GetRule(n - 1), CurrentColor(element, fill), fill, element, kept, untouched);
}

void XAVRemapColor::ApplyRulesToImage(XAElement& element) {
  auto* image = dynamic_cast<XAImage*>(&element);
  if (image == nullptr) return;
  // A mask has no colours of its own and is painted in the fill colour, so it takes every kind of
  // rule like an ordinary fill.
  if (image->IsImageMask()) {
    ApplyRulesToPaint(element, true);
    return;
  }
  // A sampled image takes only space rules that do not paint one colour,
  // and the fall-back rule only when it converts.
  const int32_t n = CountRules();
  bool matched = false;
  for (int32_t i = 0; i + 1 < n; ++i) {
    const XARemapRule& rule = GetRule(i);
    if (rule.fromKind != XARemapRule::kFromSpace || rule.toKind == XARemapRule::kToColor) continue;
    bool kept = false, untouched = true;
    if (!ApplyRule(rule, CurrentColor(element, true), true, element, kept, untouched)) continue;
    matched = true;
    if (kept && untouched) break;
  }
  // A fall-back that keeps the colour is passed over here, so its overprint setting does not reach
  // sampled images either.
  if (matched || GetRule(n - 1).toKind != XARemapRule::kToSpace) return;
  bool kept = false, untouched = true;
  ApplyRule(GetRule(n - 1), CurrentColor(element, true), true, element, kept, untouched);
}

// Compares colour families, not values. DeviceN counts as spot, and an Indexed space is judged by
// its base, so an Indexed image over DeviceN matches a spot rule. A Pattern goes by its base
// family as well; families outside these cases match no rule.
bool XAVRemapColor::MatchesSpace(const XARemapRule& rule, const XAColor& color) {
  const int32_t f = color.GetFamily();
  if (f >= kColorFamilyDeviceGray && f <= kColorFamilySeparation) return f == rule.fromSpace;
  if (f == kColorFamilyDeviceN) return rule.fromSpace == XARemapRule::kSpotSpace;
  const int32_t b = color.GetBaseFamily(false);
  if (f == kColorFamilyIndexed)
    return b == kColorFamilyDeviceN ? rule.fromSpace == XARemapRule::kSpotSpace : b == rule.fromSpace;
  if (f == kColorFamilyPattern) return b == rule.fromSpace;
  return false;
}

bool XAVRemapColor::MatchesSpecial(const XARemapRule& rule, const XAColor& color) {
  const int32_t f = color.GetFamily();
  if (f == kColorFamilyDeviceRGB) {
    double r = 0, g = 0, b = 0;
    color.GetRGB(r, g, b);
    // All three pairs are tested because closeness does not carry over: 0.500, 0.508 and 0.492 are
    // each close to the first, but the last two differ by 0.016, so this is no gray.
    const bool gray = Close(r, g) && Close(r, b) && Close(g, b);
    if (rule.special == XARemapRule::kSpecialGray) return gray;
    // With the components already close to each other, one near 0 is enough to call the colour
    // black.
    if (rule.special == XARemapRule::kSpecialBlack) return gray && Close(r, 0);
    return false;
  }
  if (f != kColorFamilyDeviceCMYK) return false;
  double c = 0, m = 0, y = 0, k = 0;
  color.GetCMYK(c, m, y, k);
  // Equal C, M and Y with some ink in them; K is not looked at. 0.3, 0.3, 0.3 is gray, while a
  // tint of K alone is not, since C is then 0.
  if (rule.special == XARemapRule::kSpecialGray) return Close(c, m) && Close(c, y) && Close(m, y) && !Close(c, 0);
  if (rule.special != XARemapRule::kSpecialBlack) return false;
  // Three full inks count as black whatever K is.
  if (Close(c, 1) && Close(m, 1) && Close(y, 1)) return true;
  if (!Close(k, 1)) return false;
  const double t = (c + m + y) * 100;
  // With K full, t is the sum of the other inks in percent. K alone (t = 0) does not match, nor
  // does 0.1 of each (t = 30); a trace of 0.01 in one ink (t = 1) and 0.3 of each (t = 90) do.
  return (t > 0.03 && t < 2) || t > 70;
}

void XAVRemapColor::RunOn(XAVOperation& action, XAElement& element) { element.AcceptExecute(action); }

// Lets a selection operation decide, so the comparison of colours is the one that selections use.
// The colour goes into the fill or the stroke place, and the other place stays null.
bool XAVRemapColor::MatchesColor(const XARemapRule& rule, bool fill, XAElement& element) const {
  XAVSelectColor select(fill ? 2 : 3, fill ? &rule.fromColor : nullptr, fill ? nullptr : &rule.fromColor, true);
  RunOn(select, element);
  const bool hit = element.TopBit();
  // The selection left its answer on the element's bit stack; it has to be popped again, or the
  // next reader of TopBit would find it instead of its own bit.
  element.PopBit();
  return hit;
}

bool XAVRemapColor::MatchesRange(const XARemapRule& rule, const XAColor& color, bool fill, XAElement& element) const {
  const int32_t f = color.GetFamily();
  // The colour must be in exactly the range's space. An RGB range does not see CMYK colours, and
  // Lab, ICC and spot colours never match a range.
  if (f != rule.rangeSpace || f < kColorFamilyDeviceGray || f > kColorFamilyCalRGB) return false;
  double low[4], high[4];
  for (int32_t k = 0; k < 4; ++k) {
    // Percent pairs become limits from 0 to 1: 25 and 75 in places 2 and 3 give low[1] = 0.25 and
    // high[1] = 0.75.
    low[k] = rule.ranges[2 * k] * 0.01;
    high[k] = rule.ranges[2 * k + 1] * 0.01;
  }
  // Fill and stroke are numbered 1 and 2 here, unlike the 2 and 3 that XAVSelectColor takes in
  // MatchesColor.
  const int32_t paint = fill ? 1 : 2;
  XAVLightOperation* range = nullptr;
  if (f == kColorFamilyDeviceRGB || f == kColorFamilyCalRGB)
    range = new XAVSelectColorRange(low, high, paint);
  else if (f == kColorFamilyDeviceCMYK)
    range = new XAVSelectColorRange(low, high, paint, true);
  else
    range = new XAVSelectColorRange(low[0], high[0], paint);
  XAVItemWrapper wrapper(range);
  RunOn(wrapper, element);
  const bool hit = element.TopBit();
  element.PopBit();
  return hit;
}

void XAVRemapColor::ApplyTarget(const XARemapRule& rule, bool fill, XAElement& element) {
  if (rule.toKind == XARemapRule::kToColor) {
    XAVChangeColor change(rule.toColor, fill, false);
    // The nested change takes over this fix's enabled state.
    change.SetEnabled(IsEnabled());
    RunOn(change, element);
    return;
  }
  // Keep and unknown target kinds end here without a change.
  if (rule.toKind != XARemapRule::kToSpace) return;
  const bool spot = rule.toSpace == XARemapRule::kSpotSpace;
  // A spot target takes two steps: the colour is first converted to DeviceGray, and the gray level
  // is then turned into spot ink below.
  XAVConvertColor convert(spot ? kColorIndexDeviceGray : ColorFamilyToIndex(rule.toSpace), 0, IsEnabled());
  convert.SetChoice(fill ? XAVConvertColor::kFill : XAVConvertColor::kStroke);
  RunOn(convert, element);
  if (!spot) return;
  auto* image = dynamic_cast<XAImage*>(&element);
  if (image == nullptr || image->IsImageMask()) {
    // The gray level becomes the tint of the spot colour: white no ink,
    // black full ink. The change is not reported on its own.
    const double gray = CurrentColor(element, fill).GetGray();
    XAColor tint(-1.0);
    tint.Assign(rule.toColor);
    // Read after the conversion, a gray of 0.25 gives a tint of 0.75.
    tint.SetGray(1.0 - gray);
    XAVChangeColor change(tint, fill, false);
    RunOn(change, element);
    return;
  }
  // A sampled image has no single tint to set, so its one gray component, index 0, is remapped to
  // the spot colour instead.
  XARemapEntryArray entries(1);
  entries[0].index = 0;
  entries[0].color.Assign(rule.toColor);
  XAVRemapDeviceNColorSpace remap(entries, true);
  RunOn(remap, element);
}

// Returns whether the rule matched. The two outputs tell the caller whether the match left colour
// and overprint alone, and both are set even when the rule does not match.
bool XAVRemapColor::ApplyRule(const XARemapRule& rule, const XAColor& color, bool fill, XAElement& element,
                              bool& kept, bool& overprintUntouched) {
  kept = false;
  overprintUntouched = true;
  bool match = false;
  switch (rule.fromKind) {
    case XARemapRule::kFromSpace:
      match = MatchesSpace(rule, color);
      break;
    case XARemapRule::kFromColor:
      match = MatchesColor(rule, fill, element);
      break;
    case XARemapRule::kFromRange:
      match = MatchesRange(rule, color, fill, element);
      break;
    case XARemapRule::kFromSpecial:
      match = MatchesSpecial(rule, color);
      break;
    case XARemapRule::kFromAllOther:
      match = true;
      break;
    // ReadProperties accepts any stored number as a kind; one that is unknown matches nothing.
    default:
      break;
  }
  if (!match) return false;
  if (rule.toKind == XARemapRule::kToKeep)
    kept = true;
  else
    ApplyTarget(rule, fill, element);
  // Overprint is set for a Keep rule as well, and then the rule no longer ends the caller's loop.
  if (rule.overprint != XARemapRule::kOverprintKeep) {
    overprintUntouched = false;
    // The other paint gets "no change", so a rule matched on the fill leaves the stroke's
    // overprint alone.
    XAVChangeOverprint overprint(fill ? rule.overprint : XAVChangeOverprint::kNoChange,
                                 fill ? XAVChangeOverprint::kNoChange : rule.overprint, 0);
    overprint.SetEnabled(IsEnabled());
    RunOn(overprint, element);
  }
  return true;
}

// ---- editor -------------------------------------------------------------------

GText XAVRemapColor::DescribeRuleSide(const XARemapRule& rule, bool from) {
  // One chain of tests serves both sides, so the source and target kinds must not share numbers.
  const int32_t kind = from ? rule.fromKind : rule.toKind;
  if (kind == XARemapRule::kFromSpecial)
    return GetLocalizedText(rule.special == XARemapRule::kSpecialGray ? 471761 : 471772);
  if (kind == XARemapRule::kFromAllOther) return GetLocalizedText(471762);
  if (kind == XARemapRule::kToKeep) return GetLocalizedText(471763);
  // A spot target is shown by the name of its colour, without the word "Space".
  if (kind == XARemapRule::kToSpace && rule.toSpace == XARemapRule::kSpotSpace) return SpotNameText(rule.toColor);
  const bool space = kind == XARemapRule::kFromSpace || kind == XARemapRule::kToSpace;
  const XAColor& color = from ? rule.fromColor : rule.toColor;
  int32_t family = 0;
  if (kind == XARemapRule::kFromSpace)
    family = rule.fromSpace;
  else if (kind == XARemapRule::kFromRange)
    family = rule.rangeSpace;
  else if (kind == XARemapRule::kToSpace)
    family = rule.toSpace;
  else if (kind == XARemapRule::kFromColor || kind == XARemapRule::kToColor)
    family = color.IsValid() ? color.GetFamily() : 0;
  else
    return GText();
  GText name;
  if (family >= 1 && family <= 6) {
    name = FamilyName(family);
  } else if (family == kColorFamilyICCBased) {
    if (space) {
      name = GetLocalizedText(471775);
    } else {
      name = GetLocalizedText(471773);
      const int32_t device = color.GetICCDeviceFamily();
      // The calibrated families are shown under their device names, so an ICC colour that answers
      // CalRGB reads "ICC RGB Color" once the frame below is added.
      name.Format1(FamilyName(device == kColorFamilyCalGray ? 1 : device == kColorFamilyCalRGB ? 2 : device));
    }
  } else if (family == kColorFamilySeparation) {
    name = space ? GetLocalizedText(471774) : SpotNameText(color);
  }
  // Puts the name into its frame: family 3 becomes "CMYK Space", "CMYK Range" or "CMYK Color" by
  // the kind of side.
  GText side = GetLocalizedText(space ? 471758 : kind == XARemapRule::kFromRange ? 471760 : 471759);
  side.Format1(name);
  return side;
}

// The tabs split the line into the three columns that ToEditor sets up, for instance "RGB Space",
// "Keep" and "On".
GText XAVRemapColor::DescribeRule(const XARemapRule& rule) {
  GText line = DescribeRuleSide(rule, true);
  line.Append(GText("\t"));
  line.Append(DescribeRuleSide(rule, false));
  line.Append(GText("\t"));
  if (rule.overprint == XARemapRule::kOverprintOff)
    line.Append(GetLocalizedText(471765));
  else if (rule.overprint == XARemapRule::kOverprintKeep)
    line.Append(GetLocalizedText(471763));
  else if (rule.overprint == XARemapRule::kOverprintOn)
    line.Append(GetLocalizedText(471764));
  return line;
}

void XAVRemapColor::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVRemapColor::ToEditor(UIDialog& dialog) const {
  auto* list = dynamic_cast<TabListBox*>(dialog.GetControl(kRuleList));
  if (list == nullptr) return;
  const int32_t columns[3] = {0, 110, 220};
  list->SetColumnPositions(columns, 3);
  list->SetDoubleClickMessage(kRuleDoubleClick);
  // The selection must be read before the items are deleted, because the list is rebuilt from
  // nothing and gets it back afterwards.
  const_cast<XAVRemapColor*>(this)->fSelected = list->GetValue();
  list->DeleteAllItems();
  for (const auto& rule : fRules) list->AppendItem(DescribeRule(*rule));
  list->SetValue(fSelected);
  const int32_t n = CountRules(), s = fSelected;
  // The fall-back rule can be changed but neither moved nor removed. With 4 rules Up works for 1
  // and 2, Down for 0 and 1, Remove for 0 to 2.
  dialog.EnableControl(kUpButton, n > 1 && s >= 1 && s < n - 1);
  dialog.EnableControl(kDownButton, n > 1 && s >= 0 && s < n - 2);
  dialog.EnableControl(kRemoveButton, n > 1 && s >= 0 && s < n - 1);
  dialog.EnableControl(kChangeButton, s >= 0);
  const bool document = HasOrdinaryCurrentDocument();
  dialog.EnableControl(kAnalyzePageButton, document);
  dialog.EnableControl(kAnalyzeDocumentButton, document);
}

// Adds a rule for each colour space found and then one for each colour. Existing rules are not
// compared, so a second analysis adds the same rules again.
void XAVRemapColor::AnalyzeColors(bool pageOnly) {
  if (!HasOrdinaryCurrentDocument()) return;
  GArray<XAColor> families, colors;
  // The edit deletes the collector with its items once it ran.
  auto* collector = new XAVColorInfoCollector(&families, &colors, false);
  XAVActionSequence sequence(collector->GetTypeCode(), pageOnly ? 1 : 0, -1, -1);
  sequence.Append(collector);
  // The analysis shows its progress bar.
  if (!RunOnCurrentDocumentWithoutUndo(&sequence, 1)) {
    // The edit did not take the collector over, so it is deleted here.
    delete collector;
    return;
  }
  bool spotRuleAdded = false;
  for (int32_t i = 0; i < families.Count(); ++i) {
    int32_t family = families[i].GetFamily();
    // Separation and DeviceN share one rule.
    if (family == kColorFamilySeparation || family == kColorFamilyDeviceN) {
      // Later spot families are dropped: a page with two Separations and a DeviceN gets one spot
      // rule.
      if (spotRuleAdded) continue;
      spotRuleAdded = true;
      family = XARemapRule::kSpotSpace;
    }
    // Only the families a Color Space rule can name.
    if (family < kColorFamilyDeviceGray || family > XARemapRule::kSpotSpace) continue;
    XARemapRule rule;
    rule.fromKind = XARemapRule::kFromSpace;
    rule.fromSpace = family;
    // Each new rule goes in before the fall-back, so the order of finding is kept.
    InsertRule(rule);
  }
  for (int32_t i = 0; i < colors.Count(); ++i) {
    XARemapRule rule;
    rule.fromKind = XARemapRule::kFromColor;
    rule.fromColor.Assign(colors[i]);
    InsertRule(rule);
  }
}

void XAVRemapColor::FromEditor(UIDialog& dialog, int32_t control) {
  auto* list = dynamic_cast<TabListBox*>(dialog.GetControl(kRuleList));
  // Without a list, or with nothing chosen, the index is -1, and the range checks below refuse it.
  const int32_t listed = list != nullptr ? list->GetValue() : -1;
  const int32_t n = CountRules();
  switch (control) {
    case kRuleList:
      fSelected = listed;
      break;
    case kRuleDoubleClick:
    case kChangeButton: {
      fSelected = listed;
      if (fSelected < 0 || fSelected >= n) break;
      // The dialog edits a copy, so cancelling leaves the rule as it was.
      XARemapRule copy(GetRule(fSelected));
      if (RunColorRemapRuleDialog(copy)) fRules[static_cast<size_t>(fSelected)] = std::make_unique<XARemapRule>(copy);
      break;
    }
    case kUpButton:
      if (fSelected >= 1 && fSelected < n - 1) {
        std::swap(fRules[static_cast<size_t>(fSelected)], fRules[static_cast<size_t>(fSelected - 1)]);
        // The selection follows the moved rule, so repeated clicks carry the same rule on.
        --fSelected;
      }
      break;
    case kDownButton:
      if (fSelected >= 0 && fSelected < n - 2) {
        std::swap(fRules[static_cast<size_t>(fSelected)], fRules[static_cast<size_t>(fSelected + 1)]);
        ++fSelected;
      }
      break;
    case kRemoveButton:
      if (n > 1 && fSelected >= 0 && fSelected < n - 1) {
        // The index stays and now names the rule that followed: removing rule 1 of 3 leaves 1
        // selected, which is the fall-back.
        fRules.erase(fRules.begin() + fSelected);
        if (fSelected > CountRules()) fSelected = CountRules();
        if (CountRules() == 1) fSelected = 0;
      }
      break;
    case kAddButton: {
      XARemapRule rule;
      if (RunColorRemapRuleDialog(rule)) InsertRule(rule);
      break;
    }
    case kAnalyzePageButton:
    case kAnalyzeDocumentButton:
      AnalyzeColors(control == kAnalyzePageButton);
      break;
    default:
      break;
  }
  // The list shows the selected rule again.
  if (list != nullptr) list->SetValue(fSelected);
  // ToEditor takes the selection from the list, not from fSelected, so the value has to be set
  // there first or a move would lose it.
  ToEditor(dialog);
}
