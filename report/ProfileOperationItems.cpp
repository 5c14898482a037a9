/*
 * Translates each selection, check and fix of a profile into a ProfileItem: a numeric type code
 * plus the arguments stored under small integer keys. Where a family of operations has several
 * codes, the arguments pick one through a table, a condition or arithmetic, and some of them are
 * then carried by the code alone. Arguments outside such a table or range give the code -1 instead
 * of stopping the conversion. The functions keep no state and return their item by value, so a
 * caller can still chain further settings before appending it. Keys have meaning only together
 * with their type code, so the same number holds different things in different items.
 */
#include "report/ProfileOperationItems.h"

#include "operations/framework/XAVOperation.h"
#include "pdfmodel/cos/CosGeometry.h"

namespace {
// Key 1 of the transparency check and fix: one bit per condition.
int32_t TransparencyConditions(int32_t fillOverprint, int32_t strokeOverprint, int32_t spot) {
  // Any nonzero argument counts as set: fill overprint and spot without stroke overprint give 1 |
  // 4 = 5.
  return (fillOverprint ? 1 : 0) | (strokeOverprint ? 2 : 0) | (spot ? 4 : 0);
}

// The three makers differ only in the kind they record, which is later written beside the type
// code as a common key.
ProfileItem Selection(int32_t code, bool light = false) { return ProfileItem(code, kSelectionOperation, light); }
ProfileItem Check(int32_t code, bool light = false) { return ProfileItem(code, kCheckOperation, light); }
ProfileItem Fix(int32_t code, bool light = false) { return ProfileItem(code, kActionOperation, light); }

// The four intent names by their number from 1; 0 for any other name.
int32_t IntentNumber(const GBytes& intent) {
  // A null C string is replaced by an empty one before the text is built from it.
  const int32_t code = RenderingIntentCode(GText(intent.CStr() != nullptr ? intent.CStr() : ""));
  // Higher codes fold to 0, so callers can test the number as a condition before adding their own
  // offset.
  return code <= 4 ? code : 0;
}

// Shared by the color set check and the fix that snaps to the set, so both store the same layout.
// Key 3 holds the number of entries, which tells how many blocks follow; an empty set stores 0 and
// no blocks.
void WriteColorSet(ProfileItem& item, bool black, const std::vector<ColorSetEntry>& entries, int32_t imageColor) {
  item.Bool(1, black).Int(2, imageColor).Int(3, static_cast<int32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    // Each entry owns a block of ten keys and uses the first six. The second entry (i = 1) starts
    // at 20: its four color values are at 20 to 23, the spot flag at 24 and the spot name at 25.
    const int32_t base = 10 + 10 * static_cast<int32_t>(i);
    const ColorSetEntry& e = entries[i];
    item.Real(base, e.c).Real(base + 1, e.m).Real(base + 2, e.y).Real(base + 3, e.k);
    item.Bool(base + 4, e.spot).NameBytes(base + 5, e.spotName);
  }
}
}  // namespace

// Selections.
ProfileItem SelectEmbeddedFontsItem() { return Selection(1234, true); }
ProfileItem SelectStandard14FontsItem() { return Selection(1236, true); }
ProfileItem SelectEmulatableFontsItem() { return Selection(1237, true); }
ProfileItem SelectSubsettedFontsItem() { return Selection(1235, true); }
// The choice is reduced to a boolean, so any nonzero value selects the same way.
ProfileItem SelectOpenTypeEmbeddedFontsItem(int32_t which) { return Selection(3302).Bool(1, which != 0); }
ProfileItem SelectByFontTypeItem(int32_t fontType) { return Selection(1238).Int(1, fontType); }

ProfileItem SelectRegionItem(int32_t box, bool inside, bool overlapping, bool annotations, bool printingArea) {
  // Key 4 carries the region: a box kind 1 to 5, or 7 for the printing area.
  return Selection(2004).Bool(2, inside).Bool(3, overlapping).Int(4, printingArea ? 7 : box).Bool(5, annotations);
}

