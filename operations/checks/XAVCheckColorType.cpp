/*
 * Reports objects of a chosen class that are painted in a chosen kind of colour. TestObject gets
 * an element's fill and stroke facts from FactsOf, which keeps them packed in 64 bits with the
 * element for other checks of this type, and MatchesFacts holds each paint against the kind.
 * SetKind derives the type code from class and kind: some pairs have a code of their own, the rest
 * share kCheckColorTypeSettingCode, whose records also store kind and class. Report and
 * GetReportName choose their texts by that code or by the stored pair. Unknown colour spaces go to
 * a separate record.
 */
#include "operations/checks/XAVCheckColorType.h"

#include <cstring>
#include <vector>

#include "color/XAColor.h"
#include "foundation/base/GNumeric.h"
#include "operations/checks/CheckEditorControls.h"
#include "operations/checks/ElementColorMarks.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// This key and the next are written only to records of the shared setting code, where they tell
// one setting's record from another's.
constexpr int32_t kColorKindKey = 17;
constexpr int32_t kObjectClassKey = 20;
constexpr double kComponentTolerance = 0.01;
constexpr uint32_t kKindTextBase = 471915;
constexpr uint32_t kClassTextBase = 471905;

const GStringTableEntry kTexts[] = {
    {400200, "Check Color Type"},
    {400201, "Check %1 is not used for %2"},
    {471900, "must not be used for"},
    {471901, "Warn if color space is unknown"},
    {471902, "Ignore process colors in deviceN color spaces"},
    {471905, "Text and Line art"},
    {471906, "Images"},
    {471907, "Any object"},
    {471915, "RGB color"},
    {471916, "CMYK color"},
    {471917, "Indexed color"},
    {471918, "Device-specific color"},
    {471919, "Calibrated color"},
    {471920, "Gray color"},
    {471921, "Calibrated Gray"},
    {471922, "Calibrated RGB"},
    {471923, "Lab"},
    {471924, "ICCBased"},
    {471925, "Pattern or shading"},
    {471926, "Spot color"},
    {471927, "RGB or CMYK Gray"},
    {471928, "RGB or CMYK Black"},
    {471929, "NChannel"},
    {308442, "%1 is used for text and line-art"},
    {308443, "%1 is used for images"},
    {301090, "%1 is used"},
    {111135, "RGB color is used for text or line art"},
    {111136, "CMYK color is used for text or line art"},
    {111137, "Indexed color is used for text or line art"},
    {111138, "Device-specific color is used for text or line art"},
    {111139, "Calibrated color is used for text or line art"},
    {111140, "RGB color is used for image"},
    {111141, "CMYK color is used for image"},
    {111142, "Indexed color is used for image"},
    {111143, "Device-specific color is used for image"},
    {111144, "Calibrated color is used for image"},
    {111240, "Object uses a pattern or unknown color space"},
    {301080, "RGB color is used for text and line art"},
    {301082, "CMYK color is used for text and line art"},
    {301084, "Indexed color is used for text and line art"},
    {301086, "Device-specific color is used for text and line art"},
    {301088, "Calibrated color is used for text and line art"},
    {301081, "RGB color is used for images"},
    {301083, "CMYK color is used for images"},
    {301085, "Indexed color is used for images"},
    {301087, "Device-specific color is used for images"},
    {301089, "Calibrated color is used for images"},
    {301091, "Document uses an unknown color space"},
};

