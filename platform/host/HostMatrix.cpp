#include "platform/host/HostMatrix.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {
// std::round without the library call: halves away from zero.
double RoundHalfAway(double x) {
  if (!(std::fabs(x) < 4503599627370496.0)) return x;  // whole already, or not a number
  double whole = static_cast<double>(static_cast<int64_t>(x));
  const double part = x - whole;  // exact below 2^52
  if (part >= 0.5)
    whole += 1;
  else if (part <= -0.5)
    whole -= 1;
  return whole;
}
}  // namespace

ASFixed HostFixed(double v) {
  double f = RoundHalfAway(v * 65536.0);
  if (std::isnan(f)) return 0;
  if (f >= 2147483647.0) return 2147483647;
  if (f <= -2147483648.0) return -2147483647 - 1;
  return static_cast<ASFixed>(f);
}

namespace {
double ShortestDecimal(ASFixed f) {
  double v = HostReal(f);
  for (double scale = 1; scale <= 1e5; scale *= 10) {
    double d = std::round(v * scale) / scale;
    if (HostFixed(d) == f) return d;
  }
  return v;
}

// The last decimals found, by value: a content's matrices and colours ask for
// the same few values again and again. All zero is a valid start (0 is 0).
struct KeptDecimal {
  ASFixed fixed = 0;
  double decimal = 0;
};
constexpr size_t kKeptDecimals = 4096;
thread_local KeptDecimal tKeptDecimals[kKeptDecimals];
}  // namespace

double HostDecimal(ASFixed f) {
  const auto bits = static_cast<uint32_t>(f);
  KeptDecimal& kept = tKeptDecimals[(bits ^ (bits >> 12) ^ (bits >> 24)) % kKeptDecimals];
  if (kept.fixed != f) kept = {f, ShortestDecimal(f)};
  return kept.decimal;
}

HostMatrix HostMatrix::Of(const ASFixedMatrix& m) {
  return HostMatrix{HostReal(m.a), HostReal(m.b), HostReal(m.c), HostReal(m.d), HostReal(m.h), HostReal(m.v)};
}

ASFixedMatrix HostMatrix::Fixed() const {
  return ASFixedMatrix{HostFixed(a), HostFixed(b), HostFixed(c), HostFixed(d), HostFixed(e), HostFixed(f)};
}

HostMatrix HostMatrix::Then(const HostMatrix& m) const {
  return HostMatrix{a * m.a + b * m.c,       a * m.b + b * m.d,       c * m.a + d * m.c,
                    c * m.b + d * m.d,       e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
}

void HostMatrix::Apply(double x, double y, double* ox, double* oy) const {
  *ox = a * x + c * y + e;
  *oy = b * x + d * y + f;
}

bool HostMatrix::Invert(HostMatrix* out) const {
  double det = a * d - b * c;
  if (std::fabs(det) < 1e-12) return false;
  out->a = d / det;
  out->b = -b / det;
  out->c = -c / det;
  out->d = a / det;
  out->e = (c * f - d * e) / det;
  out->f = (b * e - a * f) / det;
  return true;
}
