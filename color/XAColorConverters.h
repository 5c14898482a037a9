// The converters' own conversions, used whenever a converter holds no
// transform: formulas that compute a row directly, the CalRGB formulas over
// a space's parameters, and compositions that run inner converters one
// after the other, in place or through a temporary row.
//
// Besides the PDF families the formulas know XYZ: three channels of CIE X,
// Y and Z scaled so that the largest sample value is 1.0.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "color/XAColorConverter.h"
#include "platform/hostapi/Cos.h"

// An element of a Cos array, and its 16.16 fixed value as a double.
CosObj CosArrayGetItem(CosObj array, int32_t index);
double CosArrayGetReal(CosObj array, int32_t index);

enum class XAColorFormula {
  kCopy,       // every source channel
  kCopyThree,  // channels 0 to 2
  kCopyOne,    // channel 0
  kRGBToCMYK,
  kRGBToGray,
  kRGBToXYZ,
  kLabToXYZ,
  kXYZToLab,
  kXYZToRGB,
  kGrayToCMYK,
  kGrayToRGB,
  kCMYKToGray,
  kCMYKToRGB,
};

class XAFormulaConverter : public XAColorConverter {
 public:
  explicit XAFormulaConverter(XAColorFormula formula) : fFormula(formula) {}
  void ConvertOwn(ImageSampleBuffer* source, ImageSampleBuffer* destination, int32_t row) override;
  XAColorFormula GetFormula() const { return fFormula; }

 private:
  XAColorFormula fFormula;
};

// The parameters of a CalRGB space, defaults where the dictionary has none.
struct XACalRGBParams {
  double white[3] = {1, 1, 1};
  double black[3] = {0, 0, 0};
  double gamma[3] = {1, 1, 1};
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};
// Reads them from the space's Cos array [/CalRGB dict]; host errors for
// missing or non-number elements reach the caller.
XACalRGBParams ReadCalRGBParams(PDEColorSpace space);

class XACalRGBConverter : public XAColorConverter {
 public:
  enum class Target { kXYZ, kGray };
  XACalRGBConverter(Target target, PDEColorSpace space);
  void ConvertOwn(ImageSampleBuffer* source, ImageSampleBuffer* destination, int32_t row) override;
  const XACalRGBParams& GetParams() const { return fParams; }

 private:
  Target fTarget;
  XACalRGBParams fParams;
};

enum class XAComposition {
  kForward,          // inner
  kProfileFallback,  // inner when there is one
  kChainOfTwo,       // first into the destination, second in place
  kChainOfThree,     // first into the destination, second and third in place
  kChainInSource,    // first in place in the source, second into the destination
  kChainThroughTemporary,  // through a three-channel temporary row
  kSecondOnly,       // an empty first place, the second
};

class XAComposedConverter : public XAColorConverter {
 public:
  using Inner = std::unique_ptr<XAColorConverter>;
  // Inner converters in order; a profile fallback may hold none (null).
  XAComposedConverter(XAComposition composition, std::vector<Inner> inners);
  ~XAComposedConverter() override;
  void ConvertOwn(ImageSampleBuffer* source, ImageSampleBuffer* destination, int32_t row) override;
  // A profile fallback without an inner converter has no conversion of its own.
  bool CanConvertOwn() const override;
  XAComposition GetComposition() const { return fComposition; }
  const XAColorConverter* GetInner(size_t i) const { return i < fInners.size() ? fInners[i].get() : nullptr; }

 private:
  XAComposition fComposition;
  std::vector<Inner> fInners;
  std::unique_ptr<ImageSampleBuffer> fTemporary;  // the row of the chain through a temporary
};
