// Everything the editing layer knows about one image element, gathered for
// the image conversions: attributes, graphics state, matrix, colour space,
// filters and the decoded samples; the copying of image attributes to a new
// image; the temporary files new image data passes through; and the host
// memory and error helpers of the colour code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/Cos.h"
#include "platform/hostapi/PDFEdit.h"

class ImageSampleBuffer;
class PixelSampleBuffer;

struct ImageSampleRecord {
  PDEImageAttrs attributes;
  PDEGraphicState graphicState;
  ASFixedMatrix matrix;
  PDEColorSpace colorSpace = nullptr;  // not acquired
  PDEFilterArray* filters = nullptr;   // owned
  ASStm sampleStream = nullptr;        // owned: a Cos XObject image's decoded samples
  uint8_t* data = nullptr;             // owned: an inline image's decoded samples
  uint32_t dataLength = 0;
};

// Reads an image element into a new record (the caller closes it). Host
// errors close the partly built record and are raised again.
ImageSampleRecord* OpenImageSamples(PDEImage image);
void CloseImageSamples(ImageSampleRecord* record);

// The image's colour space; for an image mask the fill colour space of its
// graphics state, else its stroke colour space.
PDEColorSpace ImageColorSpace(PDEImage image);
// The image's filters with every encode parameters set to the decode
// parameters, in host memory (HostFree); null when there are none.
PDEFilterArray* CopyImageFilterArray(PDEImage image);
// The number of filters; with an array, fills it (room for the count).
ASInt32 GetImageFilterArray(PDEImage image, PDEFilterArray* filters);
// The filters of an XObject stream from its "Filter" and "DecodeParms".
ASInt32 ReadImageStreamInfo(CosObj stream, PDEFilterArray* filters);
// The bytes a filter array of this many filters needs.
size_t FilterArrayBytes(ASInt32 count);
// The decoded data of the image in host memory (HostFree).
uint8_t* ReadImageData(PDEImage image, uint32_t* length);
// The new image gets the source's graphics state, clip, soft mask and, with
// decode, a copy of its "Decode" array.
void CopyImageAttributes(PDEImage source, PDEImage target, bool withDecode);
void CopyImageInterpolateAndStructParents(PDEImage source, PDEImage target);

// Samples per pixel: 1 for a mask, the base's count for Indexed.
int32_t SampleComponentCount(const PDEImageAttrs& attributes, PDEColorSpace space);
PixelSampleBuffer* CreatePixelBuffer(const PDEImageAttrs& attributes, PDEColorSpace space);
bool IsIndexedColorSpace(PDEColorSpace space);

// A new, empty temporary file ("tcx" prefix) as a host path; the caller
// removes the file and releases the path.
ASPathName CreateTempFilePath();

// Raise the host's out-of-memory error for a null pointer, its general error
// for a zero flag.
void CheckAllocation(const void* pointer);
void CheckCondition(int16_t flag);
// Host memory: null when the host cannot give it (never raises).
void* HostAlloc(size_t size);
void HostFree(void* pointer);
