// The operation library's prototype registry as the plug-in's start-up
// leaves it: every prototype of the nine registration steps, in their
// order, each with its type codes, kind and listing category.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVItemWrapper.h"
#include "platform/host/Host.h"
#include "plugin/PluginLifecycle.h"
#include "tests/foundation/system/FoundationRoot.h"

namespace {
// These numbers are compared directly with GetKind(). They are separate from the listing
// categories: a gatherer row has kind 4 and category 5, while XAVCreateVarnish has kind 2 and
// category 6, so a new row needs both values looked up. kRootKind serves a single row,
// XAVColorManagement.
constexpr int32_t kRootKind = 0, kSelection = 1, kAction = 2, kCheck = 3, kGatherer = 4;
// The listing category is not checked: the class's own description leaves
// it open (commands, and classes of several type codes whose main code it
// does not name).
constexpr int32_t kAnyCategory = -1;

// One run of prototypes of a class. Each prototype of the run serves one of
// the class's type codes; with a main code, that code answers the category
// and the class's other codes answer 1, so that only the main one is listed.
struct CatalogueRun {
  // Appears only in failure messages. The test recognises a prototype by its type code, kind,
  // wrapper type and category, so a row is tied to its class through the codes it lists.
  const char* className;
  // The number of neighbouring registry entries this row covers, which can be smaller than the
  // number of codes. XAVChangePageBox is registered in three places and has rows of 5, 2 and 4
  // prototypes, together 11 for its 11 codes.
  int count;
  // One of the kind constants above. It holds for the whole run, so prototypes of different kinds
  // need rows of their own.
  int32_t kind;
  // True when the prototypes derive from XAVItemWrapper. The test checks both directions: a
  // wrapper in a row marked false fails just as a plain operation in a row marked true does.
  bool light;
  // The expected GetListCategory() of the run, or of its main code alone when mainCode is set. The
  // value -1 in the table is kAnyCategory and switches this one check off, while codes, kind and
  // wrapper type are still compared.
  int32_t category;
  // Zero means that the class names no main code, and then category applies to each prototype of
  // the run. Otherwise it must be one of codes: for XAVCheckMaximumCMYKInkCoverage it is 1153, so
  // 1153 answers 4 and 1152 answers 1.
  int32_t mainCode;
  // All type codes of the class, not just those of this run. Where a class has several rows, the
  // full list is repeated in each of them, as in the two XAVChangePageContents rows with 4
  // prototypes and 8 codes each.
  std::vector<int32_t> codes;
};

// In registration order: gatherers, checks, actions, selections, the
// optimisation fixes, the job ticket operations, the overprint selections,
// the sub-path commands and the mask selection. The ink coverage check
// registers its minimum variant (1152) behind the maximum one, so that the
// records of that variant are reported.
const std::vector<CatalogueRun>& Catalogue() {
  // The order of the rows is part of what is tested, so a new prototype belongs at the place where
  // it is registered and not beside related classes. The second XAVCheckDocumentFlags row shows
  // this: two of its class's codes are registered early and the third much later. For each class,
  // the counts of its rows add up to the length of its code list; the test depends on that to find
  // a code that is served twice.
  static const std::vector<CatalogueRun> runs = {
    {"XAVGatherDEZ2UzInformation", 1, kGatherer, true, 5, 0, {1211}},
    {"XAVGatherColorInformation", 1, kGatherer, true, 5, 0, {1207}},
    {"XAVGatherFiltersInformation", 1, kGatherer, true, 5, 0, {1208}},
    {"XAVGatherFontInformation", 1, kGatherer, true, 5, 0, {1209}},
    {"XAVGatherImageInformation", 1, kGatherer, true, 5, 0, {1210}},
    {"XAVGatherOPIInformation", 1, kGatherer, true, 5, 0, {1212}},
    {"XAVGatherPagesInformation", 1, kGatherer, true, 5, 0, {1213}},
    {"XAVDetectCustomBlackGeneration", 3, kCheck, true, 4, 1174, {1174, 1175, 1176}},
    {"XAVCheckMaximumCMYKInkCoverage", 2, kCheck, true, 4, 1153, {1152, 1153}},
    {"XAVCheckColorType", 12, kCheck, false, 4, 2078, {1135, 1136, 1137, 1138, 1139, 1140, 1141, 1142, 1143, 1144, 1240, 2078}},
    {"XAVCheckFlippedObjects", 1, kCheck, true, 4, 0, {1127}},
    {"XAVDetectCustomHalftone", 3, kCheck, true, 4, 1171, {1171, 1172, 1173}},
    {"XAVCheckMaximumResolution", 3, kCheck, true, 4, 1134, {1134, 1149, 1151}},
    {"XAVCheckMinimumResolution", 3, kCheck, true, 4, 1133, {1133, 1148, 1150}},
    {"XAVCheckOPIType", 1, kCheck, true, 4, 0, {1190}},
    {"XAVCheckInlinePS", 1, kCheck, true, 4, 0, {1189}},
    {"XAVCheckRenderingIntent", 1, kCheck, false, 4, 0, {1154}},
    {"XAVCheckSkewedObjects", 1, kCheck, true, 4, 0, {1125}},
    {"XAVCheckTextPointSize", 3, kCheck, true, 4, 1121, {1121, 1122, 1147}},
    {"XAVDetectCustomTransferFunction", 3, kCheck, true, 4, 1168, {1168, 1169, 1170}},
    {"XAVDetectCustomUndercolorRemoval", 3, kCheck, true, 4, 1177, {1177, 1178, 1179}},
    {"XAVCheckXYScalingDifference", 1, kCheck, true, 4, 0, {1126}},
    {"XAVCheckSealvantState", 1, kCheck, false, 4, 0, {2105}},
    {"XAVCheckModernCompression", 1, kCheck, false, 4, 0, {1166}},
    {"XAVCheckDataFormat", 1, kCheck, false, 4, 0, {1167}},
    {"XAVCheckDocumentSecurity", 1, kCheck, false, 4, 0, {2089}},
    {"XAVCheckDocumentFlags", 2, kCheck, false, -1, 0, {1161, 1162, 3125}},
    {"XAVCheckDocumentPermissions", 9, kCheck, false, -1, 0, {1155, 1156, 1157, 1158, 3101, 3102, 3103, 3104, 3105}},
    {"XAVCheckContentsCompression", 1, kCheck, false, 4, 0, {2098}},
    {"XAVCheckInfoString", 2, kCheck, false, -1, 0, {1159, 1160}},
    {"XAVCheckPDFCompatibility", 1, kCheck, false, 4, 0, {1120}},
    {"XAVCheckDifferencesInPageBoxes", 2, kCheck, false, -1, 0, {1203, 1204}},
    {"XAVCheckEmptyPages", 1, kCheck, false, 4, 0, {1191}},
    {"XAVCheckArtificialFontStyle", 3, kCheck, false, -1, 0, {1186, 1187, 1188}},
    {"XAVCheckNumberOfPages", 1, kCheck, false, 4, 0, {1163}},
    {"XAVCheckPageBox", 11, kCheck, false, -1, 0, {1165, 1192, 1193, 1194, 1195, 1196, 1197, 1198, 1199, 1200, 1201}},
    {"XAVCheckPagesHaveSameSize", 1, kCheck, false, 4, 0, {1164}},
    {"XAVCheckPageBlendingColorSpace", 1, kCheck, false, 4, 0, {3144}},
    {"XAVCheckDefaultColorSpaces", 1, kCheck, false, 4, 0, {3202}},
    {"XAVCheckSeparatedPages", 1, kCheck, false, 4, 0, {3205}},
    {"XAVCheckUnknownObjects", 1, kCheck, false, 4, 0, {3208}},
    {"XAVCheckImageFilters", 1, kCheck, false, 4, 0, {2088}},
    {"XAVCheckFontSubsetting", 2, kCheck, false, -1, 0, {1184, 1185}},
    {"XAVCheckFontEmbedding", 4, kCheck, false, -1, 0, {1180, 1181, 1182, 1183}},
    {"XAVCheckFontType", 7, kCheck, false, -1, 0, {1128, 1129, 1130, 1131, 1132, 3304, 3305}},
    {"XAVCheckICCTagging", 1, kCheck, false, 4, 0, {3171}},
    {"XAVCheckNumberOfSpotColors", 1, kCheck, false, 4, 0, {1145}},
    {"XAVCheckMaximumPathLength", 1, kCheck, false, 4, 0, {1123}},
    {"XAVCheckSpotColorAmbiguity", 1, kCheck, false, 4, 0, {1146}},
    {"XAVCheckRotatedObjects", 1, kCheck, false, 4, 0, {1124}},
    {"XAVCheckAnnotationsType", 1, kCheck, false, 4, 0, {2022}},
    {"XAVLogSelection", 1, kCheck, false, 4, 0, {2079}},
    {"XAVCheckTransparentObjects", 1, kCheck, false, 4, 0, {3004}},
    {"XAVCheckObjectOutsidePageBox", 1, kCheck, false, 4, 0, {3108}},
    {"XAVCheckCreationModificationDate", 1, kCheck, false, 4, 0, {3110}},
    {"XAVCheckBinding", 1, kCheck, false, 4, 0, {3113}},
    {"XAVCheckPageSafeTypeZone", 1, kCheck, false, 4, 0, {3117}},
    {"XAVCheckColorManagementPresence", 1, kCheck, false, 4, 0, {3166}},
    {"XAVCheckPageBoxes", 4, kCheck, false, -1, 0, {3119, 3120, 3121, 3122}},
    {"XAVCheckPageFormat", 1, kCheck, false, 4, 0, {3123}},
    {"XAVCheckDocumentFlags", 1, kCheck, false, -1, 0, {1161, 1162, 3125}},
    {"XAVCheckFontByName", 1, kCheck, false, 4, 0, {3126}},
    {"XAVCheckCityFonts", 1, kCheck, false, 4, 0, {3128}},
    {"XAVCheckAlternateImages", 1, kCheck, false, 4, 0, {3127}},
    {"XAVCheckOverprintKnockout", 2, kCheck, false, -1, 0, {3135, 3136}},
    {"XAVCheckInvisibleObjects", 1, kCheck, false, 4, 0, {3138}},
    {"XAVCheckLineWeight", 1, kCheck, false, 4, 0, {3140}},
    {"XAVCheckFlatness", 1, kCheck, false, 4, 0, {3141}},
    {"XAVCheckImageCompression", 1, kCheck, false, 4, 0, {3147}},
    {"XAVCheckSpotColorAlternative", 1, kCheck, false, 4, 0, {3157}},
    {"XAVCheckSpotColorSuffix", 1, kCheck, false, 4, 0, {3158}},
    {"XAVCheckSpotColorByName", 1, kCheck, false, 4, 0, {3156}},
    {"XAVCheckNumberOfSeparations", 1, kCheck, false, 4, 0, {3159}},
    {"XAVCheckDocumentContains", 5, kCheck, false, -1, 0, {3150, 3151, 3152, 3153, 3155}},
    {"XAVCheckHalftone", 1, kCheck, false, 4, 0, {3162}},
    {"XAVCheckPageOrientation", 1, kCheck, false, 4, 0, {3164}},
    {"XAVCheckPDFXVersionKey", 1, kCheck, false, 4, 0, {3167}},
    {"XAVChangePDFXVersionKey", 1, kAction, false, 3, 0, {3168}},
    {"XAVCheckPDFXTrapnets", 1, kCheck, false, 4, 0, {3170}},
    {"XAVCheckPageBoxLayout", 1, kCheck, false, 4, 0, {3172}},
    {"XAVChangePDFXOutputIntent", 1, kAction, false, 3, 0, {3173}},
    {"XAVCheckPDFXOutputIntent", 1, kCheck, false, 4, 0, {3174}},
    {"XAVCheckAnnotationsPrintSetting", 1, kCheck, false, 4, 0, {3180}},
    {"XAVCheckExternalLinkAnnotations", 1, kCheck, false, 4, 0, {3182}},
    {"XAVSnapColorToColorSet", 1, kAction, false, 3, 0, {3192}},
    {"XAVCheckRequiredColorSet", 1, kCheck, false, 4, 0, {3193}},
    {"XAVCheckUnusedDestinations", 1, kCheck, false, 4, 0, {3154}},
    {"XAVCheckRequiresPS3", 1, kCheck, false, 4, 0, {3183}},
    {"XAVCheckFontVendor", 1, kCheck, false, 4, 0, {3188}},
    {"XAVCheckJavascript", 1, kCheck, false, 4, 0, {3203}},
    {"XAVChangePDFVersion", 1, kAction, false, 3, 0, {3207}},
    {"XAVCheckActionDictionaries", 1, kCheck, false, 4, 0, {3211}},
    {"XAVCheckAnnotationsInPrintableArea", 1, kCheck, false, 4, 0, {3210}},
    {"XAVCheckImages16Bits", 1, kCheck, false, 4, 0, {3240}},
    {"XAVCheckDocumentStructureCompression", 1, kCheck, false, 4, 0, {3242}},
    {"XAVCheckLayers", 1, kCheck, false, 4, 0, {3244}},
    {"XAVCheckEmbeddedFontOpenType", 1, kCheck, false, 4, 0, {3301}},
    {"XAVCheckPageScalingFactor", 1, kCheck, false, 4, 0, {3306}},
    {"XAVChangeCharacterSpacing", 1, kAction, true, 3, 0, {1014}},
    {"XAVChangeDashPattern", 1, kAction, true, 3, 0, {1012}},
    {"XAVChangeFlatness", 1, kAction, true, 3, 0, {1057}},
    {"XAVChangeLineCap", 1, kAction, true, 3, 0, {1008}},
    {"XAVChangeLineJoin", 1, kAction, true, 3, 0, {1009}},
    {"XAVChangeMiterLimit", 1, kAction, true, 3, 0, {1011}},
    {"XAVChangePointSize", 1, kAction, true, 3, 0, {1013}},
    {"XAVChangeRenderingIntent", 1, kAction, true, 3, 0, {1018}},
    {"XAVChangeSmoothness", 1, kAction, true, 3, 0, {1059}},
    {"XAVChangeStrokeAdjustment", 1, kAction, true, 3, 0, {1058}},
    {"XAVChangeWordSpacing", 1, kAction, true, 3, 0, {1015}},
    {"XAVChangeBinding", 1, kAction, false, 3, 0, {2086}},
    {"XAVChangeDocumentInfo", 1, kAction, false, 3, 0, {2048}},
    {"XAVMakeInfoDateY2KCompliant", 1, kAction, false, 3, 0, {2072}},
    {"XAVChangeTrappedFlag", 1, kAction, false, 3, 0, {2049}},
    {"XAVOptimizeDocumentStructure", 1, kAction, false, 3, 0, {2100}},
    {"XAVRemoveSealvantWorkflowInformation", 1, kAction, false, 3, 0, {2101}},
    {"XAVAddCopiedGraphics", 1, kAction, false, 3, 0, {2013}},
    {"XAVChangeAddPageNumber", 1, kAction, false, 3, 0, {2015}},
    {"XAVAddSimpleObject", 1, kAction, false, 3, 0, {2058}},
    {"XAVMoveBoxToOrigin", 1, kAction, false, 3, 0, {2056}},
    {"XAVChangePageBox", 5, kAction, false, -1, 0, {1044, 1045, 1046, 1047, 1048, 3115, 3116, 3129, 3130, 3131, 3132}},
    {"XAVRemoveEmptyPage", 1, kAction, false, 3, 0, {1043}},
    {"XAVChangePageContents", 4, kAction, false, -1, 0, {1049, 1050, 1054, 1056, 2017, 2018, 2067, 2068}},
    {"XAVPageScalingFactor", 2, kAction, false, -1, 0, {3307, 3309}},
    {"XAVChangePageContents", 4, kAction, false, -1, 0, {1049, 1050, 1054, 1056, 2017, 2018, 2067, 2068}},
    {"XAVRemapColor", 1, kAction, false, 3, 0, {2069}},
    {"XAVChangeColor", 1, kAction, false, 3, 0, {2009}},
    {"XAVConvertColor", 1, kAction, false, 3, 0, {2007}},
    {"XAVCreateVarnish", 1, kAction, false, 6, 0, {2060}},
    {"XAVRemapDeviceNColorSpace", 1, kAction, false, 1, 0, {2051}},
    {"XAVChangeHalftoneTransferUCRBG", 1, kAction, false, 3, 0, {2073}},
    {"XAVChangeFillStroke", 1, kAction, false, 3, 0, {1007}},
    {"XAVChangeFillType", 1, kAction, false, 3, 0, {2001}},
    {"XAVChangeFont", 1, kAction, false, 3, 0, {1019}},
    {"XAVRemoveICCTag", 1, kAction, false, 3, 0, {2074}},
    {"XAVTagObjectICCProfile", 1, kAction, false, 3, 0, {2066}},
    {"XAVChangeImageCompression", 1, kAction, false, 3, 0, {2092}},
    {"XAVResampleImage", 1, kAction, false, 3, 0, {2052}},
    {"XAVChangeLayering", 1, kAction, false, 3, 0, {1113}},
    {"XAVChangeLineWeight", 1, kAction, false, 3, 0, {1010}},
    {"XAVMakeMask", 1, kAction, false, 3, 0, {1117}},
    {"XAVChangeOpiInfo", 1, kAction, false, 1, 0, {2061}},
    {"XAVChangeOverprint", 3, kAction, false, -1, 0, {1003, 1016, 1017}},
    {"XAVChangePosition", 1, kAction, false, 3, 0, {2003}},
    {"XAVReleaseMask", 1, kAction, false, 3, 0, {1118}},
    {"XAVRemoveBlackGeneration", 3, kAction, false, 3, 1028, {1028, 1029, 1030}},
    {"XAVRemoveObjectHalftone", 3, kAction, false, -1, 0, {1025, 1026, 1027}},
    {"XAVRemoveOPI", 1, kAction, false, 3, 0, {2075}},
    {"XAVRemoveTransferFunction", 3, kAction, false, -1, 0, {1022, 1023, 1024}},
    {"XAVRemoveUndercolorRemoval", 3, kAction, false, -1, 0, {1031, 1032, 1033}},
    {"XAVRotateObject", 1, kAction, false, 3, 0, {2057}},
    {"XAVConvertSpotColorToCMYK", 1, kAction, false, 3, 0, {1042}},
    {"XAVEmbedFont", 5, kAction, false, -1, 0, {1034, 1036, 1038, 1039, 3196}},
    {"XAVConvertImagesToIndexed", 1, kAction, false, 3, 0, {2099}},
    {"XAVSubstituteFont", 1, kAction, false, 3, 0, {1040}},
    {"XAVUnembedFont", 2, kAction, false, -1, 0, {1035, 1037}},
    {"XAVRemoveAlternateImages", 1, kAction, false, 3, 0, {3134}},
    {"XAVConvertAlternateSpaceToCMYK", 1, kAction, false, 3, 0, {3186}},
    {"XAVRemapSpotColor", 1, kAction, false, 3, 0, {3191}},
    {"XAVAddAlternateImages", 1, kAction, false, 3, 0, {3231}},
    {"XAVChangeOverprintMode", 1, kAction, false, 3, 0, {3232}},
    {"XAVChangeMatrix", 1, kAction, false, 1, 0, {1002}},
    {"XAVRemoveSelection", 1, kAction, false, -1, 0, {1021}},
    {"XAVRemoveMetaInformation", 1, kAction, false, 3, 0, {2050}},
    {"XAVRemoveAnnotation", 1, kAction, false, 0, 0, {2065}},
    {"XAVChangeCreationModificationDate", 1, kAction, false, 3, 0, {3111}},
    {"XAVChangeNumberOfPages", 1, kAction, false, 3, 0, {3114}},
    {"XAVChangePageBox", 2, kAction, false, -1, 0, {1044, 1045, 1046, 1047, 1048, 3115, 3116, 3129, 3130, 3131, 3132}},
    {"XAVChangeTransparency", 1, kAction, false, 3, 0, {3124}},
    {"XAVChangePageBox", 4, kAction, false, -1, 0, {1044, 1045, 1046, 1047, 1048, 3115, 3116, 3129, 3130, 3131, 3132}},
    {"XAVRemoveTransparency", 1, kAction, false, 3, 0, {3133}},
    {"XAVChangeDocumentEncoding", 1, kAction, false, 3, 0, {3137}},
    {"XAVRemoveInvisibleObjects", 1, kAction, false, 3, 0, {3139}},
    {"XAVChangePageBlendingColorSpace", 1, kAction, false, 3, 0, {3145}},
    {"XAVRemoveMarkedContent", 1, kAction, false, 3, 0, {3160}},
    {"XAVRenameSpotColor", 1, kAction, false, 3, 0, {3161}},
    {"XAVRemoveFormFields", 1, kAction, false, 3, 0, {3163}},
    {"XAVChangePageOrientation", 1, kAction, false, 3, 0, {3165}},
    {"XAVChangePageFormat", 1, kAction, false, 3, 0, {3169}},
    {"XAVChangePageBoxLayout", 1, kAction, false, 3, 0, {3178}},
    {"XAVMoveObjectsPageBox", 2, kAction, false, -1, 0, {3176, 3177}},
    {"XAVChangeAnnotationsPrintSetting", 1, kAction, false, 3, 0, {3181}},
    {"XAVChangeSpotColorSuffix", 1, kAction, false, 3, 0, {3184}},
    {"XAVApplyTransferFunction", 1, kAction, false, 3, 0, {3185}},
    {"XAVRemoveUnusedDestinations", 1, kAction, false, 3, 0, {3187}},
    {"XAVRemoveHalftone", 1, kAction, false, 3, 0, {3189}},
    {"XAVRemoveRenderingIntent", 1, kAction, false, 3, 0, {3190}},
    {"XAVApplyDecodeArrays", 1, kAction, false, 0, 0, {3195}},
    {"XAVChangeDefaultColorSpaces", 1, kAction, false, 3, 0, {3200}},
    {"XAVRemoveJavascript", 1, kAction, false, 3, 0, {3204}},
    {"XAVRemoveActionDictionaries", 1, kAction, false, 3, 0, {3212}},
    {"XAVRemoveDocumentStructureCompression", 1, kAction, false, 3, 0, {3243}},
    {"XAVConvertNChannelToDeviceN", 1, kAction, false, 3, 0, {3303}},
    {"XAVSelectColorRange", 1, kSelection, true, 2, 0, {1229}},
    {"XAVSelectEmulatableFonts", 1, kSelection, true, 2, 0, {1237}},
    {"XAVSelectEmbeddedFonts", 1, kSelection, true, 2, 0, {1234}},
    {"XAVSelectFontByName", 1, kSelection, true, 2, 0, {1230}},
    {"XAVSelectStandard14Fonts", 1, kSelection, true, 2, 0, {1236}},
    {"XAVSelectSubsettedFonts", 1, kSelection, true, 2, 0, {1235}},
    {"XAVSelectByFontType", 1, kSelection, false, 2, 0, {1238}},
    {"XAVSelectByLineWeight", 1, kSelection, true, 2, 0, {1232}},
    {"XAVSelectNoStrokeNoFill", 1, kSelection, true, 2, 0, {2025}},
    {"XAVSelectByColorPlates", 1, kSelection, true, 2, 0, {1226}},
    {"XAVSelectTextByPointSize", 1, kSelection, true, 2, 0, {1233}},
    {"XAVSelectAnnotations", 1, kSelection, false, 2, 0, {2062}},
    {"XAVSelectColor", 1, kSelection, false, 2, 0, {2011}},
    {"XAVSelectByGraphicStateAttributes", 1, kSelection, false, 2, 0, {2091}},
    {"XAVSelectExternalLinkAnnotations", 1, kSelection, false, 2, 0, {2081}},
    {"XAVSelectImageType", 1, kSelection, false, 2, 0, {1227}},
    {"XAVSelectRegion", 1, kSelection, false, 2, 0, {2004}},
    {"XAVSelectLastAddedObjects", 1, kSelection, false, 2, 0, {2082}},
    {"XAVSelectImagesWithOPIInfo", 1, kSelection, false, 2, 0, {2087}},
    {"XAVSelectObjectType", 6, kSelection, false, -1, 0, {1220, 1221, 1222, 1223, 1224, 1225}},
    {"XAVSelectionOperator", 4, kSelection, false, -1, 0, {1215, 1216, 1217, 1218}},
    {"XAVSelectPages", 1, kSelection, false, 2, 0, {1231}},
    {"XAVSelectPagesWithPieceInfo", 1, kSelection, false, 6, 0, {2083}},
    {"XAVSelectSize", 1, kSelection, false, 2, 0, {2053}},
    {"XAVSelectSpotColor", 1, kSelection, false, 2, 0, {2006}},
    {"XAVSelectByDocumentInfo", 1, kSelection, false, 2, 0, {3100}},
    {"XAVSelectByTrappedFlag", 1, kSelection, false, 2, 0, {3109}},
    {"XAVSelectByBinding", 1, kSelection, false, 2, 0, {3112}},
    {"XAVSelectPageByPageBox", 1, kSelection, false, 2, 0, {3118}},
    {"XAVSelectFlatness", 1, kSelection, false, 2, 0, {3142}},
    {"XAVSelectTransparentObjects", 1, kSelection, false, 2, 0, {3143}},
    {"XAVSelectImageByFilterType", 1, kSelection, false, 2, 0, {3146}},
    {"XAVSelectPagesWithTransparency", 1, kSelection, false, 2, 0, {3148}},
    {"XAVSelectDefaultColorSpaces", 1, kSelection, false, 6, 0, {3201}},
    {"XAVSelectByRenderingIntent", 1, kSelection, false, 2, 0, {3149}},
    {"XAVSelectAnnotationsByPrintSetting", 1, kSelection, false, 2, 0, {3179}},
    {"XAVSelectPDFXOutputIntent", 1, kSelection, false, 2, 0, {3175}},
    {"XAVSelectByPDFVersion", 1, kSelection, false, 2, 0, {3206}},
    {"XAVSelectByAlternateImages", 1, kSelection, false, 2, 0, {3209}},
    {"XAVSelectByOverprintMode", 1, kSelection, false, 2, 0, {3241}},
    {"XAVSelectOpenTypeEmbeddedFonts", 1, kSelection, false, 2, 0, {3302}},
    {"XAVColorManagement", 1, kRootKind, false, 6, 0, {2095}},
    {"XAVCompressObjectsZIP", 1, kAction, false, 1, 0, {3003}},
    {"XAVCheckOPIPath", 1, kCheck, true, 4, 0, {1205}},
    {"XAVColorConverterCallback", 1, kAction, false, 0, 0, {3002}},
    {"XAVChangeTrapSettings", 1, kAction, false, 0, 0, {3001}},
    {"XAVSelectByColorSpace", 1, kSelection, false, 2, 0, {2104}},
    {"XAVSelectByOverprint", 1, kSelection, false, 2, 0, {2103}},
    {"XAVCombineSubpaths", 1, kAction, false, -1, 0, {1085}},
    {"XAVSplitInSubpaths", 1, kAction, false, -1, 0, {1086}},
    {"XAVSelectOutsideMask", 1, kSelection, false, 2, 0, {2063}},
  };
  // The table is built on the first call and lives until the program ends, so callers may keep the
  // reference, and the test's repeated walks copy nothing.
  return runs;
}

// Adds nothing to FoundationRoot. TEST_F takes the name of the fixture as the name of the suite,
// so the derived class gives these tests a suite of their own while keeping the base's set-up.
class PrototypeCatalogue : public FoundationRoot {};
}  // namespace

