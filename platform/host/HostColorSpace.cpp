/*
 * Turns colour space objects into HostColorSpace values and colours into sRGB. ParseAt fills one
 * object per level and calls itself for nested spaces, which become the base; ToRGB later follows
 * the same chain, so an Indexed colour first becomes a lookup row and then a colour of its base.
 * Costly work is kept: the ink corners, the ICC transforms shared through a locked cache, the
 * scaled lookup rows and the tint table of one-colorant spaces. ToRGB relies on the component
 * counts and permitted bases that ParseAt has checked and does not check them again.
 */
#include "platform/host/HostColorSpace.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/host/HostCosFilters.h"
#include "platform/host/HostCosNumbers.h"
#include "platform/host/HostFunction.h"

namespace {
// Counting starts at 0, so five levels are read and a sixth fails. This also ends the recursion
// for a space that names itself as its base.
constexpr int kMaxDepth = 4;
// Intervals, not entries: the table has 1024 rows, so that the tints 0 and 1 both fall exactly on
// a row.
constexpr int kTintSteps = 1023;

// NaN and both infinities give 0, so even positive infinity does not become 1. std::clamp alone
// would let NaN through.
double Clamp01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// Takes a bare name or the first element of an array. An empty result means there is no name to go
// by, which ParseAt reports as "no colour space".
std::string FamilyName(QPDFObjectHandle cs) {
  QPDFObjectHandle head = cs.isArray() && cs.getArrayNItems() > 0 ? cs.getArrayItem(0) : cs;
  if (!head.isName()) return {};
  std::string n = head.getName().substr(1);
  // The abbreviations of inline images.
  if (n == "G") return "DeviceGray";
  if (n == "RGB") return "DeviceRGB";
  if (n == "CMYK") return "DeviceCMYK";
  if (n == "I") return "Indexed";
  return n;
}

// 3 x 3 matrices, row-major.
void Multiply(const double* a, const double* b, double* out) {
  // The product is gathered in r first, so `out` may be one of the inputs; the second Multiply of
  // the white point adaptation depends on that.
  double r[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
  std::copy(r, r + 9, out);
}
void Apply(const double* m, const double* v, double* out) {
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2];
  std::copy(r, r + 3, out);
}

// CIE XYZ (D65) to linear sRGB, and the Bradford cone response.
const double kXYZToSRGB[9] = {3.2404542, -1.5371385, -0.4985314, -0.9692660, 1.8760108,
                              0.0415560, 0.0556434,  -0.2040259, 1.0572252};
const double kBradford[9] = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
const double kBradfordInverse[9] = {0.9869929, -0.1470543, 0.1599627, 0.4323053, 0.5183603,
                                    0.0492912, -0.0085287, 0.0400428, 0.9684867};
const double kD65[3] = {0.95047, 1.0, 1.08883};

// The sRGB transfer curve, straight near black and a power above: 0.5 gives 1.055 * 0.749 - 0.055,
// about 0.735. Clamping first clips colours outside sRGB and keeps negative values away from the
// curve.
double Encode(double linear) {
  linear = Clamp01(linear);
  return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// The colours of the inks and their overprints (index c m y k, one bit
// each, c the highest) as the press profile shows them, relative to its
// paper white with its black mapped to sRGB's; without the profile, the
// plain complements.
struct InkCorners {
  double rgb[16][3];
  InkCorners() {
    // The complements go in first and stay if the profile cannot be opened or no transform is
    // made. Index 8 (binary 1000) is cyan alone, 0 1 1; index 9 adds black, so k is 0 and all
    // three values are 0.
    for (int i = 0; i < 16; ++i) {
      double k = 1 - (i & 1);
      rgb[i][0] = (1 - (i >> 3 & 1)) * k;
      rgb[i][1] = (1 - (i >> 2 & 1)) * k;
      rgb[i][2] = (1 - (i >> 1 & 1)) * k;
    }
    cmsHPROFILE press = cmsOpenProfileFromFile(HOST_PRESS_PROFILE, "r");
    if (!press) return;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(press, TYPE_CMYK_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                         cmsFLAGS_BLACKPOINTCOMPENSATION);
    if (t) {
      for (int i = 0; i < 16; ++i) {
        double cmyk[4] = {(i >> 3 & 1) * 100.0, (i >> 2 & 1) * 100.0, (i >> 1 & 1) * 100.0, (i & 1) * 100.0};
        cmsDoTransform(t, cmyk, rgb[i], 1);
        for (double& v : rgb[i]) v = Clamp01(v);
      }
      cmsDeleteTransform(t);
    }
    cmsCloseProfile(srgb);
    cmsCloseProfile(press);
  }
};
// Built on first use. A local static is initialised once even when several threads arrive
// together, so the press profile is read a single time.
const InkCorners& Inks() {
  static const InkCorners inks;
  return inks;
}

// Interpolates between the 16 corners. Each ink contributes its amount where its bit is set and
// the remainder where it is not, so the weights sum to 1 and the result stays among the corners.
// With c = 0.5 and no other ink, only indexes 0 and 8 count, each with weight 0.5.
void CmykToRGB(const double* cmyk, double* rgb) {
  const InkCorners& inks = Inks();
  double c = Clamp01(cmyk[0]), m = Clamp01(cmyk[1]), y = Clamp01(cmyk[2]), k = Clamp01(cmyk[3]);
  rgb[0] = rgb[1] = rgb[2] = 0;
  for (int i = 0; i < 16; ++i) {
    double w = (i & 8 ? c : 1 - c) * (i & 4 ? m : 1 - m) * (i & 2 ? y : 1 - y) * (i & 1 ? k : 1 - k);
    for (int j = 0; j < 3; ++j) rgb[j] += w * inks.rgb[i][j];
  }
}
}  // namespace

// An ICC profile's transform to sRGB, shared by every space with the same
// profile.
struct HostColorSpace::Icc {
  // Owned by this object and released with the last space that holds it; not null in an object
  // that Of returns.
  cmsHTRANSFORM transform = nullptr;
  int comps = 0;
  bool lab = false, cmyk = false;
  ~Icc() {
    if (transform) cmsDeleteTransform(transform);
  }

