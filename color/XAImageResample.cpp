/*
 * Builds a new image element with the samples of an existing one at another size.
 * ProcessImageSamples compares the image's resolution on the page with the limits and derives a
 * scale. SampleResampler then owns one run: samples are opened, resampled into a temporary file,
 * and a new element is created from that file. ResampleSamples walks the destination pixels, maps
 * each back to a source position and lets the chosen method compute its values. A soft mask with
 * "Matte" goes through a second run, which needs the size the first one produced.
 */
#include "color/XAImageResample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "color/ImageSampleBuffer.h"
#include "color/ImageSampleRecord.h"
#include "color/XAImageConversion.h"

namespace {

// Size of the per-pixel value buffer in ResampleSamples, which caps its component count to this.
constexpr int32_t kMaxComponents = 32;
constexpr double kSnap = 1e-7;

double Real(ASFixed v) { return v / 65536.0; }
// Adding 0.5 and truncating.
double RoundHalfUp(double v) { return std::trunc(v + 0.5); }
int32_t Index(double v) { return static_cast<int32_t>(v); }

// A coordinate within 1e-7 of its rounded value becomes that value.
double Snap(double v) {
  const double rounded = RoundHalfUp(v);
  return std::fabs(v - rounded) < kSnap ? rounded : v;
}

// The size times the scale, at least 1.
int32_t ScaledSize(int32_t size, double scale) {
  // The product is truncated, and the clamp keeps it within what int32_t can hold: 1001 at 0.5
  // gives 500, and 3 at 0.25 gives 0, raised to 1.
  return std::max(1, Index(std::clamp(size * scale, 0.0, 2147483647.0)));
}

// Only the size, flag bits 0x1 and 0x2 and no Decode stay.
void SizeImageRecord(ImageSampleRecord* record, int32_t width, int32_t height) {
  PDEImageAttrs& a = record->attributes;
  a.width = width;
  a.height = height;
  a.flags &= kPDEImageIsXObject | kPDEImageIsMask;
  std::fill(std::begin(a.decode), std::end(a.decode), 0);
}

// The image must be backed by a Cos stream; HasMatte and CopyMatte test PDEImageIsCosObj before
// they come here.
CosObj ImageStreamDict(PDEImage image) {
  CosObj stream;
  PDEImageGetCosObj(image, &stream);
  return CosStreamDict(stream);
}

// A soft mask with "Matte" holds pre-multiplied colours: it must have the
// size of its image.
bool HasMatte(PDEImage mask) {
  return PDEImageIsCosObj(mask) &&
         CosObjGetType(CosDictGet(ImageStreamDict(mask), ASAtomFromString("Matte"))) == CosArray;
}

void CopyMatte(PDEImage from, PDEImage to) {
  if (!PDEImageIsCosObj(to)) return;
  const ASAtom matte = ASAtomFromString("Matte");
  const CosObj value = CosDictGet(ImageStreamDict(from), matte);
  CosObj target;
  PDEImageGetCosObj(to, &target);
  // A Cos object belongs to its document, so the value is copied into the document of the new
  // mask.
  CosDictPut(CosStreamDict(target), matte, CosObjCopy(value, CosObjGetDoc(target), false));
}

// One image's samples made into a new image element of another size: what
// the work holds, given back by the destructor (the new image too, unless
// taken).
class SampleResampler {
 public:
  SampleResampler() = default;
  SampleResampler(const SampleResampler&) = delete;
  SampleResampler& operator=(const SampleResampler&) = delete;
  ~SampleResampler() {
    // Finish lets go of the working state first, then an image that was not taken is released.
    // Each release has its own host frame, so an error in one does not keep the others from
    // running.
    Finish();
    if (fCreated) RunInHostFrame([&] { PDERelease(fCreated); });
  }