XAVOperation* Make(int32_t objectClass, int32_t kind) { return new XAVCheckColorType(objectClass, kind, false, false); }
// The number in a registration's name is the code SetKind works out: class 0 with kind 3 is 1138,
// class 1 with kind 3 is 1143. The texts are handed over here once for the whole group.
XAVCheckRegistration g1135("XAVCheckColorType", [] { return Make(0, 0); }, kTexts,
                           static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVCheckRegistration g1136("XAVCheckColorType", [] { return Make(0, 1); }, nullptr, 0);
XAVCheckRegistration g1137("XAVCheckColorType", [] { return Make(0, 2); }, nullptr, 0);
XAVCheckRegistration g1138("XAVCheckColorType", [] { return Make(0, 3); }, nullptr, 0);
XAVCheckRegistration g1139("XAVCheckColorType", [] { return Make(0, 4); }, nullptr, 0);
XAVCheckRegistration g1140("XAVCheckColorType", [] { return Make(1, 0); }, nullptr, 0);
XAVCheckRegistration g1141("XAVCheckColorType", [] { return Make(1, 1); }, nullptr, 0);
XAVCheckRegistration g1142("XAVCheckColorType", [] { return Make(1, 2); }, nullptr, 0);
XAVCheckRegistration g1143("XAVCheckColorType", [] { return Make(1, 3); }, nullptr, 0);
XAVCheckRegistration g1144("XAVCheckColorType", [] { return Make(1, 4); }, nullptr, 0);
// Kind 5 leads to the code for unknown colour spaces with class 0 as well as class 1, so it is
// registered once.
XAVCheckRegistration g1240("XAVCheckColorType", [] { return Make(1, 5); }, nullptr, 0);
// Class 2 gets the setting code whatever the kind, so this one entry stands for the settings
// without a code of their own; the editor picks the actual pair.
XAVCheckRegistration g2078("XAVCheckColorType", [] { return Make(2, 0); }, nullptr, 0);

// The text of a colour kind: kinds above 4 have the entry one lower (kind
// 5 has none). Empty outside 0 to 15.
GText KindText(int32_t kind) {
  if (kind < 0 || kind > 15 || kind == 5) return GText();
  // Kind 4 gives 471919, kind 6 gives 471920 and kind 15 gives 471929, the last entry.
  return CheckText(kKindTextBase + static_cast<uint32_t>(kind > 4 ? kind - 1 : kind));
}

// Maps a code to its result text: 1137 gives 301084 and 1142 gives 301085. A 0 means the code has
// no fixed text, and Report then writes nothing.
uint32_t ResultTextOf(int32_t code) {
  static const uint32_t kLineArt[] = {301080, 301082, 301084, 301086, 301088};
  static const uint32_t kImages[] = {301081, 301083, 301085, 301087, 301089};
  if (code >= 1135 && code <= 1139) return kLineArt[code - 1135];
  if (code >= 1140 && code <= 1144) return kImages[code - 1140];
  if (code == kCheckUnknownColorSpaceCode) return 301091;
  return 0;
}

// The message of a code-2078 record: by its class (2 when missing), with the
// kind's text.
GText SettingMessage(const XACosDict& record) {
  // The start values stand in for missing keys: a kind of -1 makes KindText empty, and class 2
  // selects the message that names no object class.
  int32_t kind = -1, objectClass = 2;
  record.GetInt(kColorKindKey, kind);
  if (record.IsInt(kObjectClassKey)) record.GetInt(kObjectClassKey, objectClass);
  uint32_t id = 0;
  if (objectClass == 0) id = 308442;
  if (objectClass == 1) id = 308443;
  if (objectClass == 2) id = 301090;
  if (id == 0) return GText();
  GText message = CheckText(id);
  message.Format1(KindText(kind));
  return message;
}

bool Near(double a, double b) { return NearlyEqual(a, b, kComponentTolerance); }

bool IsGray(const XAColor& color, int32_t base) {
  if (base == kColorFamilyDeviceRGB) {
    double r = 0, g = 0, b = 0;
    color.GetRGB(r, g, b);
    // All three pairs are compared because closeness within a tolerance does not carry over:
    // 0.500, 0.508 and 0.516 are close step by step, but the outer two are 0.016 apart.
    return Near(r, g) && Near(g, b) && Near(r, b);
  }
  if (base == kColorFamilyDeviceCMYK) {
    double c = 0, m = 0, y = 0, k = 0;
    color.GetCMYK(c, m, y, k);
    // c, m and y have to be alike and present: (0.3, 0.3, 0.3, 0) is gray, while a colour of k
    // alone is not, whatever its k.
    return Near(c, m) && Near(m, y) && Near(c, y) && !Near(c, 0);
  }
  return false;
}

bool IsBlack(const XAColor& color, int32_t base) {
  if (base == kColorFamilyDeviceRGB) {
    double r = 0, g = 0, b = 0;
    color.GetRGB(r, g, b);
    return Near(r, 0) && Near(g, 0) && Near(b, 0);
  }
  if (base == kColorFamilyDeviceCMYK) {
    double c = 0, m = 0, y = 0, k = 0;
    color.GetCMYK(c, m, y, k);
    // Full c, m and y count as black without regard to k.
    if (Near(c, 1) && Near(m, 1) && Near(y, 1)) return true;
    // t is the sum of c, m and y in percent. With k near 1, three components of 0.005 give 1.5 and
    // match, three of 0.1 give 30 and do not, and three of 0.25 give 75 and match. With k alone t
    // is 0, which is no match either.
    const double t = (c + m + y) * 100;
    return Near(k, 1) && ((t > 0.03 && t < 2) || t > 70);
  }
  return false;
}

// The editor: the kind and object pop-ups and the two flags. The kind
// pop-up has no entry for kind 5 (unknown colour spaces only).
constexpr int32_t kKindPopup = 1, kClassPopup = 2, kWarnBox = 3, kIgnoreBox = 4;
// The kinds 0 to 15 without kind 5.
constexpr int32_t kKindEntries = 15;
constexpr int32_t kClassEntries = 3;
constexpr int32_t kSpotColorKind = 12;
// The frames for the other platform are kept in the table, as every
// platform's editor shares it; the Spanish text of the last box takes two
// lines.
constexpr int32_t kOtherPlatform = 4;
constexpr int32_t kSpanish = kEditorLanguageEsES;
constexpr int32_t kEditorWords[] = {
    kClassView, 500044, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassPopupMenu, kKindPopup,  30, 4, 0, 0, 160, 22,  7, 1, static_cast<int32_t>(kKindTextBase),  0,
    kClassCaption, 0,  30, 4, 0, 30, 250, 16,  2, 1, 471900,  0,
    kClassPopupMenu, kClassPopup,  30, 4, 0, 50, 160, 22,  7, 1, static_cast<int32_t>(kClassTextBase),  0,
    kClassCheckBox, kWarnBox,  30, 4, 0, 80, 280, 16,  2, 1, 471901,  0,
    kClassCheckBox, kIgnoreBox,  30, 4, 0, 100, 280, 16,
        31, 6, kSpanish, kBobPlatformWin32, 0, 100, 280, 32,  2, 1, 471902,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);
}  // namespace

