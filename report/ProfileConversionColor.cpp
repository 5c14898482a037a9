// Builders of the current numbering for OPI, rendering parameters,
// transparency, ICC tagging, spot colours, colour remapping and
// multi-channel colour.
#include <algorithm>
#include <vector>

#include "color/GICCProfile.h"
#include "foundation/system/GFile.h"
#include "operations/actions/XAVTagObjectICCProfile.h"
#include "operations/checks/XAVCheckICCTagging.h"
#include "operations/fixes/XAVChangeDefaultColorSpaces.h"
#include "profiles/JobProfile.h"
#include "report/ProfileConversion.h"
#include "report/ProfileConversionContext.h"

namespace {
// The target of a graphic-state setting from its stored value: 0 text and
// line art (target 1), 1 images (target 2), anything else all (target 0).
int32_t AppendTargetScope(ProfileConversionContext& c, int32_t value) {
  // Operators follow their operands in the sequence: two selections are appended, then Or joins
  // them. The returned number is what the remove and detect items take as their target.
  if (value == 0) {
    c.Out().SelectText();
    c.Out().SelectLineArt();
    c.Out().Or();
    return 1;
  }
  if (value == 1) {
    c.Out().SelectImages();
    return 2;
  }
  c.Out().SelectAll();
  return 0;
}

// The same mapping as the result of AppendTargetScope, but without appending a selection, for a
// caller that needs the target before it appends the scope. The two must stay in step: 0 gives 1,
// 1 gives 2, and 7, for example, gives 0.
int32_t TargetOf(int32_t value) { return value == 0 ? 1 : value == 1 ? 2 : 0; }

// The value 1 and any unknown value both end in the default, so a damaged setting still yields a
// valid intent name.
GBytes IntentName(int32_t value) {
  switch (value) {
    case 0: return GBytes("AbsoluteColorimetric");
    case 2: return GBytes("Perceptual");
    case 3: return GBytes("Saturation");
    default: return GBytes("RelativeColorimetric");
  }
}

// The graphic-state family: which 1 halftone, 2 black generation, 3
// undercolour removal (the makers' numbering).
void AddGraphicStateItems(XAVActionSequence& sequence, const JobProfile& profile, int32_t which, int32_t problemKey,
                          int32_t fixKey, int32_t reportKey) {
  // The scope setting is expected directly after the problem flag: for halftones the flag is 16002
  // and the scope is read from 16003. New keys must keep this pairing.
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(problemKey)) return;
  // The scope is appended once and serves both the fix and the detection after it. With the fix in
  // front, the detection reports what is left.
  const int32_t target = AppendTargetScope(c, c.Int(problemKey + 1));
  if (c.FixesEnabled() && c.Flag(fixKey)) c.Fix(RemoveGraphicStateItem(which, target));
  c.Append(DetectCustomItem(which, target, c.Sev(reportKey)));
}

// The four target profiles in their order, with their colour space index.
struct TargetProfile {
  int32_t key;
  int32_t spaceIndex;
};
// The space index is not the position in the table: the fourth entry carries 5. It goes unchanged
// to SetFromProfileFile, so entries can't be renumbered by their place.
constexpr TargetProfile kTargetProfiles[] = {{9301, 0}, {9303, 1}, {9305, 2}, {9307, 5}};
constexpr const char* kTargetProfileFile = "CrProfile_XXX.icm";

// One tagging fix per target profile that can be written out; each reads
// the temporary file while it is there.
void AddTaggingFixes(ProfileConversionContext& c) {
  for (const TargetProfile& t : kTargetProfiles)
    UseEmbeddedProfile(c.Profile(), t.key, kTargetProfileFile, [&](const GFile& file) {
      // The profile must be read inside this callback, because the file is temporary. The new fix
      // is handed to c.Fix and not deleted here.
      auto* fix = new XAVTagObjectICCProfile();
      fix->SetFromProfileFile(GICCProfileFile(file), t.spaceIndex);
      c.Fix(fix);
    });
}

