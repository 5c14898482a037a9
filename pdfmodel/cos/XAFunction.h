// PDF functions: read from their Cos objects and evaluated. XAFunctionRef is
// the holder every user handles; behind it one class per kind: sampled,
// exponential, stitching, PostScript calculator and identity.
//
// Dictionaries that would make an evaluation read past an array, divide by a
// zero-width interval or allocate without bound are refused: such a function
// evaluates to an empty output, as an empty holder does.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/base/GArray.h"
#include "platform/hostapi/Cos.h"

enum XAFunctionKind : int32_t {
  kFunctionSampled = 1,
  kFunctionExponential = 2,
  kFunctionStitching = 3,
  kFunctionPostScript = 4,
  kFunctionIdentity = 5,
};

// Bounds against crafted dictionaries.
inline constexpr int64_t kMaxSampleBytes = 64 * 1024 * 1024;
inline constexpr int32_t kMaxFunctionInputs = 16;
inline constexpr int32_t kMaxCubicInputs = 4;  // six neighbours per level beyond this is too costly
inline constexpr int32_t kMaxFunctionNesting = 32;

using XARealArray = GArray<double>;

class XAFunction {
 public:
  explicit XAFunction(CosObj obj);
  virtual ~XAFunction() = default;
  virtual int32_t GetKind() const = 0;
  virtual void Evaluate(CosObj obj, const XARealArray& in, XARealArray& out) const = 0;
  virtual int32_t GetDomainSize() const { return static_cast<int32_t>(domain.size()); }
  virtual int32_t GetRangeSize() const { return static_cast<int32_t>(range.size()); }

  std::vector<double> domain;
  std::vector<double> range;
};

class XAFunctionRef {
 public:
  explicit XAFunctionRef(CosObj obj);
  ~XAFunctionRef();
  XAFunctionRef(const XAFunctionRef&) = delete;
  XAFunctionRef& operator=(const XAFunctionRef&) = delete;

  void Evaluate(const XARealArray& in, XARealArray& out) const;
  const XAFunction* Function() const { return fFunction.get(); }
  bool IsSet() const { return fFunction != nullptr; }

 private:
  CosObj fObj;
  std::unique_ptr<XAFunction> fFunction;
};

// yMin + (x - xMin) * (yMax - yMin) / (xMax - xMin); yMin for a zero-width
// interval.
double Interpolate(double x, double xMin, double xMax, double yMin, double yMax);
// lo when x <= lo, else x when x < hi, else hi.
double ClipTo(double x, double lo, double hi);
// The reals of a Cos array through the host's fixed value (16.16).
std::vector<double> ReadFunctionReals(CosObj dict, const char* key);

class XASampledFunction : public XAFunction {
 public:
  explicit XASampledFunction(CosObj obj);
  int32_t GetKind() const override { return kFunctionSampled; }
  void Evaluate(CosObj obj, const XARealArray& in, XARealArray& out) const override;
  bool HasSamples() const { return !samples.empty(); }

  int32_t bitsPerSample = 0;
  int32_t order = 1;
  std::vector<int32_t> size;
  std::vector<double> encode;
  std::vector<double> decode;
  std::vector<uint8_t> samples;  // byte count + 3 spare bytes, or empty
  int64_t sampleBytes = 0;

 private:
  virtual void InterpolateAxis(std::vector<double>& e, int k, std::vector<double>& out) const;
  virtual void LookupSample(const std::vector<double>& e, std::vector<double>& out) const;
  int Inputs() const { return static_cast<int>(domain.size() / 2); }
  int Outputs() const { return static_cast<int>(range.size() / 2); }
};

class XAExponentialFunction : public XAFunction {
 public:
  explicit XAExponentialFunction(CosObj obj);
  int32_t GetKind() const override { return kFunctionExponential; }
  void Evaluate(CosObj obj, const XARealArray& in, XARealArray& out) const override;
  int32_t GetRangeSize() const override { return static_cast<int32_t>(2 * c1.size()); }

  std::vector<double> c0, c1;
  double n = 1;
};

class XAStitchingFunction : public XAFunction {
 public:
  explicit XAStitchingFunction(CosObj obj);
  int32_t GetKind() const override { return kFunctionStitching; }
  void Evaluate(CosObj obj, const XARealArray& in, XARealArray& out) const override;

  std::vector<double> bounds;  // Domain min, Bounds, Domain max
  std::vector<double> encode;
  std::vector<std::unique_ptr<XAFunctionRef>> functions;
};

class XAIdentityFunction : public XAFunction {
 public:
  explicit XAIdentityFunction(CosObj obj) : XAFunction(obj) {}
  int32_t GetKind() const override { return kFunctionIdentity; }
  void Evaluate(CosObj obj, const XARealArray& in, XARealArray& out) const override;
};