XAVCheckColorType::XAVCheckColorType(int32_t colorObjectClass, int32_t colorKind, bool warnUnknownColorSpace,
                                     bool ignoreProcessColorants)
    : fWarnUnknownColorSpace(warnUnknownColorSpace), fIgnoreProcessColorants(ignoreProcessColorants) {
  // A pair that SetKind refuses leaves this -1 in place, and TestObject records no hit for a code
  // that is not positive.
  SetTypeCode(-1);
  SetKind(colorObjectClass, colorKind);
}

// Changes type code, class and kind together or not at all, as records are filed by the code but
// matched by the pair. With class 0 or 1, kinds 0 to 4 have their own codes (class 1 with kind 2
// is 1140 + 2 = 1142), kind 5 takes the code for unknown colour spaces and 6 to 15 take the
// setting code. Another class, or a kind outside 0 to 15 with these two classes, returns false.
bool XAVCheckColorType::SetKind(int32_t colorObjectClass, int32_t colorKind) {
  int32_t code = kCheckColorTypeSettingCode;
  if (colorObjectClass == 0 || colorObjectClass == 1) {
    if (colorKind < 0 || colorKind > 15) return false;
    if (colorKind <= 4)
      code = (colorObjectClass == 0 ? 1135 : 1140) + colorKind;
    else if (colorKind == 5)
      code = kCheckUnknownColorSpaceCode;
  } else if (colorObjectClass != 2) {
    return false;
  }
  SetTypeCode(code);
  fColorObjectClass = colorObjectClass;
  fColorKind = colorKind;
  return true;
}

void XAVCheckColorType::GetName(GText& out) const { out = CheckText(400200); }

void XAVCheckColorType::GetDescription(GText& out) const {
  out = CheckText(400201);
  const bool knownClass = fColorObjectClass >= 0 && fColorObjectClass <= 2;
  out.Format2(KindText(fColorKind),
              knownClass ? CheckText(kClassTextBase + static_cast<uint32_t>(fColorObjectClass)) : GText());
}