ProfileItem SelectTextByPointSizeItem(int32_t mode, double size) { return Selection(1233, true).Int(1, mode).Real(2, size); }
ProfileItem SelectByLineWeightItem(int32_t mode, double weight) {
  return Selection(1232, true).Int(1, mode).Real(2, weight);
}
ProfileItem SelectByColorPlatesItem(int32_t mode, int32_t plates) {
  return Selection(1226, true).Int(1, mode).Int(2, plates);
}

// Both arrays must hold as many numbers as the model has channels: one for model 1, three for
// model 2, four for any other model.
ProfileItem SelectColorRangeItem(int32_t model, const double* lows, const double* highs, int32_t paint) {
  ProfileItem item = Selection(1229, true).Int(1, model).Int(2, paint);
  const int channels = model == 1 ? 1 : model == 2 ? 3 : 4;
  // Lows and highs lie ten keys apart for the same channel. Model 2 fills 10, 11, 12 with the lows
  // and 20, 21, 22 with the highs.
  for (int i = 0; i < channels; ++i) item.Real(10 + i, lows[i]).Real(20 + i, highs[i]);
  return item;
}

ProfileItem SelectFlatnessItem(double flatness, int32_t mode) { return Selection(3142).Real(1, flatness).Int(2, mode); }
ProfileItem SelectImagesWithOPIInfoItem() { return Selection(2087); }
ProfileItem SelectByRenderingIntentItem(uint32_t kindMask, const GBytes& intent) {
  // The selection numbers the intents from 666.
  const int32_t number = IntentNumber(intent);
  // Intent 1 becomes 666 and intent 4 becomes 669. The zero test comes first, since otherwise an
  // unknown name would be stored as 665 instead of -1.
  return Selection(3149).Int(1, static_cast<int32_t>(kindMask)).Int(2, number ? 665 + number : -1);
}
ProfileItem SelectTransparentObjectsItem() { return Selection(3143); }
ProfileItem SelectPagesWithTransparencyItem() { return Selection(3148); }
ProfileItem SelectSpotColorItem() { return Selection(2006); }

ProfileItem SelectByOverprintItem(int32_t fill, int32_t stroke) {
  // One integer of flags: 1 fill overprint on, 2 fill tested, 4 stroke
  // overprint on, 8 stroke tested.
  int32_t flags = 0;
  // 999 means the paint is not tested and leaves both of its bits clear. Fill 2 with stroke 0
  // gives 2 | 1 for the fill and 8 for the stroke, so 11.
  if (fill != 999) flags |= 2 | (fill == 2 ? 1 : 0);
  if (stroke != 999) flags |= 8 | (stroke == 2 ? 4 : 0);
  return Selection(2103).Int(1, flags);
}

ProfileItem SelectDefaultColorSpacesItem(bool pdfx) { return Selection(3201).Bool(1, pdfx); }
ProfileItem SelectAnnotationsItem(int32_t subtypes) { return Selection(2062).Int(1, subtypes); }
ProfileItem SelectAnnotationsByPrintSettingItem(bool printing) { return Selection(3179).Bool(1, printing); }
ProfileItem SelectExternalLinkAnnotationsItem(int32_t linkKinds) { return Selection(2081).Int(1, linkKinds); }
ProfileItem SelectImageTypeItem(int32_t imageType) { return Selection(1227).Int(1, imageType); }


