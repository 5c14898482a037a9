// A 4000 x 4000 RGB image converted to CMYK with the generic profiles:
// through the converter chain row by row (a new converter each iteration,
// which finds the transform kept since the first; whole rows of the sample
// buffers through the system) against the same transform made and called
// directly in Little CMS on the packed image.
// Not run by CI: build with -DDV_BUILD_BENCH=ON and run by hand.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "color/ImageSampleBuffer.h"
#include "color/XAColorConverterFactory.h"
#include "color/XAColorSystem.h"
#include "platform/host/Host.h"
#include "tests/plugin/TestPlugin.h"

// After the Windows names, which Little CMS defines as macros.
#include <lcms2.h>

namespace {

constexpr int kSide = 4000;

std::string Profile(const char* kind) { return std::string(DV_ICC_DIR) + "/Generic Tarlemo " + kind + ".icm"; }

// A smooth RGB image with every channel varying.
const std::vector<uint8_t>& Image() {
  static const std::vector<uint8_t> pixels = [] {
    std::vector<uint8_t> p(static_cast<size_t>(kSide) * kSide * 3);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        uint8_t* px = &p[(static_cast<size_t>(y) * kSide + x) * 3];
        px[0] = static_cast<uint8_t>(x * 255 / kSide);
        px[1] = static_cast<uint8_t>(y * 255 / kSide);
        px[2] = static_cast<uint8_t>((x + y) & 0xFF);
      }
    return p;
  }();
  return pixels;
}

void BM_ConverterChain(benchmark::State& state) {
  const std::string root = (std::filesystem::temp_directory_path() / "colorconvertbench").string();
  setenv("DV_WIN_ROOT", root.c_str(), 1);
  Host host;
  LoadTestPlugin(host);
  IcmStart();
  PDEColorSpace rgb = PDEColorSpaceCreateFromName(ASAtomFromString("DeviceRGB"));
  PDEColorSpace cmyk = PDEColorSpaceCreateFromName(ASAtomFromString("DeviceCMYK"));
  PixelSampleBuffer source(kSide, kSide, 3);
  std::copy(Image().begin(), Image().end(), source.PixelAddress(0, 0));
  PixelSampleBuffer target(kSide, kSide, 4);
  const std::string rgbPath = Profile("RGB"), cmykPath = Profile("CMYK");
  for (auto _ : state) {
    std::unique_ptr<XAColorConverter> converter(CreateColorConverter(rgb, cmyk, rgbPath.c_str(), cmykPath.c_str()));
    if (!converter || !converter->HasTransform()) {
      state.SkipWithError("no transform");
      break;
    }
    for (int row = 0; row < kSide; ++row) converter->Convert(&source, &target, row);
    benchmark::DoNotOptimize(target.PixelAddress(0, 0));
  }
  PDERelease(rgb);
  PDERelease(cmyk);
  IcmStop();
}
BENCHMARK(BM_ConverterChain)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LittleCmsDirect(benchmark::State& state) {
  cmsHPROFILE rgb = cmsOpenProfileFromFile(Profile("RGB").c_str(), "r");
  cmsHPROFILE cmyk = cmsOpenProfileFromFile(Profile("CMYK").c_str(), "r");
  std::vector<uint8_t> out(static_cast<size_t>(kSide) * kSide * 4);
  const std::vector<uint8_t>& in = Image();
  for (auto _ : state) {
    cmsHPROFILE chain[2] = {rgb, cmyk};
    cmsBool bpc[2] = {FALSE, FALSE};
    cmsUInt32Number intents[2] = {cmsGetHeaderRenderingIntent(rgb), cmsGetHeaderRenderingIntent(cmyk)};
    cmsFloat64Number adaptation[2] = {1, 1};
    cmsHTRANSFORM t = cmsCreateExtendedTransform(nullptr, 2, chain, bpc, intents, adaptation, nullptr, 0, TYPE_RGB_8,
                                                 TYPE_CMYK_8, cmsFLAGS_HIGHRESPRECALC);
    cmsDoTransform(t, in.data(), out.data(), static_cast<cmsUInt32Number>(in.size() / 3));
    cmsDeleteTransform(t);
    benchmark::DoNotOptimize(out.data());
  }
  cmsCloseProfile(rgb);
  cmsCloseProfile(cmyk);
}
BENCHMARK(BM_LittleCmsDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
