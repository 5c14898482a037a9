// The conversion of a PDF Profile's settings into the action sequence of a
// preflight run: selections, checks and fixes, in the order in which they
// act. Profiles of major version 1 use the older key numbering, those of
// major version 2 the current one with its categories; each builder of the
// current numbering covers one group of settings.
#pragma once

#include <cstdint>
#include <vector>

class JobProfile;
class XAVActionSequence;
class XARemapRule;

// Appends the operations of the profile's settings by its major version;
// nothing for a null or closed profile.
void ConvertSettingsToActions(XAVActionSequence& sequence, const JobProfile* profile);
void BuildVersion1Operations(XAVActionSequence& sequence, const JobProfile* profile);
void AddProfileOperations(XAVActionSequence& sequence, const JobProfile* profile);

// The page information, page size and page box layout items, whatever the
// categories (each tests its own); objects outside a page box and the safe
// type zone.
void AddPageOperations(XAVActionSequence& sequence, const JobProfile& profile);
void AddPageRegionItems(XAVActionSequence& sequence, const JobProfile& profile);

// Process and screen colours. AddRemapColorOperation appends select all
// and a remapping of the rules with the all-other-colours keep rule added,
// then empties the list; an empty list appends nothing.
void AddRemapColorOperation(XAVActionSequence& sequence, std::vector<XARemapRule>& rules, bool logFlag);
void AddColorManagementItem(XAVActionSequence& sequence, const JobProfile& profile);
void AddProcessColorFixes(XAVActionSequence& sequence, const JobProfile& profile);
void AddScreenColorFixes(XAVActionSequence& sequence, const JobProfile& profile);
void AddProcessColorChecks(XAVActionSequence& sequence, const JobProfile& profile);
void AddScreenColorChecks(XAVActionSequence& sequence, const JobProfile& profile);
void AddSpotColorChecks(XAVActionSequence& sequence, const JobProfile& profile);

// Font types and images.
void AddFontTypeItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddAlternateImagesFix(XAVActionSequence& sequence, const JobProfile& profile);
void AddImageResolutionItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddImagePositionItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddImageCompressionFixes(XAVActionSequence& sequence, const JobProfile& profile);
void AddImageCompressionChecks(XAVActionSequence& sequence, const JobProfile& profile);

// Document format, document information and security.
void AddDocFormatItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddDocInfoItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddSecurityItems(XAVActionSequence& sequence, const JobProfile& profile);

// Builders of the current numbering: fonts, text and line art.
void AddFontNameItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddFontEmbeddingItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddFontStyleChecks(XAVActionSequence& sequence, const JobProfile& profile);
void AddSmallTextCheck(XAVActionSequence& sequence, const JobProfile& profile);
void AddSmallSeparatedTextCheck(XAVActionSequence& sequence, const JobProfile& profile);
void AddBlackTextOverprintItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddWhiteTextKnockoutItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddInvisibleTextFix(XAVActionSequence& sequence, const JobProfile& profile);
void AddInvisibleTextCheck(XAVActionSequence& sequence, const JobProfile& profile);
void AddThinLineItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddPathNodesCheck(XAVActionSequence& sequence, const JobProfile& profile);
void AddFlatnessItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddInvisibleLineArtFix(XAVActionSequence& sequence, const JobProfile& profile);
void AddInvisibleLineArtCheck(XAVActionSequence& sequence, const JobProfile& profile);

// Colour, transparency, rendering parameters and OPI.
void AddOPIItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddTransferFunctionItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddHalftoneItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddUndercolorRemovalItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddBlackGenerationItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddRenderingIntentItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddHalftonePhaseItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddTransparencyFixes(XAVActionSequence& sequence, const JobProfile& profile);
void AddTransparencyChecks(XAVActionSequence& sequence, const JobProfile& profile);
void AddICCTaggingFixes(XAVActionSequence& sequence, const JobProfile& profile);
void AddICCTaggingChecks(XAVActionSequence& sequence, const JobProfile& profile);
void AddDefaultColorSpaceCheck(XAVActionSequence& sequence, const JobProfile& profile);
void AddSpotColorFixes(XAVActionSequence& sequence, const JobProfile& profile);
void AddSpotRemapFixes(XAVActionSequence& sequence, const JobProfile& profile);
void AddSpotRemapChecks(XAVActionSequence& sequence, const JobProfile& profile);
void AddColorRemapFix(XAVActionSequence& sequence, const JobProfile& profile);
void AddColorRemapCheck(XAVActionSequence& sequence, const JobProfile& profile);
void AddNChannelCheck(XAVActionSequence& sequence, const JobProfile& profile);
void AddNChannelFix(XAVActionSequence& sequence, const JobProfile& profile);

// Image compression, annotations, metadata, PDF/X and the later categories.
void AddLossyCompressionCheck(XAVActionSequence& sequence, const JobProfile& profile);
void AddAnnotationFixes(XAVActionSequence& sequence, const JobProfile& profile);
void AddAnnotationChecks(XAVActionSequence& sequence, const JobProfile& profile);
void AddMetadataFixes(XAVActionSequence& sequence, const JobProfile& profile);
void AddMetadataChecks(XAVActionSequence& sequence, const JobProfile& profile);
void AddPDFXGeneralItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddPDFXAnnotationFix(XAVActionSequence& sequence, const JobProfile& profile);
void AddPDFXColorItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddDocumentCompressionItems(XAVActionSequence& sequence, const JobProfile& profile);
void AddLayersCheck(XAVActionSequence& sequence, const JobProfile& profile);
void AddPageScalingCheck(XAVActionSequence& sequence, const JobProfile& profile);
void AddPageScalingFix(XAVActionSequence& sequence, const JobProfile& profile);