// Checks.
ProfileItem CheckFontByNameItem(const GBytes& name) { return Check(3126).Bytes(1, name); }
ProfileItem CheckEmbeddedFontOpenTypeItem(bool reportNotOpenType) { return Check(3301).Bool(1, reportNotOpenType); }
ProfileItem CheckOverprintKnockoutItem(int32_t test, int32_t paint, uint32_t kindMask) {
  // Paint 0 tests the stroke only, 1 the fill only. A hit of 667 is an
  // object that does not overprint, of 666 one that does.
  const bool hitWhenOverprinting = test == 666;
  // Keys 1 and 3 switch the fill and stroke tests, and a paint other than 0 or 1 leaves both on.
  // Keys 2 and 4 repeat one expected state for the two. Test 667 with paint 0 gives code 3135,
  // fill off, stroke on, and false under 2 and 4.
  return Check(test == 667 ? 3135 : test == 666 ? 3136 : -1)
      .Bool(1, paint != 0)
      .Bool(2, hitWhenOverprinting)
      .Bool(3, paint != 1)
      .Bool(4, hitWhenOverprinting)
      .Int(5, static_cast<int32_t>(kindMask));
}
ProfileItem CheckInvisibleObjectsItem() { return Check(3138); }
ProfileItem CheckLineWeightItem(double weight, int32_t mode) { return Check(3140).Real(1, weight).Int(2, mode); }
ProfileItem CheckFlatnessItem(double flatness, int32_t mode) { return Check(3141).Real(1, flatness).Int(2, mode); }
ProfileItem CheckImageCompressionItem(int32_t filterMask, int32_t mode, double limit) {
  return Check(3147).Int(1, filterMask).Int(2, mode).Real(3, limit);
}
ProfileItem CheckHalftoneItem(uint32_t kindMask) { return Check(3162).Int(1, static_cast<int32_t>(kindMask)); }
ProfileItem CheckTransparentObjectsItem(int32_t fillOverprint, int32_t strokeOverprint, int32_t spot) {
  return Check(3004).Int(1, TransparencyConditions(fillOverprint, strokeOverprint, spot));
}
ProfileItem CheckSpotColorByNameItem(const GBytes& name) { return Check(3156).Bytes(1, name); }
ProfileItem CheckExternalLinkAnnotationsItem(int32_t linkKinds) { return Check(3182).Int(1, linkKinds); }
ProfileItem CheckAnnotationsPrintSettingItem(bool printing) { return Check(3180).Bool(1, printing); }
ProfileItem CheckDocumentContainsItem(int32_t content) {
  // Indexed by content. The codes are not consecutive: content 3 is 3153 but content 4 is 3155, so
  // adding to a base would not do.
  static constexpr int32_t kCodes[] = {3150, 3151, 3152, 3153, 3155};
  return Check(content >= 0 && content <= 4 ? kCodes[content] : -1).Int(1, content);
}
// Without parameters of its own, the item leaves the operation with the defaults it was
// constructed with.
ProfileItem PlainCheckItem(int32_t typeCode) { return Check(typeCode); }
ProfileItem CheckPDFXTrapnetsItem(bool pdfx3) { return Check(3170).Bool(1, pdfx3); }
ProfileItem CheckPDFXVersionKeyItem(bool pdfx3) { return Check(3167).Int(1, pdfx3 ? 1 : 0); }
ProfileItem CheckAnnotationsTypeItem(int32_t subtypes) { return Check(2022).Int(1, subtypes); }
// The constant 0 still counts as a parameter, so the operation is given a dictionary to read
// instead of just keeping its defaults.
ProfileItem CheckRotatedObjectsItem() { return Check(1124).Int(2, 0); }
ProfileItem CheckICCTaggingItem(int32_t mode) { return Check(3171).Int(1, mode); }
ProfileItem CheckDefaultColorSpacesItem(bool pdfx) { return Check(3202).Bool(1, pdfx); }
// Severity is a common setting and not a parameter, so this item still reports that it has none;
// the appender then passes the severity through the operation's interface.
ProfileItem CheckOPIPathItem(int32_t severity) { return Check(1205, true).Severity(severity); }
ProfileItem CheckOPITypeItem(int32_t kind, int32_t severity) { return Check(1190, true).Int(1, kind).Severity(severity); }

