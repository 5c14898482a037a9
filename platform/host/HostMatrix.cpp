#include "platform/host/HostMatrix.h"

#include <cmath>

ASFixed HostFixed(double v) {
  double f = std::round(v * 65536.0);
  if (std::isnan(f)) return 0;
  if (f >= 2147483647.0) return 2147483647;
  if (f <= -2147483648.0) return -2147483647 - 1;
  return static_cast<ASFixed>(f);
}

double HostDecimal(ASFixed f) {
  double v = HostReal(f);
  for (double scale = 1; scale <= 1e5; scale *= 10) {
    double d = std::round(v * scale) / scale;
    if (HostFixed(d) == f) return d;
  }
  return v;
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
