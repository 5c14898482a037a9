/*
 * Turns the settings of a PDF Profile into operations appended to one action sequence.
 * ConvertSettingsToActions chooses the path by major version; for version 2, AddProfileOperations
 * reads a flag for each category and calls the builders that belong to it. Here the builders share
 * nothing but the sequence and the profile, so the order of the calls alone decides the order of
 * the operations. Several categories are tested at more than one place, because their fixes and
 * their checks stand far apart.
 */
#include "report/ProfileConversion.h"

#include "profiles/JobProfile.h"
#include "report/ProfileSettings.h"

void ConvertSettingsToActions(XAVActionSequence& sequence, const JobProfile* profile) {
  // The null test has to come first, and a closed profile is left before its version is asked for.
  if (!profile || !profile->IsOpen()) return;
  switch (profile->GetMajorVersion()) {
    case 1:
      BuildVersion1Operations(sequence, profile);
      break;
    case 2:
      AddProfileOperations(sequence, profile);
      break;
    // A profile of another major version appends nothing and gives no sign of it to the caller.
    default:
      break;
  }
}

void AddProfileOperations(XAVActionSequence& sequence, const JobProfile* profile) {
  if (!profile) return;
  const JobProfile& p = *profile;
  auto on = [&](int32_t category) { return GetSettingFlag(p, category); };
  // The order in which the items act: fixes that change the content before
  // the checks that look at it.
  if (on(1033)) AddPageScalingFix(sequence, p);
  if (on(1006)) AddColorManagementItem(sequence, p);
  if (on(1020)) AddInvisibleLineArtFix(sequence, p);
  if (on(1019)) AddInvisibleTextFix(sequence, p);
  AddPageOperations(sequence, p);
  if (on(1005)) AddPageRegionItems(sequence, p);
  if (on(1033)) AddPageScalingCheck(sequence, p);
  if (on(1016)) AddFontNameItems(sequence, p);
  if (on(1018)) AddFontEmbeddingItems(sequence, p);
  if (on(1017)) AddFontStyleChecks(sequence, p);
  if (on(1015)) AddFontTypeItems(sequence, p);
  if (on(1024)) AddOPIItems(sequence, p);
  if (on(1022)) AddAlternateImagesFix(sequence, p);
  if (on(1009)) AddSpotColorFixes(sequence, p);
  if (on(1012)) AddSpotRemapFixes(sequence, p);
  if (on(1011)) AddColorRemapFix(sequence, p);
  if (on(1032)) AddNChannelFix(sequence, p);
  if (on(1008)) AddProcessColorFixes(sequence, p);
  if (on(1007)) AddScreenColorFixes(sequence, p);
  if (on(1010)) AddICCTaggingFixes(sequence, p);
  if (on(1014)) AddTransparencyFixes(sequence, p);
  // The second test of 1019: its invisible text fix was appended near the top, while these checks
  // wait until the colour and transparency fixes are in the sequence.
  if (on(1019)) {
    AddSmallTextCheck(sequence, p);
    AddSmallSeparatedTextCheck(sequence, p);
    AddBlackTextOverprintItems(sequence, p);
    AddWhiteTextKnockoutItems(sequence, p);
    AddInvisibleTextCheck(sequence, p);
  }
  if (on(1020)) {
    AddThinLineItems(sequence, p);
    AddPathNodesCheck(sequence, p);
    AddFlatnessItems(sequence, p);
    AddInvisibleLineArtCheck(sequence, p);
  }
  if (on(1008)) AddProcessColorChecks(sequence, p);
  if (on(1007)) AddScreenColorChecks(sequence, p);
  if (on(1009)) AddSpotColorChecks(sequence, p);
  if (on(1010)) AddICCTaggingChecks(sequence, p);
  // Not tied to one category, since the builder itself tests both 1008 and 1010; a test of just
  // one here would lose the setting of the other.
  AddDefaultColorSpaceCheck(sequence, p);
  if (on(1014)) AddTransparencyChecks(sequence, p);
  if (on(1012)) AddSpotRemapChecks(sequence, p);
  if (on(1011)) AddColorRemapCheck(sequence, p);
  if (on(1032)) AddNChannelCheck(sequence, p);
  // The fixes of 1025, 1026 and 1028 all precede the checks of 1025 and 1026, so those checks also
  // see what the PDF/X annotation fix has changed.
  if (on(1025)) AddAnnotationFixes(sequence, p);
  if (on(1026)) AddMetadataFixes(sequence, p);
  if (on(1028)) AddPDFXAnnotationFix(sequence, p);
  if (on(1025)) AddAnnotationChecks(sequence, p);
  if (on(1026)) AddMetadataChecks(sequence, p);
  if (on(1023)) AddImageCompressionFixes(sequence, p);
  if (on(1022)) AddImageResolutionItems(sequence, p);
  if (on(1021)) AddImagePositionItems(sequence, p);
  if (on(1013)) {
    AddTransferFunctionItems(sequence, p);
    AddHalftoneItems(sequence, p);
    AddUndercolorRemovalItems(sequence, p);
    AddBlackGenerationItems(sequence, p);
    AddRenderingIntentItems(sequence, p);
    AddHalftonePhaseItems(sequence, p);
  }
  if (on(1000)) AddDocFormatItems(sequence, p);
  if (on(1023)) {
    AddImageCompressionChecks(sequence, p);
    AddLossyCompressionCheck(sequence, p);
  }
  if (on(1028)) AddPDFXGeneralItems(sequence, p);
  if (on(1029)) AddPDFXColorItems(sequence, p);
  if (on(1001)) AddDocInfoItems(sequence, p);
  if (on(1002)) AddSecurityItems(sequence, p);
  if (on(1030)) AddDocumentCompressionItems(sequence, p);
  if (on(1031)) AddLayersCheck(sequence, p);
}