// Targets 0 and 1 each have five consecutive codes, one per color kind: kind 3 is 1138 for target
// 0 and 1143 for target 1. Target 2 has a code for kind 15 only. All four arguments are stored
// whichever code is found.
ProfileItem CheckColorTypeItem(int32_t target, int32_t colorKind, int32_t a, int32_t b) {
  int32_t code = -1;
  if (target == 0 && colorKind >= 0 && colorKind <= 4) code = 1135 + colorKind;
  if (target == 1 && colorKind >= 0 && colorKind <= 4) code = 1140 + colorKind;
  if (target == 2 && colorKind == 15) code = 2078;
  return Check(code).Int(1, target).Int(2, colorKind).Int(3, a).Int(4, b);
}

ProfileItem CheckRenderingIntentItem(uint32_t kindMask, const GBytes& intent, int32_t mode) {
  // The check numbers the intents from 696; -1 for no intent name.
  const int32_t number = IntentNumber(intent);
  // Same scheme as the selection by intent but with another offset and key order: intent 2 is
  // stored as 697, and the kind mask comes last, under key 3.
  return Check(1154).Int(1, mode).Int(2, number ? 695 + number : -1).Int(3, static_cast<int32_t>(kindMask));
}

ProfileItem DetectCustomItem(int32_t which, int32_t target, int32_t severity) {
  // Each base starts a run of three codes, one per target: which 2 with target 1 is 1174 + 1 =
  // 1175. Neither argument is stored as a parameter, so the code is the only place that keeps
  // them.
  static constexpr int32_t kBase[] = {1168, 1171, 1174, 1177};
  const bool known = which >= 0 && which <= 3 && target >= 0 && target <= 2;
  return Check(known ? kBase[which] + target : -1, true).Severity(severity);
}

ProfileItem CheckPDFCompatibilityItem(int32_t version, int32_t mode) {
  return Check(1120).Int(1, version).Int(2, mode);
}
// The flag is the constructor's only and is not stored.
ProfileItem CheckModernCompressionItem(int32_t) { return Check(1166); }
ProfileItem CheckDataFormatItem(int32_t mode) { return Check(1167).Int(1, mode); }
ProfileItem CheckDocumentFlagsItem(int32_t flag, int32_t value) {
  const int32_t code = flag == 1 ? 1161 : flag == 2 ? 1162 : flag == 3 ? 3125 : -1;
  // The flag is kept by the type code alone. The value goes in twice, as a boolean under key 1 and
  // unreduced under key 2.
  return Check(code).Bool(1, value != 0).Int(2, value);
}
ProfileItem CheckInfoStringItem(int32_t mode, int32_t value, const GBytes& text, int32_t option) {
  // The first form: the entry's index, the text to look for, the match
  // flag. The check reads them only from a store of version 1, which also
  // clears its information key and operator.
  GArray<int32_t> versions;
  versions.Append(1);
  // Type code 1159 is also used by CheckInfoFieldItem, with version 2 and other keys. The version
  // list is what tells the two layouts apart, so it has to go with the keys set here.
  return Check(mode == 1 ? 1160 : 1159)
      .IntList(kVersionListKey, versions)
      .Int(1, value)
      .Bytes(2, text)
      .Bool(3, option != 0);
}
ProfileItem CheckDocumentPermissionsItem(int32_t permission, bool allowed) {
  // The codes do not follow the order of the permissions, hence the switch. A permission outside 1
  // to 9 keeps -1, and its number is still stored under key 1.
  int32_t code = -1;
  switch (permission) {
    case 1: code = 1155; break;
    case 2: code = 3104; break;
    case 3: code = 3105; break;
    case 4: code = 1156; break;
    case 5: code = 1157; break;
    case 6: code = 1158; break;
    case 7: code = 3101; break;
    case 8: code = 3102; break;
    case 9: code = 3103; break;
    default: break;
  }
  // The check reads its operation and rule only from a store that names its
  // version; without it every converted check would keep its prototype's
  // rule ("must not be allowed") whatever the profile says.
  GArray<int32_t> versions;
  versions.Append(2);
  return Check(code).IntList(kVersionListKey, versions).Int(1, permission).Bool(2, allowed);
}
ProfileItem CheckEmptyPagesItem(bool ignoreOutside, int32_t box) {
  return Check(1191).Bool(1, ignoreOutside).Int(2, box);
}
ProfileItem CheckNumberOfPagesItem(int32_t comparison, int32_t count) {
  // The keys run opposite to the arguments: the count is key 1, the comparison key 2.
  return Check(1163).Int(1, count).Int(2, comparison);
}

