/*
 * Treats three reals as an RGB colour and moves it between text, a weighted grey level and HSV.
 * The free functions at the end wrap a plain array in a GVector3 and use its methods, so the
 * arithmetic exists once. Inside both conversions hue runs over six sectors, scaled by 6 from or
 * to a full turn.
 */
#include "foundation/base/GVector3.h"

#include <cmath>
#include <cstdio>

#include "foundation/base/GBytes.h"
#include "foundation/base/GNumeric.h"
#include "foundation/base/GText.h"
#include "foundation/base/UnicodeEncoding.h"

GVector3::GVector3(const GText& text) : x(0), y(0), z(0) {
  GBytes ascii;
  text.ConvertTo(ascii, ASCIIEncoding::Instance());
  std::sscanf(ascii.CStr(), "%lf %lf %lf", &x, &y, &z);
}

GText& GVector3::ToText(GText& out) const {
  // Nine significant digits take at most 16 characters a number, as in -1.23456789e-308, so all
  // three with spaces and terminator need 51 bytes.
  char work[128];
  std::snprintf(work, sizeof work, "%1.9g %1.9g %1.9g", x, y, z);
  out.Assign(work, ASCIIEncoding::Instance());
  return out;
}

double GVector3::Luminance() const { return 0.11 * z + 0.59 * y + 0.30 * x; }

bool GVector3::NearlyEqual(const GVector3& a, const GVector3& b) {
  return ::NearlyEqual(a.x, b.x, FoundationTolerance) &&
         ::NearlyEqual(a.y, b.y, FoundationTolerance) &&
         ::NearlyEqual(a.z, b.z, FoundationTolerance);
}

void GVector3::ToHSV(double& hue, double& saturation, double& value) const {
  hue = 0;
  saturation = 0;
  value = x > y ? (x > z ? x : z) : (y > z ? y : z);
  const double m = x < y ? (x < z ? x : z) : (y < z ? y : z);
  const double d = value - m;
  // Greys leave here, before the divisions by d.
  if (d <= 0.0001) return;
  saturation = d / value;
  if (value == x) {
    hue = (y - z) / d;
  } else if (value == y) {
    hue = (z - x) / d + 2;
  } else {
    hue = (x - y) / d + 4;
  }
  // Only the x branch can go negative, when z exceeds y: (1, 0, 0.5) gives -0.5, then 5.5, then
  // 0.9167.
  if (hue < 0) hue += 6;
  hue *= 1.0 / 6;
}

void GVector3::SetFromHSV(double hue, double saturation, double value) {
  x = y = z = value;
  if (saturation <= 0) return;
  const double h6 = hue * 6;
  const double whole = std::trunc(h6);
  const double f = h6 - whole;
  // Only 1..5 pick their own branch: 0, 6 and beyond, and negatives share one.
  const int i = whole >= 1 && whole <= 5 ? static_cast<int>(whole) : 0;
  // For hue 0.5833, saturation 0.6667 and value 0.6, h6 is 3.5 and f 0.5; case 3 then gives (0.2,
  // 0.4, 0.6).
  const double p = value * (1 - saturation);
  const double q = value * (1 - saturation * f);
  const double t = value * (1 - saturation * (1 - f));
  switch (i) {
    case 1: x = q, y = value, z = p; break;
    case 2: x = p, y = value, z = t; break;
    case 3: x = p, y = q, z = value; break;
    case 4: x = t, y = p, z = value; break;
    case 5: x = value, y = p, z = q; break;
    default: x = value, y = t, z = p; break;
  }
}

void RgbToHsv(const double rgb[3], double& hue, double& saturation, double& value) {
  GVector3(rgb[0], rgb[1], rgb[2]).ToHSV(hue, saturation, value);
}

void HsvToRgb(double hue, double saturation, double value, double rgb[3]) {
  GVector3 colour;
  colour.SetFromHSV(hue, saturation, value);
  rgb[0] = colour.x;
  rgb[1] = colour.y;
  rgb[2] = colour.z;
}
