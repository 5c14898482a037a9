// Transforms and colour translation: the numbers must be those that Little CMS
// gives for the same profiles, intents and quality called directly.
#include <cstring>
#include <functional>

#include "tests/platform/icm/IcmTestSupport.h"

#include "tests/support/LittleCms.h"

namespace icmtest {
namespace {

// Colours spread over the space: every combination of a few levels per
// channel (channels after the fourth stay 0).
std::vector<std::vector<uint16_t>> Samples(int channels, int levels, uint16_t top = 0xFFFF) {
  std::vector<std::vector<uint16_t>> out;
  // Four channels at 6 levels already make 1296 colours; eight would make about 1.7 million.
  const int used = std::min(channels, 4);
  int total = 1;
  for (int i = 0; i < used; ++i) total *= levels;
  for (int n = 0; n < total; ++n) {
    std::vector<uint16_t> c(channels, 0);
    // n is read as a number in base levels, with channel 0 as the lowest digit. With 5 levels, n =
    // 7 gives channel 0 the digit 7 % 5 = 2 and channel 1 the digit 7 / 5 = 1.
    int rest = n;
    for (int i = 0; i < used; ++i) {
      // Spreads the levels evenly with 0 and top both included, so levels must be at least 2. With
      // 5 levels, digit 2 becomes 65535 * 2 / 4 = 32767 and digit 4 becomes 65535.
      c[i] = static_cast<uint16_t>(top * (rest % levels) / (levels - 1));
      rest /= levels;
    }
    out.push_back(c);
  }
  return out;
}

// One conversion described twice, in the terms of the API (intent, colour types, mode) and in
// those of Little CMS (formats, flags). Nothing but the final comparison ties the two halves
// together, so a change to one needs its match in the other.
struct Conversion {
  const char* what;
  fs::path source, destination;
  DWORD intent;
  COLORTYPE inputType, outputType;
  cmsUInt32Number lcmsInput, lcmsOutput;
  DWORD mode;
  // Has to suit mode and source. In the table below, BEST_MODE goes with the high-resolution
  // table, PROOF_MODE with the low-resolution one and NORMAL_MODE with no flag, while a Lab source
  // takes cmsFLAGS_NOOPTIMIZE.
  cmsUInt32Number lcmsFlags;
  // Counted in 16-bit words; they size the packed buffers and bound the word loops over each
  // COLOR.
  int inputChannels, outputChannels;
};

HTRANSFORM MakeTransform(HPROFILE source, HPROFILE destination, DWORD sourceIntent,
                         DWORD destinationIntent, DWORD flags) {
  // The array order is the direction of the conversion, and intents[i] belongs to profiles[i].
  // Failure comes back as null, which the callers test for.
  HPROFILE profiles[2] = {source, destination};
  DWORD intents[2] = {sourceIntent, destinationIntent};
  return CreateMultiProfileTransform(profiles, 2, intents, 2, flags, INDEX_DONT_CARE);
}

// Translates the samples through the stand-in and through Little CMS.
void ExpectSameAsLittleCms(const Conversion& c) {
  SCOPED_TRACE(c.what);
  HPROFILE source = OpenFile(c.source);
  HPROFILE destination = OpenFile(c.destination);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(destination, nullptr);
  HTRANSFORM transform = MakeTransform(source, destination, c.intent, c.intent, c.mode);
  ASSERT_NE(transform, nullptr) << GetLastError();
  // The profiles may go once the transform is made.
  EXPECT_TRUE(CloseColorProfile(source));
  EXPECT_TRUE(CloseColorProfile(destination));

  // That makes 33 colours for one channel, 6 * 6 * 6 = 216 for three and 1296 for four.
  const auto samples = Samples(c.inputChannels, c.inputChannels == 1 ? 33 : 6);
  std::vector<COLOR> input(samples.size()), output(samples.size());
  // The API wants one COLOR record per colour, Little CMS an unbroken run of words, so the same
  // samples are laid out in both forms.
  std::vector<uint16_t> packedIn, packedOut(samples.size() * c.outputChannels);
  for (size_t i = 0; i < samples.size(); ++i) {
    // COLOR is a union whose 16-bit layouts start at its first byte, so filling it as words works
    // for gray, RGB, Lab and CMYK alike, up to four channels.
    auto* words = reinterpret_cast<WORD*>(&input[i]);
    for (int ch = 0; ch < c.inputChannels; ++ch) {
      words[ch] = samples[i][ch];
      packedIn.push_back(samples[i][ch]);
    }
  }
  ASSERT_TRUE(TranslateColors(transform, input.data(), static_cast<DWORD>(input.size()),
                              c.inputType, output.data(), c.outputType));
  EXPECT_TRUE(DeleteColorTransform(transform));

  cmsHPROFILE lcmsSource = cmsOpenProfileFromFile(c.source.c_str(), "r");
  cmsHPROFILE lcmsDestination = cmsOpenProfileFromFile(c.destination.c_str(), "r");
  // One intent for the whole conversion, matching the equal pair given to MakeTransform above.
  cmsHTRANSFORM direct = cmsCreateTransform(lcmsSource, c.lcmsInput, lcmsDestination, c.lcmsOutput,
                                            c.intent, c.lcmsFlags);
  ASSERT_NE(direct, nullptr);
  cmsDoTransform(direct, packedIn.data(), packedOut.data(),
                 static_cast<cmsUInt32Number>(samples.size()));
  cmsDeleteTransform(direct);
  cmsCloseProfile(lcmsSource);
  cmsCloseProfile(lcmsDestination);

  // Equality is exact, with no tolerance. Counting first gives one message per conversion instead
  // of one for each differing word.
  int differing = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const auto* words = reinterpret_cast<const WORD*>(&output[i]);
    for (int ch = 0; ch < c.outputChannels; ++ch)
      if (words[ch] != packedOut[i * c.outputChannels + ch]) ++differing;
  }
  EXPECT_EQ(differing, 0) << "of " << samples.size() << " colours";
}

TEST(IcmTransformTest, TranslationEqualsLittleCmsDirectly) {
  const fs::path gs = kGhostscriptDir;
  // The rows take in one, three and four channels at either end, all four intents and three
  // quality modes. The first row adds ENABLE_GAMUT_CHECKING yet expects plain BEST_MODE numbers,
  // and the Adobe RGB row names its output by channel count instead of by space.
  const Conversion cases[] = {
      {"generic RGB to generic CMYK", Generic("RGB"), Generic("CMYK"), INTENT_PERCEPTUAL, COLOR_RGB,
       COLOR_CMYK, TYPE_RGB_16, TYPE_CMYK_16, BEST_MODE | ENABLE_GAMUT_CHECKING,
       cmsFLAGS_HIGHRESPRECALC, 3, 4},
      {"generic CMYK to generic RGB", Generic("CMYK"), Generic("RGB"), INTENT_RELATIVE_COLORIMETRIC,
       COLOR_CMYK, COLOR_RGB, TYPE_CMYK_16, TYPE_RGB_16, BEST_MODE, cmsFLAGS_HIGHRESPRECALC, 4, 3},
      {"generic Gray to generic RGB", Generic("Gray"), Generic("RGB"), INTENT_PERCEPTUAL,
       COLOR_GRAY, COLOR_RGB, TYPE_GRAY_16, TYPE_RGB_16, BEST_MODE, cmsFLAGS_HIGHRESPRECALC, 1, 3},
      {"generic RGB to generic Gray", Generic("RGB"), Generic("Gray"), INTENT_SATURATION, COLOR_RGB,
       COLOR_GRAY, TYPE_RGB_16, TYPE_GRAY_16, NORMAL_MODE, 0, 3, 1},
      // Lab records are in the version 2 encoding, and a chain from Lab is
      // never precalculated.
      {"generic RGB to generic Lab", Generic("RGB"), Generic("Lab"), INTENT_PERCEPTUAL, COLOR_RGB,
       COLOR_Lab, TYPE_RGB_16, TYPE_LabV2_16, BEST_MODE, cmsFLAGS_HIGHRESPRECALC, 3, 3},
      {"generic Lab to generic CMYK", Generic("Lab"), Generic("CMYK"), INTENT_PERCEPTUAL, COLOR_Lab,
       COLOR_CMYK, TYPE_LabV2_16, TYPE_CMYK_16, BEST_MODE, cmsFLAGS_NOOPTIMIZE, 3, 4},
      {"ghostscript sRGB to ghostscript CMYK", gs / "srgb.icc", gs / "ps_cmyk.icc",
       INTENT_RELATIVE_COLORIMETRIC, COLOR_RGB, COLOR_CMYK, TYPE_RGB_16, TYPE_CMYK_16, PROOF_MODE,
       cmsFLAGS_LOWRESPRECALC, 3, 4},
      {"ghostscript CMYK to Adobe RGB", gs / "default_cmyk.icc", gs / "a98.icc",
       INTENT_ABSOLUTE_COLORIMETRIC, COLOR_CMYK, COLOR_3_CHANNEL, TYPE_CMYK_16, TYPE_RGB_16,
       BEST_MODE, cmsFLAGS_HIGHRESPRECALC, 4, 3},
      {"ghostscript gray to generic CMYK", gs / "sgray.icc", Generic("CMYK"), INTENT_PERCEPTUAL,
       COLOR_GRAY, COLOR_CMYK, TYPE_GRAY_16, TYPE_CMYK_16, BEST_MODE, cmsFLAGS_HIGHRESPRECALC, 1,
       4},
  };
  for (const auto& c : cases) ExpectSameAsLittleCms(c);
}

// Each profile of the chain takes its own intent.
TEST(IcmTransformTest, IntentsApplyPerProfile) {
  HPROFILE rgb = OpenFile(Generic("RGB"));
  HPROFILE cmyk = OpenFile(kGhostscriptDir / "ps_cmyk.icc");
  ASSERT_TRUE(rgb && cmyk);
  // This transform and the next share both profiles and the second intent; only the first intent
  // differs, perceptual here and saturation there.
  HTRANSFORM one = MakeTransform(rgb, cmyk, INTENT_PERCEPTUAL, INTENT_SATURATION, BEST_MODE);
  HPROFILE chain[2] = {rgb, cmyk};
  DWORD shared = INTENT_SATURATION;
  // An intent count of 1 applies the single value to the whole chain.
  HTRANSFORM all = CreateMultiProfileTransform(chain, 2, &shared, 1, BEST_MODE, 0);
  ASSERT_TRUE(one && all);

  cmsHPROFILE profiles[2] = {
      cmsOpenProfileFromFile(Generic("RGB").c_str(), "r"),
      cmsOpenProfileFromFile((kGhostscriptDir / "ps_cmyk.icc").c_str(), "r")};
  // cmsCreateTransform takes a single intent, so mixed intents need the extended call, which also
  // wants black point compensation and adaptation state for each profile. Off and 1.0 are the
  // values the API's result has to match.
  cmsBool bpc[2] = {FALSE, FALSE};
  cmsUInt32Number intents[2] = {INTENT_PERCEPTUAL, INTENT_SATURATION};
  cmsFloat64Number adaptation[2] = {1.0, 1.0};
  cmsHTRANSFORM directOne =
      cmsCreateExtendedTransform(nullptr, 2, profiles, bpc, intents, adaptation, nullptr, 0,
                                 TYPE_RGB_16, TYPE_CMYK_16, cmsFLAGS_HIGHRESPRECALC);
  // Here one intent serves both profiles, so the plain call is a sufficient counterpart.
  cmsHTRANSFORM directAll = cmsCreateTransform(profiles[0], TYPE_RGB_16, profiles[1], TYPE_CMYK_16,
                                               INTENT_SATURATION, cmsFLAGS_HIGHRESPRECALC);
  ASSERT_TRUE(directOne && directAll);

  const auto samples = Samples(3, 5);
  for (const auto& s : samples) {
    COLOR in{}, out{};
    in.rgb = {s[0], s[1], s[2]};
    uint16_t expected[4];
    ASSERT_TRUE(TranslateColors(one, &in, 1, COLOR_RGB, &out, COLOR_CMYK));
    cmsDoTransform(directOne, s.data(), expected, 1);
    // Eight bytes are the four 16-bit inks, which must agree bit for bit.
    EXPECT_EQ(std::memcmp(&out.cmyk, expected, 8), 0);
    ASSERT_TRUE(TranslateColors(all, &in, 1, COLOR_RGB, &out, COLOR_CMYK));
    cmsDoTransform(directAll, s.data(), expected, 1);
    EXPECT_EQ(std::memcmp(&out.cmyk, expected, 8), 0);
  }
  cmsDeleteTransform(directOne);
  cmsDeleteTransform(directAll);
  cmsCloseProfile(profiles[0]);
  cmsCloseProfile(profiles[1]);
  EXPECT_TRUE(DeleteColorTransform(one));
  EXPECT_TRUE(DeleteColorTransform(all));
  CloseColorProfile(rgb);
  CloseColorProfile(cmyk);
}

// What the generic profiles mean: sRGB white is paper white and Lab 100; the
// Lab profile passes Lab through; black on the CMYK side is black ink alone.
TEST(IcmTransformTest, GenericProfilesBehaveAsDescribed) {
  HPROFILE rgb = OpenFile(Generic("RGB"));
  HPROFILE cmyk = OpenFile(Generic("CMYK"));
  HPROFILE lab = OpenFile(Generic("Lab"));
  HPROFILE gray = OpenFile(Generic("Gray"));
  ASSERT_TRUE(rgb && cmyk && lab && gray);
  const DWORD relative = INTENT_RELATIVE_COLORIMETRIC;

  // Relative colorimetric maps the white of one profile onto the white of the other, which is why
  // RGB white can be expected to leave the paper almost bare.
  HTRANSFORM rgbToCmyk = MakeTransform(rgb, cmyk, relative, relative, BEST_MODE);
  COLOR in[3]{}, out[3]{};
  in[0].rgb = {0xFFFF, 0xFFFF, 0xFFFF};
  in[1].rgb = {0, 0, 0};
  in[2].rgb = {0xFFFF, 0, 0};
  ASSERT_TRUE(TranslateColors(rgbToCmyk, in, 3, COLOR_RGB, out, COLOR_CMYK));
  for (WORD v : {out[0].cmyk.cyan, out[0].cmyk.magenta, out[0].cmyk.yellow, out[0].cmyk.black})
    EXPECT_LE(v, 0x0040);  // paper white takes no ink
  // 0x0200 allows each coloured ink under 1 percent, while the next line demands nearly 99 percent
  // of black: RGB black must not come out as a mix of the other three.
  EXPECT_LE(std::max({out[1].cmyk.cyan, out[1].cmyk.magenta, out[1].cmyk.yellow}), 0x0200);
  EXPECT_GE(out[1].cmyk.black, 0xFD00);
  EXPECT_LE(out[2].cmyk.cyan, 0x0400);  // red: magenta and yellow
  // 0xF000 is about 94 percent of full ink, against the limit of 1.6 percent for cyan above.
  EXPECT_GE(out[2].cmyk.magenta, 0xF000);
  EXPECT_GE(out[2].cmyk.yellow, 0xF000);

  HTRANSFORM rgbToLab = MakeTransform(rgb, lab, relative, relative, BEST_MODE);
  // A count of 2 sends only white and black. It also overwrites out[0] and out[1], so the CMYK
  // checks have to come before this call.
  ASSERT_TRUE(TranslateColors(rgbToLab, in, 2, COLOR_RGB, out, COLOR_Lab));
  // Lab records in the version 2 encoding: L* 100 is 0xFF00, a* 0 is 0x8000.
  EXPECT_NEAR(out[0].Lab.L, 0xFF00, 0x80);
  EXPECT_NEAR(out[0].Lab.a, 0x8000, 0x80);
  EXPECT_NEAR(out[0].Lab.b, 0x8000, 0x80);
  // On this scale 0x80 is about 0.2 of the 100 steps of L*, so black must be practically black.
  EXPECT_LE(out[1].Lab.L, 0x80);

  HTRANSFORM labToLab = MakeTransform(lab, lab, relative, relative, BEST_MODE);
  COLOR labs[2]{};
  // Both colours have a and b on opposite sides of the neutral 0x8000, so swapped or dropped
  // channels would show. The tolerance of 2 below leaves room for rounding only.
  labs[0].Lab = {0x8000, 0x6000, 0xA000};
  labs[1].Lab = {0x2000, 0x9000, 0x7000};
  ASSERT_TRUE(TranslateColors(labToLab, labs, 2, COLOR_Lab, out, COLOR_Lab));
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(out[i].Lab.L, labs[i].Lab.L, 2);
    EXPECT_NEAR(out[i].Lab.a, labs[i].Lab.a, 2);
    EXPECT_NEAR(out[i].Lab.b, labs[i].Lab.b, 2);
  }

