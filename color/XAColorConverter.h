// The base of every converter of image samples from one colour space to
// another: the ICC profiles and the system colour-management transform it
// may hold, the choice between that transform and its own formula, and the
// conversion of one row through the system.
//
// The profile sides are given as profile file paths (or the colour
// settings' pseudo-paths, which stand for the ICC-based colours chosen
// there) or as ICC-based host colour spaces. Without colour management or
// without usable profiles there is no transform and the converter's own
// formula serves. Transforms are kept between converters of the same pair of
// profiles (IcmTransformCache.h).
#pragma once

#include <cstdint>
#include <vector>

#include "color/IcmTransformCache.h"
#include "color/XAColorSettings.h"
#include "platform/hostapi/PDFEdit.h"
#include "platform/icm/Icm.h"

class ImageSampleBuffer;

// Profile colour-space signatures of the converters.
inline constexpr uint32_t IccSignature(const char (&text)[5]) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
         (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}
inline constexpr uint32_t kIccSigGray = IccSignature("GRAY");
inline constexpr uint32_t kIccSigRGB = IccSignature("RGB ");
inline constexpr uint32_t kIccSigCMYK = IccSignature("CMYK");
inline constexpr uint32_t kIccSigLab = IccSignature("Lab ");
inline constexpr uint32_t kIccSigXYZ = IccSignature("XYZ ");

// Where the pseudo-paths find their colours: the space of the ICC-based
// colour chosen for a family (0 gray, 1 RGB, 2 CMYK, 3 Lab) on the source or
// destination side, or null when none is chosen or it is not valid. Asked
// only while there are current colour settings (hasSettings true).
struct XAPseudoPathSource {
  bool (*hasSettings)() = nullptr;
  PDEColorSpace (*colorSpace)(int32_t family, bool source) = nullptr;
};
// The source the converters use; the current colour settings (the edit
// library's) unless another is set; an empty source sets them back.
void SetPseudoPathSource(const XAPseudoPathSource& source);
const XAPseudoPathSource& GetPseudoPathSource();

class XAColorConverter {
 public:
  // The plain construction: no signatures, no profiles, never a transform.
  XAColorConverter();
  virtual ~XAColorConverter();
  XAColorConverter(const XAColorConverter&) = delete;
  XAColorConverter& operator=(const XAColorConverter&) = delete;

  // One row: through the transform when there is one, else the converter's
  // own conversion. Source and destination may be the same buffer.
  virtual void Convert(ImageSampleBuffer* source, ImageSampleBuffer* destination, int32_t row);
  virtual void ConvertOwn(ImageSampleBuffer* source, ImageSampleBuffer* destination, int32_t row) = 0;
  // The row through the system, read and written whole: as a row of bytes
  // when its samples are pixels of a byte bitmap format (gray, RGB, CMYK or
  // Lab with as many components as the profile's space), else through COLOR
  // records of 16-bit values. Raises the no-converter error for a signature
  // without a colour type, the general error when the system fails, out of
  // memory for the records (kept for the next row of the same width).
  virtual void ConvertIcm(ImageSampleBuffer* source, ImageSampleBuffer* destination, int32_t row);

  // The other base constructions; each may make a transform.
  void InitFromPaths(uint32_t sourceSignature, uint32_t destinationSignature, const char* sourcePath,
                     const char* destinationPath);
  void InitFromPathToSpace(uint32_t sourceSignature, const char* sourcePath, PDEColorSpace destination);
  void InitFromSpaceToPath(PDEColorSpace source, uint32_t destinationSignature, const char* destinationPath);
  void InitFromSpaces(PDEColorSpace source, PDEColorSpace destination);

  // Whether a row can be converted at all: through the transform, or by the
  // own conversion with every converter it relies on.
  bool CanConvert() const { return fTransform != nullptr || CanConvertOwn(); }
  virtual bool CanConvertOwn() const { return true; }

  bool HasTransform() const { return fTransform != nullptr; }
  uint32_t GetSourceSignature() const { return fSourceSignature; }
  uint32_t GetDestinationSignature() const { return fDestinationSignature; }

 private:
  struct Side;
  Side Resolve(const char* path, bool source) const;
  void Build(const Side& source, const Side& destination);
  // The profile side of an ICC-based space and its data colour space; the
  // bytes are the caller's to free.
  IcmProfileSide SpaceSide(PDEColorSpace space, uint32_t& signature) const;
  void ReserveRecords(int32_t width);

  uint32_t fSourceSignature = 0;
  uint32_t fDestinationSignature = 0;
  // Kept by the cache as well: converters of the same pair share it.
  IcmSharedTransform fTransform;
  // The row's COLOR records (in and out), from host memory, and its samples.
  void* fRecords = nullptr;
  int32_t fRecordWidth = 0;
  std::vector<uint8_t> fRowIn, fRowOut;
};