ProfileItem CheckPageBoxItem(int32_t box, const double rect[4], bool sizeOnly) {
  // One prototype per box and comparison: 1165 for the media box compared
  // whole, then 1192 to 1200 in pairs, and 1201 for the page size.
  int32_t code = -1;
  // The media box needs its own branch because 1165 lies apart from 1192. The other boxes follow
  // the formula: box 3 by size only is 1193 + 2 * 1 + 1 = 1196, and box 5 compared whole is 1199.
  if (box == 100)
    code = 1201;
  else if (box == 1)
    code = sizeOnly ? 1192 : 1165;
  else if (box >= 2 && box <= 5)
    code = 1193 + 2 * (box - 2) + (sizeOnly ? 1 : 0);
  // The rectangle and the size derived from it are both stored, whichever comparison is chosen.
  // The size is the third number less the first and the fourth less the second, so {10, 20, 110,
  // 220} gives 100 by 200.
  return Check(code).Int(1, box).Bool(2, sizeOnly).Rect(3, rect).Size(4, rect[2] - rect[0], rect[3] - rect[1]);
}

ProfileItem CheckDifferencesInPageBoxesItem(int32_t outer, int32_t inner, double a, double b) {
  // Only the pair of outer 5 and inner 4 has a code of its own; every other pair shares 1203 and
  // is told apart by keys 2 and 3.
  return Check(outer == 5 && inner == 4 ? 1204 : 1203).Size(1, a, b).Int(2, outer).Int(3, inner);
}

ProfileItem CheckFontEmbeddingItem(bool notEmbedded, bool notEmulatable) {
  // Each combination has its code: both flags 1182, only not embedded 1180, only not emulatable
  // 1181, neither 1183.
  const int32_t code = notEmbedded ? (notEmulatable ? 1182 : 1180) : (notEmulatable ? 1181 : 1183);
  // The second flag is carried by the type code.
  return Check(code).Bool(1, notEmbedded);
}
ProfileItem CheckFontSubsettingItem(bool subset) { return Check(subset ? 1184 : 1185).Bool(1, subset); }

ProfileItem CheckFontTypeItem(int32_t fontType, int32_t a, int32_t b) {
  // Font types count from 1, so the index is one less: type 3 is 1128 and type 6 is 3304. The
  // order of the table matters, as the codes are not sorted.
  static constexpr int32_t kCodes[] = {1129, 1132, 1128, 1130, 1131, 3304, 3305};
  const int32_t code = fontType >= 1 && fontType <= 7 ? kCodes[fontType - 1] : -1;
  return Check(code).Int(1, fontType).Bool(2, a != 0).Bool(3, b != 0);
}

ProfileItem CheckArtificialFontStyleItem(int32_t style) {
  // Styles 1, 2 and 3 give 1186, 1187 and 1188. The range test keeps other styles from running
  // into neighbouring codes such as 1189, the inline PS check.
  return Check(style >= 1 && style <= 3 ? 1185 + style : -1).Int(1, style);
}
ProfileItem CheckNumberOfSpotColorsItem(int32_t maximum) { return Check(1145).Int(1, maximum); }
ProfileItem CheckMaximumPathLengthItem(int32_t limit) { return Check(1123).Int(1, limit); }
ProfileItem CheckInlinePSItem(int32_t severity) { return Check(1189, true).Severity(severity); }

