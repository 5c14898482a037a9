/*
 * Converts rows of image samples by arithmetic, for converters that hold no system transform.
 * XAFormulaConverter applies one fixed formula per pixel, XACalRGBConverter applies parameters
 * read from its colour space at construction, and XAComposedConverter runs inner converters one
 * after another. It calls them through Convert, so an inner step with a transform of its own uses
 * it. Intermediate samples live in the destination, the source or a one-row temporary. Because
 * steps can run in place, the pixel code reads the samples it needs before overwriting them.
 */
#include "color/XAColorConverters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "color/ImageSampleBuffer.h"
#include "color/ImageSampleRecord.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "platform/hostapi/HostError.h"

namespace {

// The larger of v and 0, the smaller of that and m, toward zero; an
// undefined value (a power of a negative base, 0/0) ends as 0.
int32_t Clamp(double v, double m) {
  // std::max and std::min as ordered here would pass a NaN through, and converting it to an
  // integer is undefined, so it is caught first.
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::min(std::max(v, 0.0), m));
}

// Keeps the low eight bits, so 256 would become 0 and -1 would become 255: a value has to be in
// range before it gets here.
uint8_t Byte(int32_t v) { return static_cast<uint8_t>(v); }

// A temporary of one row that answers for every row of the image: the rows
// of a conversion are converted one at a time, so one row of storage serves.
class TemporaryRow : public ImageSampleBuffer {
 public:
  // The base class is initialised first, so fWidth and fComponents are ready when the row is
  // sized; a width of 100 with 3 components takes 300 bytes.
  TemporaryRow(int32_t width, int32_t height, int32_t components)
      : ImageSampleBuffer(width, height, components),
        fRow(static_cast<size_t>(fWidth) * static_cast<size_t>(fComponents), 0) {}
  // y counts for the bounds check but does not select storage, so writing the next row replaces
  // the previous one. Reads outside the image give 0 and writes there are dropped.
  uint8_t GetSample(int32_t x, int32_t y, int32_t c) override {
    return IsInside(x, y) && HasComponent(c) ? fRow[static_cast<size_t>(x) * fComponents + c] : 0;
  }
  void SetSample(int32_t x, int32_t y, int32_t c, uint8_t v) override {
    if (IsInside(x, y) && HasComponent(c)) fRow[static_cast<size_t>(x) * fComponents + c] = v;
  }

 private:
  std::vector<uint8_t> fRow;
};

// XYZ (scaled to 0..1) to gamma-1.8 RGB, before the clamps.
void XYZToRGB(double x, double y, double z, double m, double out[3]) {
  // The two scale factors make equal inputs neutral. For x = y = z = 1 the red sum is 2.8057 -
  // 1.2898 - 0.5160, about 1, and green and blue also come to about 1.
  x = x * 0.9505;
  z = z * 1.0891;
  // Strongly coloured input can make a sum negative, and pow with this fractional exponent then
  // gives NaN, so callers need a clamp that handles NaN.
  out[0] = m * std::pow(x * 2.95181 - y * 1.28982 - z * 0.473791, 0.5555555555555556);
  out[1] = m * std::pow(z * 0.0372132 + y * 1.99097 - x * 1.08501, 0.5555555555555556);
  out[2] = m * std::pow(z * 1.09102 - y * 0.269451 + x * 0.0854212, 0.5555555555555556);
}

// The cube root and the straight line meet at the threshold: both give about 0.2069 for t =
// 0.008856, so there is no visible step between dark and lighter samples.
double LabF(double t) { return t > 0.008856 ? std::pow(t, 0.3333333333333333) : t * 7.787 + 0.13793103448275862; }

}  // namespace

CosObj CosArrayGetItem(CosObj array, int32_t index) { return CosArrayGet(array, index); }

double CosArrayGetReal(CosObj array, int32_t index) { return CosNumberValue(CosArrayGetItem(array, index)); }

// ---- Formulas -------------------------------------------------------------

