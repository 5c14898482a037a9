// Image resolution reduced by resampling: a new, smaller image element made
// from an image's samples by one of four methods, with the image's colour
// space, filters (their parameters fitted), graphics state, clip, Decode,
// soft mask, Interpolate and StructParents.
#pragma once

#include <cstdint>

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/PDFEdit.h"

class ImageSampleBuffer;

enum XAResampleMethod : int32_t {
  kResampleAverage3x3 = 0,
  kResampleNearest = 1,
  kResampleBicubic = 2,
  kResampleBilinear = 3,
};

// ProcessImageSamples' answer for an image below the minimum resolution.
inline constexpr int32_t kResampleBelowMinimum = 70000;

// 0 and the new image (acquired for the caller); kResampleBelowMinimum; or
// the host error code. The matrix is not used: the image's own counts.
int32_t ProcessImageSamples(PDEImage image, const ASFixedMatrix* matrix, int32_t method, uint32_t targetResolution,
                            uint32_t minimumResolution, PDEImage* newImage);
// Fills the writer (its size) from the reader (its size), row by row.
void ResampleSamples(ImageSampleBuffer* reader, ImageSampleBuffer* writer, int32_t method);
// The larger of the horizontal and vertical resolutions in pixels per inch;
// 0 for an image whose matrix has no area.
uint32_t ImageEffectiveResolution(PDEImage image);

// One destination position (source coordinates x, y): one value per
// component into values. Samples outside the source read as 0.
void SampleNearest(ImageSampleBuffer* source, double x, double y, int32_t components, double* values);
void SampleAverage3x3(ImageSampleBuffer* source, double x, double y, int32_t components, double* values);
void SampleBilinear(ImageSampleBuffer* source, double x, double y, int32_t components, double* values);
void SampleBicubic(ImageSampleBuffer* source, double x, double y, int32_t components, double* values);
double CatmullRom(double t, double p0, double p1, double p2, double p3);
// Each value rounded, clamped to 0..255 and written at (x, y).
void StoreSampleValues(ImageSampleBuffer* destination, int32_t x, int32_t y, int32_t components,
                       const double* values);

double MinReal(double a, double b);
double MaxReal(double a, double b);
int32_t MinInt(int32_t a, int32_t b);
int32_t MaxInt(int32_t a, int32_t b);