void XAVCheckColorType::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // Only NChannel settings need the newest version.
  if (fColorKind != 15) {
    GArray<int32_t> versions;
    versions.Append(2);
    dict.SetIntList(kVersionListKey, versions);
  }
  dict.SetInt(1, fColorObjectClass);
  dict.SetInt(2, fColorKind);
  dict.SetBool(3, fWarnUnknownColorSpace);
  dict.SetBool(4, fIgnoreProcessColorants);
}

void XAVCheckColorType::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fColorObjectClass);
  dict.GetInt(2, fColorKind);
  dict.GetBool(3, fWarnUnknownColorSpace);
  // For version 1 the flag is turned off without looking at key 4; versions 2 and 3 read it. With
  // another version the flag keeps the value it had.
  switch (GetStoredVersion(dict)) {
    case 1:
      fIgnoreProcessColorants = false;
      break;
    case 2:
    case 3:
      dict.GetBool(4, fIgnoreProcessColorants);
      break;
    default:
      break;
  }
}

bool XAVCheckColorType::ObjectClassMatches(const XAElement& element) const {
  if (fColorObjectClass == 0) return element.IsKindOf(kSubPathKind) || element.IsKindOf(kTextRunKind);
  if (fColorObjectClass == 1) return element.IsKindOf(kImageKind);
  // Class 2 stands for any object, so the element's kind is not asked about.
  return true;
}

bool XAVCheckColorType::IsSpot(const XAColor& color, bool ignoreProcessColorants) {
  // The resolving is done on a copy: an indexed colour has one component, the index, while the
  // count needed here is that of the space beneath it. The names are then asked of the colour as
  // it was passed in.
  XAColor base(color);
  if (base.GetFamily() == kColorFamilyIndexed) base.ResolveToBase(true);
  const int32_t n = base.GetComponentCount();
  // A colour with no components or more than 32 is not examined and counts as no spot colour.
  if (n <= 0 || n > 32) return false;
  std::vector<GBytes> names(static_cast<size_t>(n));
  color.GetColorantNames(names.data(), n);
  // One name that is not passed over is enough. Cyan, Black and Gold together are a spot colour in
  // both modes because of Gold; Cyan and Black alone are one only while process colorants are not
  // ignored. "None" and "All" are passed over in both modes.
  for (const GBytes& name : names) {
    // strcmp must not be given a null pointer, so a name without characters is compared as an
    // empty string.
    const char* text = name.CStr() != nullptr ? name.CStr() : "";
    if (!std::strcmp(text, "None") || !std::strcmp(text, "All")) continue;
    if (ignoreProcessColorants && (!std::strcmp(text, "Cyan") || !std::strcmp(text, "Magenta") ||
                                    !std::strcmp(text, "Yellow") || !std::strcmp(text, "Black")))
      continue;
    return true;
  }
  return false;
}

// Works out each fact without looking at this check's settings, including the spot answer for both
// states of the ignore flag. The result is kept with the element and read by checks with other
// settings, so nothing that depends on this check may go into it.
XAVCheckColorType::PaintFacts XAVCheckColorType::FactsOf(const XAColor& color) {
  PaintFacts facts;
  facts.family = color.GetFamily();
  facts.base = color.GetBaseFamily(false);
  facts.colouredTiling = PaintsWithColouredTiling(color, XAColor(-1.0));
  if (facts.base == kColorFamilySeparation || facts.base == kColorFamilyDeviceN) {
    facts.spot = IsSpot(color, false);
    facts.spotBesideProcess = IsSpot(color, true);
  }
  facts.gray = IsGray(color, facts.base);
  facts.black = IsBlack(color, facts.base);
  facts.nChannel = facts.base == kColorFamilyDeviceN && color.IsNChannel();
  return facts;
}

// For a single colour without an element; the facts are worked out anew on each call and not kept.
int32_t XAVCheckColorType::MatchesColorKind(const XAColor& color, int32_t colorKind, bool painted) const {
  return MatchesFacts(FactsOf(color), colorKind, painted);
}