  // Inside a host frame: the new image, of the size that `size` gives for
  // the image's own (width, height). An image placed on a page takes its
  // graphics state, clip, soft mask and Decode along; a soft mask has none.
  template <class Size>
  PDEImage Run(PDEImage image, int32_t method, bool placed, Size size) {
    // The reader is built while the record still holds the source size, and the writer only after
    // SizeImageRecord has put the new size there. Both work on this one record, so the order
    // matters.
    fRecord = OpenImageSamples(image);
    if (fRecord->sampleStream)
      fReader = std::make_unique<SampleStreamReader>(fRecord, fRecord->colorSpace, fRecord->sampleStream);
    else
      fReader = std::make_unique<SampleMemoryReader>(fRecord, fRecord->colorSpace, fRecord->data);
    int32_t width = fRecord->attributes.width, height = fRecord->attributes.height;
    size(width, height);
    SizeImageRecord(fRecord, width, height);
    // For an Indexed space the new image uses the base space, since a blend of palette indices
    // would name unrelated colours. The reference is released in Finish.
    fSpace = ImageColorSpaceForSamples(fRecord->colorSpace);

    fTemp.Open();
    fWriter = std::make_unique<SampleRowWriter>(fRecord, fSpace, fTemp.OpenWrite());
    ResampleSamples(fReader.get(), fWriter.get(), method);
    // ReopenForReading closes the write stream, so whatever the writer still holds has to go out
    // first.
    fWriter->Flush();
    ASStm data = fTemp.ReopenForReading();

    if (fRecord->filters) AdaptFilterParams(image, fRecord->filters, fRecord->attributes, fSpace);
    // Kept in the member at once, so that an error raised by a later step leaves the image to the
    // destructor. The temporary file stays open until the image has been created from its stream.
    fCreated = PDEImageCreate(&fRecord->attributes, sizeof(PDEImageAttrs), &fRecord->matrix, 0, fSpace,
                              &fRecord->graphicState.fillColorSpec, fRecord->filters, data, nullptr, 0);
    CheckAllocation(fCreated);
    fTemp.Close();
    if (placed) CopyImageAttributes(image, fCreated, true);
    CopyImageInterpolateAndStructParents(image, fCreated);
    return fCreated;
  }

  // The new image for the caller.
  PDEImage Take() {
    // The member is cleared so that the destructor does not release the image: its reference now
    // belongs to the caller.
    Finish();
    PDEImage created = fCreated;
    fCreated = nullptr;
    return created;
  }

 private:
  void Finish() {
    // Reader and writer go before the stream and the record they were given. The function may run
    // twice, from Take and again from the destructor, so the pointers are cleared at the end.
    fReader.reset();
    fWriter.reset();
    fTemp.Close();
    if (fSpace) RunInHostFrame([&] { PDERelease(fSpace); });
    if (fRecord) RunInHostFrame([&] { CloseImageSamples(fRecord); });
    fSpace = nullptr;
    fRecord = nullptr;
  }

  ImageSampleRecord* fRecord = nullptr;
  std::unique_ptr<ImageSampleBuffer> fReader;
  std::unique_ptr<SampleRowWriter> fWriter;
  PDEColorSpace fSpace = nullptr;
  // Owned here until Take hands it over.
  PDEImage fCreated = nullptr;
  XATempImageFile fTemp;
};

}  // namespace

