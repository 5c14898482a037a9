// Conversions through the system colour management, checked against Little
// CMS called directly with the same profiles and rendering intents.
#include <algorithm>
#include <array>
#include <cmath>

#include "color/IcmTransformCache.h"
#include "color/XAColorConverters.h"
#include "tests/color/convert/ConvertTestFixture.h"

#include "tests/support/LittleCms.h"

namespace {

using convtest::GenericProfilePath;
using convtest::NoIcm;
using convtest::ReadFile;

// A transform as the system makes it: each profile with its own header
// intent, best precision, no black-point compensation. Byte formats take and
// give the samples as they are, as the system translates rows of bytes;
// 16-bit formats take each byte in the high half and give the high byte, as
// the COLOR records of the system hold them.
std::vector<int> LittleCms(cmsHPROFILE source, cmsUInt32Number inFormat, cmsHPROFILE destination,
                           cmsUInt32Number outFormat, const std::vector<int>& pixels, int inComps, int outComps) {
  cmsHPROFILE chain[2] = {source, destination};
  cmsBool bpc[2] = {FALSE, FALSE};
  cmsUInt32Number intents[2] = {cmsGetHeaderRenderingIntent(source), cmsGetHeaderRenderingIntent(destination)};
  cmsFloat64Number adaptation[2] = {1, 1};
  cmsHTRANSFORM t = cmsCreateExtendedTransform(nullptr, 2, chain, bpc, intents, adaptation, nullptr, 0, inFormat,
                                               outFormat, cmsFLAGS_HIGHRESPRECALC);
  EXPECT_NE(t, nullptr);
  std::vector<int> out;
  if (!t) return out;
  const bool byteInput = T_BYTES(inFormat) == 1, byteOutput = T_BYTES(outFormat) == 1;
  const size_t n = pixels.size() / inComps;
  for (size_t p = 0; p < n; ++p) {
    uint8_t in8[8] = {}, out8[8] = {};
    uint16_t in16[8] = {}, out16[8] = {};
    for (int c = 0; c < inComps; ++c) {
      in8[c] = static_cast<uint8_t>(pixels[p * inComps + c]);
      in16[c] = static_cast<uint16_t>(pixels[p * inComps + c] << 8);
    }
    cmsDoTransform(t, byteInput ? static_cast<void*>(in8) : static_cast<void*>(in16),
                   byteOutput ? static_cast<void*>(out8) : static_cast<void*>(out16), 1);
    for (int c = 0; c < outComps; ++c) out.push_back(byteOutput ? out8[c] : out16[c] >> 8);
  }
  cmsDeleteTransform(t);
  return out;
}

std::vector<int> Grid(int comps, std::initializer_list<int> levels) {
  std::vector<int> pixels;
  std::vector<int> v(levels);
  const size_t n = v.size();
  size_t total = 1;
  for (int c = 0; c < comps; ++c) total *= n;
  for (size_t i = 0; i < total; ++i) {
    size_t k = i;
    for (int c = 0; c < comps; ++c, k /= n) pixels.push_back(v[k % n]);
  }
  return pixels;
}

// A six-colour input profile: its table takes every corner of the six inks
// to a Lab colour of its own.
std::string SixColourProfile() {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 2.1);  // a lut16 table
  cmsSetDeviceClass(profile, cmsSigInputClass);
  cmsSetColorSpace(profile, cmsSig6colorData);
  cmsSetPCS(profile, cmsSigLabData);
  std::vector<cmsUInt16Number> table(64 * 3);
  for (int i = 0; i < 64; ++i) {
    const int inks = __builtin_popcount(i);
    table[i * 3] = static_cast<cmsUInt16Number>(0xFFFF - inks * 9000);
    table[i * 3 + 1] = static_cast<cmsUInt16Number>(0x8080 + ((i & 1) ? 9000 : 0) - ((i & 8) ? 7000 : 0));
    table[i * 3 + 2] = static_cast<cmsUInt16Number>(0x8080 + ((i & 2) ? 8000 : 0) - ((i & 16) ? 6000 : 0));
  }
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 6, 3);
  cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, cmsStageAllocCLut16bit(nullptr, 2, 6, 3, table.data()));
  cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
  cmsPipelineFree(pipeline);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::string bytes(size, '\0');
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

