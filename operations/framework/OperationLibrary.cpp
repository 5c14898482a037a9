/*
 * Starts and stops the operation library and fills its registry of prototypes in a fixed order.
 * Static registration objects in the operations' own files add module hooks and makers.
 * InitOperationLibrary builds the shared services and runs the hooks' Init, but does not call the
 * makers itself; that is done by the Register functions, which need the registry to exist and go
 * through the makers group by group, sorted by the catalogue. TermOperationLibrary runs the hooks'
 * Exit and takes the services down in reverse.
 */
#include "operations/framework/OperationLibrary.h"

#include <cstring>
#include <vector>

#include "color/EditLibrary.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GLibraryStart.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVItemWrapper.h"

namespace {
// Kept inside a function because registration objects in other source files add their hooks while
// static objects are being constructed, in an order the language leaves open between files. The
// first call builds the list, so it exists whichever file comes first.
GModuleList& ModuleHooks() {
  static GModuleList list;
  return list;
}
// Both the start and the stop body are handed to this object, and its count is what
// OperationLibraryStartCount returns.
GLibraryStart gOperationStart;

struct NamedMaker {
  // Only the pointer is kept, so the text must live as long as the list of makers; string
  // literals, as the font fixes pass, do.
  const char* className;
  OperationMaker make;
};

// Taken from the last enumerator, so kMaskSelection has to stay last: a group placed behind it
// would index past the end of the array in Makers, which does no range check.
constexpr int kGroupCount = static_cast<int>(OperationGroup::kMaskSelection) + 1;
// One list per group, in the order the makers were added. Between source files that order depends
// on linking, but it is fixed for makers added by one constructor, such as the two of
// XAVUnembedFont. Like the hooks, the lists are built on first use, as they are filled during
// static construction.
std::vector<NamedMaker>& Makers(OperationGroup group) {
  static std::vector<NamedMaker> makers[kGroupCount];
  return makers[static_cast<int>(group)];
}

// The registry's order: one row per run of prototypes of a class. Lookups by
// type code answer the first prototype and the editors list names in this
// order, so it must not depend on link order.
struct CatalogueRow {
  // Must be the group the class passes to AddOperationMaker, whatever its name suggests:
  // XAVChangePDFXVersionKey stands under kChecks. With another group here the row matches nothing
  // and the class's prototypes move to the end of their own group.
  OperationGroup group;
  // Compared letter by letter with the name given at registration; a misspelt row is passed over
  // without a message.
  const char* className;
  // The most prototypes this row takes. Makers left over stay available to a later row of the same
  // class, and fewer makers than the count just shorten the row.
  int count;
};
// A class may have several rows when its prototypes are not neighbours. XAVChangePageBox has 5, 2
// and 4 among the actions: the first row takes the first five makers added under that name, the
// second the next two and the third the next four, so such classes depend on the order in which
// their makers are added. Rows of different groups do not mix, since RegisterGroup looks at one
// group at a time.
constexpr CatalogueRow kCatalogue[] = {
    {OperationGroup::kGatherers, "XAVGatherDEZ2UzInformation", 1},
    {OperationGroup::kGatherers, "XAVGatherColorInformation", 1},
    {OperationGroup::kGatherers, "XAVGatherFiltersInformation", 1},
    {OperationGroup::kGatherers, "XAVGatherFontInformation", 1},
    {OperationGroup::kGatherers, "XAVGatherImageInformation", 1},
    {OperationGroup::kGatherers, "XAVGatherOPIInformation", 1},
    {OperationGroup::kGatherers, "XAVGatherPagesInformation", 1},
    {OperationGroup::kChecks, "XAVDetectCustomBlackGeneration", 3},
    // Its minimum variant has a prototype of its own, behind the maximum
    // one, so that the records of that variant are reported.
    {OperationGroup::kChecks, "XAVCheckMaximumCMYKInkCoverage", 2},
    {OperationGroup::kChecks, "XAVCheckColorType", 12},
    {OperationGroup::kChecks, "XAVCheckFlippedObjects", 1},
    {OperationGroup::kChecks, "XAVDetectCustomHalftone", 3},
    {OperationGroup::kChecks, "XAVCheckMaximumResolution", 3},
    {OperationGroup::kChecks, "XAVCheckMinimumResolution", 3},
    {OperationGroup::kChecks, "XAVCheckOPIType", 1},
    {OperationGroup::kChecks, "XAVCheckInlinePS", 1},
    {OperationGroup::kChecks, "XAVCheckRenderingIntent", 1},
    {OperationGroup::kChecks, "XAVCheckSkewedObjects", 1},
    {OperationGroup::kChecks, "XAVCheckTextPointSize", 3},
    {OperationGroup::kChecks, "XAVDetectCustomTransferFunction", 3},
    {OperationGroup::kChecks, "XAVDetectCustomUndercolorRemoval", 3},
    {OperationGroup::kChecks, "XAVCheckXYScalingDifference", 1},
    {OperationGroup::kChecks, "XAVCheckSealvantState", 1},
    {OperationGroup::kChecks, "XAVCheckModernCompression", 1},
    {OperationGroup::kChecks, "XAVCheckDataFormat", 1},
    {OperationGroup::kChecks, "XAVCheckDocumentSecurity", 1},
    {OperationGroup::kChecks, "XAVCheckDocumentFlags", 2},
    {OperationGroup::kChecks, "XAVCheckDocumentPermissions", 9},
    {OperationGroup::kChecks, "XAVCheckContentsCompression", 1},
    {OperationGroup::kChecks, "XAVCheckInfoString", 2},
    {OperationGroup::kChecks, "XAVCheckPDFCompatibility", 1},
    {OperationGroup::kChecks, "XAVCheckDifferencesInPageBoxes", 2},
    {OperationGroup::kChecks, "XAVCheckEmptyPages", 1},
    {OperationGroup::kChecks, "XAVCheckArtificialFontStyle", 3},
    {OperationGroup::kChecks, "XAVCheckNumberOfPages", 1},
    {OperationGroup::kChecks, "XAVCheckPageBox", 11},
    {OperationGroup::kChecks, "XAVCheckPagesHaveSameSize", 1},
    {OperationGroup::kChecks, "XAVCheckPageBlendingColorSpace", 1},
    {OperationGroup::kChecks, "XAVCheckDefaultColorSpaces", 1},
    {OperationGroup::kChecks, "XAVCheckSeparatedPages", 1},
    {OperationGroup::kChecks, "XAVCheckUnknownObjects", 1},
    {OperationGroup::kChecks, "XAVCheckImageFilters", 1},
    {OperationGroup::kChecks, "XAVCheckFontSubsetting", 2},
    {OperationGroup::kChecks, "XAVCheckFontEmbedding", 4},
    {OperationGroup::kChecks, "XAVCheckFontType", 7},
    {OperationGroup::kChecks, "XAVCheckICCTagging", 1},
    {OperationGroup::kChecks, "XAVCheckNumberOfSpotColors", 1},
    {OperationGroup::kChecks, "XAVCheckMaximumPathLength", 1},
    {OperationGroup::kChecks, "XAVCheckSpotColorAmbiguity", 1},
    {OperationGroup::kChecks, "XAVCheckRotatedObjects", 1},
    {OperationGroup::kChecks, "XAVCheckAnnotationsType", 1},
    {OperationGroup::kChecks, "XAVLogSelection", 1},
    {OperationGroup::kChecks, "XAVCheckTransparentObjects", 1},
    {OperationGroup::kChecks, "XAVCheckObjectOutsidePageBox", 1},
    {OperationGroup::kChecks, "XAVCheckCreationModificationDate", 1},
    {OperationGroup::kChecks, "XAVCheckBinding", 1},
    {OperationGroup::kChecks, "XAVCheckPageSafeTypeZone", 1},
    {OperationGroup::kChecks, "XAVCheckColorManagementPresence", 1},
    {OperationGroup::kChecks, "XAVCheckPageBoxes", 4},
    {OperationGroup::kChecks, "XAVCheckPageFormat", 1},
    {OperationGroup::kChecks, "XAVCheckDocumentFlags", 1},
    {OperationGroup::kChecks, "XAVCheckFontByName", 1},
    {OperationGroup::kChecks, "XAVCheckCityFonts", 1},
    {OperationGroup::kChecks, "XAVCheckAlternateImages", 1},
    {OperationGroup::kChecks, "XAVCheckOverprintKnockout", 2},
    {OperationGroup::kChecks, "XAVCheckInvisibleObjects", 1},
    {OperationGroup::kChecks, "XAVCheckLineWeight", 1},
    {OperationGroup::kChecks, "XAVCheckFlatness", 1},
    {OperationGroup::kChecks, "XAVCheckImageCompression", 1},
    {OperationGroup::kChecks, "XAVCheckSpotColorAlternative", 1},
    {OperationGroup::kChecks, "XAVCheckSpotColorSuffix", 1},
    {OperationGroup::kChecks, "XAVCheckSpotColorByName", 1},
    {OperationGroup::kChecks, "XAVCheckNumberOfSeparations", 1},
    {OperationGroup::kChecks, "XAVCheckDocumentContains", 5},
    {OperationGroup::kChecks, "XAVCheckHalftone", 1},
    {OperationGroup::kChecks, "XAVCheckPageOrientation", 1},
    {OperationGroup::kChecks, "XAVCheckPDFXVersionKey", 1},
    {OperationGroup::kChecks, "XAVChangePDFXVersionKey", 1},
    {OperationGroup::kChecks, "XAVCheckPDFXTrapnets", 1},
    {OperationGroup::kChecks, "XAVCheckPageBoxLayout", 1},
    {OperationGroup::kChecks, "XAVChangePDFXOutputIntent", 1},
    {OperationGroup::kChecks, "XAVCheckPDFXOutputIntent", 1},
    {OperationGroup::kChecks, "XAVCheckAnnotationsPrintSetting", 1},
    {OperationGroup::kChecks, "XAVCheckExternalLinkAnnotations", 1},
    {OperationGroup::kChecks, "XAVSnapColorToColorSet", 1},
    {OperationGroup::kChecks, "XAVCheckRequiredColorSet", 1},
    {OperationGroup::kChecks, "XAVCheckUnusedDestinations", 1},
    {OperationGroup::kChecks, "XAVCheckRequiresPS3", 1},
    {OperationGroup::kChecks, "XAVCheckFontVendor", 1},
    {OperationGroup::kChecks, "XAVCheckJavascript", 1},
    {OperationGroup::kChecks, "XAVChangePDFVersion", 1},
    {OperationGroup::kChecks, "XAVCheckActionDictionaries", 1},
    {OperationGroup::kChecks, "XAVCheckAnnotationsInPrintableArea", 1},
    {OperationGroup::kChecks, "XAVCheckImages16Bits", 1},
    {OperationGroup::kChecks, "XAVCheckDocumentStructureCompression", 1},
    {OperationGroup::kChecks, "XAVCheckLayers", 1},
    {OperationGroup::kChecks, "XAVCheckEmbeddedFontOpenType", 1},
    {OperationGroup::kChecks, "XAVCheckPageScalingFactor", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeCharacterSpacing", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeDashPattern", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeFlatness", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeLineCap", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeLineJoin", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeMiterLimit", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangePointSize", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeRenderingIntent", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeSmoothness", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeStrokeAdjustment", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeWordSpacing", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeBinding", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeDocumentInfo", 1},
    {OperationGroup::kActionsAndFixes, "XAVMakeInfoDateY2KCompliant", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeTrappedFlag", 1},
    {OperationGroup::kActionsAndFixes, "XAVOptimizeDocumentStructure", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemoveSealvantWorkflowInformation", 1},
    {OperationGroup::kActionsAndFixes, "XAVAddCopiedGraphics", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeAddPageNumber", 1},
    {OperationGroup::kActionsAndFixes, "XAVAddSimpleObject", 1},
    {OperationGroup::kActionsAndFixes, "XAVMoveBoxToOrigin", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangePageBox", 5},
    {OperationGroup::kActionsAndFixes, "XAVRemoveEmptyPage", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangePageContents", 4},
    {OperationGroup::kActionsAndFixes, "XAVPageScalingFactor", 2},
    {OperationGroup::kActionsAndFixes, "XAVChangePageContents", 4},
    {OperationGroup::kActionsAndFixes, "XAVRemapColor", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeColor", 1},
    {OperationGroup::kActionsAndFixes, "XAVConvertColor", 1},
    {OperationGroup::kActionsAndFixes, "XAVCreateVarnish", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemapDeviceNColorSpace", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeHalftoneTransferUCRBG", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeFillStroke", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeFillType", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeFont", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemoveICCTag", 1},
    {OperationGroup::kActionsAndFixes, "XAVTagObjectICCProfile", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeImageCompression", 1},
    {OperationGroup::kActionsAndFixes, "XAVResampleImage", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeLayering", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeLineWeight", 1},
    {OperationGroup::kActionsAndFixes, "XAVMakeMask", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeOpiInfo", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeOverprint", 3},
    {OperationGroup::kActionsAndFixes, "XAVChangePosition", 1},
    {OperationGroup::kActionsAndFixes, "XAVReleaseMask", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemoveBlackGeneration", 3},
    {OperationGroup::kActionsAndFixes, "XAVRemoveObjectHalftone", 3},
    {OperationGroup::kActionsAndFixes, "XAVRemoveOPI", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemoveTransferFunction", 3},
    {OperationGroup::kActionsAndFixes, "XAVRemoveUndercolorRemoval", 3},
    {OperationGroup::kActionsAndFixes, "XAVRotateObject", 1},
    {OperationGroup::kActionsAndFixes, "XAVConvertSpotColorToCMYK", 1},
    {OperationGroup::kActionsAndFixes, "XAVEmbedFont", 5},
    {OperationGroup::kActionsAndFixes, "XAVConvertImagesToIndexed", 1},
    {OperationGroup::kActionsAndFixes, "XAVSubstituteFont", 1},
    {OperationGroup::kActionsAndFixes, "XAVUnembedFont", 2},
    {OperationGroup::kActionsAndFixes, "XAVRemoveAlternateImages", 1},
    {OperationGroup::kActionsAndFixes, "XAVConvertAlternateSpaceToCMYK", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemapSpotColor", 1},
    {OperationGroup::kActionsAndFixes, "XAVAddAlternateImages", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeOverprintMode", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeMatrix", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemoveSelection", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemoveMetaInformation", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemoveAnnotation", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeCreationModificationDate", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeNumberOfPages", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangePageBox", 2},
    {OperationGroup::kActionsAndFixes, "XAVChangeTransparency", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangePageBox", 4},
    {OperationGroup::kActionsAndFixes, "XAVRemoveTransparency", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeDocumentEncoding", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemoveInvisibleObjects", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangePageBlendingColorSpace", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemoveMarkedContent", 1},
    {OperationGroup::kActionsAndFixes, "XAVRenameSpotColor", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemoveFormFields", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangePageOrientation", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangePageFormat", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangePageBoxLayout", 1},
    {OperationGroup::kActionsAndFixes, "XAVMoveObjectsPageBox", 2},
    {OperationGroup::kActionsAndFixes, "XAVChangeAnnotationsPrintSetting", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeSpotColorSuffix", 1},
    {OperationGroup::kActionsAndFixes, "XAVApplyTransferFunction", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemoveUnusedDestinations", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemoveHalftone", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemoveRenderingIntent", 1},
    {OperationGroup::kActionsAndFixes, "XAVApplyDecodeArrays", 1},
    {OperationGroup::kActionsAndFixes, "XAVChangeDefaultColorSpaces", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemoveJavascript", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemoveActionDictionaries", 1},
    {OperationGroup::kActionsAndFixes, "XAVRemoveDocumentStructureCompression", 1},
    {OperationGroup::kActionsAndFixes, "XAVConvertNChannelToDeviceN", 1},
    {OperationGroup::kSelections, "XAVSelectColorRange", 1},
    {OperationGroup::kSelections, "XAVSelectEmulatableFonts", 1},
    {OperationGroup::kSelections, "XAVSelectEmbeddedFonts", 1},
    {OperationGroup::kSelections, "XAVSelectFontByName", 1},
    {OperationGroup::kSelections, "XAVSelectStandard14Fonts", 1},
    {OperationGroup::kSelections, "XAVSelectSubsettedFonts", 1},
    {OperationGroup::kSelections, "XAVSelectByFontType", 1},
    {OperationGroup::kSelections, "XAVSelectByLineWeight", 1},
    {OperationGroup::kSelections, "XAVSelectNoStrokeNoFill", 1},
    {OperationGroup::kSelections, "XAVSelectByColorPlates", 1},
    {OperationGroup::kSelections, "XAVSelectTextByPointSize", 1},
    {OperationGroup::kSelections, "XAVSelectAnnotations", 1},
    {OperationGroup::kSelections, "XAVSelectColor", 1},
    {OperationGroup::kSelections, "XAVSelectByGraphicStateAttributes", 1},
    {OperationGroup::kSelections, "XAVSelectExternalLinkAnnotations", 1},
    {OperationGroup::kSelections, "XAVSelectImageType", 1},
    {OperationGroup::kSelections, "XAVSelectRegion", 1},
    {OperationGroup::kSelections, "XAVSelectLastAddedObjects", 1},
    {OperationGroup::kSelections, "XAVSelectImagesWithOPIInfo", 1},
    {OperationGroup::kSelections, "XAVSelectObjectType", 6},
    {OperationGroup::kSelections, "XAVSelectionOperator", 4},
    {OperationGroup::kSelections, "XAVSelectPages", 1},
    {OperationGroup::kSelections, "XAVSelectPagesWithPieceInfo", 1},
    {OperationGroup::kSelections, "XAVSelectSize", 1},
    {OperationGroup::kSelections, "XAVSelectSpotColor", 1},
    {OperationGroup::kSelections, "XAVSelectByDocumentInfo", 1},
    {OperationGroup::kSelections, "XAVSelectByTrappedFlag", 1},
    {OperationGroup::kSelections, "XAVSelectByBinding", 1},
    {OperationGroup::kSelections, "XAVSelectPageByPageBox", 1},
    {OperationGroup::kSelections, "XAVSelectFlatness", 1},
    {OperationGroup::kSelections, "XAVSelectTransparentObjects", 1},
    {OperationGroup::kSelections, "XAVSelectImageByFilterType", 1},
    {OperationGroup::kSelections, "XAVSelectPagesWithTransparency", 1},
    {OperationGroup::kSelections, "XAVSelectDefaultColorSpaces", 1},
    {OperationGroup::kSelections, "XAVSelectByRenderingIntent", 1},
    {OperationGroup::kSelections, "XAVSelectAnnotationsByPrintSetting", 1},
    {OperationGroup::kSelections, "XAVSelectPDFXOutputIntent", 1},
    {OperationGroup::kSelections, "XAVSelectByPDFVersion", 1},
    {OperationGroup::kSelections, "XAVSelectByAlternateImages", 1},
    {OperationGroup::kSelections, "XAVSelectByOverprintMode", 1},
    {OperationGroup::kSelections, "XAVSelectOpenTypeEmbeddedFonts", 1},
    {OperationGroup::kOptimize, "XAVColorManagement", 1},
    {OperationGroup::kOptimize, "XAVCompressObjectsZIP", 1},
    {OperationGroup::kJobTicket, "XAVCheckOPIPath", 1},
    {OperationGroup::kJobTicket, "XAVColorConverterCallback", 1},
    {OperationGroup::kJobTicket, "XAVChangeTrapSettings", 1},
    {OperationGroup::kOverprintSelections, "XAVSelectByColorSpace", 1},
    {OperationGroup::kOverprintSelections, "XAVSelectByOverprint", 1},
    {OperationGroup::kSubpathCommands, "XAVCombineSubpaths", 1},
    {OperationGroup::kSubpathCommands, "XAVSplitInSubpaths", 1},
    {OperationGroup::kMaskSelection, "XAVSelectOutsideMask", 1},
};

// The framework's own texts: the names of operations without one, the
// selection operators, the messages of the condition check and the severity
// texts of result lines.
void RegisterOperationTexts() {
  static const GStringTableEntry kTexts[] = {
      {14700, "Correct"},
      {14701, "Line %1: OR without two elements on the stack"},
      {14702, "Line %1: AND without two elements on the stack"},
      {14703, "Line %1: NOT without an element on the stack"},
      {14513, "Incomplete action on line %1"},
      {301000, "Fixed"},
      {301001, "Caution"},
      {301002, "Error"},
      {400035, "Select All"},
      {400040, "OR"},
      {400045, "AND"},
      {400050, "NOT"},
      {410330, "Unknown Action"},
      {410331, "Unknown Check"},
      {410332, "Unknown Inform"},
  };
  static const GStringTableEntry kReportNames[] = {
      {112064, "Change Annotation Flags"},
      {112076, "Removed page"},
      {113106, "Gathered color information"},
      {113194, "Restored signatures"},
  };
  // The length is worked out from the array, so a text can be added above without touching a
  // count; the same holds for the second table.
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                      static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kReportNames,
                      static_cast<int32_t>(sizeof kReportNames / sizeof kReportNames[0]));
}

// Runs each maker of the group once per call: first those the catalogue lists, in its order, then
// the rest. Nothing remembers earlier calls, so a second call for a group makes and appends its
// prototypes again. The registry has to exist, because each prototype goes straight into it.
void RegisterGroup(OperationGroup group) {
  const std::vector<NamedMaker>& makers = Makers(group);
  // One mark per maker, sized once here. A maker must therefore not add makers to the same group
  // while it runs: the new index would lie outside used, and the list could move in memory under
  // the call.
  std::vector<bool> used(makers.size(), false);
  auto makeAt = [&](size_t i) {
    used[i] = true;
    PrototypeRegistry::Append(makers[i].make());
  };
  for (const CatalogueRow& row : kCatalogue) {
    if (row.group != group) continue;
    int left = row.count;
    // Example with two XAVUnembedFont makers at indexes 3 and 8 and a count of 2: index 3 is made,
    // left drops to 1, index 8 is made, left reaches 0 and the scan ends. Each row scans from
    // index 0 again, as another class's maker may lie before the last one taken.
    for (size_t i = 0; i < makers.size() && left > 0; ++i) {
      // This is strcmp and not a pointer comparison, since equal literals in two source files may
      // have different addresses. A used maker is passed over, which lets a second row for the
      // class go on where the first stopped.
      if (used[i] || std::strcmp(makers[i].className, row.className) != 0) continue;
      makeAt(i);
      --left;
    }
  }
  // Classes without a row and surplus makers are not lost: they follow in the order added. Their
  // place can change with link order, so a class whose position matters needs a row.
  for (size_t i = 0; i < makers.size(); ++i)
    if (!used[i]) makeAt(i);
}
}  // namespace

// Has to come before the Register functions. The order of the steps counts: the foundation is
// started ahead of the rest, and the registry and the shared managers stand before the hooks run,
// so an operation's Init can use them.
bool InitOperationLibrary() {
  return gOperationStart.Start([] {
    // None of the library's own services exists yet, so a plain false is enough and no clean-up is
    // needed.
    if (!GLibraryStart::StartFoundation()) return false;
    RegisterOperationTexts();
    XAVItemWrapper::CreateFlagStack();
    EditLibrary::CreateManager();
    // The hooks' Init already finds the registry.
    PrototypeRegistry::Create();
    // If a hook throws, what was built above is taken down in reverse order before the exception
    // goes on to the caller: registry, edit manager, flag stack, foundation. A service added
    // before the try needs its counterpart here and in TermOperationLibrary.
    try {
      GLibraryStart::InitModules(ModuleHooks());
    } catch (...) {
      PrototypeRegistry::Destroy();
      EditLibrary::DestroyManager();
      XAVItemWrapper::FreeFlagStack();
      // Balances StartFoundation above, so a failed start does not leave the foundation held.
      GFoundationStop();
      throw;
    }
    return true;
  });
}

// Mirrors the start: hooks first, then the services in the opposite order to their creation. The
// registry is destroyed while the edit manager, the flag stack and the foundation still exist.
void TermOperationLibrary() {
  gOperationStart.Stop([] {
    // The hooks' Exit still sees the prototypes; the registry goes before
    // the foundation stops.
    ModuleHooks().ExitAll();
    PrototypeRegistry::Destroy();
    EditLibrary::DestroyManager();
    XAVItemWrapper::FreeFlagStack();
    GFoundationStop();
  });
}

// Called from the constructors of static registration objects, such as those of the two font
// fixes, before their Init runs. Work that needs the texts or the registry belongs in the hook's
// Init, not in its constructor.
void RegisterEditModuleHook(GModule* hook) { ModuleHooks().Add(hook); }
int OperationLibraryStartCount() { return gOperationStart.Count(); }

// A null class name is stored as an empty string, because RegisterGroup hands the name to strcmp,
// which must not get null. It matches no row, so such a maker comes after the catalogued ones. An
// empty maker is dropped here, so RegisterGroup can call each one without a test. Makers added
// after a group was registered wait for the next call for that group.
void AddOperationMaker(OperationGroup group, const char* className, OperationMaker make) {
  if (make) Makers(group).push_back({className != nullptr ? className : "", make});
}

// This and the functions below let a caller register one group alone. Calling one of them and then
// RegisterOperationPrototypeGroups runs that group's makers twice.
void RegisterGathererPrototypes() { RegisterGroup(OperationGroup::kGatherers); }
void RegisterCheckPrototypes() { RegisterGroup(OperationGroup::kChecks); }
void RegisterActionPrototypes() { RegisterGroup(OperationGroup::kActionsAndFixes); }
void RegisterSelectionPrototypes() { RegisterGroup(OperationGroup::kSelections); }
void RegisterOptimizePrototypes() { RegisterGroup(OperationGroup::kOptimize); }
void RegisterJobTicketPrototypes() { RegisterGroup(OperationGroup::kJobTicket); }
void RegisterOverprintSelectionPrototypes() { RegisterGroup(OperationGroup::kOverprintSelections); }
void RegisterSubpathCommandPrototypes() { RegisterGroup(OperationGroup::kSubpathCommands); }
void RegisterMaskSelectionPrototype() { RegisterGroup(OperationGroup::kMaskSelection); }

// The order of the calls is the order of the groups in the registry. Since a lookup by type code
// answers the first prototype, a gatherer or check wins over a later group's prototype with the
// same code; moving a call changes that. The catalogue lists its groups in the same order, but its
// rows are filtered by group, so the order here decides.
void RegisterOperationPrototypeGroups() {
  RegisterGathererPrototypes();
  RegisterCheckPrototypes();
  RegisterActionPrototypes();
  RegisterSelectionPrototypes();
  RegisterOptimizePrototypes();
  RegisterJobTicketPrototypes();
  RegisterOverprintSelectionPrototypes();
  RegisterSubpathCommandPrototypes();
  RegisterMaskSelectionPrototype();
}
