/*
 * Builds PDF functions from Cos objects and evaluates them on arrays of reals. A holder reads
 * FunctionType, creates the matching class and later passes it the object with the inputs; a
 * stitching function owns further holders, so building and evaluating both recurse. The sampled,
 * exponential and stitching constructors copy what they need out of the dictionary or stream, and
 * their evaluators work on these copies. Input they can't use gives an empty output instead of an
 * error, so callers check the count.
 */
#include "pdfmodel/cos/XAFunction.h"

#include <cmath>
#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GNumeric.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAPostScriptFunction.h"

namespace {

// Raised while a holder's constructor runs. With a stitching function that names itself, 32
// holders nest and the next one finds the limit reached and stays empty.
int gNesting = 0;  // sub-functions being built (a stitching function may name itself)

CosObj DictOf(CosObj obj) {
  const CosType t = CosObjGetType(obj);
  if (t == CosStream) return CosStreamDict(obj);
  if (t == CosDict) return obj;
  return CosNewNull();
}


}  // namespace

// x isn't clipped, so a position outside the interval extrapolates. Interpolate(1, 0, 4, 10, 20)
// gives 10 + 1 * 10 / 4 = 12.5.
double Interpolate(double x, double xMin, double xMax, double yMin, double yMax) {
  if (xMax == xMin) return yMin;
  return yMin + (x - xMin) * (yMax - yMin) / (xMax - xMin);
}

// A reversed interval (lo above hi) gives hi, and so does NaN, because its comparisons are false.
double ClipTo(double x, double lo, double hi) {
  if (x <= lo && lo <= hi) return lo;
  if (x < hi && lo <= hi) return x;
  return hi;
}

std::vector<double> ReadFunctionReals(CosObj dict, const char* key) {
  std::vector<double> out;
  const CosObj a = CosDictGet(dict, ASAtomFromString(key));
  if (CosObjGetType(a) != CosArray) return out;
  const ASInt32 n = CosArrayLength(a);
  for (ASInt32 i = 0; i < n; ++i) {
    const CosObj e = CosArrayGet(a, i);
    out.push_back(CosIsNumber(e) ? CosNumberValue(e) : 0.0);
  }
  return out;
}

// ---- holder and base -----------------------------------------------------

XAFunction::XAFunction(CosObj obj) {
  if (CosObjGetType(obj) == CosName) return;
  domain = ReadFunctionReals(DictOf(obj), "Domain");
}

XAFunctionRef::XAFunctionRef(CosObj obj) {
  const CosType t = CosObjGetType(obj);
  if (t == CosName) {
    if (std::strcmp(ASAtomGetString(CosNameValue(obj)), "Identity") == 0) {
      fObj = obj;
      fFunction = std::make_unique<XAIdentityFunction>(obj);
    }
    return;
  }
  if (t != CosDict && t != CosStream) return;
  if (gNesting >= kMaxFunctionNesting) return;  // a cycle or absurd depth: no function
  fObj = obj;
  const CosObj type = CosDictGet(DictOf(obj), ASAtomFromString("FunctionType"));
  if (CosObjGetType(type) != CosInteger) return;
  // Raised before the constructor because a stitching function creates more holders inside it. An
  // exception must lower it too, or later functions would have less depth left.
  ++gNesting;
  try {
    switch (CosIntegerValue(type)) {
      case 0:
        if (t == CosStream) fFunction = std::make_unique<XASampledFunction>(obj);
        break;
      case 2: fFunction = std::make_unique<XAExponentialFunction>(obj); break;
      case 3: fFunction = std::make_unique<XAStitchingFunction>(obj); break;
      case 4:
        if (t == CosStream) fFunction = std::make_unique<XAPostScriptFunction>(obj);
        break;
      default: break;
    }
  } catch (...) {
    --gNesting;
    throw;
  }
  --gNesting;
}

XAFunctionRef::~XAFunctionRef() = default;

void XAFunctionRef::Evaluate(const XARealArray& in, XARealArray& out) const {
  // Without a function, out is left as it was, not cleared.
  if (fFunction) fFunction->Evaluate(fObj, in, out);
}

// ---- sampled -------------------------------------------------------------------

