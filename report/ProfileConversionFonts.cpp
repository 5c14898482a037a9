// Builders of the current numbering for fonts, text and line art.
#include <utility>
#include <vector>

#include "report/ProfileConversion.h"
#include "report/ProfileConversionContext.h"

namespace {
// The black and white tests of text colour, per paint (1 fill, 2 stroke):
// a CMYK, an RGB and a Gray range, ORed, then ANDed with what came before.
void AppendColorRanges(ProfileConversionContext& c, const double* cmykLow, const double* cmykHigh,
                       const double* rgbLow, const double* rgbHigh, double grayLow, double grayHigh, int32_t paint) {
  // Needs a selection to be there already. With T before the call the sequence reads T, CMYK, RGB,
  // Gray, Or, Or, And: the first Or joins Gray and RGB, the second adds CMYK, and And narrows T by
  // the result. The single gray bounds are passed by address, as the item takes arrays with one
  // entry per component.
  c.Append(SelectColorRangeItem(3, cmykLow, cmykHigh, paint));
  c.Append(SelectColorRangeItem(2, rgbLow, rgbHigh, paint));
  c.Append(SelectColorRangeItem(1, &grayLow, &grayHigh, paint));
  c.Out().Or();
  c.Out().Or();
  c.Out().And();
}

void AddBlackColorSelection(ProfileConversionContext& c, int32_t paint) {
  // Black in CMYK depends on the fourth component alone: 0.4, 0.3, 0.3, 1 is in the range, while
  // 0, 0, 0, 0.9 is not. In RGB all three components must be at most 0.05.
  static constexpr double kCmykLow[] = {0, 0, 0, 0.95}, kCmykHigh[] = {1, 1, 1, 1};
  static constexpr double kRgbLow[] = {0, 0, 0}, kRgbHigh[] = {0.05, 0.05, 0.05};
  AppendColorRanges(c, kCmykLow, kCmykHigh, kRgbLow, kRgbHigh, 0, 0.05, paint);
}

// Selects the text itself, while AddBlackColorSelection leaves that to its caller, whose text may
// be limited by size.
void AddWhiteTextSelection(ProfileConversionContext& c, int32_t paint) {
  // White needs all four components low, so 0, 0, 0, 0.05 is still in the range and 0, 0, 0, 0.1
  // is not.
  static constexpr double kCmykLow[] = {0, 0, 0, 0}, kCmykHigh[] = {0.05, 0.05, 0.05, 0.05};
  static constexpr double kRgbLow[] = {0.95, 0.95, 0.95}, kRgbHigh[] = {1, 1, 1};
  c.Out().SelectText();
  AppendColorRanges(c, kCmykLow, kCmykHigh, kRgbLow, kRgbHigh, 0.95, 1, paint);
}

// Text in a font that is not embedded, less the fonts the settings exempt.
void AppendNotEmbeddedScope(ProfileConversionContext& c) {
  // Not applies to the selection just before it, and And joins that to the scope so far: text,
  // embedded, Not, And leaves text that is not embedded. Keep the order of each group; with Not
  // after And the whole scope would be inverted.
  c.Out().SelectText();
  c.Append(SelectEmbeddedFontsItem());
  c.Out().Not();
  c.Out().And();
  if (c.Flag(21002)) {
    c.Append(SelectStandard14FontsItem());
    c.Out().Not();
    c.Out().And();
  }
  if (c.Flag(21003)) {
    c.Append(SelectEmulatableFontsItem());
    c.Out().Not();
    c.Out().And();
  }
  // This setting narrows the scope instead of exempting fonts, so there is no Not: the text must
  // also lie in the chosen page box.
  if (c.Flag(21004)) {
    int32_t box = 1;
    PageBoxToRegionBox(c.Int(21005), box);
    c.Append(SelectRegionItem(box, true, true, false));
    c.Out().And();
  }
}

// Fix shape: the scope in any case, the fix only when enabled and asked for.
void AddInvisibleFix(XAVActionSequence& sequence, const JobProfile& profile, int32_t problemKey, uint32_t scope,
                     int32_t fixKey) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(problemKey)) return;
  c.Out().SelectKind(scope);
  if (c.FixesEnabled() && c.Flag(fixKey)) c.Fix(PlainFixItem(3139));
}