std::string XyzProfile() {
  cmsHPROFILE profile = cmsCreateXYZProfile();
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::string bytes(size, '\0');
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

class Profiles {
 public:
  Profiles()
      : rgb(cmsOpenProfileFromFile(GenericProfilePath("RGB").c_str(), "r")),
        cmyk(cmsOpenProfileFromFile(GenericProfilePath("CMYK").c_str(), "r")),
        gray(cmsOpenProfileFromFile(GenericProfilePath("Gray").c_str(), "r")) {}
  ~Profiles() {
    cmsCloseProfile(rgb);
    cmsCloseProfile(cmyk);
    cmsCloseProfile(gray);
  }
  cmsHPROFILE rgb, cmyk, gray;
};

}  // namespace

TEST_F(ConvertTest, ProfilePathsConvertAsLittleCmsDoes) {
  const std::string rgbPath = GenericProfilePath("RGB"), cmykPath = GenericProfilePath("CMYK"),
                    grayPath = GenericProfilePath("Gray");
  Profiles p;
  ASSERT_TRUE(p.rgb && p.cmyk && p.gray);
  const std::vector<int> rgbPixels = Grid(3, {0, 64, 200, 255});
  const int n = static_cast<int>(rgbPixels.size()) / 3;

  std::unique_ptr<XAColorConverter> converter(
      CreateColorConverter(Device("DeviceRGB"), Device("DeviceCMYK"), rgbPath.c_str(), cmykPath.c_str()));
  ASSERT_TRUE(converter->HasTransform());
  const std::vector<int> expected = LittleCms(p.rgb, TYPE_RGB_8, p.cmyk, TYPE_CMYK_8, rgbPixels, 3, 4);
  EXPECT_EQ(Convert(Device("DeviceRGB"), Device("DeviceCMYK"), rgbPixels, n, rgbPath.c_str(), cmykPath.c_str()),
            expected);
  // And not the formula's: the generic inks make no pure 255 from RGB black.
  EXPECT_NE(expected, Convert(Device("DeviceRGB"), Device("DeviceCMYK"), rgbPixels, n));

  const std::vector<int> cmykPixels = Grid(4, {0, 128, 255});
  EXPECT_EQ(Convert(Device("DeviceCMYK"), Device("DeviceGray"), cmykPixels, 81, cmykPath.c_str(), grayPath.c_str()),
            LittleCms(p.cmyk, TYPE_CMYK_8, p.gray, TYPE_GRAY_8, cmykPixels, 4, 1));
  // A forward through a plain converter keeps its inner one's transform.
  EXPECT_EQ(Convert(Device("DeviceRGB"), CieSpace("CalGray", {}), rgbPixels, n, rgbPath.c_str(), grayPath.c_str()),
            LittleCms(p.rgb, TYPE_RGB_8, p.gray, TYPE_GRAY_8, rgbPixels, 3, 1));
}

TEST_F(ConvertTest, EmbeddedProfilesConvertAsLittleCmsDoes) {
  Profiles p;
  const std::string rgbPath = GenericProfilePath("RGB"), cmykPath = GenericProfilePath("CMYK");
  PDEColorSpace iccRGB = IccSpace(ReadFile(rgbPath), 3);
  PDEColorSpace iccCMYK = IccSpace(ReadFile(cmykPath), 4);
  const std::vector<int> rgbPixels = Grid(3, {0, 100, 255});
  const std::vector<int> expected = LittleCms(p.rgb, TYPE_RGB_8, p.cmyk, TYPE_CMYK_8, rgbPixels, 3, 4);
  EXPECT_EQ(Convert(iccRGB, iccCMYK, rgbPixels, 27), expected);                          // two spaces
  EXPECT_EQ(Convert(iccRGB, Device("DeviceCMYK"), rgbPixels, 27, nullptr, cmykPath.c_str()), expected);  // space to path
  EXPECT_EQ(Convert(Device("DeviceRGB"), iccCMYK, rgbPixels, 27, rgbPath.c_str()), expected);           // path to space
  // CalRGB to ICC-based ignores the CalRGB parameters: DeviceRGB's result.
  PDEColorSpace calRGB = CalRGB({{"Gamma", Numbers({2.2, 2.2, 2.2})}});
  EXPECT_EQ(Convert(calRGB, iccCMYK, rgbPixels, 27, rgbPath.c_str()), expected);
}

