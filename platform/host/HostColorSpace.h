// Colour spaces of documents as the host's drawing shows them: colours of
// every family as sRGB. Device gray and RGB stand as they are; device CMYK
// mixes the colours that a press profile gives the inks and their
// overprints; ICC-based colours go through their profile (Little CMS),
// calibrated and Lab colours through CIE XYZ; Indexed, Separation and
// DeviceN colours through their base or alternate space (tint transforms
// evaluated by HostFunction).
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <string>
#include <vector>

class HostFunction;

class HostColorSpace {
 public:
  enum Family { kGray, kRGB, kCMYK, kCalGray, kCalRGB, kLab, kICC, kIndexed, kSeparation, kDeviceN, kPattern };

  // A space from its object (a family name or an array); null, with the
  // reason in `error` when one is given, for one the host cannot read.
  static std::shared_ptr<const HostColorSpace> Parse(QPDFObjectHandle cs, std::string* error = nullptr);
  // The space of a device family ("DeviceGray", "DeviceRGB", "DeviceCMYK").
  static std::shared_ptr<const HostColorSpace> Device(Family family);

  Family family() const { return family_; }
  int Components() const { return comps_; }
  // Colours of this space paint nothing (a Separation or DeviceN of the
  // colorant "None" only).
  bool PaintsNothing() const { return none_; }
  // The range each component's image samples decode to when the image
  // gives no Decode: 2 values per component.
  std::vector<double> DefaultDecode(int bitsPerComponent) const;
  // The space an uncoloured pattern's colour is given in; null when none.
  const HostColorSpace* Base() const { return base_.get(); }

  // `count` colours of Components() values each as sRGB triples in 0..1.
  void ToRGB(const double* in, double* rgb, size_t count = 1) const;

  ~HostColorSpace();

 private:
  struct Icc;
  HostColorSpace() = default;
  static std::shared_ptr<const HostColorSpace> ParseAt(QPDFObjectHandle cs, int depth, std::string& error);
  void CieToRGB(const double* in, double* rgb) const;

  Family family_ = kGray;
  int comps_ = 1;
  bool none_ = false;
  std::shared_ptr<const HostColorSpace> base_;  // Indexed, Pattern; the alternate of Separation, DeviceN, ICC
  // Indexed: the base space's values of each index.
  int hival_ = 0;
  std::vector<double> lookup_;
  // Separation and DeviceN: the tint transform; a one-colorant space keeps
  // its colours at steps of 1/1023 of the tint.
  std::shared_ptr<const HostFunction> tint_;
  std::vector<double> tintTable_;
  // CIE-based families: white point, gammas, matrix (CalRGB), ranges (Lab,
  // ICC), and the adaptation of the white point to sRGB's.
  double white_[3] = {0.9505, 1, 1.089};
  double gamma_[3] = {1, 1, 1};
  double matrix_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<double> range_;
  double adapt_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::shared_ptr<Icc> icc_;
};
