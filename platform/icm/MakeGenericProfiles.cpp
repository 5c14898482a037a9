// Build tool: writes the four generic ICC profiles that the plug-ins carry in
// their "Resources/ICC" folder, each an ICC version 2.1 profile whose header
// names its own colour space:
//   "Generic Tarlemo Gray.icm"  display class, GRAY over XYZ: D50 white, gamma 2.2
//   "Generic Tarlemo RGB.icm"   display class, RGB over XYZ: sRGB (IEC 61966-2-1)
//   "Generic Tarlemo CMYK.icm"  output class, CMYK over Lab: a simple ink model
//   "Generic Tarlemo Lab.icm"   colour space class, Lab over Lab: identity
// Version 2 keeps the description a text description, as the profile readers
// of the system expect. Usage: MakeGenericProfiles <output folder>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Grid points of the CMYK profile's tables.
constexpr cmsUInt32Number kDeviceToLabGrid = 17;
constexpr cmsUInt32Number kLabToDeviceGrid = 33;
// Colour difference (CIE76) beyond which a colour counts as out of gamut.
constexpr double kGamutTolerance = 3.0;
// Reflectance below which separations fade the chromatic inks out.
constexpr double kBlackFade = 0.01;

bool SetTexts(cmsHPROFILE profile, const char* description) {
  cmsMLU* text = cmsMLUalloc(nullptr, 1);
  cmsMLU* copyright = cmsMLUalloc(nullptr, 1);
  bool ok = text && copyright && cmsMLUsetASCII(text, "en", "US", description) &&
            cmsMLUsetASCII(copyright, "en", "US", "No copyright, use freely") &&
            cmsWriteTag(profile, cmsSigProfileDescriptionTag, text) &&
            cmsWriteTag(profile, cmsSigCopyrightTag, copyright);
  if (text) cmsMLUfree(text);
  if (copyright) cmsMLUfree(copyright);
  return ok;
}

// Saves the profile as version 2.1 with a fixed creation date, so that a
// build makes the same bytes every time.
bool Save(cmsHPROFILE profile, const std::string& path) {
  cmsSetProfileVersion(profile, 2.1);
  cmsUInt32Number size = 0;
  if (!cmsSaveProfileToMem(profile, nullptr, &size) || size < 128) return false;
  std::vector<unsigned char> bytes(size);
  if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) return false;
  const unsigned char date[12] = {0x07, 0xEA, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};  // 2026-01-01
  std::memcpy(bytes.data() + 24, date, sizeof date);
  // Written beside the target and moved over it, so that a failed build
  // never leaves a half-written profile in place.
  const std::string partial = path + ".partial";
  FILE* file = std::fopen(partial.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, size, file) == size;
  if (std::fclose(file) == 0 && written && std::rename(partial.c_str(), path.c_str()) == 0)
    return true;
  std::remove(partial.c_str());
  return false;
}

// A profile of version 2.1 from the start, so that every tag written takes
// its version 2 type (text description, 16-bit tables).
cmsHPROFILE NewProfile(cmsProfileClassSignature kind, cmsColorSpaceSignature space,
                       cmsColorSpaceSignature connection) {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  if (!profile) return nullptr;
  cmsSetProfileVersion(profile, 2.1);
  cmsSetDeviceClass(profile, kind);
  cmsSetColorSpace(profile, space);
  cmsSetPCS(profile, connection);
  cmsSetHeaderRenderingIntent(profile, INTENT_PERCEPTUAL);
  return profile;
}

cmsPipeline* SampledTable(cmsUInt32Number grid, cmsUInt32Number inputs, cmsUInt32Number outputs,
                          cmsSAMPLER16 sampler, void* cargo) {
  cmsPipeline* table = cmsPipelineAlloc(nullptr, inputs, outputs);
  if (!table) return nullptr;
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, grid, inputs, outputs, nullptr);
  if (!clut || !cmsStageSampleCLut16bit(clut, sampler, cargo, 0) ||
      !cmsPipelineInsertStage(table, cmsAT_BEGIN, clut)) {
    if (clut) cmsStageFree(clut);
    cmsPipelineFree(table);
    return nullptr;
  }
  return table;
}

bool MakeGray(const std::string& path) {
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  cmsHPROFILE profile = gamma ? cmsCreateGrayProfile(cmsD50_xyY(), gamma) : nullptr;
  if (gamma) cmsFreeToneCurve(gamma);
  const bool ok = profile && SetTexts(profile, "Generic Tarlemo Gray") && Save(profile, path);
  if (profile) cmsCloseProfile(profile);
  return ok;
}