// Only a radio value of 1 compares with the target profiles, giving up to four checks of the same
// severity; any other value gives one general check. The caller must have appended the selection
// before.
void AddTaggingChecks(ProfileConversionContext& c, int32_t radioKey, int32_t severity) {
  if (c.Int(radioKey) != 1) {
    c.Check(CheckICCTaggingItem(0), severity);
    return;
  }
  for (const TargetProfile& t : kTargetProfiles)
    UseEmbeddedProfile(c.Profile(), t.key, kTargetProfileFile,
                       [&](const GFile& file) { c.Check(new XAVCheckICCTagging(1, &file), severity); });
}

void AppendTextAndLineArt(ProfileConversionContext& c) {
  c.Out().SelectText();
  c.Out().SelectLineArt();
  c.Out().Or();
}

// Builds "transparent and (one overprint selection or the other)". Or joins the last two
// selections, then And joins that result with the transparent objects, so the order of these five
// steps must not change.
void AppendOverprintScope(ProfileConversionContext& c) {
  c.Append(SelectTransparentObjectsItem());
  c.Append(SelectByOverprintItem(2, 999));
  c.Append(SelectByOverprintItem(999, 2));
  c.Out().Or();
  c.Out().And();
}

std::vector<ColorSetEntry> EnabledColorSet(const ProfileConversionContext& c) {
  std::vector<ColorSetEntry> entries;
  for (int32_t i = 1; i <= 5; ++i) {
    // Each of the five slots takes seven keys, with its enabling flag just before the base. Slot 1
    // has flag 14002 and values 14003 to 14008; slot 5 has base 14003 + 28 = 14031, flag 14030 and
    // its name at 14036, right before the scope flag 14037.
    const int32_t base = 14003 + 7 * (i - 1);
    // Slots that are off are left out, so an entry's place in the result does not tell its slot,
    // and the result may be empty.
    if (!c.Flag(base - 1)) continue;
    ColorSetEntry e;
    e.c = c.Real(base);
    e.m = c.Real(base + 1);
    e.y = c.Real(base + 2);
    e.k = c.Real(base + 3);
    e.spot = c.Flag(base + 4);
    e.spotName = c.Name(base + 5);
    entries.push_back(e);
  }
  return entries;
}

// With 14037 on, images are included; otherwise Not turns the image selection into everything but
// images. The fix and the check both use this, so they look at the same objects.
void AppendRemapScope(ProfileConversionContext& c) {
  if (c.Flag(14037)) {
    c.Out().SelectAll();
  } else {
    c.Out().SelectImages();
    c.Out().Not();
  }
}
}  // namespace

void AddOPIItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  // The fix brings its own selection, and the checks below append theirs again, so they do not
  // depend on whether the fix was added.
  if (c.Flag(27000) && c.FixesEnabled() && c.Flag(27200)) {
    c.Append(SelectImagesWithOPIInfoItem());
    c.Fix(PlainFixItem(2075));
  }
  c.Append(SelectImagesWithOPIInfoItem());
  if (c.Flag(27000)) c.Append(CheckOPITypeItem(0, c.Sev(27100)));
  if (c.Flag(27001)) {
    const int32_t version = c.Int(27002);
    // The stored version counts from 0, but the item's 0 is already used by the general check
    // above, hence the shift: a stored 1 becomes 2. A value outside 0 to 2 adds no check.
    if (version >= 0 && version <= 2) c.Append(CheckOPITypeItem(version + 1, c.Sev(27101)));
  }
  if (c.Flag(27003)) c.Append(CheckOPIPathItem(c.Sev(27102)));
}

void AddTransferFunctionItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(16000)) return;
  // The raw value is kept beside the target because the scope is appended anew before each fix and
  // before the detection, whichever of them are enabled.
  const int32_t value = c.Int(16001);
  const int32_t target = TargetOf(value);
  if (c.FixesEnabled() && c.Flag(16200)) {
    AppendTargetScope(c, value);
    c.Fix(RemoveGraphicStateItem(0, target));
  }
  if (c.FixesEnabled() && c.Flag(16201)) {
    AppendTargetScope(c, value);
    c.Fix(ApplyTransferFunctionItem(0xC400));
  }
  AppendTargetScope(c, value);
  c.Append(DetectCustomItem(0, target, c.Sev(16100)));
}

void AddHalftoneItems(XAVActionSequence& sequence, const JobProfile& profile) {
  AddGraphicStateItems(sequence, profile, 1, 16002, 16202, 16101);
}