  // Null when the profile cannot be opened, does not fit `comps` or yields no transform; ParseAt
  // then gives the space a base to convert through instead.
  static std::shared_ptr<Icc> Of(const std::string& profile, int comps) {
    static std::mutex mutex;
    // Keyed by the component count and the whole profile, so equal profiles from different streams
    // meet. Weak pointers let a transform go when no space uses it; a later call finds the entry
    // expired and builds it again.
    static std::map<std::string, std::weak_ptr<Icc>> cache;
    // Held until the return, so that two threads asking for the same profile end up with one
    // transform.
    std::lock_guard<std::mutex> lock(mutex);
    std::string key = std::to_string(comps) + ":" + profile;
    if (auto hit = cache[key].lock()) return hit;
    cmsHPROFILE p = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    if (!p) return nullptr;
    auto icc = std::make_shared<Icc>();
    cmsColorSpaceSignature sig = cmsGetColorSpace(p);
    cmsUInt32Number format = 0;
    // The profile's own colour space has to agree with the count the document declares. An RGB
    // profile with comps 4 leaves format at 0, and no transform is made.
    if (sig == cmsSigGrayData && comps == 1) format = TYPE_GRAY_DBL;
    else if (sig == cmsSigRgbData && comps == 3) format = TYPE_RGB_DBL;
    else if (sig == cmsSigCmykData && comps == 4) format = TYPE_CMYK_DBL, icc->cmyk = true;
    else if (sig == cmsSigLabData && comps == 3) format = TYPE_Lab_DBL, icc->lab = true;
    if (format) {
      cmsHPROFILE srgb = cmsCreate_sRGBProfile();
      icc->transform = cmsCreateTransform(p, format, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                          cmsFLAGS_BLACKPOINTCOMPENSATION);
      // A finished transform no longer needs its profiles, so both are closed here while it lives
      // on.
      cmsCloseProfile(srgb);
    }
    cmsCloseProfile(p);
    if (!icc->transform) return nullptr;
    icc->comps = comps;
    cache[key] = icc;
    return icc;
  }
};

HostColorSpace::~HostColorSpace() = default;

std::shared_ptr<const HostColorSpace> HostColorSpace::Device(Family family) {
  // The constructor is private, which rules out std::make_shared; a lambda inside a member
  // function may still call it.
  static const auto make = [](Family f, int n) {
    auto s = std::shared_ptr<HostColorSpace>(new HostColorSpace);
    s->family_ = f;
    s->comps_ = n;
    return std::shared_ptr<const HostColorSpace>(s);
  };
  static const std::shared_ptr<const HostColorSpace> gray = make(kGray, 1), rgb = make(kRGB, 3), cmyk = make(kCMYK, 4);
  // Anything other than kRGB and kCMYK gets the gray space.
  return family == kRGB ? rgb : family == kCMYK ? cmyk : gray;
}

// Exceptions thrown while the objects are read become the error text, so a caller has one failure
// to handle, a null result. `error` is written only in that case.
std::shared_ptr<const HostColorSpace> HostColorSpace::Parse(QPDFObjectHandle cs, std::string* error) {
  std::string why;
  std::shared_ptr<const HostColorSpace> s;
  try {
    s = ParseAt(cs, 0, why);
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (!s && error) *error = why;
  return s;
}

std::shared_ptr<const HostColorSpace> HostColorSpace::ParseAt(QPDFObjectHandle cs, int depth, std::string& error) {
  if (depth > kMaxDepth) {
    error = "colour spaces nested too deep";
    return nullptr;
  }
  std::string family = FamilyName(cs);
  if (family == "DeviceGray") return Device(kGray);
  if (family == "DeviceRGB") return Device(kRGB);
  if (family == "DeviceCMYK") return Device(kCMYK);
  auto s = std::shared_ptr<HostColorSpace>(new HostColorSpace);
  const int items = cs.isArray() ? cs.getArrayNItems() : 0;
  // An element past the end reads as null, so the type checks below also catch arrays that are too
  // short.
  auto item = [&](int i) { return i < items ? cs.getArrayItem(i) : QPDFObjectHandle::newNull(); };
  auto fail = [&](const std::string& why) {
    error = why;
    return nullptr;
  };
  if (family == "Pattern") {
    s->family_ = kPattern;
    s->comps_ = 0;
    // A bare Pattern has no base and 0 components. With a second element the count is that of the
    // base: [/Pattern /DeviceCMYK] has 4.
    if (items > 1) {
      s->base_ = ParseAt(item(1), depth + 1, error);
      if (!s->base_) return nullptr;
      s->comps_ = s->base_->Components();
    }
    return s;
  }
  if (family == "CalGray" || family == "CalRGB" || family == "Lab") {
    QPDFObjectHandle d = item(1);
    if (!d.isDictionary()) return fail(family + " without its dictionary");
    std::vector<double> white = HostNumbers(d.getKey("/WhitePoint"));
    if (white.size() != 3 || white[1] <= 0) return fail(family + " without a white point");
    std::copy(white.begin(), white.end(), s->white_);
    if (family == "CalGray") {
      // comps_ keeps its default of 1. Gamma is a single number here, where CalRGB has an array of
      // three.
      s->family_ = kCalGray;
      if (d.getKey("/Gamma").isNumber()) s->gamma_[0] = d.getKey("/Gamma").getNumericValue();
    } else if (family == "CalRGB") {
      s->family_ = kCalRGB;
      s->comps_ = 3;
      // An array of another length is ignored, leaving gammas of 1 or the identity matrix. The
      // matrix is transposed on the way in so that Apply can work by rows: m[1], the Y of the
      // first component, lands in matrix_[3].
      std::vector<double> g = HostNumbers(d.getKey("/Gamma")), m = HostNumbers(d.getKey("/Matrix"));
      if (g.size() == 3) std::copy(g.begin(), g.end(), s->gamma_);
      // The matrix gives the X, Y and Z of each component in turn.
      if (m.size() == 9)
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) s->matrix_[3 * i + j] = m[static_cast<size_t>(3 * j + i)];
    } else {
      s->family_ = kLab;
      s->comps_ = 3;
      std::vector<double> r = HostNumbers(d.getKey("/Range"));
      // Lightness keeps 0 to 100; a Range of four numbers replaces only the limits of a and b.
      s->range_ = {0, 100, -100, 100, -100, 100};
      if (r.size() == 4) std::copy(r.begin(), r.end(), s->range_.begin() + 2);
    }
    // Bradford adaptation of the space's white to sRGB's.
    double src[3], dst[3];
    // Both whites are taken to cone responses, each cone is scaled by their ratio, and the result
    // is taken back: inverse * scale * Bradford. Applied to the space's own white this gives D65,
    // the white that kXYZToSRGB expects.
    Apply(kBradford, s->white_, src);
    Apply(kBradford, kD65, dst);
    double scale[9] = {dst[0] / src[0], 0, 0, 0, dst[1] / src[1], 0, 0, 0, dst[2] / src[2]};
    Multiply(kBradfordInverse, scale, s->adapt_);
    Multiply(s->adapt_, kBradford, s->adapt_);
    return s;
  }
  if (family == "ICCBased") {
    QPDFObjectHandle stream = item(1);
    if (!stream.isStream()) return fail("ICCBased without its profile stream");
    QPDFObjectHandle d = stream.getDict();
    int n = d.getKey("/N").isInteger() ? d.getKey("/N").getIntValueAsInt() : 0;
    // A missing N reads as 0 and fails the whole space, even if there is an Alternate: the range,
    // the transform and the device fallback all depend on the count.
    if (n != 1 && n != 3 && n != 4) return fail("ICCBased with " + std::to_string(n) + " components");
    s->family_ = kICC;
    s->comps_ = n;
    std::vector<double> r = HostNumbers(d.getKey("/Range"));
    // Two values per component, so 6 for N = 3. Any other length leaves range_ empty, which
    // DefaultDecode and ToRGB take as 0 to 1.
    if (r.size() == static_cast<size_t>(2 * n)) s->range_ = r;
    std::string profile;
    if (HostTryDecodeStreamData(stream, &profile)) s->icc_ = Icc::Of(profile, n);
    // A profile that cannot be used: its alternate, else the device space
    // of as many components.
    if (!s->icc_) {
      // An unreadable alternate does not fail this space, so its reason is dropped.
      std::string ignored;
      if (!d.getKey("/Alternate").isNull()) s->base_ = ParseAt(d.getKey("/Alternate"), depth + 1, ignored);
      // The counts must agree because ToRGB hands its input to the base unchanged; a base of 4
      // components under N = 3 would read past each colour.
      if (!s->base_ || s->base_->Components() != n) s->base_ = Device(n == 1 ? kGray : n == 3 ? kRGB : kCMYK);
    }
    return s;
  }
  if (family == "Indexed") {
    s->family_ = kIndexed;
    s->base_ = ParseAt(item(1), depth + 1, error);
    if (!s->base_) return nullptr;
    if (s->base_->family_ == kIndexed || s->base_->family_ == kPattern) return fail("Indexed over " + FamilyName(item(1)));
    if (!item(2).isInteger()) return fail("Indexed without its highest index");
    // This is the highest index, not the number of rows: 255 gives 256 rows. A value outside 0 to
    // 255 is clamped, not refused.
    s->hival_ = std::clamp(item(2).getIntValueAsInt(), 0, 255);
    std::string bytes;
    QPDFObjectHandle table = item(3);
    if (table.isString()) bytes = table.getStringValue();
    else if (!table.isStream() || !HostTryDecodeStreamData(table, &bytes)) return fail("Indexed without its lookup table");
    // A short table: the indexes it lacks read as 0.
    const size_t nb = static_cast<size_t>(s->base_->Components());
    // Bytes are scaled to the base's ranges once, here, so that ToRGB can pass a row straight on.
    // For a Lab base with the default range, byte 128 of a becomes -100 + 128 / 255 * 200, about
    // 0.39.
    std::vector<double> ranges = s->base_->DefaultDecode(8);
    s->lookup_.assign(static_cast<size_t>(s->hival_ + 1) * nb, 0.0);
    for (size_t i = 0; i < s->lookup_.size(); ++i) {
      double v = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) / 255.0 : 0;
      size_t j = i % nb;
      s->lookup_[i] = ranges[2 * j] + v * (ranges[2 * j + 1] - ranges[2 * j]);
    }
    return s;
  }
  if (family == "Separation" || family == "DeviceN") {
    bool sep = family == "Separation";
    s->family_ = sep ? kSeparation : kDeviceN;
    // An array element that is not a name still takes a place in the list, so that comps_ matches
    // the length of the array.
    std::vector<std::string> names;
    if (sep && item(1).isName()) names.push_back(item(1).getName());
    if (!sep && item(1).isArray())
      for (QPDFObjectHandle n : item(1).aitems()) names.push_back(n.isName() ? n.getName() : "");
    if (names.empty() || names.size() > 32) return fail(family + " without its colorants");
    s->comps_ = static_cast<int>(names.size());
    s->none_ = std::all_of(names.begin(), names.end(), [](const std::string& n) { return n == "/None"; });
    s->base_ = ParseAt(item(2), depth + 1, error);
    if (!s->base_) return nullptr;
    if (s->base_->family_ == kIndexed || s->base_->family_ == kPattern || s->base_->family_ == kSeparation ||
        s->base_->family_ == kDeviceN)
      return fail(family + " over " + FamilyName(item(2)));
    s->tint_ = HostFunction::Parse(item(3), &error);
    if (!s->tint_) return fail(family + " with a tint transform the host cannot evaluate: " + error);
    // Surplus outputs are accepted, since the result buffers are sized by Outputs() and the base
    // reads only what it needs. Too few would have the base read past the buffer.
    if (s->tint_->Outputs() < s->base_->Components() || s->tint_->Inputs() != s->comps_)
      return fail(family + " with a tint transform that does not fit its spaces");
    // With a single input every colour lies on one line, so it is sampled here and the function
    // need not run while drawing. A DeviceN space with one colorant gets a table as well.
    if (s->comps_ == 1) {
      std::vector<double> alt(static_cast<size_t>(s->tint_->Outputs()));
      s->tintTable_.resize(3 * (kTintSteps + 1));
      for (int i = 0; i <= kTintSteps; ++i) {
        double t = static_cast<double>(i) / kTintSteps;
        s->tint_->Eval(&t, alt.data());
        s->base_->ToRGB(alt.data(), &s->tintTable_[3 * static_cast<size_t>(i)]);
      }
    }
    return s;
  }
  return fail(family.empty() ? "no colour space" : "an unknown colour space " + family);
}

