// The operations a profile conversion builds, one maker per operation class:
// each gives the type code the class answers for its arguments and writes
// the arguments under the class's stored parameter keys. Keeping the layouts
// here keeps every conversion step on one description of each class.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "report/ProfileItem.h"

// Selections.
ProfileItem SelectEmbeddedFontsItem();
ProfileItem SelectStandard14FontsItem();
ProfileItem SelectEmulatableFontsItem();
ProfileItem SelectSubsettedFontsItem();
ProfileItem SelectOpenTypeEmbeddedFontsItem(int32_t which);
ProfileItem SelectByFontTypeItem(int32_t fontType);
// Region box 1 MediaBox .. 5 BleedBox; printing area: the printer's area
// instead of the box.
ProfileItem SelectRegionItem(int32_t box, bool inside, bool overlapping, bool annotations, bool printingArea = false);
ProfileItem SelectTextByPointSizeItem(int32_t mode, double size);
ProfileItem SelectByLineWeightItem(int32_t mode, double weight);
ProfileItem SelectByColorPlatesItem(int32_t mode, int32_t plates);
// Model 1 Gray, 2 RGB, 3 CMYK: as many (low, high) pairs; paint 1 fill,
// 2 stroke, 3 both.
ProfileItem SelectColorRangeItem(int32_t model, const double* lows, const double* highs, int32_t paint);
ProfileItem SelectFlatnessItem(double flatness, int32_t mode);
ProfileItem SelectImagesWithOPIInfoItem();
ProfileItem SelectByRenderingIntentItem(uint32_t kindMask, const GBytes& intent);
ProfileItem SelectTransparentObjectsItem();
ProfileItem SelectPagesWithTransparencyItem();
ProfileItem SelectSpotColorItem();
// 2 on, 999 not tested, other values off.
ProfileItem SelectByOverprintItem(int32_t fill, int32_t stroke);
ProfileItem SelectDefaultColorSpacesItem(bool pdfx);
ProfileItem SelectAnnotationsItem(int32_t subtypes);
ProfileItem SelectAnnotationsByPrintSettingItem(bool printing);
ProfileItem SelectExternalLinkAnnotationsItem(int32_t linkKinds);
ProfileItem SelectImageTypeItem(int32_t imageType);


// Checks (heavy unless noted; light checks take their severity as a setting).
ProfileItem CheckFontByNameItem(const GBytes& name);
ProfileItem CheckEmbeddedFontOpenTypeItem(bool reportNotOpenType);
ProfileItem CheckOverprintKnockoutItem(int32_t test, int32_t paint, uint32_t kindMask);
ProfileItem CheckInvisibleObjectsItem();
ProfileItem CheckLineWeightItem(double weight, int32_t mode);
ProfileItem CheckFlatnessItem(double flatness, int32_t mode);
ProfileItem CheckImageCompressionItem(int32_t filterMask, int32_t mode, double limit);
ProfileItem CheckHalftoneItem(uint32_t kindMask);
ProfileItem CheckTransparentObjectsItem(int32_t fillOverprint, int32_t strokeOverprint, int32_t spot);
ProfileItem CheckSpotColorByNameItem(const GBytes& name);
ProfileItem CheckExternalLinkAnnotationsItem(int32_t linkKinds);
ProfileItem CheckAnnotationsPrintSettingItem(bool printing);
ProfileItem CheckDocumentContainsItem(int32_t content);
// The checks without arguments, by type code.
ProfileItem PlainCheckItem(int32_t typeCode);
ProfileItem CheckPDFXTrapnetsItem(bool pdfx3);
ProfileItem CheckPDFXVersionKeyItem(bool pdfx3);
ProfileItem CheckAnnotationsTypeItem(int32_t subtypes);
ProfileItem CheckRotatedObjectsItem();
// Mode 0 not tagged, 2 tagged; the check against one profile (mode 1) is
// made with the profile's file.
ProfileItem CheckICCTaggingItem(int32_t mode);
ProfileItem CheckDefaultColorSpacesItem(bool pdfx);
ProfileItem CheckOPIPathItem(int32_t severity);  // light
ProfileItem CheckOPITypeItem(int32_t kind, int32_t severity);  // light
ProfileItem CheckColorTypeItem(int32_t target, int32_t colorKind, int32_t a, int32_t b);
ProfileItem CheckRenderingIntentItem(uint32_t kindMask, const GBytes& intent, int32_t mode);
// Detectors of graphic-state settings (light): which 0 transfer function,
// 1 halftone, 2 black generation, 3 undercolour removal; target 0 all,
// 1 text and line art, 2 images.
ProfileItem DetectCustomItem(int32_t which, int32_t target, int32_t severity);
ProfileItem CheckPDFCompatibilityItem(int32_t version, int32_t mode);
ProfileItem CheckModernCompressionItem(int32_t flag);
ProfileItem CheckDataFormatItem(int32_t mode);
ProfileItem CheckDocumentFlagsItem(int32_t flag, int32_t value);
ProfileItem CheckInfoStringItem(int32_t mode, int32_t value, const GBytes& text, int32_t option);
ProfileItem CheckDocumentPermissionsItem(int32_t permission, bool allowed);
ProfileItem CheckEmptyPagesItem(bool ignoreOutside, int32_t box);
ProfileItem CheckNumberOfPagesItem(int32_t comparison, int32_t count);
ProfileItem CheckPageBoxItem(int32_t box, const double rect[4], bool sizeOnly);
ProfileItem CheckDifferencesInPageBoxesItem(int32_t outer, int32_t inner, double a, double b);
ProfileItem CheckFontEmbeddingItem(bool notEmbedded, bool notEmulatable);
ProfileItem CheckFontSubsettingItem(bool subset);
ProfileItem CheckFontTypeItem(int32_t fontType, int32_t a, int32_t b);
ProfileItem CheckArtificialFontStyleItem(int32_t style);
ProfileItem CheckNumberOfSpotColorsItem(int32_t maximum);
ProfileItem CheckMaximumPathLengthItem(int32_t limit);
ProfileItem CheckInlinePSItem(int32_t severity);  // light
ProfileItem CheckTextPointSizeItem(double size, int32_t mode, int32_t severity, int32_t plates);  // light
ProfileItem CheckMaximumCMYKInkCoverageItem(int32_t limit, int32_t mode, int32_t severity);  // light
// Image kind 1 colour or grayscale, 2 single-bit (light).
ProfileItem CheckResolutionItem(bool maximum, int32_t dpi, int32_t imageKind, int32_t severity);
ProfileItem CheckSkewedObjectsItem(int32_t severity);  // light
ProfileItem CheckFlippedObjectsItem(int32_t severity);  // light
ProfileItem CheckXYScalingDifferenceItem(int32_t percent, int32_t severity);  // light

