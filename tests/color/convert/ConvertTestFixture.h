// A host with the test plug-in loaded, colour management bound, a new
// document for the colour spaces, and helpers to convert pixels through the
// converter chain. The stand-in's folders live under a temporary root.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "color/ImageSampleBuffer.h"
#include "color/XAColorConverterFactory.h"
#include "color/XAColorSystem.h"
#include "platform/hostapi/HostError.h"
#include "tests/plugin/TestPlugin.h"

namespace convtest {

// The kind fills in the file name, so "CMYK" gives "Generic Tarlemo CMYK.icm" in the build's
// profile folder.
inline std::string GenericProfilePath(const std::string& kind) {
  return std::string(DV_ICC_DIR) + "/Generic Tarlemo " + kind + ".icm";
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened gives an empty string, not an error.
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Colour management taken away while it lives, as on a system without it.
class NoIcm {
 public:
  NoIcm() { Rebind("1"); }
  ~NoIcm() { Rebind(nullptr); }

 private:
  static void Rebind(const char* absent) {
    if (absent)
      setenv("DV_ICM_ABSENT", absent, 1);
    else
      unsetenv("DV_ICM_ABSENT");
    // The variable must be changed before this pair runs, because binding decides afresh whether
    // colour management is there. Releasing also drops the cached transforms, so none made earlier
    // is reused.
    ReleaseIcmApi();
    BindIcmApi();
  }
};

}  // namespace convtest

class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "dvconv-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so the pattern holds the real folder name
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    setenv("DV_WIN_ROOT", (root / "win").c_str(), 1);
    ASSERT_TRUE(LoadTestPlugin(host).loaded);
    IcmStart();
    // Without this check, a failed bind would let conversions fall back to the formulas.
    ASSERT_TRUE(IcmAvailable);
    doc = PDDocCreate();
    cos = PDDocGetCosDoc(doc);
  }
  // Colour spaces go before the document their Cos objects were made in, and the folder goes last.
  void TearDown() override {
    for (PDEColorSpace space : spaces) PDERelease(space);
    PDDocClose(doc);
    IcmStop();
    unsetenv("DV_WIN_ROOT");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // Takes over the caller's reference and releases it in TearDown, so tests must not release a
  // space made by these helpers.
  PDEColorSpace Keep(PDEColorSpace space) {
    spaces.push_back(space);
    return space;
  }
  PDEColorSpace Device(const char* name) { return Keep(PDEColorSpaceCreateFromName(ASAtomFromString(name))); }
  CosObj Name(const char* n) { return CosNewName(cos, 0, ASAtomFromString(n)); }
  CosObj Numbers(std::initializer_list<double> values) {
    CosObj array = CosNewArray(cos, 0, static_cast<ASInt32>(values.size()));
    ASInt32 i = 0;
    // ASFixed holds 16.16 numbers, and the cast drops the remainder: 1 becomes 65536, and 0.9505
    // becomes 62291 (from 62291.968).
    for (double v : values) CosArrayPut(array, i++, CosNewFixed(cos, 0, static_cast<ASFixed>(v * 65536)));
    return array;
  }
  // [/family dict] with the given entries.
  PDEColorSpace CieSpace(const char* family, std::initializer_list<std::pair<const char*, CosObj>> entries) {
    CosObj dict = CosNewDict(cos, 0, 4);
    for (const auto& [key, value] : entries) CosDictPut(dict, ASAtomFromString(key), value);
    CosObj array = CosNewArray(cos, 0, 2);
    CosArrayPut(array, 0, Name(family));
    CosArrayPut(array, 1, dict);
    return Keep(PDEColorSpaceCreateFromCosObj(&array));
  }
  PDEColorSpace Lab() { return CieSpace("Lab", {{"WhitePoint", Numbers({0.9505, 1, 1.089})}}); }
  PDEColorSpace CalGray() { return CieSpace("CalGray", {{"WhitePoint", Numbers({0.9505, 1, 1.089})}}); }
  PDEColorSpace CalRGB(std::initializer_list<std::pair<const char*, CosObj>> entries) { return CieSpace("CalRGB", entries); }
  // [/ICCBased stream] over the profile's bytes.
  PDEColorSpace IccSpace(const std::string& profile, int components) {
    CosObj dict = CosNewDict(cos, 0, 1);
    // N is the caller's count, not the profile's, so a test can declare one component over an RGB
    // profile.
    CosDictPut(dict, ASAtomFromString("N"), CosNewInteger(cos, 0, components));
    ASStm stm = ASMemStmRdOpen(profile.data(), static_cast<ASUns32>(profile.size()));
    // The stream is made indirect, as PDF requires of streams; the dictionaries and arrays here
    // are direct.
    CosObj stream = CosNewStream(cos, 1, stm, 0, 0, dict, CosNewNull(), static_cast<ASInt32>(profile.size()));
    ASStmClose(stm);
    CosObj array = CosNewArray(cos, 0, 2);
    CosArrayPut(array, 0, Name("ICCBased"));
    CosArrayPut(array, 1, stream);
    return Keep(PDEColorSpaceCreateFromCosObj(&array));
  }

  // Pixels (components interleaved, one row) converted by a new converter;
  // the destination starts filled with fill.
  std::vector<int> Convert(PDEColorSpace from, PDEColorSpace to, const std::vector<int>& pixels, int width,
                           const char* fromPath = nullptr, const char* toPath = nullptr, uint8_t fill = 0) {
    // The source's channel count follows from the data: 81 samples at width 27 make 3 channels.
    // The width must be above zero and divide the sample count.
    const int inComps = static_cast<int>(pixels.size()) / width;
    const int outComps = PDEColorSpaceGetNumComps(to);
    PixelSampleBuffer source(width, 1, inComps);
    PixelSampleBuffer target(width, 1, outComps);
    // A known starting value shows which samples the converter left untouched.
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < outComps; ++c) target.SetSample(x, 0, c, fill);
    // With 3 channels, sample 4 lands in pixel 1, channel 1.
    for (int i = 0; i < static_cast<int>(pixels.size()); ++i)
      source.SetSample(i / inComps, 0, i % inComps, static_cast<uint8_t>(pixels[i]));
    // A refused pair raises a HostError here, which passes through to the caller.
    std::unique_ptr<XAColorConverter> converter(CreateColorConverter(from, to, fromPath, toPath));
    // ASSERT_NE can't be used in a function that returns a value, so a null converter is recorded
    // as a failure and gives an empty result.
    EXPECT_NE(converter, nullptr);
    if (!converter) return {};
    converter->Convert(&source, &target, 0);
    std::vector<int> out;
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < outComps; ++c) out.push_back(target.GetSample(x, 0, c));
    return out;
  }

  // The host error a body raises, 0 when none.
  static ASInt32 ErrorOf(const std::function<void()>& body) {
    // Only HostError is turned into a code; another exception type passes through to the test.
    try {
      body();
    } catch (const HostError& error) {
      return error.Code();
    }
    return 0;
  }

  std::filesystem::path root;
  // Built before SetUp sets DV_WIN_ROOT and destroyed after TearDown, so it outlives the document
  // and spaces.
  Host host;
  PDDoc doc = nullptr;
  CosDoc cos = nullptr;
  std::vector<PDEColorSpace> spaces;
};