// Lab samples stand for L* = 100 s / 255, a* = s - 128, b* = s - 128. Judged
// by Little CMS's own floating-point transform of those values with the same
// profiles and intents: every channel within one step of the exact result,
// white exactly white, black exactly black ink alone, greys neutral. Both
// ways through the system are judged: the converters' rows, and COLOR
// records filled as the converters fill them.
TEST_F(ConvertTest, LabConvertsAsItsExactValues) {
  const std::string labPath = GenericProfilePath("Lab");
  const std::vector<std::array<int, 3>> labs = {{255, 128, 128}, {0, 128, 128},   {128, 128, 128},
                                                {64, 128, 128},  {200, 128, 128}, {128, 150, 100},
                                                {100, 110, 160}, {180, 100, 140}, {230, 128, 150}};
  std::vector<int> pixels;
  for (const auto& lab : labs) pixels.insert(pixels.end(), lab.begin(), lab.end());
  const int n = static_cast<int>(labs.size());
  const struct {
    const char* kind;
    const char* family;
    cmsUInt32Number exactFormat;
    double scale;  // the exact result's full value
    int channels;
    COLORTYPE type;
  } targets[] = {{"RGB", "DeviceRGB", TYPE_RGB_DBL, 1.0, 3, COLOR_RGB},
                 {"CMYK", "DeviceCMYK", TYPE_CMYK_DBL, 100.0, 4, COLOR_CMYK}};
  for (const auto& target : targets) {
    SCOPED_TRACE(target.kind);
    const std::string targetPath = GenericProfilePath(target.kind);
    cmsHPROFILE chain[2] = {cmsOpenProfileFromFile(labPath.c_str(), "r"),
                            cmsOpenProfileFromFile(targetPath.c_str(), "r")};
    ASSERT_TRUE(chain[0] && chain[1]);
    cmsBool bpc[2] = {FALSE, FALSE};
    cmsUInt32Number intents[2] = {cmsGetHeaderRenderingIntent(chain[0]), cmsGetHeaderRenderingIntent(chain[1])};
    cmsFloat64Number adaptation[2] = {1, 1};
    cmsHTRANSFORM exact = cmsCreateExtendedTransform(nullptr, 2, chain, bpc, intents, adaptation, nullptr, 0,
                                                     TYPE_Lab_DBL, target.exactFormat, 0);
    ASSERT_NE(exact, nullptr);
    std::vector<int> expected;
    for (const auto& lab : labs) {
      const double in[3] = {lab[0] * 100.0 / 255.0, lab[1] - 128.0, lab[2] - 128.0};
      double out[4] = {};
      cmsDoTransform(exact, in, out, 1);
      for (int c = 0; c < target.channels; ++c)
        expected.push_back(static_cast<int>(std::lround(std::clamp(out[c] / target.scale, 0.0, 1.0) * 255.0)));
    }
    cmsDeleteTransform(exact);
    cmsCloseProfile(chain[0]);
    cmsCloseProfile(chain[1]);

    // The rows of a converter.
    const std::vector<int> rows =
        Convert(Lab(), Device(target.family), pixels, n, labPath.c_str(), targetPath.c_str());
    // COLOR records, each sample in the high byte.
    const HTRANSFORM transform = IcmCreateTransform(labPath.c_str(), targetPath.c_str());
    ASSERT_NE(transform, nullptr);
    std::vector<COLOR> in(labs.size()), out(labs.size());
    for (size_t i = 0; i < labs.size(); ++i)
      in[i].Lab = {IcmSampleTo16(uint8_t(labs[i][0])), IcmSampleTo16(uint8_t(labs[i][1])),
                   IcmSampleTo16(uint8_t(labs[i][2]))};
    ASSERT_TRUE(IcmApi.TranslateColors(transform, in.data(), DWORD(n), COLOR_Lab, out.data(), target.type));
    IcmApi.DeleteColorTransform(transform);
    std::vector<int> records;
    for (const COLOR& color : out) {
      const WORD* words = &color.cmyk.cyan;  // the channels, one word each
      for (int c = 0; c < target.channels; ++c) records.push_back(IcmSampleTo8(words[c]));
    }

    const std::vector<int>* routes[] = {&rows, &records};
    for (const std::vector<int>* got : routes) {
      ASSERT_EQ(got->size(), expected.size());
      for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR((*got)[i], expected[i], 1) << "colour " << i / target.channels << " channel " << i % target.channels;
      const auto colour = [&](int i) { return std::vector<int>(got->begin() + i * target.channels,
                                                                got->begin() + (i + 1) * target.channels); };
      if (target.channels == 3) {
        EXPECT_EQ(colour(0), (std::vector<int>{255, 255, 255}));
        EXPECT_EQ(colour(1), (std::vector<int>{0, 0, 0}));
        for (int grey : {2, 3, 4}) EXPECT_EQ(colour(grey), std::vector<int>(3, colour(grey)[0])) << grey;
      } else {
        EXPECT_EQ(colour(0), (std::vector<int>{0, 0, 0, 0}));
        EXPECT_EQ(colour(1), (std::vector<int>{0, 0, 0, 255}));
        for (int grey : {2, 3, 4}) {
          std::vector<int> inks = colour(grey);
          inks.resize(3);
          EXPECT_EQ(inks, (std::vector<int>{0, 0, 0})) << grey;  // black ink alone
        }
      }
    }
  }
  // And back: RGB white, black and a grey are Lab's white, black and a grey.
  const std::string rgbPath = GenericProfilePath("RGB");
  const std::vector<int> back =
      Convert(Device("DeviceRGB"), Lab(), {255, 255, 255, 0, 0, 0, 128, 128, 128}, 3, rgbPath.c_str(), labPath.c_str());
  ASSERT_EQ(back.size(), 9u);
  EXPECT_EQ(std::vector<int>(back.begin(), back.begin() + 6), (std::vector<int>{255, 128, 128, 0, 128, 128}));
  EXPECT_EQ(back[7], 128);
  EXPECT_EQ(back[8], 128);
}