void AddInvisibleCheck(XAVActionSequence& sequence, const JobProfile& profile, int32_t problemKey, uint32_t scope,
                       int32_t reportKey) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(problemKey)) return;
  // Must be the same scope that the matching fix uses; the callers pass 0x4000 for text and 0x800
  // for line art to both.
  c.Out().SelectKind(scope);
  c.Check(CheckInvisibleObjectsItem(), c.Sev(reportKey));
}
}  // namespace

// Handles eight slots whose problem, name and fix keys step by two while the severity keys step by
// one. Slot 3 uses 19006 for the problem, 19007 for the name, 19206 and 19207 for the fix and its
// substitute, and 19103 for the severity.
void AddFontNameItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  // Fix and checks share one text selection. It is added when first needed, so a profile with no
  // flagged slot adds nothing to the sequence.
  bool textSelected = false;
  if (c.FixesEnabled()) {
    // Font name to substitute, in slot order; a name entered again takes the
    // later substitute.
    std::vector<std::pair<GBytes, GBytes>> map;
    for (int32_t i = 0; i < 8; ++i) {
      // The slot must be flagged as a problem and for fixing; otherwise a substitute left in an
      // unused slot would be applied.
      if (!c.Flag(19200 + 2 * i) || !c.Flag(19000 + 2 * i)) continue;
      const GBytes name = c.Name(19001 + 2 * i);
      const GBytes substitute = c.Name(19201 + 2 * i);
      bool replaced = false;
      for (auto& entry : map)
        if (entry.first == name) {
          entry.second = substitute;
          replaced = true;
        }
      if (!replaced) map.emplace_back(name, substitute);
    }
    // The slots go into a single substitution item, and none is made when no slot qualifies.
    if (!map.empty()) {
      c.Out().SelectText();
      textSelected = true;
      c.Fix(SubstituteFontItem(map));
    }
  }
  for (int32_t i = 0; i < 8; ++i) {
    if (!c.Flag(19000 + 2 * i)) continue;
    if (!textSelected) {
      c.Out().SelectText();
      textSelected = true;
    }
    c.Check(CheckFontByNameItem(c.Name(19001 + 2 * i)), c.Sev(19100 + i));
  }
}

// Adds the fixes as one block before the checks. Since the selections of one fix do not suit the
// next item, most parts select their fonts again, and the checks repeat the selections they need.
void AddFontEmbeddingItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (c.FixesEnabled()) {
    if (c.Flag(34009) && c.Flag(34203)) {
      c.Append(SelectOpenTypeEmbeddedFontsItem(1));
      c.Fix(UnembedFontItem(false));
    }
    if (c.Flag(21000) && c.Flag(21200)) {
      c.Append(SelectEmulatableFontsItem());
      c.Fix(UnembedFontItem(true));
    }
    if (c.Flag(21001) && c.Flag(21201)) {
      AppendNotEmbeddedScope(c);
      // Besides the log flag, the fix takes its report kind from the severity key of the check for
      // the same problem, here 21101 and for subsetting 21102.
      c.Fix(EmbedFontItem(c.Int(21202) != 0 ? 3 : 0, 0).ReportKind(c.Kind(21101)));
    }
    if (c.Flag(21006) && c.Flag(21203)) {
      // Says which fonts are the problem. Nonzero selects fonts that are embedded and subsetted,
      // with mode 2; zero inverts the second selection and takes embedded fonts without
      // subsetting, with mode 4.
      const bool subsets = c.Int(21007) != 0;
      c.Append(SelectEmbeddedFontsItem());
      c.Append(SelectSubsettedFontsItem());
      if (!subsets) c.Out().Not();
      c.Out().And();
      c.Fix(EmbedFontItem(subsets ? 2 : 4, 0).ReportKind(c.Kind(21102)));
    }
  }
  if (c.Flag(34009)) c.Check(CheckEmbeddedFontOpenTypeItem(false), c.Sev(34102));
  if (c.Flag(21000)) {
    c.Append(SelectEmulatableFontsItem());
    c.Check(CheckFontEmbeddingItem(false, false), c.Sev(21100));
  }
  if (c.Flag(21001)) {
    // The fix above uses the same helper, so the exemptions cannot differ between what is embedded
    // and what is reported.
    AppendNotEmbeddedScope(c);
    c.Check(CheckFontEmbeddingItem(true, false), c.Sev(21101));
  }
  if (c.Flag(21006)) {
    c.Append(SelectEmbeddedFontsItem());
    // The argument is the reverse of subsets above: setting 0, where fonts without subsetting are
    // the problem, passes true.
    c.Check(CheckFontSubsettingItem(c.Int(21007) == 0), c.Sev(21102));
  }
  if (c.Flag(32000)) {
    c.Append(SelectEmbeddedFontsItem());
    // Limits the embedded fonts to font type 3 before the same subsetting check, here always with
    // true.
    c.Append(SelectByFontTypeItem(3));
    c.Out().And();
    c.Check(CheckFontSubsettingItem(true), c.Sev(32100));
  }
}