void AddUndercolorRemovalItems(XAVActionSequence& sequence, const JobProfile& profile) {
  // The kind numbers do not follow the key order: undercolour removal is kind 3 with the lower
  // keys, and black generation is kind 2 with the higher ones.
  AddGraphicStateItems(sequence, profile, 3, 16004, 16203, 16102);
}

void AddBlackGenerationItems(XAVActionSequence& sequence, const JobProfile& profile) {
  AddGraphicStateItems(sequence, profile, 2, 16006, 16204, 16103);
}

void AddRenderingIntentItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  const bool text = c.Flag(16008), images = c.Flag(16011), rendering = c.Flag(16014);
  if (!text && !images && !rendering) return;
  // 0 means the problem is objects that have the chosen intent; any other value means objects that
  // do not have it.
  const bool textIs = c.Int(16009) == 0;
  const GBytes textIntent = IntentName(c.Int(16010));
  const bool imagesIs = c.Int(16012) == 0;
  const GBytes imagesIntent = IntentName(c.Int(16013));
  // The change of one object kind: the objects of the intent get the new
  // one, or, for "is not", every object gets the intent.
  auto change = [&](uint32_t mask, bool is, const GBytes& intent, int32_t newIntentKey) {
    // With "is", 2 chosen and 1 as the new intent, Perceptual objects become RelativeColorimetric.
    // With "is not" and 2 chosen, every object of the mask becomes Perceptual and the new intent
    // key is not read.
    if (is) {
      c.Append(SelectByRenderingIntentItem(mask, intent));
      c.Append(ChangeRenderingIntentItem(IntentName(c.Int(newIntentKey)), 3).LogFlag(c.LogFixes()));
    } else {
      c.Out().SelectKindMask(mask);
      c.Append(ChangeRenderingIntentItem(intent, 3).LogFlag(c.LogFixes()));
    }
  };
  if (c.FixesEnabled()) {
    if (rendering && c.Flag(16209)) {
      c.Out().SelectAll();
      c.Fix(PlainFixItem(3190));
    }
    if (text && c.Flag(16205)) change(0x4800, textIs, textIntent, 16206);
    if (images && c.Flag(16207)) change(0x8000, imagesIs, imagesIntent, 16208);
  }
  // The fixes may have left a narrower selection, so everything is selected again. One selection
  // is enough for the three checks, since each carries its own object mask.
  c.Out().SelectAll();
  if (text) c.Check(CheckRenderingIntentItem(0x4800, textIntent, textIs ? 6970 : 6969), c.Sev(16104));
  if (images) c.Check(CheckRenderingIntentItem(0x8000, imagesIntent, imagesIs ? 6970 : 6969), c.Sev(16105));
  // This mask contains the bits of both 0x4800 and 0x8000, so text and images are covered here
  // too, whatever their own settings are.
  if (rendering) c.Check(CheckRenderingIntentItem(0x4FFC00, GBytes("RelativeColorimetric"), 6972), c.Sev(16106));
}

void AddHalftonePhaseItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(16015)) return;
  c.Out().SelectAll();
  if (c.FixesEnabled() && c.Flag(16210)) c.Fix(PlainFixItem(3189));
  c.Check(CheckHalftoneItem(0x4FFC00), c.Sev(16107));
}

void AddTransparencyFixes(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(1014) || !c.FixesEnabled()) return;
  if (c.Flag(17000) && c.Flag(17200)) {
    // Removing all transparency leaves nothing for the other fixes.
    c.Append(SelectTransparentObjectsItem());
    c.Fix(RemoveTransparencyItem(0, 0, 0));
    return;
  }
  if (c.Flag(17001)) {
    c.Append(SelectTransparentObjectsItem());
    c.Append(SelectSpotColorItem());
    // Narrows to transparent objects that also use a spot colour. Both fixes below rest on this
    // one selection, so either can be enabled alone.
    c.Out().And();
    if (c.Flag(17201)) c.Fix(RemoveTransparencyItem(0, 0, 0));
    if (c.Flag(17202)) c.Fix(ChangeOverprintItem(2, 2, 0));
  }
  if (c.Flag(17002)) {
    AppendOverprintScope(c);
    if (c.Flag(17203)) c.Fix(RemoveTransparencyItem(0, 0, 0));
    if (c.Flag(17204)) c.Fix(ChangeOverprintItem(0, 0, 0));
  }
  if (c.Flag(17003) && c.Flag(17205)) {
    const int32_t blend = c.Int(17206);
    c.Append(SelectPagesWithTransparencyItem());
    // Shifts the stored choice by one: 0 gives 1, 1 gives 2, and any other value gives 3.
    c.Fix(ChangePageBlendingColorSpaceItem(blend == 0 ? 1 : blend == 1 ? 2 : 3));
  }
}