void XAFormulaConverter::ConvertOwn(ImageSampleBuffer* src, ImageSampleBuffer* dst, int32_t row) {
  const int32_t width = src->GetWidth();
  // The largest sample value is kept as an integer for the exact subtractions and as a double for
  // the scaled formulas.
  const int32_t mi = src->GetMaxValue();
  const double m = mi;
  for (int32_t x = 0; x < width; ++x) {
    switch (fFormula) {
      case XAColorFormula::kCopy: {
        const int32_t channels = src->GetComponents();
        for (int32_t c = 0; c < channels; ++c) dst->SetSample(x, row, c, src->GetSample(x, row, c));
        break;
      }
      case XAColorFormula::kCopyThree:
        for (int32_t c = 0; c < 3; ++c) dst->SetSample(x, row, c, src->GetSample(x, row, c));
        break;
      case XAColorFormula::kCopyOne:
        dst->SetSample(x, row, 0, src->GetSample(x, row, 0));
        break;
      case XAColorFormula::kRGBToCMYK: {
        const int32_t c = mi - src->GetSample(x, row, 0);
        const int32_t mg = mi - src->GetSample(x, row, 1);
        const int32_t y = mi - src->GetSample(x, row, 2);
        // The part common to all three inks moves to black. With a maximum of 255, RGB 200, 100,
        // 50 gives inks 55, 155, 205, so k is 55 and the result is 0, 100, 150, 55.
        const int32_t k = std::min({c, mg, y});
        dst->SetSample(x, row, 0, Byte(c - k));
        dst->SetSample(x, row, 1, Byte(mg - k));
        dst->SetSample(x, row, 2, Byte(y - k));
        dst->SetSample(x, row, 3, Byte(k));
        break;
      }
      case XAColorFormula::kRGBToGray: {
        const double r = src->GetSample(x, row, 0), g = src->GetSample(x, row, 1), b = src->GetSample(x, row, 2);
        // The fraction is dropped, not rounded: RGB 200, 100, 50 gives 5.5 + 59 + 60 = 124.5,
        // stored as 124.
        const int32_t gray = static_cast<int32_t>(b * 0.11 + g * 0.59 + r * 0.3);
        dst->SetSample(x, row, 0, Byte(std::min(gray, mi)));
        break;
      }
      case XAColorFormula::kRGBToXYZ: {
        const double r = src->GetSample(x, row, 0) / m, g = src->GetSample(x, row, 1) / m,
                     b = src->GetSample(x, row, 2) / m;
        const double X = r * 0.412453 + g * 0.35758 + b * 0.180423;
        const double Y = b * 0.072169 + g * 0.71516 + r * 0.212671;
        const double Z = b * 0.950227 + r * 0.019334 + g * 0.119193;
        // The weights are positive, so an upper limit is enough. For white at 255, X is 242 after
        // truncation, but Z reaches 1.088754 * 255, about 277, and without the limit Byte would
        // wrap it to 21.
        dst->SetSample(x, row, 0, Byte(static_cast<int32_t>(std::min(m * X, m))));
        dst->SetSample(x, row, 1, Byte(static_cast<int32_t>(std::min(m * Y, m))));
        dst->SetSample(x, row, 2, Byte(static_cast<int32_t>(std::min(m * Z, m))));
        break;
      }
      case XAColorFormula::kLabToXYZ: {
        const double L = src->GetSample(x, row, 0) * 100.0 / m;
        // The a and b samples are stored with an offset of 128, so 128 means zero; L is stretched
        // from the sample range to 0..100 instead.
        const double a = src->GetSample(x, row, 1) - 128.0;
        const double b = src->GetSample(x, row, 2) - 128.0;
        // The factor is 1/116, undoing the * 116 - 16 of kXYZToLab; 0.002 and 0.005 likewise undo
        // its 500 and 200. With L at 100 and a and b at zero, fx, fy and fz are all 1 and every
        // output is at or next to the maximum.
        const double fy = (L + 16) * 0.008620689655172414;
        const double fx = a * 0.002 + fy;
        const double fz = fy - b * 0.005;
        dst->SetSample(x, row, 0, Byte(Clamp(m * (fx * fx * fx * 100) * 0.01, m)));
        dst->SetSample(x, row, 1, Byte(Clamp(m * (fy * fy * fy * 100) * 0.01, m)));
        dst->SetSample(x, row, 2, Byte(Clamp(m * (fz * fz * fz * 100) * 0.01, m)));
        break;
      }
      case XAColorFormula::kXYZToLab: {
        const double X = src->GetSample(x, row, 0) * 100.0 / m * 0.01;
        const double Y = src->GetSample(x, row, 1) * 100.0 / m * 0.01;
        const double Z = src->GetSample(x, row, 2) * 100.0 / m * 0.01;
        // The two branches meet near L = 8. A Y sample of 128 out of 255 gives L of about 76.2,
        // which is stored as 194.
        const double L = Y > 0.008856 ? std::pow(Y, 0.3333333333333333) * 116 - 16 : Y * 903.3;
        dst->SetSample(x, row, 0, Byte(Clamp(m * L * 0.01, m)));
        // Equal X, Y and Z samples cancel here and in the next line, leaving 128, the stored zero
        // of a and b. Far from neutral the sums can leave the sample range, hence the clamp.
        dst->SetSample(x, row, 1, Byte(Clamp((LabF(X) - LabF(Y)) * 500 + 128, m)));
        dst->SetSample(x, row, 2, Byte(Clamp((LabF(Y) - LabF(Z)) * 200 + 128, m)));
        break;
      }
      case XAColorFormula::kXYZToRGB: {
        double rgb[3];
        XYZToRGB(src->GetSample(x, row, 0) / m, src->GetSample(x, row, 1) / m, src->GetSample(x, row, 2) / m, m, rgb);
        for (int32_t c = 0; c < 3; ++c) dst->SetSample(x, row, c, Byte(Clamp(rgb[c], m)));
        break;
      }
      case XAColorFormula::kGrayToCMYK: {
        // Read before channel 0 is cleared, since src and dst may be the same buffer. Gray then
        // goes entirely to black: 200 out of 255 becomes K 55.
        const uint8_t gray = src->GetSample(x, row, 0);
        dst->SetSample(x, row, 0, 0);
        dst->SetSample(x, row, 1, 0);
        dst->SetSample(x, row, 2, 0);
        dst->SetSample(x, row, 3, Byte(dst->GetMaxValue() - gray));
        break;
      }
      case XAColorFormula::kGrayToRGB: {
        const uint8_t gray = src->GetSample(x, row, 0);
        for (int32_t c = 0; c < 3; ++c) dst->SetSample(x, row, c, gray);
        break;
      }
      case XAColorFormula::kCMYKToGray: {
        const double c = src->GetSample(x, row, 0), mg = src->GetSample(x, row, 1), y = src->GetSample(x, row, 2),
                     k = src->GetSample(x, row, 3);
        const int32_t v = static_cast<int32_t>(m - (k + y * 0.11 + mg * 0.59 + c * 0.3));
        // Heavy ink drives v below zero: with all four channels at 255 it is 255 - 510 = -255,
        // which becomes 0 here. C 100 with K 50 gives 255 - 80 = 175.
        dst->SetSample(x, row, 0, Byte(std::max(std::min(v, mi), 0)));
        break;
      }
      case XAColorFormula::kCMYKToRGB: {
        const int32_t k = src->GetSample(x, row, 3);
        const int32_t c = src->GetSample(x, row, 0), mg = src->GetSample(x, row, 1), y = src->GetSample(x, row, 2);
        // The ink sum is limited before the subtraction: C 200 with K 100 makes 300, cut to 255,
        // so red is 0 rather than a negative number that Byte would wrap.
        dst->SetSample(x, row, 0, Byte(mi - std::min(mi, c + k)));
        dst->SetSample(x, row, 1, Byte(mi - std::min(mi, mg + k)));
        dst->SetSample(x, row, 2, Byte(mi - std::min(mi, y + k)));
        break;
      }
    }
  }
}