// Indexed samples are indexes, not amounts: 4 bits give 0 to 15. Elsewhere `bits` plays no part,
// and a Pattern without a base gives an empty list.
std::vector<double> HostColorSpace::DefaultDecode(int bits) const {
  std::vector<double> d;
  if (family_ == kIndexed) return {0, std::ldexp(1.0, std::clamp(bits, 1, 16)) - 1};
  for (int i = 0; i < comps_; ++i) {
    if (range_.size() >= 2 * static_cast<size_t>(i) + 2) d.insert(d.end(), {range_[2 * i], range_[2 * i + 1]});
    else d.insert(d.end(), {0.0, 1.0});
  }
  return d;
}

// Goes from the space's values to XYZ, adapts the white, converts to linear sRGB and encodes last,
// because both matrices need linear values. A CalGray value of 1 gives white_, which adapts to D65
// and ends at about 1, 1, 1.
void HostColorSpace::CieToRGB(const double* in, double* rgb) const {
  double xyz[3];
  if (family_ == kCalGray) {
    double y = std::pow(Clamp01(in[0]), gamma_[0]);
    for (int i = 0; i < 3; ++i) xyz[i] = white_[i] * y;
  } else if (family_ == kCalRGB) {
    double abc[3];
    for (int i = 0; i < 3; ++i) abc[i] = std::pow(Clamp01(in[i]), gamma_[i]);
    Apply(matrix_, abc, xyz);
  } else {
    double l = std::clamp(in[0], range_[0], range_[1]), a = std::clamp(in[1], range_[2], range_[3]),
           b = std::clamp(in[2], range_[4], range_[5]);
    // The inverse of the L*a*b* formulas. L = 100 with a = b = 0 makes each f 1 and gives the
    // white point; L = 0 makes each f 4/29, and the straight branch used up to 6/29 gives 0.
    double fy = (l + 16) / 116, f[3] = {fy + a / 500, fy, fy - b / 200};
    for (int i = 0; i < 3; ++i)
      xyz[i] = white_[i] * (f[i] > 6.0 / 29 ? f[i] * f[i] * f[i] : 3 * (6.0 / 29) * (6.0 / 29) * (f[i] - 4.0 / 29));
  }
  double d65[3], lin[3];
  Apply(adapt_, xyz, d65);
  Apply(kXYZToSRGB, d65, lin);
  for (int i = 0; i < 3; ++i) rgb[i] = Encode(lin[i]);
}

