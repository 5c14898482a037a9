// Fixed-point numbers and matrices of the host. A real becomes 16.16 fixed
// point as the plug-ins convert it: v x 65536 + 0.5 truncated toward zero
// (so -1.0 is -65535); every entry of the host converts through HostFixed.
#pragma once

#include "platform/hostapi/AcroSupport.h"

// The 16.16 value of a real, clamped to the 32-bit range; not-a-number is 0.
ASFixed HostFixed(double v);
inline double HostReal(ASFixed f) { return f / 65536.0; }

// A matrix in doubles: a point maps as x' = a x + c y + e, y' = b x + d y + f.
struct HostMatrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  static HostMatrix Of(const ASFixedMatrix& m);
  ASFixedMatrix Fixed() const;
  // this applied first, then m.
  HostMatrix Then(const HostMatrix& m) const;
  void Apply(double x, double y, double* ox, double* oy) const;
  bool Invert(HostMatrix* out) const;
  bool operator==(const HostMatrix&) const = default;
  bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
};
