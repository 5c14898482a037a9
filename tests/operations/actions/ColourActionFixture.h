// Colour actions over documents written for them, with colour management on:
// the plug-in's generic profiles as source and target of every family, so
// that converted values can be checked against Little CMS called here with
// the same profiles.
#pragma once

#include <filesystem>
#include <string>

#include "color/XAColorSystem.h"
#include "color/XAScratchStack.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GFoundation.h"
#include "tests/operations/actions/ActionFixture.h"
#include "tests/support/LittleCms.h"

namespace action_test {

inline std::string GenericProfile(const char* name) { return (std::filesystem::path(DV_ICC_DIR) / name).string(); }

// Colour management on, each family's generic profile as its source and
// target.
class GenericProfilesEntry : public XAScratchEntry {
 public:
  int32_t GetColorManagementState() const override { return kScratchStateSet; }
  int32_t GetSourceProfile(int32_t family, GText& name) const override { return Answer(family, name); }
  int32_t GetTargetProfile(int32_t family, GText& name) const override { return Answer(family, name); }

 private:
  static int32_t Answer(int32_t family, GText& name) {
    const char* file = family == 1   ? "Generic Tarlemo Gray.icm"
                       : family == 2 ? "Generic Tarlemo RGB.icm"
                       : family == 3 ? "Generic Tarlemo CMYK.icm"
                                     : nullptr;
    if (file == nullptr) return kScratchStateNone;
    name = GText(GenericProfile(file).c_str(), UTF8Encoding::Instance());
    return kScratchStateSet;
  }
};

class ColourActionTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    // The system services install the profile service that colour
    // management needs.
    ASSERT_TRUE(GSystemServicesStart());
    ASSERT_TRUE(XAColorSystemStart());
    XAScratchStack::Instance().Push(&profiles_);
  }
  void TearDown() override {
    XAScratchStack::Instance().Pop();
    XAColorSystemStop();
    GSystemServicesStop();
    ActionTest::TearDown();
  }
  // The system's transform between two generic profiles as the colour
  // management makes it: the intents of the headers, a byte a sample.
  static void Transform(const char* from, const char* to, cmsUInt32Number inFormat, cmsUInt32Number outFormat,
                        const uint8_t* in, uint8_t* out, int pixels) {
    cmsHPROFILE profiles[2] = {cmsOpenProfileFromFile(GenericProfile(from).c_str(), "r"),
                               cmsOpenProfileFromFile(GenericProfile(to).c_str(), "r")};
    ASSERT_TRUE(profiles[0] && profiles[1]);
    cmsUInt32Number intents[2] = {cmsGetHeaderRenderingIntent(profiles[0]), cmsGetHeaderRenderingIntent(profiles[1])};
    cmsBool blackPoint[2] = {0, 0};
    cmsFloat64Number adaptation[2] = {1, 1};
    cmsHTRANSFORM t = cmsCreateExtendedTransform(nullptr, 2, profiles, blackPoint, intents, adaptation, nullptr, 0,
                                                 inFormat, outFormat, cmsFLAGS_HIGHRESPRECALC);
    ASSERT_NE(t, nullptr);
    cmsDoTransform(t, in, out, static_cast<cmsUInt32Number>(pixels));
    cmsDeleteTransform(t);
    cmsCloseProfile(profiles[0]);
    cmsCloseProfile(profiles[1]);
  }
  // The operands of the operator as numbers, one list per use.
  static std::vector<std::vector<double>> Numbers(const std::string& content, const std::string& op, int count) {
    std::vector<std::vector<double>> out;
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < content.size()) {
      size_t end = content.find('\n', start);
      if (end == std::string::npos) end = content.size();
      lines.push_back(content.substr(start, end - start));
      start = end + 1;
    }
    for (const std::string& line : lines) {
      std::vector<std::string> tokens;
      size_t p = 0;
      while (p < line.size()) {
        size_t e = line.find_first_of(" \t\r", p);
        if (e == std::string::npos) e = line.size();
        if (e > p) tokens.push_back(line.substr(p, e - p));
        p = e + 1;
      }
      for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] != op || static_cast<int>(i) < count) continue;
        std::vector<double> values;
        for (size_t k = i - static_cast<size_t>(count); k < i; ++k) values.push_back(std::stod(tokens[k]));
        out.push_back(values);
      }
    }
    return out;
  }

  GenericProfilesEntry profiles_;
};

}  // namespace action_test
