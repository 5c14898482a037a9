// The conversion of profiles in the older key numbering. Level keys read 1
// (off), 2 (caution) or 3 (error); check-or-fix keys add a check for 2 and
// 3 and the fix for 4 (logged) and 5 (not logged); fix keys add the fix for
// 2 (logged) and 3 (not logged).
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "pdfmodel/cos/CosUtilities.h"
#include "profiles/JobProfile.h"
#include "report/ProfileConversion.h"
#include "report/ProfileConversionContext.h"

namespace {
// The two tests never overlap, so one stored value leads to a check, to a fix or to neither: 3 is
// a check, 5 is a fix, and 1 passes both tests by.
bool IsCheck(int32_t value) { return value == 2 || value == 3; }
bool IsFix(int32_t value) { return value == 4 || value == 5; }

// A stored choice outside 1 to 4 gives an empty name rather than an error, and the callers pass
// that name on as it is.
GBytes RenderingIntentName(int32_t value) {
  switch (value) {
    case 1: return GBytes("AbsoluteColorimetric");
    case 2: return GBytes("RelativeColorimetric");
    case 3: return GBytes("Perceptual");
    case 4: return GBytes("Saturation");
    default: return GBytes();
  }
}

// Builds the rectangle from the origin, so a stored size of 200 by 300 becomes {0, 0, 200, 300};
// the page box items take a rectangle, while the profile stores only a width and a height.
void SizeRect(const ProfileConversionContext& c, int32_t key, double rect[4]) {
  rect[0] = 0;
  rect[1] = 0;
  GetSettingSize(c.Profile(), key, rect[2], rect[3]);
}

// The opening select-all puts the checks below on the whole document. Each is added only for a
// level above 1, and that level goes with it as its severity.
void AddDocumentItems(ProfileConversionContext& c) {
  c.Out().SelectAll();
  if (c.Level(11000) > 1) {
    // The level alone is not enough: a version outside 1 to 3 adds no check. The data format below
    // follows the same rule with 1 and 2.
    const int32_t version = c.Int(11001);
    if (version >= 1 && version <= 3) c.Check(CheckPDFCompatibilityItem(version, 2), c.Level(11000));
  }
  if (c.Level(11002) > 1) c.Check(CheckModernCompressionItem(0), c.Level(11002));
  if (c.Level(11003) > 1) {
    const int32_t format = c.Int(11004);
    if (format == 1 || format == 2) c.Check(CheckDataFormatItem(format), c.Level(11003));
  }
  if (c.Level(11005) > 1) c.Check(CheckDocumentFlagsItem(2, 1), c.Level(11005));
  if (c.Level(11006) > 1) c.Check(CheckDocumentFlagsItem(1, 0), c.Level(11006));
  if (c.Level(11007) > 1) c.Check(CheckInfoStringItem(1, 0, GBytes("Acrobat PDFWriter"), 0), c.Level(11007));
  // Each row holds the level key, the key of the expected setting and the number the item knows
  // the permission by. With 11010 at 3 and 11011 at 1, the second row adds
  // CheckDocumentPermissionsItem(4, true) at level 3; a setting other than 1 passes false.
  static constexpr int32_t kPermissions[][3] = {{11008, 11009, 1}, {11010, 11011, 4}, {11012, 11013, 5}, {11014, 11015, 6}};
  for (const auto& p : kPermissions)
    if (c.Level(p[0]) > 1) c.Check(CheckDocumentPermissionsItem(p[2], c.Int(p[1]) == 1), c.Level(p[0]));
}

void AddPageItems(ProfileConversionContext& c) {
  // Read as a plain number because the key is check-or-fix: 2 or 3 adds the check at that level, 4
  // the removal with logging, 5 the removal without it.
  const int32_t empty = c.Int(12000);
  if (IsCheck(empty)) c.Check(CheckEmptyPagesItem(false, 1), empty);
  if (IsFix(empty)) c.Append(RemoveEmptyPageItem(0, 1).LogFlag(empty == 4));
  if (c.Level(12001) > 1) {
    const int32_t comparison = c.Int(12002);
    // The stored comparison is translated to the item's own numbering: 1 stays 1, 2 becomes 3, and
    // everything else becomes 6.
    c.Check(CheckNumberOfPagesItem(comparison == 1 ? 1 : comparison == 2 ? 3 : 6, c.Int(12003)), c.Level(12001));
  }
  // This level is the master switch of the block. While it is off, keys 12005 and 12007 are not
  // looked at, whatever they hold.
  if (c.Level(12004) > 1) {
    c.Check(PlainCheckItem(1164), c.Level(12004));
    double rect[4];
    if (c.Level(12005) > 1) {
      SizeRect(c, 12006, rect);
      c.Check(CheckPageBoxItem(100, rect, true), c.Level(12005));
    }
    // This is a fix key, so 2 means change the box and log it, and 3 means change it without
    // logging.
    if (c.Level(12007) != 1) {
      SizeRect(c, 12008, rect);
      c.Append(ChangePageBoxItem(1, rect, c.Int(12009), 0, 0.1, 1).LogFlag(c.Level(12007) == 2));
    }
  }
  if (c.Level(12011) > 1) {
    double rect[4];
    SizeRect(c, 12012, rect);
    c.Check(CheckPageBoxItem(4, rect, true), c.Level(12011));
  }
  if (c.Level(12013) > 1) {
    double width = 0, height = 0;
    GetSettingSize(c.Profile(), 12014, width, height);
    c.Check(CheckDifferencesInPageBoxesItem(5, 4, width, height), c.Level(12013));
  }
  const int32_t inlinePS = c.Int(12010);
  if (IsCheck(inlinePS)) c.Append(CheckInlinePSItem(inlinePS));
  if (IsFix(inlinePS)) {
    // The removal takes whatever is selected, so the selection must be narrowed first; the
    // select-all made for the document items would otherwise still be in force.
    c.Out().SelectKind(0x40000);
    c.Append(RemoveSelectionItem().LogFlag(inlinePS == 4));
  }
  // Undoes the narrowing of the fix branch, so that the items added next start from the whole
  // document again.
  c.Out().SelectAll();
}

void AddFontSubstitution(ProfileConversionContext& c) {
  if (c.Level(13000) == 1) return;
  std::vector<std::pair<GBytes, GBytes>> map;
  // Pairs follow one another from 200000 until one is missing.
  for (int32_t key = 200000; key < INT32_MAX - 1 && c.Profile().HasValue(key); key += 2) {
    // The name sits at the even key and its substitute at the next one, as 200000 and 200001. The
    // loop's upper bound keeps both key + 1 and the step of 2 within int32_t.
    GBytes name, substitute;
    ToPlatformBytes(c.Profile().GetValue(key), name);
    ToPlatformBytes(c.Profile().GetValue(key + 1), substitute);
    // A repeated name keeps its first place but takes the last substitute: the pairs A to B, C to
    // D, A to E end as A to E, C to D.
    bool replaced = false;
    for (auto& entry : map)
      if (entry.first == name) {
        entry.second = substitute;
        replaced = true;
      }
    if (!replaced) map.emplace_back(name, substitute);
  }
  if (!map.empty()) c.Append(SubstituteFontItem(map).LogFlag(c.Level(13000) == 2));
}

// Turns four check-or-fix keys into font items. Key 13100 covers the general case and ends the
// method when it holds a check or a fix; only otherwise are 13101, 13102 and 13103 read, and these
// three can all add items.
void AddFontEmbedding(ProfileConversionContext& c) {
  ProfileItemAppender& out = c.Out();
  const int32_t v = c.Int(13100);
  if (IsCheck(v)) {
    c.Check(CheckFontEmbeddingItem(true, false), v);
    return;
  }
  if (IsFix(v)) {
    // Selections are written in postfix order: operands first, then the operators that consume
    // them. This sequence reads as text and not embedded, so fonts already embedded are not
    // processed again.
    out.SelectText();
    c.Append(SelectEmbeddedFontsItem());
    out.Not();
    out.And();
    c.Append(EmbedFontItem(0, 1).LogFlag(v == 4));
    return;
  }
  const int32_t w = c.Int(13101);
  if (IsCheck(w)) {
    out.SelectText();
    c.Append(SelectStandard14FontsItem());
    out.Not();
    out.And();
    c.Check(CheckFontEmbeddingItem(true, true), w);
  } else if (IsFix(w)) {
    // Three operands need two joins: text, not a standard 14 font, not embedded. Leaving out one
    // And would leave an operand unjoined.
    out.SelectText();
    c.Append(SelectStandard14FontsItem());
    out.Not();
    c.Append(SelectEmbeddedFontsItem());
    out.Not();
    out.And();
    out.And();
    c.Append(EmbedFontItem(0, 1).LogFlag(w == 4));
  }
  // Check and fix share the first three operands: text, not standard 14, not emulatable. The fix
  // adds a fourth, not embedded, together with its own And, so a value of 2 makes two joins and a
  // value of 4 makes three.
  const int32_t x = c.Int(13102);
  if (IsCheck(x) || IsFix(x)) {
    out.SelectText();
    c.Append(SelectStandard14FontsItem());
    out.Not();
    c.Append(SelectEmulatableFontsItem());
    out.Not();
    if (IsFix(x)) {
      c.Append(SelectEmbeddedFontsItem());
      out.Not();
      out.And();
    }
    out.And();
    out.And();
    if (IsCheck(x))
      c.Check(CheckFontEmbeddingItem(true, true), x);
    else
      c.Append(EmbedFontItem(1, 1).LogFlag(x == 4));
  }
  const int32_t y = c.Int(13103);
  if (IsCheck(y)) {
    c.Append(SelectEmulatableFontsItem());
    c.Check(CheckFontEmbeddingItem(false, false), y);
  } else if (IsFix(y)) {
    // Unembedding needs both conditions at once: the font can be emulated and it is embedded now.
    c.Append(SelectEmulatableFontsItem());
    c.Append(SelectEmbeddedFontsItem());
    out.And();
    c.Append(UnembedFontItem(true).LogFlag(y == 4));
  }
}

void AddFontItems(ProfileConversionContext& c) {
  AddFontSubstitution(c);
  AddFontEmbedding(c);
  const int32_t s = c.Int(13104);
  // Matters only to the check below, where 2 passes true and other values pass false; the fix
  // ignores it.
  const int32_t t = c.Int(13105);
  if (IsCheck(s)) {
    c.Append(SelectEmbeddedFontsItem());
    c.Check(CheckFontSubsettingItem(t == 2), s);
  } else if (IsFix(s)) {
    // Narrows to fonts that are both embedded and subsetted, so fully embedded fonts are left out
    // of the change.
    c.Append(SelectEmbeddedFontsItem());
    c.Append(SelectSubsettedFontsItem());
    c.Out().And();
    c.Append(EmbedFontItem(2, 1).LogFlag(s == 4));
  }
  static constexpr int32_t kFontTypes[][2] = {{13106, 2}, {13107, 5}, {13108, 4}, {13109, 3}};
  // The highest of the four levels decides whether the shared text selection is needed at all.
  // With 13107 at 3 and the others at 1, it is 3: one selection is added, then the single check
  // for type 5. With all four at 1 nothing is added.
  int32_t largest = 1;
  for (const auto& f : kFontTypes) largest = std::max(largest, c.Level(f[0]));
  if (largest > 1) {
    c.Out().SelectText();
    for (const auto& f : kFontTypes)
      if (c.Level(f[0]) != 1) c.Check(CheckFontTypeItem(f[1], 1, 0), c.Level(f[0]));
  }
  const int32_t bold = c.Level(13110), italic = c.Level(13111), outline = c.Level(13112);
  if (bold != 1 || italic != 1) {
    c.Out().SelectText();
    if (bold != 1) c.Check(CheckArtificialFontStyleItem(1), bold);
    if (italic != 1) c.Check(CheckArtificialFontStyleItem(2), italic);
  }
  if (outline != 1) c.Check(CheckArtificialFontStyleItem(3), outline);
}

// Two runs, fill then stroke: text in the colour ranges, then the change.
void AddTextOverprintRuns(ProfileConversionContext& c, bool black, bool log) {
  // The ranges give near-black and near-white a tolerance of 0.05. CMYK black asks only for a
  // black component of at least 0.95 and lets the other three be anything, while RGB black needs
  // all three components at 0.05 or less.
  static constexpr double kBlackCmykLow[] = {0, 0, 0, 0.95}, kBlackCmykHigh[] = {1, 1, 1, 1};
  static constexpr double kBlackRgbLow[] = {0, 0, 0}, kBlackRgbHigh[] = {0.05, 0.05, 0.05};
  static constexpr double kWhiteCmykLow[] = {0, 0, 0, 0}, kWhiteCmykHigh[] = {0.05, 0.05, 0.05, 0.05};
  static constexpr double kWhiteRgbLow[] = {0.95, 0.95, 0.95}, kWhiteRgbHigh[] = {1, 1, 1};
  const double grayLow = black ? 0 : 0.95, grayHigh = black ? 0.05 : 1;
  const int32_t on = black ? 2 : 0;
  // Each run sets one paint and passes 999 for the other. For black the item gets (2, 999, 2) and
  // then (999, 2, 2); for white it gets (0, 999, 1) and then (999, 0, 1).
  for (int32_t paint = 1; paint <= 2; ++paint) {
    c.Out().SelectText();
    c.Append(SelectColorRangeItem(3, black ? kBlackCmykLow : kWhiteCmykLow, black ? kBlackCmykHigh : kWhiteCmykHigh,
                                  paint));
    c.Append(SelectColorRangeItem(2, black ? kBlackRgbLow : kWhiteRgbLow, black ? kBlackRgbHigh : kWhiteRgbHigh,
                                  paint));
    c.Append(SelectColorRangeItem(1, &grayLow, &grayHigh, paint));
    // The two Ors join the three colour ranges before the And ties them to the text. With the And
    // first, the text condition would restrict only the gray range.
    c.Out().Or();
    c.Out().Or();
    c.Out().And();
    c.Append(ChangeOverprintItem(paint == 1 ? on : 999, paint == 1 ? 999 : on, black ? 2 : 1).LogFlag(log));
  }
}

void AddTextItems(ProfileConversionContext& c) {
  if (c.Level(13500) > 1) {
    c.Out().SelectAll();
    c.Append(CheckTextPointSizeItem(c.Real(13501), 1, c.Level(13500), -1));
  }
  if (c.Level(13502) > 1) {
    // The same plate number goes to the selection and to the check, so both speak of the same
    // plates.
    const int32_t plates = c.Int(13503);
    c.Append(SelectByColorPlatesItem(5, plates));
    c.Append(CheckTextPointSizeItem(c.Real(13504), 3, c.Level(13502), plates));
  }
  if (c.Level(13505) > 1) AddTextOverprintRuns(c, true, c.Level(13505) == 2);
  if (c.Level(13506) > 1) AddTextOverprintRuns(c, false, c.Level(13506) == 2);
  // The colour checks that follow add no selection of their own and depend on this one.
  c.Out().SelectAll();
}

void AddColorItems(ProfileConversionContext& c) {
  for (int32_t target = 0; target <= 1; ++target)
    for (int32_t kind = 0; kind <= 4; ++kind) {
      // The keys alternate between the two targets, kind by kind, from 14004 to 14013; target 1
      // with kind 3 gives 14004 + 6 + 1 = 14011.
      const int32_t key = 14004 + 2 * kind + target;
      if (c.Level(key) > 1) c.Check(CheckColorTypeItem(target, kind, 1, 0), c.Level(key));
    }
  const int32_t intent = c.Int(14014);
  const GBytes intentName = RenderingIntentName(c.Int(14015));
  if (IsCheck(intent)) c.Check(CheckRenderingIntentItem(0x4FFC00, intentName, 6969), intent);
  // This item takes the logging choice as a constructor argument, 2 for logged and 3 for not
  // logged, instead of through LogFlag.
  if (IsFix(intent)) c.Append(ChangeRenderingIntentItem(intentName, intent == 4 ? 2 : 3));
  if (c.Level(14503) != 1) c.Append(PlainFixItem(1042).LogFlag(c.Level(14503) == 2));
  const int32_t maximum = c.Int(14501);
  if (c.Level(14500) > 1) c.Check(CheckNumberOfSpotColorsItem(maximum), c.Level(14500));
  if (c.Level(14502) > 1) c.Check(PlainCheckItem(1146), c.Level(14502));
}

// The detectors or removers of the four graphic-state settings for a target,
// from the check-or-fix keys first, first + 2, first + 4, first + 6.
void AddGraphicStateItems(ProfileConversionContext& c, int32_t firstKey, int32_t target) {
  // The keys go transfer function, halftone, black generation, undercolour
  // removal: the makers' numbering.
  for (int32_t which = 0; which < 4; ++which) {
    // The step of 2 skips the keys of the other target, which lie in between: starting from 17005,
    // the third setting is read from 17009.
    const int32_t value = c.Int(firstKey + 2 * which);
    if (IsCheck(value)) c.Append(DetectCustomItem(which, target, value));
    if (IsFix(value)) c.Append(RemoveGraphicStateItem(which, target).LogFlag(value == 4));
  }
}

void AddInkItems(ProfileConversionContext& c) {
  const int32_t ink = c.Level(17000);
  // Looks ahead over all keys of this group so that the selection is added once, and only if an
  // item will use it. Values above 1 cover checks and fixes alike.
  bool textAndLineArt = ink > 1;
  for (int32_t key = 17004; key <= 17010; key += 2) textAndLineArt = textAndLineArt || c.Int(key) > 1;
  if (textAndLineArt) {
    c.Out().SelectText();
    c.Out().SelectLineArt();
    c.Out().Or();
    if (ink > 1) c.Append(CheckMaximumCMYKInkCoverageItem(c.Int(17001), 2, ink));
    AddGraphicStateItems(c, 17004, 1);
  }
  // The odd keys repeat the four settings for images, which need a selection of their own.
  bool images = false;
  for (int32_t key = 17005; key <= 17011; key += 2) images = images || c.Int(key) > 1;
  if (images) {
    c.Out().SelectImages();
    AddGraphicStateItems(c, 17005, 2);
  }
}

void AddImageItems(ProfileConversionContext& c) {
  if (c.Level(15000) > 1 || c.Level(15002) > 1) {
    c.Out().SelectImages();
    // Type 1 images are taken out here because they have their own resolution limits in the next
    // block, where the items get 2 instead of 1 as their third argument.
    c.Append(SelectImageTypeItem(1));
    c.Out().Not();
    c.Out().And();
    if (c.Level(15000) > 1) c.Append(CheckResolutionItem(false, c.Int(15001), 1, c.Level(15000)));
    if (c.Level(15002) > 1) c.Append(CheckResolutionItem(true, c.Int(15003), 1, c.Level(15002)));
  }
  if (c.Level(15004) > 1 || c.Level(15006) > 1) {
    c.Append(SelectImageTypeItem(1));
    if (c.Level(15004) > 1) c.Append(CheckResolutionItem(false, c.Int(15005), 2, c.Level(15004)));
    if (c.Level(15006) > 1) c.Append(CheckResolutionItem(true, c.Int(15007), 2, c.Level(15006)));
  }
  const int32_t skew = c.Level(15008), flip = c.Level(15009), scale = c.Level(15010);
  // One image selection serves all three checks, so it is added when at least one level is on;
  // each level is then tested again for its own item.
  if (std::max(skew, std::max(flip, scale)) > 1) {
    c.Out().SelectImages();
    if (skew != 1) {
      // One level drives two checks, skewed and rotated objects, both with the same severity.
      c.Append(CheckSkewedObjectsItem(skew));
      c.Check(CheckRotatedObjectsItem(), skew);
    }
    if (flip != 1) c.Append(CheckFlippedObjectsItem(flip));
    if (scale != 1) c.Append(CheckXYScalingDifferenceItem(c.Int(15011), scale));
  }
  c.Out().SelectAll();
}

void AddOPIPathAnnotationItems(ProfileConversionContext& c) {
  if (c.Level(15012) != 1) {
    // Stored choices 1 to 4 name the expected kinds 0, 1, 3 and 2.
    static constexpr int32_t kKinds[] = {0, 1, 3, 2};
    // The range test also guards the table index: choice 4 reads kKinds[3], which is 2, and a
    // choice of 0 or 5 would read outside the table.
    const int32_t choice = c.Int(15013);
    if (choice >= 1 && choice <= 4) c.Append(CheckOPITypeItem(kKinds[choice - 1], c.Level(15012)));
  }
  if (c.Level(16000) != 1) c.Check(CheckMaximumPathLengthItem(c.Int(16001)), c.Level(16000));
  const int32_t annotations = c.Int(18000);
  if (IsCheck(annotations)) {
    c.Append(SelectAnnotationsItem(-1));
    c.Check(CheckAnnotationsTypeItem(-1), annotations);
  } else if (IsFix(annotations)) {
    // The selection has to come directly before the removal, which deletes what is selected.
    c.Append(SelectAnnotationsItem(-1));
    c.Append(RemoveSelectionItem().LogFlag(annotations == 4));
  }
}
}  // namespace

// Appends to the sequence and leaves it untouched without a profile. The order of the parts
// matters because they share one running selection: the document items set it to everything, and
// the page, text and image items restore it for the parts behind them. A part moved elsewhere
// could check a narrower set of objects.
void BuildVersion1Operations(XAVActionSequence& sequence, const JobProfile* profile) {
  if (!profile) return;
  ProfileConversionContext c(sequence, *profile);
  AddDocumentItems(c);
  AddPageItems(c);
  AddFontItems(c);
  AddTextItems(c);
  AddColorItems(c);
  AddInkItems(c);
  AddImageItems(c);
  AddOPIPathAnnotationItems(c);
}
