/*
 * Decides for each image, and for OPI also for each form, whether it is selected, and pushes
 * exactly one bit per item visited. The alternates test reads the image's Cos dictionary, the
 * filter test compares filter bits, and the OPI test asks the element itself. The first two keep
 * one setting each, stored under key 1 of the property dictionary.
 */
#include "operations/selections/XAVImageSelections.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/elements/XAImage.h"

namespace {
constexpr int32_t kJPXFilter = 256;

// Holds the texts of all three selections, but only gAlternates passes it on; the other two
// registrations give a null table with count 0.
const GStringTableEntry kTexts[] = {
    {492930, "Select by Alternate Images"},
    {405220, "Select Image by Filter Type"},
    {472190, "Select Images with OPI Info"},
    {492931, "All images with alternates"},
    {492932, "Images that have an alternate that is default for printing"},
    {405240, "Filter type of images to select:"},
    {405221, "None"},
    {405222, "ASCII hex"},
    {405223, "ASCII 85"},
    {405224, "CCITT Fax"},
    {405225, "DCT (JPEG)"},
    {405226, "Flate (ZIP)"},
    {405227, "LZW"},
    {405228, "Run Length"},
    {405229, "JBIG2"},
    {405230, "JPEG2000"},
};

XAVSelectionRegistration gAlternates("XAVSelectByAlternateImages",
                                     {[] { return static_cast<XAVOperation*>(new XAVSelectByAlternateImages); }},
                                     kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVSelectionRegistration gFilter("XAVSelectImageByFilterType",
                                 {[] { return static_cast<XAVOperation*>(new XAVSelectImageByFilterType); }}, nullptr,
                                 0);
XAVSelectionRegistration gOPI("XAVSelectImagesWithOPIInfo",
                              {[] { return static_cast<XAVOperation*>(new XAVSelectImagesWithOPIInfo); }}, nullptr, 0);

// Answers null for anything that is not an image, which both callers treat as not selected.
const XAImage* ImageOf(const XAElement& e) {
  return e.IsKindOf(kImageKind) ? dynamic_cast<const XAImage*>(&e) : nullptr;
}
}  // namespace

bool ImageHasAlternates(const XAImage& image, bool defaultForPrinting) {
  const CosObj stream = image.GetImageCosObj();
  if (CosObjGetType(stream) != CosStream) return false;
  const CosObj alternates = CosDictGet(CosStreamDict(stream), ASAtomFromString("Alternates"));
  // An empty Alternates array counts the same as a missing one.
  if (CosObjGetType(alternates) != CosArray || CosArrayLength(alternates) < 1) return false;
  if (!defaultForPrinting) return true;
  for (ASInt32 i = 0; i < CosArrayLength(alternates); ++i) {
    const CosObj entry = CosArrayGet(alternates, i);
    // An entry that is not a dictionary is skipped, so a later one can still qualify.
    if (CosObjGetType(entry) != CosDict) continue;
    const CosObj flag = CosDictGet(entry, ASAtomFromString("DefaultForPrinting"));
    // The type is checked before the value is read; a missing or non-boolean flag counts as not
    // default for printing.
    if (CosObjGetType(flag) == CosBoolean && CosBooleanValue(flag)) return true;
  }
  return false;
}

// Select by Alternate Images.

XAVSelectByAlternateImages::XAVSelectByAlternateImages(bool defaultForPrinting)
    : fDefaultForPrinting(defaultForPrinting) {
  gAlternates.Touch();
  SetTypeCode(3209);
}

// XAVOperation is a virtual base, so the most derived class has to copy it here; left out, it
// would be default-constructed and its state lost.
XAVSelectByAlternateImages::XAVSelectByAlternateImages(const XAVSelectByAlternateImages& other)
    : XAVOperation(other), XAVImageSelectionBase(other), fDefaultForPrinting(other.fDefaultForPrinting) {
  gAlternates.Touch();
}

void XAVSelectByAlternateImages::GetName(GText& out) const { CopyLocalizedText(492930, out); }

void XAVSelectByAlternateImages::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(1, fDefaultForPrinting);
}

void XAVSelectByAlternateImages::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  bool value = false;
  if (dict.GetBool(1, value)) fDefaultForPrinting = value;
}

void XAVSelectByAlternateImages::VisitImage(XAElement& e) {
  const XAImage* image = ImageOf(e);
  e.PushBit(image != nullptr && ImageHasAlternates(*image, fDefaultForPrinting));
}

// Select Image by Filter Type.

XAVSelectImageByFilterType::XAVSelectImageByFilterType(int32_t filter) : fFilter(filter) {
  gFilter.Touch();
  SetTypeCode(3146);
}

XAVSelectImageByFilterType::XAVSelectImageByFilterType(const XAVSelectImageByFilterType& other)
    : XAVOperation(other), XAVImageSelectionBase(other), fFilter(other.fFilter) {
  gFilter.Touch();
}

void XAVSelectImageByFilterType::GetName(GText& out) const { CopyLocalizedText(405220, out); }

void XAVSelectImageByFilterType::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // Filter 8 (DCT) has no JPX bit, so a version list holding 1 is written; filter 256 writes no
  // list, which leaves the class version of 2 to stand.
  if ((fFilter & kJPXFilter) == 0) {
    GArray<int32_t> versions;
    versions.Append(1);
    dict.SetIntList(kVersionListKey, versions);
  }
  dict.SetInt(1, fFilter);
}

void XAVSelectImageByFilterType::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  int32_t value = 0;
  if (dict.GetInt(1, value)) fFilter = value;
}

void XAVSelectImageByFilterType::VisitImage(XAElement& e) {
  const XAImage* image = ImageOf(e);
  bool selected = false;
  if (image != nullptr) {
    GArray<int32_t> filters;
    image->GetFilters(filters);
    // An image without filters matches only setting 0, and setting 0 matches no image that has a
    // filter.
    if (filters.Count() == 0) {
      selected = fFilter == 0;
    } else if (fFilter != 0) {
      // One filter of the chain is enough. With setting 8 and a chain of ASCII85 and DCT, 2 & 8
      // gives 0, which is not 2, then 8 & 8 gives 8 and the loop stops.
      for (int i = 0; i < filters.Count() && !selected; ++i) selected = (filters[i] & fFilter) == filters[i];
    }
  }
  e.PushBit(selected);
}

// Select Images with OPI Info.

XAVSelectImagesWithOPIInfo::XAVSelectImagesWithOPIInfo(GPtrArray* results) {
  gOPI.Touch();
  SetTypeCode(2087);
  SetResultList(results);
}

XAVSelectImagesWithOPIInfo::XAVSelectImagesWithOPIInfo(const XAVSelectImagesWithOPIInfo& other)
    : XAVOperation(other), XAVImageSelectionBase(other) {
  gOPI.Touch();
}

void XAVSelectImagesWithOPIInfo::GetName(GText& out) const { CopyLocalizedText(472190, out); }

// Shared by VisitImage and VisitForm. TestItem is virtual, so a derived class can change the test
// while the bit and the collecting stay in step. The list receives plain pointers to the elements,
// which are good only as long as the elements live.
void XAVSelectImagesWithOPIInfo::Visit(XAElement& e) {
  const bool selected = TestItem(e);
  e.PushBit(selected);
  if (selected && fResults != nullptr) fResults->Append(static_cast<void*>(&e));
}