// Answers 0 for a match, 1 for none and 2 for an unknown colour space. With the warning on, 2
// comes before the kind is looked at, so a pattern base is answered with 2 even when kind 11 is
// asked for; TestObject looks for patterns itself beforehand.
int32_t XAVCheckColorType::MatchesFacts(const PaintFacts& facts, int32_t colorKind, bool painted) const {
  const int32_t b = facts.base;
  if (fWarnUnknownColorSpace && (b == kColorFamilyPattern || b == kColorFamilyNone)) return 2;
  bool match = false;
  switch (colorKind) {
    case 0: match = b == kColorFamilyDeviceRGB; break;
    case 1: match = b == kColorFamilyDeviceCMYK; break;
    // Tested on the colour's own family, as the base names the space beneath the index.
    case 2: match = facts.family == kColorFamilyIndexed; break;
    case 3:
      match = b == kColorFamilyDeviceGray || b == kColorFamilyDeviceRGB || b == kColorFamilyDeviceCMYK;
      break;
    case 4:
      match = b == kColorFamilyCalGray || b == kColorFamilyCalRGB || b == kColorFamilyLab || b == kColorFamilyICCBased;
      break;
    case 6: match = b == kColorFamilyDeviceGray; break;
    case 7: match = b == kColorFamilyCalGray; break;
    case 8: match = b == kColorFamilyCalRGB; break;
    case 9: match = b == kColorFamilyLab; break;
    case 10: match = b == kColorFamilyICCBased; break;
    case 11: match = b == kColorFamilyPattern; break;
    case 12:
      match = (b == kColorFamilySeparation || b == kColorFamilyDeviceN) &&
              (fIgnoreProcessColorants ? facts.spotBesideProcess : facts.spot);
      break;
    // Kinds 13 and 14 depend on component values, so they need a paint that is in use. TestObject
    // also sends the fill of images and shadings here when the element has no fill, and such a
    // fill can match by its colour space but not as gray or black.
    case 13: match = painted && facts.gray; break;
    case 14: match = painted && facts.black; break;
    case 15: match = facts.nChannel; break;
    default: break;
  }
  return match ? 0 : 1;
}

XAVCheckColorType::ElementFacts XAVCheckColorType::FactsOf(const XAElement& element) {
  // Every colour type check of a profile asks the same of each element
  // (some twelve of them): while the elements' reads are shared, the facts
  // are worked out once and kept with the element.
  uint64_t kept = 0;
  if (element.GetKeptColorFacts(kept)) return Unpack(kept);
  // Each colour is read once (a read asks the host for the element's whole
  // graphics state); they start invalid, as a default colour would make a
  // gray colour space only to be replaced.
  XAColor fill(-1.0), stroke(-1.0);
  element.GetFillColor(fill);
  element.GetStrokeColor(stroke);
  ElementFacts facts;
  facts.hasFill = element.HasFill();
  facts.hasStroke = element.HasStroke();
  facts.fill = FactsOf(fill);
  facts.stroke = FactsOf(stroke);
  // Kept once both paints are complete, as a later call returns these bits without reading the
  // colours again.
  element.KeepColorFacts(Pack(facts));
  return facts;
}

namespace {
// A family in eight bits: -1 to 254.
uint64_t FamilyBits(int32_t family) { return static_cast<uint64_t>(static_cast<uint8_t>(family + 1)); }
int32_t FamilyOf(uint64_t bits) { return static_cast<int32_t>(bits & 0xff) - 1; }
}  // namespace

// Each paint takes 23 bits: family in bits 0 to 7, base in 8 to 15, bit 16 left free and the six
// flags in 17 to 22. The fill starts at bit 0 and the stroke at 23, so the stroke's spot flag is
// bit 18 + 23 = 41. Unpack repeats these positions, and a new fact has to be added to both.
uint64_t XAVCheckColorType::Pack(const ElementFacts& facts) {
  auto paint = [](const PaintFacts& p) {
    return FamilyBits(p.family) | FamilyBits(p.base) << 8 | uint64_t{p.colouredTiling} << 17 |
           uint64_t{p.spot} << 18 | uint64_t{p.spotBesideProcess} << 19 | uint64_t{p.gray} << 20 |
           uint64_t{p.black} << 21 | uint64_t{p.nChannel} << 22;
  };
  // The flags are widened to 64 bits before the shift, since shifting a plain int by 46 is
  // undefined.
  return paint(facts.fill) | paint(facts.stroke) << 23 | uint64_t{facts.hasFill} << 46 | uint64_t{facts.hasStroke} << 47;
}