void AddFontStyleChecks(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  c.Out().SelectText();
  // Style numbers start at 1 and keys at 0, hence the minus one: style 3 is flagged by 20002 and
  // reported with 20102.
  for (int32_t style = 1; style <= 3; ++style)
    if (c.Flag(20000 + style - 1)) c.Check(CheckArtificialFontStyleItem(style), c.Sev(20100 + style - 1));
}

void AddSmallTextCheck(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(22000)) return;
  c.Out().SelectAll();
  // The severity is a parameter of this item, hence Append. The -1 is in the place where the
  // separated text check below passes its number of plates.
  c.Append(CheckTextPointSizeItem(c.Real(22001), 1, c.Sev(22100), -1));
}

void AddSmallSeparatedTextCheck(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(22002)) return;
  const int32_t plates = c.Int(22004);
  c.Out().SelectAll();
  c.Append(SelectByColorPlatesItem(5, plates));
  c.Append(CheckTextPointSizeItem(c.Real(22003), 3, c.Sev(22101), plates));
}

// Adds either two checks or two fixes, one per paint, each with a full selection of its own.
void AddBlackTextOverprintItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(22005)) return;
  c.Out().SelectAll();
  const bool bySize = c.Flag(22006);
  const double size = c.Real(22007);
  // Has to run before every colour selection, because AddBlackColorSelection ends with an And that
  // takes this scope as its other operand.
  auto textScope = [&]() {
    if (bySize)
      c.Append(SelectTextByPointSizeItem(2, size));
    else
      c.Out().SelectText();
  };
  // Without an active fix the problem is reported, stroke first: paint 2 goes with 0 in the
  // check's second argument and paint 1 with 1.
  if (!c.FixesEnabled() || !c.Flag(22200)) {
    const int32_t severity = c.Sev(22102);
    textScope();
    AddBlackColorSelection(c, 2);
    c.Check(CheckOverprintKnockoutItem(667, 0, 0x4000), severity);
    textScope();
    AddBlackColorSelection(c, 1);
    c.Check(CheckOverprintKnockoutItem(667, 1, 0x4000), severity);
    return;
  }
  textScope();
  AddBlackColorSelection(c, 1);
  // The paint decides which argument carries the new value 2: the first for paint 1, the second
  // for paint 2. The other place gets 999, so swapping the two calls' arguments would address the
  // wrong paint.
  c.Fix(ChangeOverprintItem(2, 999, 2));
  textScope();
  AddBlackColorSelection(c, 2);
  c.Fix(ChangeOverprintItem(999, 2, 2));
}

// Mirrors the black text items with other values: 666 in place of 667 for the checks, and a change
// to 0 in place of 2 for the fixes. Text size plays no part here.
void AddWhiteTextKnockoutItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(22008)) return;
  c.Out().SelectAll();
  if (!c.FixesEnabled() || !c.Flag(22201)) {
    const int32_t severity = c.Sev(22103);
    AddWhiteTextSelection(c, 2);
    c.Check(CheckOverprintKnockoutItem(666, 0, 0x4000), severity);
    AddWhiteTextSelection(c, 1);
    c.Check(CheckOverprintKnockoutItem(666, 1, 0x4000), severity);
    return;
  }
  AddWhiteTextSelection(c, 1);
  c.Fix(ChangeOverprintItem(0, 999, 1));
  AddWhiteTextSelection(c, 2);
  c.Fix(ChangeOverprintItem(999, 0, 1));
}

