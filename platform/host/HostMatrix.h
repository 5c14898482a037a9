// Fixed-point numbers and matrices of the host. Every entry of the host
// converts a real to 16.16 through HostFixed: to the nearest value (halves
// away from zero), so that a number a 16.16 value can hold (-1.0 included)
// reads back exactly, and a value stored as its decimal and read again never
// moves. The plug-ins' own truncating conversion is theirs.
#pragma once

#include "platform/hostapi/AcroSupport.h"

// The 16.16 value of a real, clamped to the 32-bit range; not-a-number is 0.
ASFixed HostFixed(double v);
inline double HostReal(ASFixed f) { return f / 65536.0; }
// The shortest decimal (at most five places) that converts back to f: how
// a 16.16 value is written.
double HostDecimal(ASFixed f);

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