XAVCheckColorType::ElementFacts XAVCheckColorType::Unpack(uint64_t bits) {
  auto paint = [](uint64_t b) {
    PaintFacts p;
    p.family = FamilyOf(b);
    p.base = FamilyOf(b >> 8);
    p.colouredTiling = (b >> 17 & 1) != 0;
    p.spot = (b >> 18 & 1) != 0;
    p.spotBesideProcess = (b >> 19 & 1) != 0;
    p.gray = (b >> 20 & 1) != 0;
    p.black = (b >> 21 & 1) != 0;
    p.nChannel = (b >> 22 & 1) != 0;
    return p;
  };
  ElementFacts facts;
  facts.fill = paint(bits);
  // The bits of hasFill and hasStroke are still above the stroke here; that does no harm, as
  // FamilyOf and the flag tests mask what they read.
  facts.stroke = paint(bits >> 23);
  facts.hasFill = (bits >> 46 & 1) != 0;
  facts.hasStroke = (bits >> 47 & 1) != 0;
  return facts;
}

void XAVCheckColorType::TestObject(XANode& item, XARecordDatabase* report) {
  auto* element = item.AsElement();
  if (element == nullptr || !ObjectClassMatches(*element)) return;
  const ElementFacts facts = FactsOf(*element);
  const PaintFacts& fill = facts.fill;
  const PaintFacts& stroke = facts.stroke;
  bool hit = false, unknown = false;
  // Patterns are settled by the element before the next test, which would otherwise leave at a
  // coloured tiling pattern without reporting it.
  if (fColorKind == 11)
    hit = element->IsKindOf(kShadingElementKind) || (facts.hasFill && fill.family == kColorFamilyPattern) ||
          (facts.hasStroke && stroke.family == kColorFamilyPattern);
  if (!hit) {
    // A coloured tiling pattern brings its colours in its own content, so the paint has no colour
    // to compare. One such paint ends the test for the other one too.
    if (fill.colouredTiling || stroke.colouredTiling) return;
    // Images and shading elements go through the fill's facts even when they have no fill.
    if (facts.hasFill || element->IsKindOf(kImageKind) || element->IsKindOf(kShadingElementKind)) {
      const int32_t answer = MatchesFacts(fill, fColorKind, facts.hasFill);
      hit = answer == 0;
      unknown = answer == 2;
    }
    // The stroke is looked at only when the fill has not matched, so an element counts once even
    // if both paints match.
    if (!hit && facts.hasStroke) {
      const int32_t answer = MatchesFacts(stroke, fColorKind, facts.hasStroke);
      hit = answer == 0;
      // Joined to the fill's answer, so that an unknown fill is not forgotten when the stroke's
      // space is known.
      unknown = unknown || answer == 2;
    }
  }
  if (hit) {
    const int32_t code = GetTypeCode();
    if (code == kCheckColorTypeSettingCode) {
      // One record per setting, shared by every check of that setting.
      if (!IsReportDataMode()) {
        XACosDict record = XACosDict::OpenChildAt(report, code, 0);
        const int32_t count = record.CountChildren(code);
        // A setting has at most one record, and where it was found it stays.
        const int64_t setting = int64_t{fColorKind} << 32 | static_cast<uint32_t>(fColorObjectClass);
        // Tries the place remembered from an earlier hit before searching the records one by one.
        // setting has the kind in the upper and the class in the lower 32 bits, so two different
        // pairs never give the same number.
        if (fSettingRecord.Reselect(report, record, code, count, setting)) {
          WriteObjectEntry(record, *element, false);
          return ReportUnknown(unknown, *element, report);
        }
        for (int32_t i = 0; i < count; ++i) {
          record.SelectChild(code, i);
          int32_t kind = -1, objectClass = -1;
          // Both keys have to be present and equal; a record that lacks one belongs to no known
          // setting and is passed over.
          if (!record.GetInt(kColorKindKey, kind) || !record.GetInt(kObjectClassKey, objectClass) ||
              kind != fColorKind || objectClass != fColorObjectClass)
            continue;
          fSettingRecord.Keep(report, record, i, setting);
          WriteObjectEntry(record, *element, false);
          return ReportUnknown(unknown, *element, report);
        }
      }
      XACosDict record = XACosDict::OpenChild(report, code, true);
      WriteObjectEntry(record, *element, false);
      // Without these two keys the search above would not find the record, and later hits of the
      // same setting would each open another.
      record.SetInt(kColorKindKey, fColorKind);
      record.SetInt(kObjectClassKey, fColorObjectClass);
    } else if (code > 0) {
      // The code alone names the kind and class here, so the record needs no keys for them.
      XACosDict record = XACosDict::OpenChild(report, code, false);
      WriteObjectEntry(record, *element, true);
    }
  }
  // An unknown space is reported beside a hit, not in its place: an unknown fill with a matching
  // stroke leaves both records.
  ReportUnknown(unknown, *element, report);
}

