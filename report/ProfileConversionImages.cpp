// Builders of the current numbering for font types and images: the font
// type checks, the alternate images fix, image resolution, image position
// and image compression.
#include <vector>

#include "operations/actions/XAVChangeImageCompression.h"
#include "operations/actions/XAVResampleImage.h"
#include "operations/checks/XAVCheckAlternateImages.h"
#include "operations/checks/XAVCheckFontNames.h"
#include "operations/checks/XAVCheckFontType.h"
#include "operations/checks/XAVCheckFontVendor.h"
#include "operations/checks/XAVCheckImageFilters.h"
#include "operations/checks/XAVCheckImages16Bits.h"
#include "operations/checks/XAVCheckRotatedObjects.h"
#include "operations/fixes/XAVRemoveAlternateImages.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVImageSelections.h"
#include "operations/selections/XAVTextImageSelections.h"
#include "pdfmodel/cos/XAFilter.h"
#include "profiles/JobProfile.h"
#include "report/ProfileConversion.h"
#include "report/ProfileConversionContext.h"

namespace {
// The filter masks of images without compression.
constexpr int32_t kColorUncompressed = 647;
// Only the fix side uses this mask, through key 26012 in kMonoFilterKeys.
constexpr int32_t kMonoUncompressed = 779;

// Sets the severity from the report key's setting before the check joins the sequence. The check
// works on whatever selection was appended before it, so callers select first and then append.
void AppendCheck(ProfileConversionContext& c, XAVOperation* check, int32_t reportKey) {
  check->SetSeverity(c.Sev(reportKey));
  c.Out().Sequence().Append(check);
}

// The enabled state comes from LogFixes and does not decide whether the fix is appended. Callers
// test FixesEnabled and the fix's own key before they build the operation.
void AppendFix(ProfileConversionContext& c, XAVOperation* fix) {
  fix->SetEnabled(c.LogFixes());
  c.Out().Sequence().Append(fix);
}

// Selections are operands in postfix order: Or, And and Not are appended after the selections they
// combine. Moving a call therefore changes which objects the next check or fix gets.
void Select(ProfileConversionContext& c, XAVOperation* selection) { c.Out().Sequence().Append(selection); }

// The level of the light image checks: never off.
int32_t LightLevel(const ProfileConversionContext& c, int32_t reportKey) { return c.Int(reportKey) == 0 ? 2 : 3; }

// The resampling method of a profile's method choice.
int32_t ResampleMethod(int32_t choice) {
  // Choice 0 gives method 1 and choice 2 gives method 2. Choice 1 and values outside the range
  // share method 0.
  switch (choice) {
    case 0: return 1;
    case 2: return 2;
    default: return 0;
  }
}

// The encoding filter of the compression fixes: ASCIIHex while the
// document is being converted to ASCII.
XAFilter EncodingFilter(const ProfileConversionContext& c) {
  // Both conditions must hold, key 3201 on and 3009 equal to 1. Otherwise the filter is 0, and the
  // parameter stays unset either way.
  return XAFilter(c.Flag(3201) && c.Int(3009) == 1 ? kFilterASCIIHex : 0, kFilterParamUnset);
}

// Maps the quality choice to the DCT filter parameter, for example 3 to 16 and 4 to 1020. A choice
// outside 0 to 4 gives 0, the same as choice 0.
int32_t JpegQuality(int32_t choice) {
  static constexpr int32_t kQualities[] = {0, 1, 4, 16, 1020};
  return choice >= 0 && choice <= 4 ? kQualities[choice] : 0;
}

// Pairs a profile key with the filter bits it stands for. The fixes join the masks of several keys
// into one selection, while the checks use one mask at a time.
struct FilterKey {
  int32_t key, mask;
};

// The filter mask of the keys that read true; the not-compressed key adds
// its own mask.
template <size_t N>
int32_t FilterMask(const ProfileConversionContext& c, const FilterKey (&keys)[N], bool& any) {
  // The caller must pass any as false, since it is only ever set here. It reports that a key was
  // on, independent of the mask's value. With 26001 and 26003 on, the result is kFilterDCT |
  // kFilterFlate and any is true.
  int32_t mask = 0;
  for (const FilterKey& k : keys)
    if (c.Flag(k.key)) {
      mask |= k.mask;
      any = true;
    }
  return mask;
}

// Key 26005 needs more than its mask: AddImageCompressionFixes also adds a selection for filter 0
// when it is on.
constexpr FilterKey kColorFilterKeys[] = {{26001, kFilterDCT},  {26003, kFilterFlate}, {26002, kFilterLZW},
                                          {26004, kFilterRunLength}, {33001, kFilterJPX}, {26005, kColorUncompressed}};
// Key 26012 is the counterpart of 26005 and likewise gets an extra filter 0 selection in the
// fixes.
constexpr FilterKey kMonoFilterKeys[] = {{26007, kFilterJBIG2}, {26009, kFilterFlate},     {26010, kFilterLZW},
                                         {26008, kFilterCCITTFax}, {26011, kFilterRunLength}, {26012, kMonoUncompressed}};

// Shared by the compression fixes and checks so that both work on the same images. Or must follow
// the two type selections because it joins them.
void AppendColorImageSelection(ProfileConversionContext& c) {
  c.Out().SelectAll();
  Select(c, new XAVSelectImageType(2));
  Select(c, new XAVSelectImageType(3));
  c.Out().Or();
}
}  // namespace