// Converters of the same pair of profiles share one transform of the system,
// whichever way each side is given; a profile file that changes gets a
// transform of its own, and releasing the system lets every kept one go.
TEST_F(ConvertTest, TransformsAreKeptPerPairOfProfiles) {
  Profiles p;
  const std::string cmykPath = GenericProfilePath("CMYK");
  const std::string rgbPath = (root / "screen.icc").string();
  std::filesystem::copy_file(GenericProfilePath("RGB"), rgbPath);
  const std::vector<int> pixels = Grid(3, {0, 90, 255});
  const int kept = IcmCachedTransformCount();
  std::unique_ptr<XAColorConverter> first(
      CreateColorConverter(Device("DeviceRGB"), Device("DeviceCMYK"), rgbPath.c_str(), cmykPath.c_str()));
  std::unique_ptr<XAColorConverter> second(
      CreateColorConverter(Device("DeviceRGB"), Device("DeviceCMYK"), rgbPath.c_str(), cmykPath.c_str()));
  ASSERT_TRUE(first->HasTransform() && second->HasTransform());
  EXPECT_EQ(IcmCachedTransformCount(), kept + 1);
  const std::vector<int> before = Convert(Device("DeviceRGB"), Device("DeviceCMYK"), pixels, 27, rgbPath.c_str(),
                                          cmykPath.c_str());
  EXPECT_EQ(before, LittleCms(p.rgb, TYPE_RGB_8, p.cmyk, TYPE_CMYK_8, pixels, 3, 4));
  EXPECT_EQ(IcmCachedTransformCount(), kept + 1);

  // Another RGB profile under the same name: linear, with other primaries.
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  cmsToneCurve* curves[3] = {linear, linear, linear};
  const cmsCIExyYTRIPLE primaries = {{0.68, 0.31, 1}, {0.26, 0.69, 1}, {0.15, 0.05, 1}};
  cmsHPROFILE other = cmsCreateRGBProfile(cmsD50_xyY(), &primaries, curves);
  cmsFreeToneCurve(linear);
  ASSERT_TRUE(cmsSaveProfileToFile(other, rgbPath.c_str()));
  const std::vector<int> after = Convert(Device("DeviceRGB"), Device("DeviceCMYK"), pixels, 27, rgbPath.c_str(),
                                         cmykPath.c_str());
  EXPECT_EQ(after, LittleCms(other, TYPE_RGB_8, p.cmyk, TYPE_CMYK_8, pixels, 3, 4));
  EXPECT_NE(after, before);
  cmsCloseProfile(other);
  EXPECT_EQ(IcmCachedTransformCount(), kept + 2);

  // The kept transforms go with the system; the converters still holding
  // theirs let them go later.
  ReleaseIcmApi();
  EXPECT_EQ(IcmCachedTransformCount(), 0);
  first.reset();
  second.reset();
  BindIcmApi();
  ASSERT_TRUE(IcmAvailable);
}