XASampledFunction::XASampledFunction(CosObj obj) : XAFunction(obj) {
  const CosObj dict = CosStreamDict(obj);
  range = ReadFunctionReals(dict, "Range");
  const CosObj bps = CosDictGet(dict, ASAtomFromString("BitsPerSample"));
  if (CosObjGetType(bps) == CosInteger) bitsPerSample = CosIntegerValue(bps);
  const CosObj ord = CosDictGet(dict, ASAtomFromString("Order"));
  if (CosObjGetType(ord) == CosInteger) order = CosIntegerValue(ord);
  const CosObj sz = CosDictGet(dict, ASAtomFromString("Size"));
  if (CosObjGetType(sz) == CosArray) {
    for (ASInt32 i = 0, n = CosArrayLength(sz); i < n; ++i) {
      const CosObj e = CosArrayGet(sz, i);
      const int32_t v = CosObjGetType(e) == CosInteger ? CosIntegerValue(e) : 0;
      size.push_back(v);
      // The cubic form reads six samples along an axis, so one axis under four samples turns the
      // whole function linear.
      if (v < 4) order = 1;
    }
  }
  if (order != 3) order = 1;
  if (Inputs() > kMaxCubicInputs) order = 1;
  encode = ReadFunctionReals(dict, "Encode");
  // The default spreads the domain over the whole axis: a Size of 5 gives the pair 0 4.
  if (!CosDictKnown(dict, ASAtomFromString("Encode")))
    for (int32_t s : size) encode.insert(encode.end(), {0.0, static_cast<double>(s - 1)});
  decode = ReadFunctionReals(dict, "Decode");
  if (!CosDictKnown(dict, ASAtomFromString("Decode"))) decode = range;

  // Refuse what evaluation would read past or cannot bound.
  const int m = Inputs(), n = Outputs();
  // An early return from here leaves samples empty, which Evaluate takes as the mark of a refused
  // function.
  if (m < 1 || m > kMaxFunctionInputs || n < 1) return;
  if (static_cast<int>(size.size()) < m || static_cast<int>(encode.size()) < 2 * m ||
      static_cast<int>(decode.size()) < 2 * n)
    return;
  if (bitsPerSample < 1 || bitsPerSample > 32) return;
  int64_t count = 1;
  for (int i = 0; i < m; ++i) {
    if (size[i] < 1) return;
    count *= size[i];
    // Tested inside the loop so that count is at most 2^29 before the next 32-bit factor, and 64
    // bits can't overflow.
    if (count > kMaxSampleBytes * 8) return;
  }
  const int64_t bits = static_cast<int64_t>(n) * count * bitsPerSample;
  if (bits / bitsPerSample / n != count) return;
  const int64_t bytes = (bits + 7) / 8;
  if (bytes > kMaxSampleBytes) return;
  // Three spare bytes let LookupSample load four bytes even where a sample starts in the last real
  // one.
  std::vector<uint8_t> buffer(static_cast<size_t>(bytes) + 3, 0);
  ASStm stm = CosStreamOpenStm(obj, cosOpenFiltered);
  ASInt32 got = 0;
  try {
    got = ASStmRead(reinterpret_cast<char*>(buffer.data()), 1, static_cast<ASInt32>(bytes), stm);
  } catch (...) {
    ASStmClose(stm);
    throw;
  }
  ASStmClose(stm);
  if (got < bytes) return;
  samples = std::move(buffer);
  sampleBytes = bytes;
}

// Domain 0 1, Size 5 and the default Encode put 0.6 at position 2.4. Between samples 100 and 200
// the linear form gives 140, which at 8 bits with Decode 0 1 becomes 140 / 255, about 0.549.
void XASampledFunction::Evaluate(CosObj, const XARealArray& in, XARealArray& out) const {
  out.RemoveAll();
  const int m = Inputs();
  if (samples.empty() || in.Count() < m) return;
  std::vector<double> e(m);
  for (int i = 0; i < m; ++i) {
    const double x = ClipTo(in[i], domain[2 * i], domain[2 * i + 1]);
    e[i] = ClipTo(Interpolate(x, domain[2 * i], domain[2 * i + 1], encode[2 * i], encode[2 * i + 1]), 0,
                  size[i] - 1);
  }
  std::vector<double> raw;
  InterpolateAxis(e, m - 1, raw);
  const double largest = bitsPerSample >= 32 ? 4294967295.0 : std::ldexp(1.0, bitsPerSample) - 1;
  for (int j = 0; j < Outputs(); ++j) {
    const double v = Interpolate(raw[j], 0, largest, decode[2 * j], decode[2 * j + 1]);
    out.Append(ClipTo(v, range[2 * j], range[2 * j + 1]));
  }
}