// The text selection is appended once and serves the checks below, so no other selection may come
// between them. Each key that is on adds one check with its own report key.
void AddFontTypeItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  c.Out().SelectText();
  // The checks for types 5 and 1 take their two options from the profile. The other font type
  // checks pass true and false as fixed values.
  if (c.Flag(18000)) AppendCheck(c, new XAVCheckFontType(5, c.Flag(34004), c.Flag(34005)), 18100);
  if (c.Flag(18001)) AppendCheck(c, new XAVCheckFontType(1, c.Flag(34006), c.Flag(34007)), 18101);
  if (c.Flag(18002)) AppendCheck(c, new XAVCheckFontType(2, true, false), 18102);
  if (c.Flag(18003)) AppendCheck(c, new XAVCheckFontType(4, true, false), 18103);
  if (c.Flag(18004)) {
    // A value of 0 checks type 7, 1 checks type 6 and anything else type 3.
    const int32_t value = c.Int(34008);
    AppendCheck(c, new XAVCheckFontType(value == 0 ? 7 : value == 1 ? 6 : 3, true, false), 18104);
  }
  if (c.Flag(18005)) AppendCheck(c, new XAVCheckFontVendor(c.Profile().GetValue(18007), c.Int(18006) != 0), 18105);
  if (c.Flag(18008)) AppendCheck(c, new XAVCheckCityFonts(), 18106);
}

// The fix needs three things: fixes in general, the problem key 25008 and the fix key 25206. The
// return comes before the selection, so nothing is appended when one of them is off.
void AddAlternateImagesFix(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.FixesEnabled() || !c.Flag(25008) || !c.Flag(25206)) return;
  Select(c, new XAVSelectByAlternateImages(c.Flag(31016)));
  // The stored choice is not the operation's code: 0 stays 0, 2 becomes 1, and 1 or an unexpected
  // value becomes 2.
  const int32_t choice = c.Int(25207);
  AppendFix(c, new XAVRemoveAlternateImages(choice == 0 ? 0 : choice == 2 ? 1 : 2));
}

void AddImageResolutionItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  // Single-bit images, then the others; the resolution checks' type codes
  // carry the image kind.
  struct Kind {
    // The profile keys of one image kind: flag, limit and report key for the low and the high
    // check, then flag, target value and method of the resampling fix. The last field, codeKind,
    // is not a key but the number passed to the resolution checks.
    int32_t low, lowValue, lowReport, high, highValue, highReport, fix, fixValue, fixMethod, codeKind;
  };
  static constexpr Kind kSingleBit{25004, 25005, 25101, 25006, 25007, 25103, 25203, 25204, 25205, 1};
  static constexpr Kind kColor{25000, 25001, 25100, 25002, 25003, 25102, 25200, 25201, 25202, 2};
  // The loop runs over pointers to the two constants, so the comparison with &kSingleBit below
  // tells the kinds apart by address.
  for (const Kind* k : {&kSingleBit, &kColor}) {
    const bool high = c.Flag(k->high), low = c.Flag(k->low);
    // Leaving here keeps a selection without any check out of the sequence.
    if (!high && !low) continue;
    if (k == &kSingleBit) {
      Select(c, new XAVSelectImageType(1));
    } else {
      // There is no single selection for the remaining images, so they are built as a complement:
      // images, type 1, Not, And gives the images that are not of type 1.
      c.Out().SelectImages();
      Select(c, new XAVSelectImageType(1));
      c.Out().Not();
      c.Out().And();
    }
    // The fix depends on the high check being on and stands before it under the same selection. It
    // gets the same limit, highValue, as the check, so the two should change together.
    if (high && c.FixesEnabled() && c.Flag(k->fix))
      AppendFix(c, new XAVResampleImage(ResampleMethod(c.Int(k->fixMethod)), c.Int(k->fixValue), true,
                                        c.Int(k->highValue)));
    if (high) c.Append(CheckResolutionItem(true, c.Int(k->highValue), k->codeKind, LightLevel(c, k->highReport)));
    if (low) c.Append(CheckResolutionItem(false, c.Int(k->lowValue), k->codeKind, LightLevel(c, k->lowReport)));
  }
  // AddAlternateImagesFix reads the same keys, 25008 and 31016, so the check and the fix select
  // alternate images by the same rule.
  if (c.Flag(25008)) {
    const bool defaultForPrinting = c.Flag(31016);
    Select(c, new XAVSelectByAlternateImages(defaultForPrinting));
    AppendCheck(c, new XAVCheckAlternateImages(defaultForPrinting), 25104);
  }
  if (c.Flag(33000)) {
    c.Out().SelectAll();
    AppendCheck(c, new XAVCheckImages16Bits(16), 33100);
  }
}