ProfileItem CheckTextPointSizeItem(double size, int32_t mode, int32_t severity, int32_t plates) {
  // The third mode has a code away from the first two, so the choice is spelled out. The mode is
  // stored under key 2 as well.
  const int32_t code = mode == 1 ? 1121 : mode == 2 ? 1122 : mode == 3 ? 1147 : -1;
  return Check(code, true).Real(1, size).Int(2, mode).Int(3, plates).Severity(severity);
}

ProfileItem CheckMaximumCMYKInkCoverageItem(int32_t limit, int32_t mode, int32_t severity) {
  return Check(1153, true).Int(1, limit).Int(2, mode).Severity(severity);
}

ProfileItem CheckResolutionItem(bool maximum, int32_t dpi, int32_t imageKind, int32_t severity) {
  static constexpr int32_t kMinimum[] = {1133, 1148, 1150};
  static constexpr int32_t kMaximum[] = {1134, 1149, 1151};
  // The image kind indexes the table and the limit's direction picks which table: a maximum for
  // kind 1 is 1149. Only the resolution is stored, so a wrong code here could not be made good
  // from the parameters.
  const int32_t code = imageKind >= 0 && imageKind <= 2 ? (maximum ? kMaximum : kMinimum)[imageKind] : -1;
  return Check(code, true).Int(1, dpi).Severity(severity);
}

ProfileItem CheckSkewedObjectsItem(int32_t severity) { return Check(1125, true).Severity(severity); }
ProfileItem CheckFlippedObjectsItem(int32_t severity) { return Check(1127, true).Severity(severity); }
ProfileItem CheckXYScalingDifferenceItem(int32_t percent, int32_t severity) {
  return Check(1126, true).Int(1, percent).Severity(severity);
}

ProfileItem CheckRequiredColorSetItem(bool black, const std::vector<ColorSetEntry>& entries, int32_t imageColor) {
  ProfileItem item = Check(3193);
  WriteColorSet(item, black, entries, imageColor);
  return item;
}
ProfileItem SnapColorToColorSetItem(bool black, const std::vector<ColorSetEntry>& entries, int32_t imageColor) {
  // Held in a named variable because WriteColorSet takes a reference to an item it can change.
  ProfileItem item = Fix(3192);
  WriteColorSet(item, black, entries, imageColor);
  return item;
}

// Fixes and actions.
ProfileItem ChangeLineWeightItem(double weight) { return Fix(1010).Real(1, weight); }
ProfileItem ChangeFlatnessItem(double flatness, int32_t logChoice) {
  // The light action keeps its value within 0 to 100.
  const double clamped = flatness < 0 ? 0 : flatness > 100 ? 100 : flatness;
  // Any choice but 2 sets the flag to off, which differs from leaving it unset at -1: the appender
  // then passes the off state on explicitly.
  return Fix(1057, true).Real(1, clamped).LogFlag(logChoice == 2);
}
ProfileItem RemoveTransparencyItem(int32_t fillOverprint, int32_t strokeOverprint, int32_t spot) {
  // Uses the same bits under the same key as CheckTransparentObjectsItem, so check and fix
  // describe their conditions alike.
  return Fix(3133).Int(1, TransparencyConditions(fillOverprint, strokeOverprint, spot));
}
ProfileItem PlainFixItem(int32_t typeCode) { return Fix(typeCode); }

ProfileItem EmbedFontItem(int32_t mode, int32_t value) {
  // Indexed by mode and not in numeric order: mode 2 is 1039 and mode 3 is 1038. Sorting the table
  // would swap the two.
  static constexpr int32_t kCodes[] = {1034, 1036, 1039, 1038, 3196};
  return Fix(mode >= 0 && mode <= 4 ? kCodes[mode] : -1).Int(1, mode).Int(2, value);
}