void AddTransparencyChecks(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(1014)) return;
  // Unlike the fixes, the cases do not exclude each other. An object can fall under several of
  // them, each reported with its own severity; the first three use the same check and differ only
  // in the selection before it.
  if (c.Flag(17000)) {
    c.Append(SelectTransparentObjectsItem());
    c.Check(CheckTransparentObjectsItem(0, 0, 0), c.Sev(17100));
  }
  if (c.Flag(17001)) {
    c.Append(SelectTransparentObjectsItem());
    c.Append(SelectSpotColorItem());
    c.Out().And();
    c.Check(CheckTransparentObjectsItem(0, 0, 0), c.Sev(17101));
  }
  if (c.Flag(17002)) {
    AppendOverprintScope(c);
    c.Check(CheckTransparentObjectsItem(0, 0, 0), c.Sev(17102));
  }
  if (c.Flag(17003)) {
    c.Append(SelectPagesWithTransparencyItem());
    c.Check(PlainCheckItem(3144), c.Sev(17103));
  }
}

void AddICCTaggingFixes(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.FixesEnabled()) return;
  // Each fix needs two flags, that of the problem and that of its correction. The category itself
  // is not tested here but by AddProfileOperations.
  if (c.Flag(13000) && c.Flag(13200)) {
    AppendTextAndLineArt(c);
    AddTaggingFixes(c);
  }
  if (c.Flag(13004) && c.Flag(13202)) {
    AppendTextAndLineArt(c);
    c.Fix(PlainFixItem(2074));
  }
  if (c.Flag(13002) && c.Flag(13201)) {
    c.Out().SelectImages();
    AddTaggingFixes(c);
  }
  if (c.Flag(13005) && c.Flag(13203)) {
    c.Out().SelectImages();
    c.Fix(PlainFixItem(2074));
  }
  if (c.Flag(35001) && c.Flag(35003)) {
    c.Append(SelectDefaultColorSpacesItem(false));
    // No colours: the default colour spaces are removed.
    auto* fix = new XAVChangeDefaultColorSpaces();
    fix->SetDefaultColors(nullptr, nullptr, nullptr);
    c.Fix(fix);
  }
}

void AddICCTaggingChecks(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (c.Flag(13000)) {
    AppendTextAndLineArt(c);
    // The radio key 13001 decides whether the tagging is compared with the target profiles; images
    // have their own in 13003.
    AddTaggingChecks(c, 13001, c.Sev(13100));
  }
  if (c.Flag(13004)) {
    AppendTextAndLineArt(c);
    c.Check(CheckICCTaggingItem(2), c.Sev(13102));
  }
  if (c.Flag(13002)) {
    c.Out().SelectImages();
    AddTaggingChecks(c, 13003, c.Sev(13101));
  }
  if (c.Flag(13005)) {
    c.Out().SelectImages();
    c.Check(CheckICCTaggingItem(2), c.Sev(13103));
  }
}

void AddDefaultColorSpaceCheck(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  // Two categories can ask for this same check, so their severities are merged into one item and
  // the higher wins: 2 and 3 give 3. The value 1 stands for "not wanted" and ends the method
  // without appending even a selection.
  int32_t severity = c.Flag(1008) && c.Flag(11003) ? c.Sev(11103) : 1;
  if (c.Flag(1010) && c.Flag(35001)) severity = std::max(severity, c.Sev(35002));
  if (severity == 1) return;
  c.Out().SelectAll();
  c.Check(CheckDefaultColorSpacesItem(false), severity);
}

