// Three reals x, y, z: RGB colours with components from 0 to 1 (kept as
// given, in range or not), written as text and converted to and from hue,
// saturation and value.
#pragma once

class GText;

class GVector3 {
 public:
  GVector3() : x(0), y(0), z(0) {}
  GVector3(double x0, double y0, double z0) : x(x0), y(y0), z(z0) {}
  // Reads "%lf %lf %lf" from the text in ASCIIEncoding; what the text does
  // not supply stays 0.
  explicit GVector3(const GText& text);

  // "%1.9g %1.9g %1.9g" in ASCIIEncoding; answers out.
  GText& ToText(GText& out) const;
  double Luminance() const;
  // Each pair equal within FoundationTolerance.
  static bool NearlyEqual(const GVector3& a, const GVector3& b);
  // Hue in turns (0 to 1), saturation, value.
  void ToHSV(double& hue, double& saturation, double& value) const;
  void SetFromHSV(double hue, double saturation, double value);

  double x;
  double y;
  double z;
};

// The same conversions on three reals of a colour: hue as a fraction of a
// full turn (0 <= hue < 1), saturation and value 0 to 1; a colour whose
// largest and smallest components lie within 0.0001 has hue and saturation
// 0, and a saturation of 0 or less gives the value in all three.
void RgbToHsv(const double rgb[3], double& hue, double& saturation, double& value);
void HsvToRgb(double hue, double saturation, double value, double rgb[3]);