// Boxes 1 to 5 map to the codes 1044 to 1048, and any other box gives -1. The rectangle must point
// to four numbers, all of which are copied into the item.
ProfileItem ChangePageBoxItem(int32_t box, const double rect[4], int32_t position, int32_t mirror, double tolerance,
                              int32_t alwaysDefine) {
  // A new rectangle (kind 1) for the box, no source box, the page scaling
  // factor ignored.
  return Fix(box >= 1 && box <= 5 ? 1043 + box : -1)
      .Int(1, 1)
      .Int(2, box)
      .Int(3, 0)
      .Rect(5, rect)
      .Int(7, position)
      .Bool(8, mirror != 0)
      .Real(14, tolerance)
      .Bool(15, alwaysDefine != 0)
      .Bool(16, true);
}

ProfileItem ChangeOverprintItem(int32_t fill, int32_t stroke, int32_t kind) {
  static constexpr int32_t kCodes[] = {1003, 1017, 1016};
  // Keys 2 and 4 hold the settings reduced to off, latent and on.
  auto reduced = [](int32_t v) { return v == 0 || v == 2 ? v : 1; };
  return Fix(kind >= 0 && kind <= 2 ? kCodes[kind] : -1)
      .Int(1, fill)
      .Int(2, reduced(fill))
      .Int(3, stroke)
      .Int(4, reduced(stroke));
}

ProfileItem ChangeRenderingIntentItem(const GBytes& intent, int32_t logChoice) {
  // Stored by number: 1 to 4, 5 for any other name.
  const int32_t number = IntentNumber(intent);
  return Fix(1018, true).Int(1, number ? number : 5).LogFlag(logChoice == 2);
}
ProfileItem ApplyTransferFunctionItem(uint32_t kindMask) { return Fix(3185).Int(1, static_cast<int32_t>(kindMask)); }
// The parts are kept under key 0.
ProfileItem RemoveMetaInformationItem(int32_t parts) { return Fix(2050).Int(0, parts); }
ProfileItem ChangePageBlendingColorSpaceItem(int32_t space) { return Fix(3145).Int(1, space); }


ProfileItem RemapColorItem(int32_t sourceKind, int32_t sourceSpace, int32_t targetKind, int32_t targetSpace) {
  // Key 1 counts the rules; the rule's fields follow it.
  return Fix(2069).Int(1, 1).Int(10, sourceKind).Int(11, sourceSpace).Int(12, targetKind).Int(13, targetSpace);
}

ProfileItem RemapSpotColorItem(const GBytes& name, int32_t mode, double c, double m, double y, double k,
                               const GBytes& newName) {
  // Both names are stored as PDF names, not strings. The new name takes key 2, ahead of the color
  // values under 3 to 6, although it is the last argument.
  return Fix(3191).NameBytes(0, name).Int(1, mode).NameBytes(2, newName).Real(3, c).Real(4, m).Real(5, y).Real(6, k);
}

ProfileItem ChangeSpotColorSuffixItem(int32_t suffix) { return Fix(3184).Int(1, suffix); }
ProfileItem ConvertAlternateSpaceToCMYKItem(int32_t value) { return Fix(3186).Int(1, value); }
ProfileItem MoveObjectsPageBoxItem(int32_t box, bool into, bool printingArea) {
  // The direction is carried by the type code; key 2: annotations move too.
  return Fix(into ? 3176 : 3177).Int(1, box).Bool(2, true).Bool(3, printingArea);
}
ProfileItem ChangeAnnotationsPrintSettingItem(bool printing) { return Fix(3181).Bool(1, printing); }
ProfileItem PageScalingFactorItem(bool removeAndScale) {
  // The choice is given twice, by the type code and by key 1, and the two have to agree.
  return Fix(removeAndScale ? 3309 : 3307).Bool(1, removeAndScale);
}
ProfileItem ChangePDFXVersionKeyItem(bool pdfx3) { return Fix(3168).Int(1, pdfx3 ? 1 : 0); }
ProfileItem RemoveEmptyPageItem(int32_t onlyInBox, int32_t box) {
  return Fix(1043).Bool(1, onlyInBox != 0).Int(2, box);
}