// ---- CalRGB -----------------------------------------------------------------

XACalRGBParams ReadCalRGBParams(PDEColorSpace space) {
  XACalRGBParams params;
  CosObj cos;
  PDEColorSpaceGetCosObj(space, &cos);
  // The parameter dictionary is the second element of the colour space array, after the family
  // name.
  const CosObj dict = CosArrayGetItem(cos, 1);
  const struct {
    const char* key;
    double* values;
    int32_t count;
  } kEntries[] = {{"WhitePoint", params.white, 3},
                  {"BlackPoint", params.black, 3},
                  {"Gamma", params.gamma, 3},
                  {"Matrix", params.matrix, 9}};
  for (const auto& entry : kEntries) {
    const ASAtom key = ASAtomFromString(entry.key);
    // An entry the dictionary lacks keeps the value XACalRGBParams was constructed with.
    if (!CosDictKnown(dict, key)) continue;
    const CosObj array = CosDictGet(dict, key);
    for (int32_t i = 0; i < entry.count; ++i) entry.values[i] = CosArrayGetReal(array, i);
  }
  return params;
}

// The parameters are read once here, so converting a row does not go back to the colour space
// object.
XACalRGBConverter::XACalRGBConverter(Target target, PDEColorSpace space)
    : fTarget(target), fParams(ReadCalRGBParams(space)) {}