// One image selection serves all four checks. The rotation check takes its severity from Sev,
// while the other three use LightLevel, which gives 2 for a setting of 0 and 3 otherwise.
void AddImagePositionItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  c.Out().SelectImages();
  if (c.Flag(24000)) {
    // Without key 24001 the stored deviation is ignored and 0 is passed, together with a false
    // flag.
    const bool deviation = c.Flag(24001);
    AppendCheck(c, new XAVCheckRotatedObjects(deviation ? c.Int(24002) : 0, deviation), 24100);
  }
  if (c.Flag(24003)) c.Append(CheckSkewedObjectsItem(LightLevel(c, 24101)));
  if (c.Flag(24004)) c.Append(CheckFlippedObjectsItem(LightLevel(c, 24102)));
  // With 24006 off, the value in 24007 is not read and the difference passed is 0.
  if (c.Flag(24005))
    c.Append(CheckXYScalingDifferenceItem(c.Flag(24006) ? c.Int(24007) : 0, LightLevel(c, 24103)));
}

void AddImageCompressionFixes(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (c.Flag(26000)) {
    AppendColorImageSelection(c);
    if (c.FixesEnabled() && c.Flag(26200)) {
      // Must start as false for each image kind, because FilterMask does not reset it.
      bool any = false;
      const int32_t mask = FilterMask(c, kColorFilterKeys, any);
      // Without a filter key there is no second operand: the images of both
      // kinds are changed, as the selection above stands.
      if (any) {
        Select(c, new XAVSelectImageByFilterType(mask));
        // Filter 0 cannot be expressed as a bit in the mask, so it needs its own selection, joined
        // by Or. With 26001 and 26005 on, the order is: image types, combined mask, filter 0, Or,
        // And.
        if (c.Flag(26005)) {
          Select(c, new XAVSelectImageByFilterType(0));
          c.Out().Or();
        }
        // Joins the filter selection with the image types. It must stay inside the any branch,
        // where a second operand exists.
        c.Out().And();
      }
      // Radio 1 chooses Flate and every other value DCT. The quality key 26202 counts only for
      // radio 0; for the rest the DCT parameter is 0.
      const int32_t radio = c.Int(26201);
      const XAFilter compression = radio == 1 ? XAFilter(kFilterFlate, kFilterParamUnset)
                                              : XAFilter(kFilterDCT, radio == 0 ? JpegQuality(c.Int(26202)) : 0);
      // The same compression goes into all three compression slots. The closing flags are true,
      // true, false here and the reverse for the single-bit images below.
      AppendFix(c, new XAVChangeImageCompression(compression, compression, compression, EncodingFilter(c), true,
                                                 true, false));
    }
  }
  if (c.Flag(26006)) {
    c.Out().SelectAll();
    Select(c, new XAVSelectImageType(1));
    if (c.FixesEnabled() && c.Flag(26203)) {
      bool any = false;
      const int32_t mask = FilterMask(c, kMonoFilterKeys, any);
      if (any) {
        Select(c, new XAVSelectImageByFilterType(mask));
        if (c.Flag(26012)) {
          Select(c, new XAVSelectImageByFilterType(0));
          c.Out().Or();
        }
      }
      // Only the value 1 chooses CCITTFax; any other value falls back to Flate.
      const XAFilter compression(c.Int(26204) == 1 ? kFilterCCITTFax : kFilterFlate, kFilterParamUnset);
      AppendFix(c, new XAVChangeImageCompression(compression, compression, compression, EncodingFilter(c), false,
                                                 false, true));
    }
  }
}

// Unlike the fixes, which select by one combined mask, this appends a separate check for each
// filter key that is on. The checks of one image kind share a report key, 26100 or 26101, and so
// one severity.
void AddImageCompressionChecks(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (c.Flag(26000)) {
    AppendColorImageSelection(c);
    static constexpr FilterKey kChecks[] = {{26001, kFilterDCT}, {26002, kFilterLZW}, {26003, kFilterFlate},
                                            {26004, kFilterRunLength}, {33001, kFilterJPX}};
    for (const FilterKey& k : kChecks)
      if (c.Flag(k.key)) AppendCheck(c, new XAVCheckImageFilters(k.mask), 26100);
    // Uncompressed images take two checks, one for the mask and one for filter 0, the same pair
    // the fix joins with Or.
    if (c.Flag(26005)) {
      AppendCheck(c, new XAVCheckImageFilters(kColorUncompressed), 26100);
      AppendCheck(c, new XAVCheckImageFilters(0), 26100);
    }
  }
  if (c.Flag(26006)) {
    c.Out().SelectAll();
    Select(c, new XAVSelectImageType(1));
    static constexpr FilterKey kChecks[] = {{26007, kFilterJBIG2}, {26008, kFilterCCITTFax}, {26009, kFilterFlate},
                                            {26010, kFilterLZW},   {26011, kFilterRunLength}, {26012, 0}};
    for (const FilterKey& k : kChecks)
      if (c.Flag(k.key)) AppendCheck(c, new XAVCheckImageFilters(k.mask), 26101);
  }
}