void AddInvisibleTextFix(XAVActionSequence& sequence, const JobProfile& profile) {
  AddInvisibleFix(sequence, profile, 22009, 0x4000, 22202);
}

void AddInvisibleTextCheck(XAVActionSequence& sequence, const JobProfile& profile) {
  AddInvisibleCheck(sequence, profile, 22009, 0x4000, 22104);
}

// Appends both fixes before both checks, and so builds the selections twice. The values are read
// once at the top, which keeps the limit of a fix equal to that of its check.
void AddThinLineItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  const double weight = c.Real(23001);
  const double separatedWeight = c.Real(23003);
  const int32_t plates = c.Int(23004);
  const bool thin = c.Flag(23000);
  const bool thinSeparated = c.Flag(23002);
  if (thin) {
    c.Append(SelectByLineWeightItem(1, weight));
    // Lines selected as thinner than the limit are set to the limit itself, so the same weight
    // serves as threshold and as new value.
    if (c.FixesEnabled() && c.Flag(23200)) c.Fix(ChangeLineWeightItem(weight));
  }
  if (thinSeparated) {
    c.Append(SelectByColorPlatesItem(5, plates));
    c.Append(SelectByLineWeightItem(1, separatedWeight));
    // The fix has to be limited to lines that are both separated and thin. The check further down
    // selects by plates alone and leaves the weight to the check item.
    c.Out().And();
    if (c.FixesEnabled() && c.Flag(23201)) c.Fix(ChangeLineWeightItem(separatedWeight));
  }
  if (thin) {
    c.Append(SelectByLineWeightItem(1, weight));
    c.Check(CheckLineWeightItem(weight, 1), c.Sev(23100));
  }
  if (thinSeparated) {
    c.Append(SelectByColorPlatesItem(5, plates));
    c.Check(CheckLineWeightItem(separatedWeight, 1), c.Sev(23101));
  }
}

void AddPathNodesCheck(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(23005)) return;
  c.Out().SelectAll();
  c.Check(CheckMaximumPathLengthItem(c.Int(23006)), c.Sev(23102));
}

void AddFlatnessItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  const double high = c.Real(23008);
  const double low = c.Real(23010);
  // The flatness fix takes its log choice as a parameter, 2 to log and 3 not to. That is why it is
  // added with Append, where the other fixes use Fix.
  const int32_t logChoice = c.LogFixes() ? 2 : 3;
  if (c.Flag(23007)) {
    // Mode 2 goes with the upper limit and mode 1 with the lower one, in selections and checks
    // alike. The limit is also the value the fix writes.
    c.Append(SelectFlatnessItem(high, 2));
    if (c.FixesEnabled() && c.Flag(23202)) c.Append(ChangeFlatnessItem(high, logChoice));
  }
  if (c.Flag(23009)) {
    c.Append(SelectFlatnessItem(low, 1));
    if (c.FixesEnabled() && c.Flag(23203)) c.Append(ChangeFlatnessItem(low, logChoice));
  }
  // The selections are made anew, since the ones above belong to the fixes and the last of them
  // may be for the other limit.
  if (c.Flag(23007)) {
    c.Append(SelectFlatnessItem(high, 2));
    c.Check(CheckFlatnessItem(high, 2), c.Sev(23103));
  }
  if (c.Flag(23009)) {
    c.Append(SelectFlatnessItem(low, 1));
    c.Check(CheckFlatnessItem(low, 1), c.Sev(23104));
  }
}

void AddInvisibleLineArtFix(XAVActionSequence& sequence, const JobProfile& profile) {
  // Shares problem key 23011 and scope 0x800 with the check below; a change to either must be made
  // in both.
  AddInvisibleFix(sequence, profile, 23011, 0x800, 23204);
}

void AddInvisibleLineArtCheck(XAVActionSequence& sequence, const JobProfile& profile) {
  AddInvisibleCheck(sequence, profile, 23011, 0x800, 23105);
}