  // Gamma 2.2: the middle gray value is a dark gray of the sRGB curve.
  HTRANSFORM grayToRgb = MakeTransform(gray, rgb, relative, relative, BEST_MODE);
  COLOR mid{};
  mid.gray.gray = 0x8000;
  ASSERT_TRUE(TranslateColors(grayToRgb, &mid, 1, COLOR_GRAY, out, COLOR_RGB));
  // Red and green must be close for the result to be neutral. The wider band on the next line,
  // 0x7000 to 0x9000, allows for the gap between a plain 2.2 power and the sRGB curve.
  EXPECT_NEAR(out[0].rgb.red, out[0].rgb.green, 0x100);
  EXPECT_NEAR(out[0].rgb.red, 0x8000, 0x1000);

  for (HTRANSFORM t : {rgbToCmyk, rgbToLab, labToLab, grayToRgb})
    EXPECT_TRUE(DeleteColorTransform(t));
  for (HPROFILE p : {rgb, cmyk, lab, gray}) EXPECT_TRUE(CloseColorProfile(p));
}

// An output profile of six inks, made here, for the one-byte channel layout.
std::vector<uint8_t> SixInkProfile() {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  // In a version 2 profile the Lab values of a 16-bit table put L* 100 at 0xFF00 and neutral a*
  // and b* at 0x8000, the scale the samplers below work in.
  cmsSetProfileVersion(profile, 2.1);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSig6colorData);
  cmsSetPCS(profile, cmsSigLabData);
  // Builds a pipeline with one sampled table. The sampler runs once for each grid node, so the
  // work is grid to the power of in: 3^6 = 729 nodes for six inks and 9^3 = 729 for Lab. The
  // samplers capture nothing, which lets them pass as plain function pointers.
  auto table = [](cmsUInt32Number in, cmsUInt32Number out, cmsUInt32Number grid,
                  cmsSAMPLER16 sampler) {
    cmsPipeline* p = cmsPipelineAlloc(nullptr, in, out);
    cmsStage* s = cmsStageAllocCLut16bit(nullptr, grid, in, out, nullptr);
    cmsStageSampleCLut16bit(s, sampler, nullptr, 0);
    // The pipeline owns the stage from here on, so cmsPipelineFree releases both.
    cmsPipelineInsertStage(p, cmsAT_BEGIN, s);
    return p;
  };
  cmsPipeline* toLab = table(6, 3, 3, [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
    const int ink = in[0] + in[1] + in[2] + in[3] + in[4] + in[5];
    out[0] = static_cast<cmsUInt16Number>(0xFF00 - std::min(ink / 6 * 0xFF00 / 0xFFFF, 0xFF00));
    // The difference of two inks spans -65535 to 65535; a quarter of it keeps a* between 0x4001
    // and 0xBFFF, well inside 16 bits.
    out[1] = static_cast<cmsUInt16Number>(0x8000 + (in[1] - in[0]) / 4);
    out[2] = static_cast<cmsUInt16Number>(0x8000 + (in[2] - in[3]) / 4);
    return TRUE;
  });
  cmsPipeline* toInks =
      table(3, 6, 9, [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
        // Darkness feeds each ink divided by its position, so ink 0 gets all of it and ink 5 a
        // sixth, and the odd inks add an eighth of a*. The inks thus behave differently, and
        // exchanged channels would show. The largest odd value, 32767 + 8191, still fits in 16
        // bits.
        for (int i = 0; i < 6; ++i)
          out[i] = static_cast<cmsUInt16Number>((0xFFFF - in[0]) / (i + 1) + in[1] / 8 * (i % 2));
        return TRUE;
      });
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  // Both directions are needed, inks to Lab here and Lab to inks next, because the test uses the
  // profile as a source and as a destination.
  cmsWriteTag(profile, cmsSigAToB0Tag, toLab);
  cmsWriteTag(profile, cmsSigBToA0Tag, toInks);
  // The profile holds copies of its own after cmsWriteTag, so the pipelines can go before it is
  // saved.
  cmsPipelineFree(toLab);
  cmsPipelineFree(toInks);
  cmsUInt32Number size = 0;
  // With no buffer the call only reports the size needed; the second call fills the vector.
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<uint8_t> bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