void AddSpotColorFixes(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.FixesEnabled()) return;
  if (c.Flag(12000) && c.Flag(12200)) {
    if (c.Flag(12001)) {
      // The starting value 1 holds should the conversion leave the box unset.
      int32_t box = 1;
      PageBoxToRegionBox(c.Int(12002), box);
      c.Append(SelectRegionItem(box, true, true, false));
    } else {
      c.Out().SelectAll();
    }
    // Separation (kind 1000, space 8) to CMYK (kind 2002, space 3).
    c.Fix(RemapColorItem(1000, 8, 2002, 3));
  }
  if (c.Flag(12003) && c.Flag(12201)) {
    int32_t box = 1;
    PageBoxToRegionBox(c.Int(12004), box);
    c.Append(SelectRegionItem(box, true, true, false));
    // "All" is the PDF colorant name that addresses every separation at once, as registration
    // marks do. It is remapped with mode 0 and the values 0, 0, 0, 1, without a new name.
    c.Fix(RemapSpotColorItem(GBytes("All"), 0, 0, 0, 0, 1, GBytes()));
  }
  if (c.Flag(12005) && c.Flag(12202)) {
    c.Out().SelectAll();
    c.Fix(ChangeSpotColorSuffixItem(c.Int(31015)));
  }
  if (c.Flag(12017) && c.Flag(12203)) {
    c.Out().SelectAll();
    c.Fix(ConvertAlternateSpaceToCMYKItem(1));
  }
}

void AddSpotRemapFixes(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.FixesEnabled()) return;
  c.Out().SelectAll();
  for (int32_t i = 0; i < 4; ++i) {
    // Each of the four rows has two problem keys and a block of eight fix keys. For i = 2 these
    // are flag 15004, name 15005 and the block 15216 to 15223: fix flag, mode choice, four values,
    // a further flag and the new name.
    const int32_t fix = 15200 + 8 * i;
    if (!c.Flag(15000 + 2 * i) || !c.Flag(fix)) continue;
    // The further flag counts only when the choice is 1, giving mode 3 with it and 2 without. Any
    // other choice gives mode 1, even if that flag is on.
    const int32_t mode = c.Int(fix + 1) != 1 ? 1 : c.Flag(fix + 6) ? 3 : 2;
    c.Fix(RemapSpotColorItem(c.Name(15001 + 2 * i), mode, c.Real(fix + 2), c.Real(fix + 3), c.Real(fix + 4),
                             c.Real(fix + 5), c.Name(fix + 7)));
  }
}

void AddSpotRemapChecks(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  c.Out().SelectAll();
  // Flags and names advance by two, severities by one: the last row uses 15006, 15007 and 15103.
  // No fix flag is asked, so a row is checked whether or not it is also remapped.
  for (int32_t i = 0; i < 4; ++i)
    if (c.Flag(15000 + 2 * i)) c.Check(CheckSpotColorByNameItem(c.Name(15001 + 2 * i)), c.Sev(15100 + i));
}

void AddColorRemapFix(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(14000) || !c.Flag(14200) || !c.FixesEnabled()) return;
  AppendRemapScope(c);
  const std::vector<ColorSetEntry> entries = EnabledColorSet(c);
  // The condition covers both tests before the "?": -1 is passed only when images are out of scope
  // and no colour slot is enabled. With either one present, the setting 14038 is used.
  const int32_t imageColor = c.Flag(14037) || !entries.empty() ? c.Int(14038) : -1;
  c.Fix(SnapColorToColorSetItem(c.Flag(14001), entries, imageColor));
}

void AddColorRemapCheck(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(14000)) return;
  AppendRemapScope(c);
  // Takes the same colour set as the fix, but passes 14038 as it is, without the -1 case.
  c.Check(CheckRequiredColorSetItem(c.Flag(14001), EnabledColorSet(c), c.Int(14038)), c.Sev(14100));
}

void AddNChannelCheck(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(34002)) return;
  c.Out().SelectAll();
  c.Check(CheckColorTypeItem(2, 15, 1, 0), c.Sev(34100));
}

void AddNChannelFix(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  // Shares the problem flag 34002 with the check and also needs its own flag 34200.
  // AddProfileOperations calls this before the check, although it stands after it here.
  if (!c.FixesEnabled() || !c.Flag(34002) || !c.Flag(34200)) return;
  c.Out().SelectAll();
  c.Fix(PlainFixItem(3303));
}