TEST_F(ConvertTest, SixColourProfilesTakeOneBytePerChannel) {
  // Each pixel's six channels stay within its own record: the row's pixels
  // convert as Little CMS converts them one by one.
  const std::string six = SixColourProfile();
  cmsHPROFILE sixProfile = cmsOpenProfileFromMem(six.data(), static_cast<cmsUInt32Number>(six.size()));
  Profiles p;
  ASSERT_NE(sixProfile, nullptr);
  const std::vector<int> pixels = {255, 0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0, 0, 0, 0, 0, 255,
                                   128, 128, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255};
  const cmsUInt32Number sixBytes = COLORSPACE_SH(PT_MCH6) | CHANNELS_SH(6) | BYTES_SH(1);
  const std::vector<int> expected = LittleCms(sixProfile, sixBytes, p.rgb, TYPE_RGB_16, pixels, 6, 3);
  cmsCloseProfile(sixProfile);
  const std::string rgbPath = GenericProfilePath("RGB");
  EXPECT_EQ(Convert(IccSpace(six, 6), Device("DeviceRGB"), pixels, 6, nullptr, rgbPath.c_str()), expected);
}

TEST_F(ConvertTest, WithoutColourManagementTheFormulasServe) {
  const std::string rgbPath = GenericProfilePath("RGB"), cmykPath = GenericProfilePath("CMYK");
  const std::string rgbBytes = ReadFile(rgbPath);
  const std::string cmykBytes = ReadFile(cmykPath);
  NoIcm noIcm;
  ASSERT_FALSE(IcmAvailable);
  std::unique_ptr<XAColorConverter> converter(
      CreateColorConverter(Device("DeviceRGB"), Device("DeviceCMYK"), rgbPath.c_str(), cmykPath.c_str()));
  EXPECT_FALSE(converter->HasTransform());
  EXPECT_EQ(Convert(Device("DeviceRGB"), Device("DeviceCMYK"), {255, 0, 0}, 1, rgbPath.c_str(), cmykPath.c_str()),
            (std::vector<int>{0, 255, 255, 0}));
  // ICC-based RGB to ICC-based CMYK: the DeviceRGB to DeviceCMYK formula.
  EXPECT_EQ(Convert(IccSpace(rgbBytes, 3), IccSpace(cmykBytes, 4), {0, 0, 0, 255, 255, 0}, 2),
            (std::vector<int>{0, 0, 0, 255, 0, 0, 255, 0}));
  // A space of one component over an RGB profile: the formula's missing
  // channels read 0, never the next pixel's samples.
  EXPECT_EQ(Convert(IccSpace(rgbBytes, 1), Device("DeviceCMYK"), {255, 100}, 2),
            (std::vector<int>{0, 255, 255, 0, 0, 100, 100, 155}));
}