// A colour of a colour set.
struct ColorSetEntry {
  double c = 0, m = 0, y = 0, k = 0;
  bool spot = false;
  GBytes spotName;
};
ProfileItem CheckRequiredColorSetItem(bool black, const std::vector<ColorSetEntry>& entries, int32_t imageColor);
ProfileItem SnapColorToColorSetItem(bool black, const std::vector<ColorSetEntry>& entries, int32_t imageColor);

// Fixes and actions (heavy unless noted).
ProfileItem ChangeLineWeightItem(double weight);
ProfileItem ChangeFlatnessItem(double flatness, int32_t logChoice);  // light
ProfileItem RemoveTransparencyItem(int32_t fillOverprint, int32_t strokeOverprint, int32_t spot);
// The fixes without arguments, by type code.
ProfileItem PlainFixItem(int32_t typeCode);
ProfileItem EmbedFontItem(int32_t mode, int32_t value);
// The box 1 to 5 gets the rectangle; the contents are then positioned
// (0 not moved), mirrored on even pages or not.
ProfileItem ChangePageBoxItem(int32_t box, const double rect[4], int32_t position, int32_t mirror, double tolerance,
                              int32_t alwaysDefine);
// Kind 0 overprint, 1 white text knock-out, 2 black text overprint.
ProfileItem ChangeOverprintItem(int32_t fill, int32_t stroke, int32_t kind);
ProfileItem ChangeRenderingIntentItem(const GBytes& intent, int32_t logChoice);  // light
ProfileItem ApplyTransferFunctionItem(uint32_t kindMask);
ProfileItem RemoveMetaInformationItem(int32_t parts);
ProfileItem ChangePageBlendingColorSpaceItem(int32_t space);
// One rule: source kind and space, target kind and space.
ProfileItem RemapColorItem(int32_t sourceKind, int32_t sourceSpace, int32_t targetKind, int32_t targetSpace);
ProfileItem RemapSpotColorItem(const GBytes& name, int32_t mode, double c, double m, double y, double k,
                               const GBytes& newName);
ProfileItem ChangeSpotColorSuffixItem(int32_t suffix);
ProfileItem ConvertAlternateSpaceToCMYKItem(int32_t value);
ProfileItem MoveObjectsPageBoxItem(int32_t box, bool into, bool printingArea = false);
ProfileItem ChangeAnnotationsPrintSettingItem(bool printing);
ProfileItem PageScalingFactorItem(bool removeAndScale);
ProfileItem ChangePDFXVersionKeyItem(bool pdfx3);
ProfileItem RemoveEmptyPageItem(int32_t onlyInBox, int32_t box);
// Pairs of font name and substitute, in order, every name once.
ProfileItem SubstituteFontItem(const std::vector<std::pair<GBytes, GBytes>>& map);
ProfileItem UnembedFontItem(bool emulatable);
// Removers of graphic-state settings, which as in DetectCustomItem.
ProfileItem RemoveGraphicStateItem(int32_t which, int32_t target);
ProfileItem RemoveSelectionItem();

// Document format, information and security: version codes 1 to 12 and
// limit modes 1 to 6 as the version selection and compatibility check take
// them.
ProfileItem SelectByPDFVersionItem(int32_t version, int32_t mode);
ProfileItem ChangePDFVersionItem(int32_t major, int32_t minor);
ProfileItem ChangeDocumentEncodingItem(int32_t encoding);
// Binding 1 left, 2 right; the change takes the edge 0 left, 1 right.
ProfileItem SelectByBindingItem(int32_t binding);
ProfileItem CheckBindingItem(int32_t binding);
ProfileItem ChangeBindingItem(int32_t edge);
// Trapped state 1 unknown, 2 true, 3 false.
ProfileItem SelectByTrappedFlagItem(int32_t state);
ProfileItem ChangeTrappedFlagItem(int32_t state, bool onlyIfUnknown);
// Field 1 Title .. 6 Creator; mode 3 is empty, 4 contains, 5 does not.
ProfileItem SelectByDocumentInfoItem(int32_t field, int32_t mode, const GText& text);
// Field 1 Title .. 6 Creator; mode 3 contains, 4 does not contain.
ProfileItem CheckInfoFieldItem(int32_t field, int32_t mode, const GText& text);
// Field 0 Producer, 1 Title, 2 Subject, 3 Author, 4 Creator, 5 Keywords.
ProfileItem ChangeDocumentInfoItem(int32_t field, bool remove, const GText& value);
// Method 0 none, 1 Acrobat 4, 2 Acrobat 5, 8 Acrobat 6, 10 Acrobat 7;
// must be: report a document whose security is not the method.
ProfileItem CheckDocumentSecurityItem(int32_t method, bool mustBe);