ProfileItem SubstituteFontItem(const std::vector<std::pair<GBytes, GBytes>>& map) {
  ProfileItem item = Fix(1040).Int(1, static_cast<int32_t>(map.size()));
  for (size_t i = 0; i < map.size(); ++i) {
    // Each pair takes two neighbouring keys from 10 on, so the third pair (i = 2) is at 14 and 15.
    // Key 1 gives the number of pairs; an empty map stores 0 and no pairs.
    const int32_t key = 10 + 2 * static_cast<int32_t>(i);
    item.Bytes(key, map[i].first).Bytes(key + 1, map[i].second);
  }
  return item;
}

// The choice is kept by the type code only, and the item has no parameters.
ProfileItem UnembedFontItem(bool emulatable) { return Fix(emulatable ? 1037 : 1035); }

ProfileItem RemoveGraphicStateItem(int32_t which, int32_t target) {
  // Laid out like the table in DetectCustomItem, three codes to each base: which 1 with target 2
  // is 1025 + 2 = 1027. Both indexes are checked before the lookup, as a target of 3 would land on
  // the next group's first code.
  static constexpr int32_t kBase[] = {1022, 1025, 1028, 1031};
  const bool known = which >= 0 && which <= 3 && target >= 0 && target <= 2;
  return Fix(known ? kBase[which] + target : -1);
}

ProfileItem RemoveSelectionItem() { return Fix(1021); }

// Document format, information and security.
ProfileItem SelectByPDFVersionItem(int32_t version, int32_t mode) {
  return Selection(3206).Int(1, version).Int(2, mode);
}
ProfileItem ChangePDFVersionItem(int32_t major, int32_t minor) { return Fix(3207).Int(1, major).Int(2, minor); }
ProfileItem ChangeDocumentEncodingItem(int32_t encoding) { return Fix(3137).Int(1, encoding); }
ProfileItem SelectByBindingItem(int32_t binding) { return Selection(3112).Int(1, binding); }
ProfileItem CheckBindingItem(int32_t binding) { return Check(3113).Int(1, binding); }
ProfileItem ChangeBindingItem(int32_t edge) { return Fix(2086).Int(1, edge); }
ProfileItem SelectByTrappedFlagItem(int32_t state) { return Selection(3109).Int(1, state); }
ProfileItem ChangeTrappedFlagItem(int32_t state, bool onlyIfUnknown) {
  // The keys run opposite to the arguments: the condition is key 1, the new state key 2.
  return Fix(2049).Bool(1, onlyIfUnknown).Int(2, state);
}
ProfileItem SelectByDocumentInfoItem(int32_t field, int32_t mode, const GText& text) {
  // Key 2 is not set; the mode and the text follow under 3 and 4.
  return Selection(3100).Int(1, field).Int(3, mode).Text(4, text);
}
ProfileItem CheckInfoFieldItem(int32_t field, int32_t mode, const GText& text) {
  // The current form: info key, operator and the text compared with.
  GArray<int32_t> versions;
  versions.Append(2);
  // These keys do not overlap with 1 to 3 of the older form under the same type code, and version
  // 2 marks which set is present.
  return Check(1159).IntList(kVersionListKey, versions).Int(4, field).Int(6, mode).Text(7, text);
}
ProfileItem ChangeDocumentInfoItem(int32_t field, bool remove, const GText& value) {
  // The value is stored even when the field is to be removed, so the flag under key 2 is what
  // separates the two cases.
  return Fix(2048).Int(1, field).Bool(2, remove).Text(3, value);
}
ProfileItem CheckDocumentSecurityItem(int32_t method, bool mustBe) {
  GArray<int32_t> versions;
  versions.Append(2);
  // As in the other items with a version list, the list is an ordinary parameter and is written
  // first because it was added first. Keys 2 to 4 are not set.
  return Check(2089).IntList(kVersionListKey, versions).Int(1, method).Bool(5, mustBe);
}