void XACalRGBConverter::ConvertOwn(ImageSampleBuffer* src, ImageSampleBuffer* dst, int32_t row) {
  const double m = src->GetMaxValue();
  const double* w = fParams.white;
  const double* k = fParams.black;
  const double* g = fParams.gamma;
  const double* M = fParams.matrix;
  // min with m, max with 0; an undefined value (0/0) ends as 0.
  auto clamp = [m](double v) { return std::isnan(v) ? 0.0 : std::max(std::min(v, m), 0.0); };
  const int32_t width = src->GetWidth();
  for (int32_t x = 0; x < width; ++x) {
    const double A = std::pow(src->GetSample(x, row, 0) / m, g[0]);
    const double B = std::pow(src->GetSample(x, row, 1) / m, g[1]);
    const double C = std::pow(src->GetSample(x, row, 2) / m, g[2]);
    // The matrix is stored by input channel: elements 0 to 2 are A's share of X, Y and Z, 3 to 5
    // are B's and 6 to 8 are C's. Subtracting the black point and dividing by the white-to-black
    // distance maps black to 0 and white to m.
    const double X = clamp(m * ((A * M[0] + C * M[6] + B * M[3] - k[0]) / (w[0] - k[0])));
    const double Y = clamp(m * ((A * M[1] + C * M[7] + B * M[4] - k[1]) / (w[1] - k[1])));
    const double Z = clamp(m * ((A * M[2] + C * M[8] + B * M[5] - k[2]) / (w[2] - k[2])));
    if (fTarget == Target::kXYZ) {
      dst->SetSample(x, row, 0, Byte(static_cast<int32_t>(X)));
      dst->SetSample(x, row, 1, Byte(static_cast<int32_t>(Y)));
      dst->SetSample(x, row, 2, Byte(static_cast<int32_t>(Z)));
      continue;
    }
    double rgb[3];
    // Gray continues from the clamped but unrounded X, Y and Z, so no precision is lost to bytes
    // between the steps. They are divided by m because XYZToRGB expects fractions.
    XYZToRGB(X / m, Y / m, Z / m, m, rgb);
    for (double& v : rgb) v = clamp(v);
    const double gray = rgb[2] * 0.11 + rgb[1] * 0.59 + rgb[0] * 0.3;
    dst->SetSample(x, row, 0, Byte(static_cast<int32_t>(std::min(gray, m))));
  }
}

// ---- Compositions -----------------------------------------------------------

XAComposedConverter::XAComposedConverter(XAComposition composition, std::vector<Inner> inners)
    : fComposition(composition), fInners(std::move(inners)) {}

// Inner converters go in the order held, before the base lets its own go.
XAComposedConverter::~XAComposedConverter() {
  for (Inner& inner : fInners) inner.reset();
}

bool XAComposedConverter::CanConvertOwn() const {
  // Tested apart from the loop below, which would accept an empty list, whereas a fallback without
  // an inner converter has nothing to convert with.
  if (fComposition == XAComposition::kProfileFallback) return !fInners.empty() && fInners[0] && fInners[0]->CanConvert();
  for (size_t i = 0; i < fInners.size(); ++i) {
    // Slot 0 is null by design in this composition and is not used by ConvertOwn.
    if (fComposition == XAComposition::kSecondOnly && i == 0) continue;
    if (!fInners[i] || !fInners[i]->CanConvert()) return false;
  }
  return true;
}

void XAComposedConverter::ConvertOwn(ImageSampleBuffer* src, ImageSampleBuffer* dst, int32_t row) {
  auto inner = [this](size_t i) -> XAColorConverter& {
    // Raises the host error for a missing step instead of following a null pointer.
    if (i >= fInners.size() || !fInners[i]) ASRaise(kErrNoColorConverter);
    return *fInners[i];
  };
  switch (fComposition) {
    case XAComposition::kForward:
    case XAComposition::kProfileFallback:
      // A profile fallback without a converter would leave the row as it
      // was: refuse rather than pass the old samples off as converted.
      inner(0).Convert(src, dst, row);
      break;
    case XAComposition::kChainOfTwo:
      inner(0).Convert(src, dst, row);
      // The second step works in place on the samples the first left in dst, so dst needs enough
      // components for the intermediate colours as well as the final ones.
      inner(1).Convert(dst, dst, row);
      break;
    case XAComposition::kChainOfThree:
      inner(0).Convert(src, dst, row);
      inner(1).Convert(dst, dst, row);
      inner(2).Convert(dst, dst, row);
      break;
    case XAComposition::kChainInSource:
      // Overwrites the source row with intermediate samples, so src has to be writable and its
      // original row cannot be converted a second time.
      inner(0).Convert(src, src, row);
      inner(1).Convert(src, dst, row);
      break;
    case XAComposition::kChainThroughTemporary: {
      // The temporary is kept from row to row and remade when the image size changes. Height
      // matters although one row is stored, because the row number is checked against it.
      if (!fTemporary || fTemporary->GetWidth() != src->GetWidth() || fTemporary->GetHeight() != src->GetHeight())
        fTemporary = std::make_unique<TemporaryRow>(src->GetWidth(), src->GetHeight(), 3);
      ImageSampleBuffer* temporary = fTemporary.get();
      inner(0).Convert(src, temporary, row);
      inner(1).Convert(temporary, temporary, row);
      inner(2).Convert(temporary, dst, row);
      break;
    }
    case XAComposition::kSecondOnly:
      // The source samples go straight to the second converter, as if they already belonged to the
      // family it was built for.
      inner(1).Convert(src, dst, row);
      break;
  }
}
