// Image data and single colour values converted from one colour space to
// another through the converter chain, image elements rebuilt around new
// data (converted or re-encoded with other filters), and the colour-space
// helpers these and the converter nodes share.
//
// New image data passes through a temporary file, which is removed on every
// path, failed ones included.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/Cos.h"
#include "platform/hostapi/PDFEdit.h"

class ImageSampleBuffer;
class XAFilter;

// Family indices of the conversion calls (not the family codes of XAColor).
enum XAFamilyIndex : int32_t {
  kFamilyIndexOther = -1,
  kFamilyIndexDeviceGray = 0,
  kFamilyIndexDeviceRGB = 1,
  kFamilyIndexDeviceCMYK = 2,
  kFamilyIndexCalGray = 3,
  kFamilyIndexCalRGB = 4,
  kFamilyIndexLab = 5,
  kFamilyIndexICCBased = 6,
  kFamilyIndexSeparation = 7,
  kFamilyIndexDeviceN = 8,
  kFamilyIndexIndexed = 9,
  kFamilyIndexPattern = 10,
};

// ConvertColorValue's answer when the target already names a space of
// another family.
inline constexpr int32_t kConvertWrongTargetFamily = 3;
// RecompressImage's answers.
inline constexpr int32_t kRecompressHostError = -1;
inline constexpr int32_t kRecompressEncodedData = -2;

// A temporary file for new image data: its path, the open file and the
// stream on it. Close (also run by the destructor) closes them and removes
// the file without raising, so that error paths remove it too.
struct XATempImageFile {
  XATempImageFile() = default;
  XATempImageFile(const XATempImageFile&) = delete;
  XATempImageFile& operator=(const XATempImageFile&) = delete;
  ~XATempImageFile();

  // A new file opened to read and write; raises the host's error.
  void Open();
  ASStm OpenWrite();
  // The open stream closed and a read stream opened from the first byte.
  ASStm ReopenForReading();
  void CloseStream();
  void Close();

  ASPathName path = nullptr;
  ASFile file = nullptr;
  ASStm stream = nullptr;
};

// ---- Colour-space helpers ---------------------------------------------------

// A new space of the family (0 to 5) with one reference for the caller;
// null for any other index.
PDEColorSpace CreateFamilyColorSpace(int32_t familyIndex);
int32_t ColorSpaceFamilyIndex(PDEColorSpace space);
// True for no space; else whether the space is of the family.
bool ColorSpaceMatchesFamily(int32_t familyIndex, PDEColorSpace space);
// The base of an Indexed space, else the space itself; acquired for the
// caller either way.
PDEColorSpace ImageColorSpaceForSamples(PDEColorSpace space);
// The value range of each of the nine components, 16.16 fixed.
void ColorSpaceRange(PDEColorSpace space, ASFixed minimums[9], ASFixed maximums[9]);
// Element 3 of the space's Cos array; the text of the name at element 1
// (null when it is no name).
CosObj TintTransformOf(PDEColorSpace space);
const char* SeparationColorantName(PDEColorSpace space);

// ---- Conversions --------------------------------------------------------------

// Every row of the reader converted into the writer by one converter.
// Raises the converter's errors, the no-converter error for a pair that
// converts nothing.
void ConvertSamples(ImageSampleBuffer* reader, ImageSampleBuffer* writer, PDEColorSpace source,
                    PDEColorSpace target, const char* sourceProfile, const char* targetProfile);
// One colour value into the target family: 0 with the target's space (made
// here when it has none, with its reference for the caller) and components
// filled; kConvertWrongTargetFamily; or a host error code.
int32_t ConvertColorValue(const PDEColorSpec& source, const char* sourceProfile, const char* targetProfile,
                          int32_t targetIndex, PDEColorSpec& target);
// A new image of the element's samples (or, for an image mask, of its paint
// colour) in the target space: 0 and the new image, or a host error code and
// no image. A target space made here is handed back in *targetSpace with
// its reference.
int32_t ReencodeImageData(PDEImage image, const char* sourceProfile, const char* targetProfile,
                          int32_t targetIndex, PDEColorSpace* targetSpace, PDEImage* newImage);
// A new image of the element's samples encoded with the filters, in their
// order. DCT is replaced by Flate (and changed set) where it cannot encode
// the samples.
int32_t RecompressImage(PDEImage image, GArray<XAFilter>& filters, PDEImage* newImage, bool* changed);
// The encode and decode parameters of the filters fitted to the image's
// attributes and the target space; JPX becomes DCT.
void AdaptFilterParams(PDEImage image, PDEFilterArray* filters, const PDEImageAttrs& attributes,
                       PDEColorSpace target);

// ---- DeviceN colourants --------------------------------------------------------

struct XADeviceNColorant {
  int32_t index;
  PDEColorSpace separation;
};
// A new DeviceN space whose colourants at the given indices are the
// Separation spaces' colourants: 0, or a host error code and no space.
int32_t ReplaceDeviceNColorants(PDEColorSpace deviceN, PDEColorSpace* newSpace, const XADeviceNColorant* colorants,
                                int32_t count);
// Registers the Separation space under the name in the DeviceN space's
// "Colorants" dictionary when it has one.
void AddColorant(PDEColorSpace deviceN, ASAtom colorant, PDEColorSpace separation);