double MinReal(double a, double b) { return a < b ? a : b; }
double MaxReal(double a, double b) { return a > b ? a : b; }
int32_t MinInt(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t MaxInt(int32_t a, int32_t b) { return a > b ? a : b; }

// Pixels per inch of the image as placed on the page, the larger of the two directions, truncated;
// 0 when it covers no area.
uint32_t ImageEffectiveResolution(PDEImage image) {
  PDEImageAttrs attributes;
  PDEImageGetAttrs(image, &attributes, sizeof attributes);
  ASFixedMatrix m;
  PDEElementGetMatrix(image, &m);
  const double a = Real(m.a), b = Real(m.b), c = Real(m.c), d = Real(m.d);
  // The matrix maps the unit square to the page, so this is the length of the image's lower side.
  // The area divided by it is the height at right angles to that side, which keeps the result
  // right for rotated and skewed images.
  const double xLength = std::sqrt(a * a + b * b);
  const double area = std::fabs(a * d - b * c);
  // An image drawn with no area has no resolution to speak of.
  if (!(xLength > 0) || !(area > 0)) return 0;
  // Page units are 1/72 inch: 600 pixels across 144 units give 600 / 144 * 72 = 300.
  const double horizontal = attributes.width / xLength * 72.0;
  const double vertical = attributes.height / (area / xLength) * 72.0;
  const double larger = MaxReal(horizontal, vertical);
  if (!(larger > 0)) return 0;
  // Converting a double beyond the range of uint32_t is undefined, so a nearly flat image gets the
  // maximum.
  if (larger >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(larger);
}

// Cubic through four evenly spaced values: t = 0 gives p1 and t = 1 gives p2. It can overshoot its
// inputs: 0, 255, 255, 0 at t = 0.5 give 286.875, which StoreSampleValues later limits.
double CatmullRom(double t, double p0, double p1, double p2, double p3) {
  return 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                (-p0 + 3 * p1 - 3 * p2 + p3) * t * t * t);
}

void SampleNearest(ImageSampleBuffer* source, double x, double y, int32_t components, double* values) {
  // Rounding can step past the last column, as with x = 0.5 in a source one column wide, where 1
  // is brought back to 0.
  const int32_t X = MinInt(Index(RoundHalfUp(x)), source->GetWidth() - 1);
  const int32_t Y = MinInt(Index(RoundHalfUp(y)), source->GetHeight() - 1);
  for (int32_t c = 0; c < components; ++c) values[c] = source->GetSample(X, Y, c);
}

void SampleAverage3x3(ImageSampleBuffer* source, double x, double y, int32_t components, double* values) {
  const int32_t w = source->GetWidth(), h = source->GetHeight();
  const int32_t X = MinInt(Index(RoundHalfUp(x)), w - 1);
  const int32_t Y = MinInt(Index(RoundHalfUp(y)), h - 1);
  // The average needs the full 3x3 block inside the source. Border pixels, and every pixel of a
  // source under three samples wide or high, take the nearest sample instead.
  if (!(X > 0 && X <= w - 2 && Y > 0 && Y <= h - 2)) {
    SampleNearest(source, x, y, components, values);
    return;
  }
  for (int32_t c = 0; c < components; ++c) {
    double sum = 0;
    for (int32_t j = Y - 1; j <= Y + 1; ++j)
      for (int32_t i = X - 1; i <= X + 1; ++i) sum += source->GetSample(i, j, c);
    values[c] = sum * (1.0 / 9.0);
  }
}

void SampleBilinear(ImageSampleBuffer* source, double x, double y, int32_t components, double* values) {
  const int32_t w = source->GetWidth(), h = source->GetHeight();
  const int32_t X = MinInt(Index(x), w - 1);
  const int32_t Y = MinInt(Index(y), h - 1);
  // Distances from the upper left sample, used as weights: with fx = 0.25 and fy = 0 the left
  // sample counts 0.75 and the right one 0.25.
  const double fx = x - X, fy = y - Y;
  const bool right = X + 1 < w, below = Y + 1 < h;
  for (int32_t c = 0; c < components; ++c) {
    double v = source->GetSample(X, Y, c) * (1 - fx) * (1 - fy);
    if (right) v += fx * (1 - fy) * source->GetSample(X + 1, Y, c);
    if (below) v += fy * (1 - fx) * source->GetSample(X, Y + 1, c);
    if (right && below) v += fx * fy * source->GetSample(X + 1, Y + 1, c);
    values[c] = v;
  }
}

void SampleBicubic(ImageSampleBuffer* source, double x, double y, int32_t components, double* values) {
  const int32_t X = Index(std::trunc(x)), Y = Index(std::trunc(y));
  const double tx = x - X, ty = y - Y;
  for (int32_t c = 0; c < components; ++c) {
    // Four rows, Y - 1 to Y + 2, are each interpolated across at tx; the four results are then
    // interpolated down at ty.
    double rows[4];
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t row = Y - 1 + k;
      rows[k] = CatmullRom(tx, source->GetSample(X - 1, row, c), source->GetSample(X, row, c),
                           source->GetSample(X + 1, row, c), source->GetSample(X + 2, row, c));
    }
    values[c] = CatmullRom(ty, rows[0], rows[1], rows[2], rows[3]);
  }
}

void StoreSampleValues(ImageSampleBuffer* destination, int32_t x, int32_t y, int32_t components,
                       const double* values) {
  for (int32_t c = 0; c < components; ++c) {
    const double v = RoundHalfUp(values[c]);
    // Limited after rounding, since bicubic results can leave the byte range: 286.875 becomes 287
    // and is stored as 255, and a negative value as 0.
    const uint8_t byte = v > 255 ? 255 : (v > 0 ? static_cast<uint8_t>(v) : 0);
    destination->SetSample(x, y, c, byte);
  }
}