// Five to eight channels are one byte each inside their own 8-byte record:
// nothing reaches the next colour.
TEST(IcmTransformTest, SixChannelColoursStayInTheirRecords) {
  std::vector<uint8_t> inks = SixInkProfile();
  std::vector<uint8_t> labBytes = ReadAll(Generic("Lab"));
  HPROFILE six = OpenMemory(inks);
  HPROFILE lab = OpenMemory(labBytes);
  ASSERT_TRUE(six && lab);
  PROFILEHEADER header{};
  ASSERT_TRUE(GetColorProfileHeader(six, &header));
  EXPECT_EQ(header.phDataColorSpace, 0x36434C52u);  // "6CLR"
  // The two transforms run in opposite directions, so the one-byte layout is tested first as
  // output and then as input.
  HTRANSFORM toInks = MakeTransform(lab, six, INTENT_PERCEPTUAL, INTENT_PERCEPTUAL, BEST_MODE);
  HTRANSFORM fromInks = MakeTransform(six, lab, INTENT_PERCEPTUAL, INTENT_PERCEPTUAL, BEST_MODE);
  ASSERT_TRUE(toInks && fromInks);

  cmsHPROFILE lcmsSix =
      cmsOpenProfileFromMem(inks.data(), static_cast<cmsUInt32Number>(inks.size()));
  cmsHPROFILE lcmsLab =
      cmsOpenProfileFromMem(labBytes.data(), static_cast<cmsUInt32Number>(labBytes.size()));
  // The flags differ by direction: the chain starting in Lab is matched without precalculation,
  // the one starting in the inks with a high-resolution table. Other flags could change the last
  // digits and break the exact comparison.
  cmsHTRANSFORM directTo = cmsCreateTransform(lcmsLab, TYPE_LabV2_16, lcmsSix, TYPE_CMYK6_8,
                                              INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
  cmsHTRANSFORM directFrom = cmsCreateTransform(lcmsSix, TYPE_CMYK6_8, lcmsLab, TYPE_LabV2_16,
                                                INTENT_PERCEPTUAL, cmsFLAGS_HIGHRESPRECALC);
  ASSERT_TRUE(directTo && directFrom);

  // 5 * 5 * 5 = 125 Lab colours, packed so that each sample can go straight to Little CMS as three
  // words.
  const auto samples = Samples(3, 5);
  std::vector<COLOR> in(samples.size()), out(samples.size()), back(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    in[i].Lab = {samples[i][0], samples[i][1], samples[i][2]};
    // The filler marks bytes the call must not touch: channels 6 and 7 of each record have to hold
    // 0xAB afterwards.
    std::memset(&out[i], 0xAB, sizeof(COLOR));
  }
  ASSERT_TRUE(TranslateColors(toInks, in.data(), static_cast<DWORD>(in.size()), COLOR_Lab,
                              out.data(), COLOR_6_CHANNEL));
  // The records go back in with their two filler bytes, which must be skipped, since Little CMS
  // gets the same six inks without them.
  ASSERT_TRUE(TranslateColors(fromInks, out.data(), static_cast<DWORD>(out.size()), COLOR_6_CHANNEL,
                              back.data(), COLOR_Lab));
  for (size_t i = 0; i < samples.size(); ++i) {
    uint8_t expected[6];
    cmsDoTransform(directTo, samples[i].data(), expected, 1);
    EXPECT_EQ(std::memcmp(out[i].hifi.channel, expected, 6), 0) << i;
    EXPECT_EQ(out[i].hifi.channel[6], 0xAB);
    EXPECT_EQ(out[i].hifi.channel[7], 0xAB);
    uint16_t lab16[3];
    // expected holds the reference inks from directTo, just compared with the API's own, so both
    // return trips start from the same bytes.
    cmsDoTransform(directFrom, expected, lab16, 1);
    EXPECT_EQ(std::memcmp(&back[i].Lab, lab16, 6), 0) << i;
  }
  cmsDeleteTransform(directTo);
  cmsDeleteTransform(directFrom);
  cmsCloseProfile(lcmsSix);
  cmsCloseProfile(lcmsLab);
  EXPECT_TRUE(DeleteColorTransform(toInks));
  EXPECT_TRUE(DeleteColorTransform(fromInks));
  CloseColorProfile(six);
  CloseColorProfile(lab);
}

TEST(IcmTransformTest, ColourTypesMustFitTheTransform) {
  HPROFILE rgb = OpenFile(Generic("RGB"));
  HPROFILE cmyk = OpenFile(Generic("CMYK"));
  HTRANSFORM t = MakeTransform(rgb, cmyk, 0, 0, BEST_MODE);
  ASSERT_NE(t, nullptr);
  COLOR in{}, out{};
  struct Case {
    COLORTYPE input, output;
    // COLOR_3_CHANNEL passes for an RGB source because only the count is named. COLOR_Lab also has
    // three channels but names another space, so it is refused, as are wrong counts and unknown
    // types.
    bool fits;
  } const cases[] = {
      {COLOR_RGB, COLOR_CMYK, true},  {COLOR_3_CHANNEL, COLOR_CMYK, true},
      {COLOR_Lab, COLOR_CMYK, false}, {COLOR_GRAY, COLOR_CMYK, false},
      {COLOR_RGB, COLOR_RGB, false},  {COLOR_RGB, COLOR_5_CHANNEL, false},
      {COLOR_RGB, 0, false},          {99, COLOR_CMYK, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.input << " -> " << c.output);
    SetLastError(0);
    EXPECT_EQ(TranslateColors(t, &in, 1, c.input, &out, c.output), c.fits ? TRUE : FALSE);
    if (!c.fits) {
      EXPECT_EQ(GetLastError(), ERROR_COLORSPACE_MISMATCH);
    }
  }
  // With a count of 0 the null arrays do not matter; with a count of 1 on the next line, the null
  // input is an error.
  EXPECT_TRUE(TranslateColors(t, nullptr, 0, COLOR_RGB, nullptr, COLOR_CMYK));
  EXPECT_FALSE(TranslateColors(t, nullptr, 1, COLOR_RGB, &out, COLOR_CMYK));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(DeleteColorTransform(t));
  // t still holds its old value here. Both a second deletion and a later translation must
  // recognise it as a dead handle.
  EXPECT_FALSE(DeleteColorTransform(t));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(TranslateColors(t, &in, 1, COLOR_RGB, &out, COLOR_CMYK));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseColorProfile(rgb);
  CloseColorProfile(cmyk);
}

// Byte bitmaps translate row by row as Little CMS translates the same bytes,
// rows a given stride apart or, with a stride of 0, their bytes rounded up to
// four; the profiles may be closed first. Formats the transform's ends do
// not take are refused.
TEST(IcmTransformTest, BitmapsTranslateAsLittleCmsDirectly) {
  const struct {
    const char* what;
    const char* source;
    const char* destination;
    BMFORMAT in, out;
    cmsUInt32Number lcmsIn, lcmsOut, flags;
    int inChannels, outChannels;
  } cases[] = {
      {"RGB to CMYK", "RGB", "CMYK", BM_RGBTRIPLETS, BM_CMYKQUADS, TYPE_RGB_8, TYPE_CMYK_8, cmsFLAGS_HIGHRESPRECALC, 3, 4},
      {"CMYK to gray", "CMYK", "Gray", BM_CMYKQUADS, BM_GRAY, TYPE_CMYK_8, TYPE_GRAY_8, cmsFLAGS_HIGHRESPRECALC, 4, 1},
      {"Lab to RGB", "Lab", "RGB", BM_LabTRIPLETS, BM_RGBTRIPLETS, TYPE_Lab_8, TYPE_RGB_8, cmsFLAGS_NOOPTIMIZE, 3, 3},
  };
  // Five pixels make the rounding visible: 15 bytes of RGB or Lab pad to 16, while 20 bytes of
  // CMYK need no padding.
  constexpr DWORD kWidth = 5, kHeight = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HPROFILE source = OpenFile(Generic(c.source));
    HPROFILE destination = OpenFile(Generic(c.destination));
    HTRANSFORM t = MakeTransform(source, destination, INTENT_PERCEPTUAL, INTENT_PERCEPTUAL, BEST_MODE);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(CloseColorProfile(source));
    EXPECT_TRUE(CloseColorProfile(destination));

    // inStride is the value the API must work out for itself when given 0: (15 + 3) / 4 * 4 = 16.
    // outStride is passed explicitly and leaves 7 spare bytes after each row, giving 27 for CMYK,
    // 12 for gray and 22 for RGB.
    const DWORD inStride = (kWidth * c.inChannels + 3) / 4 * 4, outStride = kWidth * c.outChannels + 7;
    // expected starts as a copy of the 0xAB filler, so comparing whole buffers also covers the
    // gaps between the output rows.
    std::vector<uint8_t> in(inStride * kHeight), out(outStride * kHeight, 0xAB), expected(out);
    // A repeatable pattern: 37 is odd, so no value comes twice within 256 bytes, and the largest
    // input here has 60.
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 37 + 11);
    ASSERT_TRUE(TranslateBitmapBits(t, in.data(), c.in, kWidth, kHeight, 0, out.data(), c.out, outStride, nullptr, 0));

    cmsHPROFILE chain[2] = {cmsOpenProfileFromFile(Generic(c.source).c_str(), "r"),
                            cmsOpenProfileFromFile(Generic(c.destination).c_str(), "r")};
    cmsHTRANSFORM direct = cmsCreateTransform(chain[0], c.lcmsIn, chain[1], c.lcmsOut, INTENT_PERCEPTUAL, c.flags);
    ASSERT_NE(direct, nullptr);
    // Little CMS reads a plain run of pixels, so a single call for the whole image would take the
    // row padding for colour.
    for (DWORD y = 0; y < kHeight; ++y)
      cmsDoTransform(direct, &in[y * inStride], &expected[y * outStride], kWidth);
    EXPECT_EQ(out, expected);  // the bytes between rows untouched as well
    cmsDeleteTransform(direct);
    cmsCloseProfile(chain[0]);
    cmsCloseProfile(chain[1]);

    // Formats of other spaces, and formats of no byte bitmap.
    SetLastError(0);
    // Giving the output format for the input as well names a known layout of the wrong space. That
    // is a mismatch, while the unknown format two lines on is an invalid parameter.
    EXPECT_FALSE(TranslateBitmapBits(t, in.data(), c.out, kWidth, 1, 0, out.data(), c.out, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_COLORSPACE_MISMATCH));
    EXPECT_FALSE(TranslateBitmapBits(t, in.data(), 0x7777, kWidth, 1, 0, out.data(), c.out, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(DeleteColorTransform(t));
    EXPECT_FALSE(TranslateBitmapBits(t, in.data(), c.in, kWidth, 1, 0, out.data(), c.out, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

TEST(IcmTransformTest, RefusedTransforms) {
  HPROFILE rgb = OpenFile(Generic("RGB"));
  HPROFILE cmyk = OpenFile(Generic("CMYK"));
  HPROFILE closed = OpenFile(Generic("Gray"));
  // Leaves a value that was once a good handle, for the last case below.
  CloseColorProfile(closed);
  HPROFILE pair[2] = {rgb, cmyk};
  HPROFILE withClosed[2] = {rgb, closed};
  DWORD intents[2] = {0, 0};
  // The ICC intents run from 0 to 3, so 4 is the first value out of range.
  DWORD badIntent[2] = {0, 4};
  struct Case {
    const char* what;
    PHPROFILE profiles;
    DWORD count;
    DWORD* intents;
    DWORD intentCount;
    // Each case has a single bad argument, so the code shows which check answered. The closed
    // profile comes with valid counts and intents and must therefore fail as a handle, not as a
    // parameter.
    DWORD error;
  } const cases[] = {
      {"no profiles", nullptr, 2, intents, 2, ERROR_INVALID_PARAMETER},
      {"no count", pair, 0, intents, 2, ERROR_INVALID_PARAMETER},
      {"no intents", pair, 2, nullptr, 2, ERROR_INVALID_PARAMETER},
      {"intent count neither one nor all", pair, 2, intents, 3, ERROR_INVALID_PARAMETER},
      {"unknown intent", pair, 2, badIntent, 2, ERROR_INVALID_PARAMETER},
      {"closed profile", withClosed, 2, intents, 2, ERROR_INVALID_HANDLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    EXPECT_EQ(
        CreateMultiProfileTransform(c.profiles, c.count, c.intents, c.intentCount, BEST_MODE, 0),
        nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  CloseColorProfile(rgb);
  CloseColorProfile(cmyk);
}

// Profiles that open but whose tables are damaged make no transform.
TEST(IcmTransformTest, DamagedTablesMakeNoTransform) {
  // Answers where the tag's 12-byte entry starts in the table, not where its data lies; the data
  // offset is in bytes 4 to 7 of that entry. 0 means not found and cannot be mistaken for an
  // entry, as the first one starts at 132.
  const auto tagOffset = [](const std::vector<uint8_t>& b, const char* sig) -> size_t {
    const auto big = [&](size_t at) {
      return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
             b[at + 3];
    };
    for (uint32_t i = 0; i < big(128); ++i)
      if (std::memcmp(&b[132 + 12 * i], sig, 4) == 0) return 132 + 12 * i;
    return 0;
  };
  std::vector<uint8_t> rgbBytes = ReadAll(Generic("RGB"));
  HPROFILE rgb = OpenMemory(rgbBytes);
  ASSERT_NE(rgb, nullptr);
  struct Case {
    const char* what;
    const char* kind;
    // Edits the bytes in place. The damage must leave the profile able to open, because the
    // refusal is expected later, when the transform is made.
    std::function<void(std::vector<uint8_t>&)> damage;
  } const cases[] = {
      {"table entry pointing past the end", "Gray",
       [&](std::vector<uint8_t>& b) {
         const size_t entry = tagOffset(b, "kTRC");
         // This is the top byte of a big-endian number, so the offset becomes at least 0xFF000000,
         // far beyond the end of the file.
         b[entry + 4] = 0xFF;  // offset
       }},
      {"device table with no grid", "CMYK",
       [&](std::vector<uint8_t>& b) {
         const size_t entry = tagOffset(b, "A2B0");
         // Follows the entry to the tag's data. Each byte is widened before its shift, so the top
         // one cannot overflow an int.
         const size_t at = (size_t{b[entry + 4]} << 24) | (size_t{b[entry + 5]} << 16) |
                           (size_t{b[entry + 6]} << 8) | b[entry + 7];
         b[at + 8] = 15;  // input channels
         // A table with no grid points has no values to interpolate between, and 15 inputs
         // contradict the four channels of CMYK.
         b[at + 10] = 0;  // grid points
       }},
      {"curve of absurd length", "Gray",
       [&](std::vector<uint8_t>& b) {
         const size_t entry = tagOffset(b, "kTRC");
         const size_t at = (size_t{b[entry + 4]} << 24) | (size_t{b[entry + 5]} << 16) |
                           (size_t{b[entry + 6]} << 8) | b[entry + 7];
         // The top byte of the count again: at least 0x7F000000 entries of two bytes each, over 4
         // GB claimed by a small file. The length has to be checked against the data before it is
         // used.
         b[at + 8] = 0x7F;  // entry count
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = ReadAll(Generic(c.kind));
    c.damage(bytes);
    HPROFILE damaged = OpenMemory(bytes);
    ASSERT_NE(damaged, nullptr) << "the header and tag table are sound";
    SetLastError(0);
    EXPECT_EQ(MakeTransform(damaged, rgb, 0, 0, BEST_MODE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_TRANSFORM);
    // A refused transform leaves the profile handle valid, so it still closes normally.
    EXPECT_TRUE(CloseColorProfile(damaged));
  }
  CloseColorProfile(rgb);
}

}  // namespace
}  // namespace icmtest