// Walks the registry and the table side by side with one running position. The total is compared
// first, then each prototype against the row that covers its position, and at the end each listed
// code against the codes that were met. A failure in one step does not stop the later ones, so a
// single run shows the full extent of a change in the registration.
TEST_F(PrototypeCatalogue, StartUpRegistersEveryPrototypeInOrderWithItsKindAndCategory) {
  // Declared first because the plug-in's record below is a reference into this host, and it has to
  // stay valid through the unloading at the end.
  Host host;
  // This has to be a reference. StartAll() changes the host's own record, and a copy taken here
  // would still show the state from before the start when initialised is read.
  LoadedPlugin& plugin = host.Plugins().LoadEntry("Dorvane", &PlugInMain, nullptr);
  // Fatal, since nothing after this means anything without a loaded plug-in; the failure text kept
  // in the record is printed as the reason.
  ASSERT_TRUE(plugin.loaded) << plugin.failure;
  // The prototypes are registered during the start and not by the handshake in LoadEntry(), so the
  // registry is fetched only after this call.
  host.Plugins().StartAll();
  ASSERT_TRUE(plugin.initialised) << plugin.failure;
  // Points at the plug-in's live registry, not at a copy, so it is used only while the plug-in is
  // loaded.
  const XAVActionSequence* registry = PrototypeRegistry::Get();
  // Fatal because the pointer is dereferenced from here on; an EXPECT would let the test crash in
  // place of reporting.
  ASSERT_NE(registry, nullptr);

  // The expected total is added up from the rows, so that a new row needs no second number
  // changed. The seven gatherers give 7, the three black generation checks bring it to 10 and the
  // two ink coverage checks to 12.
  int expected = 0;
  for (const CatalogueRun& run : Catalogue()) expected += run.count;
  // Not fatal on purpose: when the totals differ, the walk below still runs, and its first failing
  // position shows roughly where a prototype was added or left out.
  EXPECT_EQ(registry->Count(), expected);

  // The position in the registry, carried on from one row to the next and never reset. The
  // gatherers take 0 to 6, XAVDetectCustomBlackGeneration 7 to 9, XAVCheckMaximumCMYKInkCoverage
  // 10 and 11, and XAVCheckColorType 12 to 23.
  int32_t at = 0;
  // Collects the codes that were really met, for the completeness check at the end. Each prototype
  // adds one code and a class has as many prototypes as codes, so a duplicate is found too: if two
  // of the four XAVCheckFontEmbedding prototypes answered 1180, one of 1181 to 1183 would be
  // missing here.
  std::set<int32_t> registered;
  for (const CatalogueRun& run : Catalogue()) {
    // Built once for each row, so that the membership test in the inner loop is a plain lookup
    // that answers 0 or 1.
    const std::set<int32_t> codes(run.codes.begin(), run.codes.end());
    // Both counters advance together, also after the continue below. The second condition keeps
    // At() within the registry when it holds fewer prototypes than the table expects; the
    // remaining rows then do nothing, and the shortfall shows in the total and in the codes not
    // met.
    for (int i = 0; i < run.count && at < registry->Count(); ++i, ++at) {
      const XAVOperation& prototype = *registry->At(at);
      const int32_t code = prototype.GetTypeCode();
      // Put on each failure inside this pass, because the compared values alone do not say which
      // prototype they came from. The number after # counts from 1 within the row and the position
      // counts from 0 over the registry, so the second ink coverage check reads "#2 at 11".
      SCOPED_TRACE(std::string(run.className) + " #" + std::to_string(i + 1) + " at " + std::to_string(at) +
                   ", type code " + std::to_string(code));
      // Tests membership, not sequence. A row fixes which codes may stand in its places but leaves
      // their order within the run open, so 1152 and 1153 could change places without a failure.
      EXPECT_EQ(codes.count(code), 1u);
      // Recorded even when the check above failed, so that the final loop reports what the
      // registry lacks and not what was merely in an unexpected place.
      registered.insert(code);
      EXPECT_EQ(prototype.GetKind(), run.kind);
      // The pointer form of dynamic_cast gives null for another type where the reference form
      // would throw, which turns the type question into a bool that can be compared with the row.
      EXPECT_EQ(dynamic_cast<const XAVItemWrapper*>(&prototype) != nullptr, run.light);
      // Stands after the other checks because only the category is left open. Moved further up, it
      // would also drop the kind and wrapper checks of these rows, and their codes would be
      // missing from registered.
      if (run.category == kAnyCategory) continue;
      // With main code 1174, the prototype for 1175 is secondary and must answer 1, while 1174
      // itself must answer the row's 4. With main code 0, as for XAVCheckOPIType, nothing is
      // secondary and 1190 answers 4.
      const bool secondary = run.mainCode != 0 && code != run.mainCode;
      EXPECT_EQ(prototype.GetListCategory(), secondary ? 1 : run.category);
    }
  }
  // Every type code of every class is served by one of its prototypes.
  for (const CatalogueRun& run : Catalogue())
    for (int32_t code : run.codes) EXPECT_EQ(registered.count(code), 1u) << run.className << " " << code;
  // Comes last because the registry and its prototypes belong to the running plug-in; past this
  // call neither the pointer nor the references from the walk are used.
  host.Plugins().UnloadAll();
}