void ResampleSamples(ImageSampleBuffer* reader, ImageSampleBuffer* writer, int32_t method) {
  const int32_t w = reader->GetWidth(), h = reader->GetHeight();
  const int32_t W = writer->GetWidth(), H = writer->GetHeight();
  const int32_t components = MinInt(MinInt(reader->GetComponents(), writer->GetComponents()), kMaxComponents);
  // The last destination column falls on the last source column.
  const double sx = w > 1 ? double(W - 1) / double(w - 1) : double(W);
  // Destination steps per source step: 4 rows to 7 give 6 / 3 = 2, so row 6 reads source row 3. A
  // source one row high uses H, which keeps i / sy below 1.
  const double sy = h > 1 ? double(H - 1) / double(h - 1) : double(H);
  double values[kMaxComponents];
  for (int32_t i = 0; i < H; ++i) {
    // A destination one sample high or wide has the scale 0: it takes the
    // first source row or column.
    double y = sy != 0 ? i / sy : 0.0;
    // Division can leave 2.99999999 where 3 is meant, and the bilinear method would truncate that
    // to row 2.
    if (method != kResampleBicubic) y = Snap(y);
    for (int32_t j = 0; j < W; ++j) {
      double x = sx != 0 ? j / sx : 0.0;
      if (method != kResampleBicubic) x = Snap(x);
      switch (method) {
        case kResampleAverage3x3:
          SampleAverage3x3(reader, x, y, components, values);
          break;
        case kResampleBicubic:
          SampleBicubic(reader, x, y, components, values);
          break;
        case kResampleBilinear:
          SampleBilinear(reader, x, y, components, values);
          break;
        // An unknown method value also ends up here.
        default:
          SampleNearest(reader, x, y, components, values);
          break;
      }
      StoreSampleValues(writer, j, i, components, values);
    }
  }
}

int32_t ProcessImageSamples(PDEImage image, const ASFixedMatrix* /*matrix*/, int32_t method,
                            uint32_t targetResolution, uint32_t minimumResolution, PDEImage* newImage) {
  *newImage = nullptr;
  // Declared outside the host frame, so that their destructors still clean up when an error ends
  // the work inside it.
  SampleResampler resampled, resampledMask;
  PDEImage mask = nullptr;
  bool below = false;

  const ASInt32 error = RunInHostFrame([&] {
    const uint32_t effective = ImageEffectiveResolution(image);
    // An image exactly at the minimum is still resampled. One without area counts as 0 and gets
    // past this test only when the minimum is 0.
    if (effective < minimumResolution) {
      below = true;
      return;
    }
    // No resolution (an image without area): the size stays.
    const double scale = effective > 0 ? double(targetResolution) / double(effective) : 1.0;
    PDEImageAttrs created{};
    PDEImage fresh = resampled.Run(image, method, true, [&](int32_t& width, int32_t& height) {
      // With 300 effective and 150 wanted the scale is 0.5; a target above the effective
      // resolution enlarges the image.
      width = ScaledSize(width, scale);
      height = ScaledSize(height, scale);
    });
    // Read back from the new image, so that the mask gets exactly its size.
    PDEImageGetAttrs(fresh, &created, sizeof created);
    // The soft mask came along as it was; one with "Matte" is resampled to
    // the new size with the image.
    if (PDEImageHasSMask(image)) mask = PDEImageGetSMask(image);
    if (mask != nullptr && HasMatte(mask)) {
      PDEImage freshMask = resampledMask.Run(mask, method, false, [&](int32_t& width, int32_t& height) {
        width = created.width;
        height = created.height;
      });
      CopyMatte(mask, freshMask);
      // Replaces the mask carried along from the old image. The new mask is not taken from
      // resampledMask, whose destructor gives up that reference.
      PDEImageSetSMask(fresh, freshMask);
    }
  });

  // Released before the error is looked at, so that a failed run gives the reference back too.
  if (mask) RunInHostFrame([&] { PDERelease(mask); });
  if (error != 0) return error;
  if (below) return kResampleBelowMinimum;
  *newImage = resampled.Take();
  return 0;
}