// Recurses from the last input to the first, replacing coordinate k by whole positions, so that at
// k < 0 the coordinates name one sample. Linear order makes two calls per axis.
void XASampledFunction::InterpolateAxis(std::vector<double>& e, int k, std::vector<double>& out) const {
  if (k < 0) {
    LookupSample(e, out);
    return;
  }
  const int32_t last = size[k] - 1;
  int64_t u = static_cast<int64_t>(std::floor(e[k]));
  // Keeps u + 1 on the axis: size 5 at position 4 gives u = 3 with fraction 1, which is sample 4
  // itself.
  if (order == 1 && u == last && u > 0) --u;
  // Reflects positions at the ends: for size 5, 5 becomes 3 and -1 becomes 1.
  auto mirror = [&](int64_t w) {
    if (w > last) w = 2 * static_cast<int64_t>(size[k]) - w - 2;
    if (w < 0) w = -w;
    if (w > last) w = last;  // tiny sizes: keep inside
    return static_cast<double>(w);
  };
  const double ek = e[k];
  auto along = [&](double at) {
    std::vector<double> v;
    e[k] = at;
    InterpolateAxis(e, k - 1, v);
    // e is shared by the whole recursion, so the coordinate is put back.
    e[k] = ek;
    return v;
  };
  const std::vector<double> a = along(static_cast<double>(u));
  const std::vector<double> b = along(mirror(u + (size[k] == 1 ? 0 : 1)));
  const int n = Outputs();
  if (order == 1) {
    for (int j = 0; j < n; ++j) out.push_back(a[j] + (ek - u) * (b[j] - a[j]));
    return;
  }
  const std::vector<double> p2 = along(mirror(u + 2)), m1 = along(mirror(u - 1)), p3 = along(mirror(u + 3)),
                            m2 = along(mirror(u - 2));
  for (int j = 0; j < n; ++j) {
    const double f[6] = {m2[j], m1[j], a[j], b[j], p2[j], p3[j]};  // f(u-2) .. f(u+3)
    // Positions relative to u, so that the segment runs from 0 to 1 and t is
    // found for the fraction of e[k] past u.
    const double x[6] = {-2.0, -1.0, 0.0, 1.0, 2.0, 3.0};
    const double frac = ek - static_cast<double>(u);
    // For the positions in x this is 0.2677 * 2 - 0.0667 * 4 = 0.2686, so X1 is 0.2686 and X2 is
    // 0.7314.
    auto slope = [](const double* v, int p) { return 0.2677 * (v[p + 1] - v[p - 1]) - 0.0667 * (v[p + 2] - v[p - 2]); };
    const double X0 = x[2], X3 = x[3], X1 = x[2] + slope(x, 2), X2 = x[3] - slope(x, 3);
    const double Y0 = f[2], Y3 = f[3], Y1 = f[2] + slope(f, 2), Y2 = f[3] - slope(f, 3);
    double r[3] = {0, 0, 0};
    // The segment is a Bezier curve in position as well as in value, so the t at which the
    // position equals frac is solved for first.
    const int roots = SolveCubic(X3 - 3 * X2 + 3 * X1 - X0, 3 * X0 - 6 * X1 + 3 * X2, 3 * X1 - 3 * X0, X0 - frac, r[0], r[1], r[2]);
    auto inside = [](double v) { return v >= -1e-12 && v <= 1 + 1e-12; };
    // Stays at frac if no root falls in 0 .. 1; the tolerance admits roots that rounding moved
    // just past an end.
    double t = frac;
    for (int i = roots - 1; i >= 0 && roots <= 3; --i) {
      if (inside(r[i])) {
        t = r[i];
        break;
      }
    }
    const double s = 1 - t;
    out.push_back(s * s * s * Y0 + 3 * s * s * t * Y1 + 3 * s * t * t * Y2 + t * t * t * Y3);
  }
}

// The first input varies fastest: sizes 3 and 4 with coordinates 2 and 1 give index 2 + 1 * 3 = 5,
// and three 8-bit outputs put that at bit 120, byte 15.
void XASampledFunction::LookupSample(const std::vector<double>& e, std::vector<double>& out) const {
  if (samples.empty()) return;
  int64_t index = 0, stride = 1;
  for (size_t i = 0; i < e.size(); ++i) {
    index += static_cast<int64_t>(e[i]) * stride;
    stride *= size[i];
  }
  const int n = Outputs();
  int64_t bit = index * n * bitsPerSample;
  for (int j = 0; j < n; ++j, bit += bitsPerSample) {
    const size_t at = static_cast<size_t>(bit / 8);
    if (at + 4 > samples.size()) {
      out.push_back(0);
      continue;
    }
    const uint32_t word = (static_cast<uint32_t>(samples[at]) << 24) | (samples[at + 1] << 16) |
                          (samples[at + 2] << 8) | samples[at + 3];
    if (bitsPerSample >= 32) {
      out.push_back(static_cast<double>(word));
    } else {
      // A 12-bit sample at bit 12 starts in byte 1 at offset 4, so 32 - 4 - 12 = 16 bits below it
      // are dropped.
      const int shift = 32 - static_cast<int>(bit % 8) - bitsPerSample;
      uint64_t v = word;
      if (shift < 0) {
        // A value wider than what the word holds after the offset (24 bits at
        // an odd bit): take the next byte too.
        const uint64_t wide = (static_cast<uint64_t>(word) << 8) | (at + 4 < samples.size() ? samples[at + 4] : 0);
        v = wide >> (shift + 8);
      } else {
        v >>= shift;
      }
      out.push_back(static_cast<double>(v & ((uint64_t{1} << bitsPerSample) - 1)));
    }
  }
}