// Takes the flag itself, so that TestObject can call it at each exit that follows the colour
// tests.
void XAVCheckColorType::ReportUnknown(bool unknown, XAElement& element, XARecordDatabase* report) {
  if (!unknown) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckUnknownColorSpaceCode, true);
  WriteObjectEntry(record, element, true);
}

// Under the setting code there may be several records, one result line each, with the message
// built from the stored pair. Another code with a fixed text gives a single result. The return
// value is true while no record is other than a warning, and a code without a text returns true
// and writes nothing.
bool XAVCheckColorType::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t code = GetTypeCode();
  bool result = true;
  if (code == kCheckColorTypeSettingCode) {
    const int32_t count = record.CountChildren(code);
    for (int32_t i = 0; i < count; ++i) {
      record.SelectChild(code, i);
      XAObjectRef ref;
      FirstObjectRef(record, ref);
      writer.AddCountedTextResult(SeverityTextOf(record), SettingMessage(record), OccurrencesOf(record), 1,
                                  ref.page + 1, ref);
      result = IsWarningRecord(record) && result;
    }
  } else if (const uint32_t text = ResultTextOf(code)) {
    AddObjectResult(writer, record, CheckText(text));
    result = IsWarningRecord(record);
  } else {
    return true;
  }
  EndCheckReport(writer);
  return result;
}

void XAVCheckColorType::GetReportName(XACosDict& record, GText& out) const {
  if (GetTypeCode() == kCheckColorTypeSettingCode)
    out = SettingMessage(record);
  else
    XAVOperation::GetReportName(record, out);
}

void XAVCheckColorType::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckColorType::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kKindPopup, kKindTextBase, kKindEntries);
  SetPopupTexts(dialog, kClassPopup, kClassTextBase, kClassEntries);
  // The pop-up has no entry for kind 5, so later kinds move down by one: kind 6 is entry 5 and
  // kind 15 is entry 14. FromEditor moves them back up.
  dialog.SetControlValue(kKindPopup, fColorKind > 4 ? fColorKind - 1 : fColorKind);
  dialog.SetControlValue(kClassPopup, fColorObjectClass);
  dialog.SetControlValue(kWarnBox, fWarnUnknownColorSpace ? 1 : 0);
  dialog.SetControlValue(kIgnoreBox, fIgnoreProcessColorants ? 1 : 0);
  // The ignore flag has an effect only on kind 12, so its box is hidden for the others.
  dialog.ShowControl(kIgnoreBox, fColorKind == kSpotColorKind);
}

void XAVCheckColorType::FromEditor(UIDialog& dialog, int32_t control) {
  const int32_t value = dialog.GetControlValue(control);
  // Class and kind are changed in copies and handed to SetKind as a pair, because the type code
  // depends on both. The two flags have no part in the code and are set directly.
  int32_t objectClass = fColorObjectClass;
  int32_t kind = fColorKind;
  switch (control) {
    case kKindPopup:
      // An entry outside the pop-up keeps the kind.
      if (value >= 0 && value < kKindEntries) kind = value > 4 ? value + 1 : value;
      break;
    case kClassPopup:
      if (value >= 0 && value < kClassEntries) objectClass = value;
      break;
    case kWarnBox: fWarnUnknownColorSpace = value != 0; break;
    case kIgnoreBox: fIgnoreProcessColorants = value != 0; break;
    default: break;
  }
  dialog.Update();
  // The code can change here: class 0 with kind 4 has 1139, and picking entry 5 makes it kind 6
  // with the setting code.
  SetKind(objectClass, kind);
}