bool MakeRgb(const std::string& path) {
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  const bool ok = profile && SetTexts(profile, "Generic Tarlemo RGB") && Save(profile, path);
  if (profile) cmsCloseProfile(profile);
  return ok;
}

// Every output equals its input: a two-point table per axis holds the
// corners, which linear interpolation carries through exactly.
int Identity(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  std::copy(in, in + 3, out);
  return TRUE;
}

// Lab (relative to D50) through an identity table in both directions.
bool MakeLab(const std::string& path) {
  cmsHPROFILE profile = NewProfile(cmsSigColorSpaceClass, cmsSigLabData, cmsSigLabData);
  if (!profile) return false;
  cmsPipeline* identity = SampledTable(2, 3, 3, &Identity, nullptr);
  const bool ok = identity && SetTexts(profile, "Generic Tarlemo Lab") &&
                  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ()) &&
                  cmsWriteTag(profile, cmsSigAToB0Tag, identity) &&
                  cmsWriteTag(profile, cmsSigBToA0Tag, identity) && Save(profile, path);
  if (identity) cmsPipelineFree(identity);
  cmsCloseProfile(profile);
  return ok;
}

// The ink model of the CMYK profile: inks multiply the light that sRGB white
// paper reflects (red = (1 - C)(1 - K), and so on), and separations take the
// black out in full (K = 1 - max(R, G, B)), so at most two chromatic inks and
// black print together (total ink at most 300%, 200% beside black).
struct InkModel {
  cmsHTRANSFORM rgbToLab = nullptr;
  cmsHTRANSFORM labToRgb = nullptr;

  InkModel() {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    const cmsUInt32Number flags = cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE;
    if (srgb && lab) {
      rgbToLab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL,
                                    INTENT_RELATIVE_COLORIMETRIC, flags);
      labToRgb = cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL,
                                    INTENT_RELATIVE_COLORIMETRIC, flags);
    }
    if (srgb) cmsCloseProfile(srgb);
    if (lab) cmsCloseProfile(lab);
  }
  ~InkModel() {
    if (rgbToLab) cmsDeleteTransform(rgbToLab);
    if (labToRgb) cmsDeleteTransform(labToRgb);
  }
  bool Usable() const { return rgbToLab && labToRgb; }

  cmsCIELab ToLab(const double cmyk[4]) const {
    const double k = 1.0 - cmyk[3];
    double rgb[3] = {(1.0 - cmyk[0]) * k, (1.0 - cmyk[1]) * k, (1.0 - cmyk[2]) * k};
    cmsCIELab lab{};
    cmsDoTransform(rgbToLab, rgb, &lab, 1);
    return lab;
  }

  void ToCmyk(const cmsCIELab& lab, double cmyk[4]) const {
    double rgb[3];
    cmsDoTransform(labToRgb, &lab, rgb, 1);
    for (double& v : rgb) v = std::clamp(v, 0.0, 1.0);
    const double light = std::max({rgb[0], rgb[1], rgb[2]});
    cmyk[3] = 1.0 - light;
    // Next to solid black the inks' ratios carry no colour worth printing
    // and are unstable; they fade out there.
    const double fade = std::min(light / kBlackFade, 1.0);
    for (int i = 0; i < 3; ++i) cmyk[i] = light > 0.0 ? (1.0 - rgb[i] / light) * fade : 0.0;
  }
};

cmsUInt16Number ToWord(double v) {
  return static_cast<cmsUInt16Number>(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0));
}

// The tables of a version 2 profile carry Lab in the version 2 encoding.
int DeviceToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  const double cmyk[4] = {in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0, in[3] / 65535.0};
  const cmsCIELab lab = static_cast<InkModel*>(cargo)->ToLab(cmyk);
  cmsFloat2LabEncodedV2(out, &lab);
  return TRUE;
}

// The Lab side of the separation tables runs through input curves that put
// L* = 100 (0xFF00 in the version 2 encoding) on the last grid point, so paper
// white is a grid point and takes no ink; the samplers see grid positions.
constexpr double kLabTop = 65280.0;

cmsCIELab GridLab(const cmsUInt16Number in[]) {
  const cmsUInt16Number v2[3] = {
      static_cast<cmsUInt16Number>(std::lround(in[0] * kLabTop / 65535.0)), in[1], in[2]};
  cmsCIELab lab;
  cmsLabEncoded2FloatV2(&lab, v2);
  return lab;
}