TEST_F(ConvertTest, AnXyzProfileConvertsInItsSourceRow) {
  NoIcm noIcm;
  PDEColorSpace xyz = IccSpace(XyzProfile(), 3);
  PixelSampleBuffer source(1, 1, 3);
  PixelSampleBuffer target(1, 1, 1);
  for (int c = 0; c < 3; ++c) source.SetSample(0, 0, c, 255);
  std::unique_ptr<XAColorConverter> converter(CreateColorConverter(xyz, Device("DeviceGray"), nullptr, nullptr));
  converter->Convert(&source, &target, 0);
  EXPECT_EQ(target.GetSample(0, 0, 0), 254);
  EXPECT_EQ(source.GetSample(0, 0, 0), 254);  // the source row holds the RGB step
  EXPECT_EQ(source.GetSample(0, 0, 1), 255);
}

TEST_F(ConvertTest, ProfilesWithoutAConversionAreRefused) {
  // Without the system a six-colour profile has no formula: refused instead
  // of leaving the destination rows as they were.
  const std::string six = SixColourProfile();
  PDEColorSpace sixSpace = IccSpace(six, 6);
  {
    NoIcm noIcm;
    EXPECT_EQ(ErrorOf([&] { delete CreateColorConverter(sixSpace, Device("DeviceRGB"), nullptr, nullptr); }),
              kErrNoColorConverter);
    EXPECT_EQ(ErrorOf([&] { delete CreateColorConverter(sixSpace, CieSpace("CalRGB", {}), nullptr, nullptr); }),
              kErrNoColorConverter);
  }
  // With the system but no destination profile there is no transform either.
  EXPECT_EQ(ErrorOf([&] { delete CreateColorConverter(sixSpace, Device("DeviceRGB"), nullptr, nullptr); }),
            kErrNoColorConverter);
  // A stream that is no profile.
  PDEColorSpace junk = IccSpace(std::string(200, 'x'), 3);
  EXPECT_EQ(ErrorOf([&] { delete CreateColorConverter(junk, Device("DeviceCMYK"), nullptr, nullptr); }),
            kErrNoColorConverter);
  EXPECT_EQ(ErrorOf([&] { delete CreateColorConverter(Device("DeviceGray"), junk, nullptr, nullptr); }),
            kErrNoColorConverter);
}

TEST_F(ConvertTest, PseudoPathsTakeTheColourSettingsSpaces) {
  Profiles p;
  static PDEColorSpace settingsRGB = nullptr;
  settingsRGB = IccSpace(ReadFile(GenericProfilePath("RGB")), 3);
  XAPseudoPathSource source;
  source.hasSettings = [] { return true; };
  source.colorSpace = [](int32_t family, bool isSource) { return family == 1 && isSource ? settingsRGB : nullptr; };
  SetPseudoPathSource(source);
  const std::string cmykPath = GenericProfilePath("CMYK");
  const std::vector<int> pixels = Grid(3, {0, 255});
  EXPECT_EQ(Convert(Device("DeviceRGB"), Device("DeviceCMYK"), pixels, 8, kPseudoPathRGB, cmykPath.c_str()),
            LittleCms(p.rgb, TYPE_RGB_8, p.cmyk, TYPE_CMYK_8, pixels, 3, 4));
  // No colour chosen for the side: no transform, the formula.
  std::unique_ptr<XAColorConverter> none(
      CreateColorConverter(Device("DeviceRGB"), Device("DeviceCMYK"), kPseudoPathCMYK, cmykPath.c_str()));
  EXPECT_FALSE(none->HasTransform());
  // Another letter case is a file path, and no such file exists.
  std::unique_ptr<XAColorConverter> other(
      CreateColorConverter(Device("DeviceRGB"), Device("DeviceCMYK"), "(tarlemo_ICCBasedDeviceRGB)", cmykPath.c_str()));
  EXPECT_FALSE(other->HasTransform());
  SetPseudoPathSource({});
  std::unique_ptr<XAColorConverter> unset(
      CreateColorConverter(Device("DeviceRGB"), Device("DeviceCMYK"), kPseudoPathRGB, cmykPath.c_str()));
  EXPECT_FALSE(unset->HasTransform());
}