// The caller provides Components() * count values in and room for 3 * count out. The two arrays
// must not overlap, since for gray the output overtakes the input still to be read.
void HostColorSpace::ToRGB(const double* in, double* rgb, size_t count) const {
  const size_t n = static_cast<size_t>(comps_);
  switch (family_) {
    case kGray:
      for (size_t p = 0; p < count; ++p) rgb[3 * p] = rgb[3 * p + 1] = rgb[3 * p + 2] = Clamp01(in[p]);
      return;
    case kRGB:
      for (size_t p = 0; p < 3 * count; ++p) rgb[p] = Clamp01(in[p]);
      return;
    case kCMYK:
      for (size_t p = 0; p < count; ++p) CmykToRGB(in + 4 * p, rgb + 3 * p);
      return;
    case kCalGray:
    case kCalRGB:
    case kLab:
      for (size_t p = 0; p < count; ++p) CieToRGB(in + n * p, rgb + 3 * p);
      return;
    case kICC: {
      // ParseAt sets base_ for this family just when there is no transform, so one of the two is
      // there.
      if (!icc_) {
        base_->ToRGB(in, rgb, count);
        return;
      }
      // Little CMS takes CMYK in percent and Lab as it is; the rest in 0..1,
      // within the space's ranges.
      std::vector<double> buf(in, in + n * count);
      for (size_t i = 0; i < buf.size(); ++i) {
        size_t j = i % n;
        double lo = range_.size() > 2 * j ? range_[2 * j] : 0, hi = range_.size() > 2 * j ? range_[2 * j + 1] : 1;
        // The ends are put in order first because std::clamp needs the lower one first. An ink
        // amount of 0.4 goes on as 40.
        double v = std::isfinite(buf[i]) ? std::clamp(buf[i], std::min(lo, hi), std::max(lo, hi)) : 0;
        buf[i] = icc_->cmyk ? v * 100 : v;
      }
      cmsDoTransform(icc_->transform, buf.data(), rgb, static_cast<cmsUInt32Number>(count));
      for (size_t i = 0; i < 3 * count; ++i) rgb[i] = Clamp01(rgb[i]);
      return;
    }
    case kIndexed: {
      const size_t nb = static_cast<size_t>(base_->Components());
      for (size_t p = 0; p < count; ++p) {
        double v = std::isfinite(in[p]) ? in[p] : 0;
        // Rounded to the nearest index and then held to the table: with hival_ 15, 2.6 takes row 3
        // and 40 takes row 15.
        size_t i = static_cast<size_t>(std::clamp(static_cast<int>(std::lround(v)), 0, hival_));
        base_->ToRGB(&lookup_[i * nb], rgb + 3 * p);
      }
      return;
    }
    case kSeparation:
    case kDeviceN: {
      if (!tintTable_.empty()) {
        for (size_t p = 0; p < count; ++p) {
          // A filled table means one component, so in[p] is a whole colour. A tint of 0.5 gives
          // 511.5 and takes row 512.
          size_t i = static_cast<size_t>(std::lround(Clamp01(in[p]) * kTintSteps));
          std::copy(&tintTable_[3 * i], &tintTable_[3 * i] + 3, rgb + 3 * p);
        }
        return;
      }
      // With several colorants the function runs for each colour; one buffer serves the whole run.
      std::vector<double> alt(static_cast<size_t>(tint_->Outputs()));
      for (size_t p = 0; p < count; ++p) {
        tint_->Eval(in + n * p, alt.data());
        base_->ToRGB(alt.data(), rgb + 3 * p);
      }
      return;
    }
    case kPattern:
      // An uncoloured pattern's colour is given in the base space.
      if (base_) {
        base_->ToRGB(in, rgb, count);
      } else {
        // Without a base there is no colour to convert: the input is not read and the result is
        // black.
        for (size_t p = 0; p < 3 * count; ++p) rgb[p] = 0;
      }
      return;
  }
}