// ---- exponential -------------------------------------------------------------------

XAExponentialFunction::XAExponentialFunction(CosObj obj) : XAFunction(obj) {
  const CosObj dict = DictOf(obj);
  const CosObj nv = CosDictGet(dict, ASAtomFromString("N"));
  if (CosIsNumber(nv)) n = CosNumberValue(nv);
  const bool hasC0 = CosObjGetType(CosDictGet(dict, ASAtomFromString("C0"))) == CosArray;
  const bool hasC1 = CosObjGetType(CosDictGet(dict, ASAtomFromString("C1"))) == CosArray;
  c0 = hasC0 ? ReadFunctionReals(dict, "C0") : std::vector<double>{0.0};
  c1 = hasC1 ? ReadFunctionReals(dict, "C1") : std::vector<double>{1.0};
  range = ReadFunctionReals(dict, "Range");
}

void XAExponentialFunction::Evaluate(CosObj, const XARealArray& in, XARealArray& out) const {
  out.RemoveAll();
  if (in.Count() != 1 || domain.size() < 2) return;
  // Arrays too short for the outputs: refused.
  if (c0.size() < c1.size()) return;
  if (!range.empty() && range.size() < 2 * c1.size()) return;
  const double x = ClipTo(in[0], domain[0], domain[1]);
  const double p = std::pow(x, n);
  // C1 sets the number of outputs. With N 2, C0 0 and C1 1, an input of 0.5 gives 0.25.
  for (size_t j = 0; j < c1.size(); ++j) {
    double y = c0[j] + p * (c1[j] - c0[j]);
    if (!range.empty()) y = ClipTo(y, range[2 * j], range[2 * j + 1]);
    out.Append(y);
  }
}

// ---- stitching -------------------------------------------------------------------

XAStitchingFunction::XAStitchingFunction(CosObj obj) : XAFunction(obj) {
  const CosObj dict = DictOf(obj);
  range = ReadFunctionReals(dict, "Range");
  if (domain.size() < 2) return;
  // With the domain ends added, function i covers bounds[i] to bounds[i + 1], so k functions need
  // k + 1 entries.
  bounds.push_back(domain[0]);
  for (double b : ReadFunctionReals(dict, "Bounds")) bounds.push_back(b);
  bounds.push_back(domain[1]);
  const CosObj list = CosDictGet(dict, ASAtomFromString("Functions"));
  // A sub-function that can't be built still gets a holder, which keeps the index in step with
  // bounds and encode.
  if (CosObjGetType(list) == CosArray)
    for (ASInt32 i = 0, n = CosArrayLength(list); i < n; ++i)
      functions.push_back(std::make_unique<XAFunctionRef>(CosArrayGet(list, i)));
  encode = ReadFunctionReals(dict, "Encode");
}

void XAStitchingFunction::Evaluate(CosObj, const XARealArray& in, XARealArray& out) const {
  out.RemoveAll();
  const size_t k = functions.size();
  if (in.Count() < 1 || k == 0 || bounds.size() != k + 1 || encode.size() < 2 * k) return;
  const double x = in[0];
  size_t i = k;
  // Intervals take their lower bound but not the upper: Domain 0 1 with Bounds 0.5 sends 0.5 to
  // the second function.
  for (size_t j = 0; j + 1 < k; ++j) {
    if (bounds[j] <= x && x < bounds[j + 1]) {
      i = j;
      break;
    }
  }
  // The last interval also takes its upper end, or the domain maximum would match nothing. An x
  // that matches no interval gives an empty output.
  if (i == k && bounds[k - 1] <= x && x <= bounds[k]) i = k - 1;
  if (i == k) return;
  XARealArray sub, result;
  sub.Append(Interpolate(x, bounds[i], bounds[i + 1], encode[2 * i], encode[2 * i + 1]));
  functions[i]->Evaluate(sub, result);
  if (!range.empty() && range.size() < 2 * static_cast<size_t>(result.Count())) return;
  for (int j = 0; j < result.Count(); ++j)
    out.Append(range.empty() ? result[j] : ClipTo(result[j], range[2 * j], range[2 * j + 1]));
}

// ---- identity ---------------------------------------------------------------------

void XAIdentityFunction::Evaluate(CosObj, const XARealArray& in, XARealArray& out) const {
  // Clearing out would erase the input when both are one array.
  if (&in == &out) return;
  out.RemoveAll();
  for (int i = 0; i < in.Count(); ++i) out.Append(in[i]);
}