TEST_F(ConvertTest, FamilyPairsFollowTheConverterTable) {
  const std::string rgbPath = GenericProfilePath("RGB"), grayPath = GenericProfilePath("Gray"),
                    cmykPath = GenericProfilePath("CMYK");
  // Pairs without a converter.
  CosObj sep = CosNewArray(cos, 0, 4);
  CosArrayPut(sep, 0, Name("Separation"));
  CosArrayPut(sep, 1, Name("Spot"));
  CosArrayPut(sep, 2, Name("DeviceCMYK"));
  CosArrayPut(sep, 3, CosNewNull());
  PDEColorSpace separation = Keep(PDEColorSpaceCreateFromCosObj(&sep));
  const std::pair<PDEColorSpace, PDEColorSpace> refused[] = {
      {CalRGB({}), CalRGB({})}, {CalGray(), CalGray()}, {separation, Device("DeviceCMYK")},
      {Device("DeviceRGB"), separation}, {Device("DeviceRGB"), Device("Pattern")}};
  for (const auto& [from, to] : refused)
    EXPECT_EQ(ErrorOf([&] { delete CreateColorConverter(from, to, nullptr, nullptr); }), kErrNoColorConverter);

  // DeviceRGB to CalRGB copies, whatever the profiles.
  EXPECT_EQ(Convert(Device("DeviceRGB"), CalRGB({}), {1, 2, 3}, 1, rgbPath.c_str(), rgbPath.c_str()),
            (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Convert(Device("DeviceGray"), CalGray(), {9}, 1, grayPath.c_str(), grayPath.c_str()), (std::vector<int>{9}));
  EXPECT_EQ(Convert(CalGray(), Device("DeviceGray"), {9}, 1, grayPath.c_str(), grayPath.c_str()), (std::vector<int>{9}));
  // CalGray to any other family is DeviceGray's conversion, with or without
  // profiles.
  const std::pair<PDEColorSpace, const char*> targets[] = {
      {Device("DeviceRGB"), rgbPath.c_str()}, {Device("DeviceCMYK"), cmykPath.c_str()}, {Lab(), nullptr},
      {CalRGB({}), rgbPath.c_str()}};
  const std::vector<int> gray = {0, 90, 255};
  for (const auto& [to, path] : targets) {
    for (const char* fromPath : {static_cast<const char*>(nullptr), grayPath.c_str()})
      EXPECT_EQ(Convert(CalGray(), to, gray, 3, fromPath, path), Convert(Device("DeviceGray"), to, gray, 3, fromPath, path));
  }
}

TEST_F(ConvertTest, RowsThroughTheSystemReportItsFailures) {
  const std::string rgbPath = GenericProfilePath("RGB"), cmykPath = GenericProfilePath("CMYK");
  PixelSampleBuffer source(3, 1, 3), target(3, 1, 4);
  for (int x = 0; x < 3; ++x) target.SetSample(x, 0, 0, 77);
  // A signature without a colour type, and one the transform does not take.
  const std::pair<uint32_t, ASInt32> cases[] = {{IccSignature("HSV "), kErrNoColorConverter},
                                                {kIccSigGray, kErrGeneral}};
  for (const auto& [signature, error] : cases) {
    XAFormulaConverter converter(XAColorFormula::kRGBToCMYK);
    converter.InitFromPaths(signature, kIccSigCMYK, rgbPath.c_str(), cmykPath.c_str());
    ASSERT_TRUE(converter.HasTransform());
    EXPECT_EQ(ErrorOf([&] { converter.Convert(&source, &target, 0); }), error);
    EXPECT_EQ(target.GetSample(2, 0, 0), 77);  // nothing written
  }
  // A path that names no profile: no transform, the formula.
  XAFormulaConverter noProfile(XAColorFormula::kRGBToCMYK);
  noProfile.InitFromPaths(kIccSigRGB, kIccSigCMYK, (root / "missing.icc").c_str(), cmykPath.c_str());
  EXPECT_FALSE(noProfile.HasTransform());
}