bool AddLabInputCurves(cmsPipeline* table) {
  constexpr int kEntries = 4096;
  std::vector<cmsUInt16Number> lightness(kEntries), identity(kEntries);
  for (int i = 0; i < kEntries; ++i) {
    const double input = i * 65535.0 / (kEntries - 1);
    lightness[i] = ToWord(input / kLabTop);
    identity[i] = ToWord(input / 65535.0);
  }
  cmsToneCurve* curves[3] = {cmsBuildTabulatedToneCurve16(nullptr, kEntries, lightness.data()),
                             cmsBuildTabulatedToneCurve16(nullptr, kEntries, identity.data()),
                             cmsBuildTabulatedToneCurve16(nullptr, kEntries, identity.data())};
  cmsStage* stage =
      curves[0] && curves[1] && curves[2] ? cmsStageAllocToneCurves(nullptr, 3, curves) : nullptr;
  for (cmsToneCurve* c : curves)
    if (c) cmsFreeToneCurve(c);
  if (!stage) return false;
  if (cmsPipelineInsertStage(table, cmsAT_BEGIN, stage)) return true;
  cmsStageFree(stage);
  return false;
}

int LabToDevice(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  const cmsCIELab lab = GridLab(in);
  double cmyk[4];
  static_cast<InkModel*>(cargo)->ToCmyk(lab, cmyk);
  for (int i = 0; i < 4; ++i) out[i] = ToWord(cmyk[i]);
  return TRUE;
}

// 0 in gamut; above, the colour difference of the round trip, scaled.
int LabToGamut(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  const auto* model = static_cast<InkModel*>(cargo);
  const cmsCIELab lab = GridLab(in);
  double cmyk[4];
  model->ToCmyk(lab, cmyk);
  const cmsCIELab back = model->ToLab(cmyk);
  const double difference = cmsDeltaE(&lab, &back);
  out[0] = difference <= kGamutTolerance ? 0 : ToWord(std::min(difference / 100.0, 1.0));
  return TRUE;
}

bool MakeCmyk(const std::string& path) {
  InkModel model;
  if (!model.Usable()) return false;
  cmsHPROFILE profile = NewProfile(cmsSigOutputClass, cmsSigCmykData, cmsSigLabData);
  if (!profile) return false;
  cmsPipeline* toLab = SampledTable(kDeviceToLabGrid, 4, 3, &DeviceToLab, &model);
  cmsPipeline* toDevice = SampledTable(kLabToDeviceGrid, 3, 4, &LabToDevice, &model);
  cmsPipeline* gamut = SampledTable(kLabToDeviceGrid, 3, 1, &LabToGamut, &model);
  // One table serves every intent.
  bool ok = toLab && toDevice && gamut && AddLabInputCurves(toDevice) && AddLabInputCurves(gamut) &&
            SetTexts(profile, "Generic Tarlemo CMYK") &&
            cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ()) &&
            cmsWriteTag(profile, cmsSigAToB0Tag, toLab) &&
            cmsWriteTag(profile, cmsSigBToA0Tag, toDevice) &&
            cmsWriteTag(profile, cmsSigGamutTag, gamut) &&
            cmsLinkTag(profile, cmsSigAToB1Tag, cmsSigAToB0Tag) &&
            cmsLinkTag(profile, cmsSigAToB2Tag, cmsSigAToB0Tag) &&
            cmsLinkTag(profile, cmsSigBToA1Tag, cmsSigBToA0Tag) &&
            cmsLinkTag(profile, cmsSigBToA2Tag, cmsSigBToA0Tag) && Save(profile, path);
  for (cmsPipeline* table : {toLab, toDevice, gamut})
    if (table) cmsPipelineFree(table);
  cmsCloseProfile(profile);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  struct {
    const char* name;
    bool (*make)(const std::string&);
  } const profiles[] = {
      {"Generic Tarlemo Gray.icm", &MakeGray},
      {"Generic Tarlemo RGB.icm", &MakeRgb},
      {"Generic Tarlemo CMYK.icm", &MakeCmyk},
      {"Generic Tarlemo Lab.icm", &MakeLab},
  };
  for (const auto& p : profiles) {
    const std::string path = folder + "/" + p.name;
    if (!p.make(path)) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
      return 1;
    }
  }
  return 0;
}
