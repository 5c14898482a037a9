// Current-format PDF Profiles that keep ICC profiles, converted and run over
// small pages written by hand: the ICC tagging check against the profile's
// target profile, the tagging fix, and the default colour space fixes. The
// changed files are read back by qpdf and their profiles judged by Little
// CMS.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "tests/report/ProfileRunFixture.h"
#include "tests/support/ToolOutput.h"

#include "tests/support/LittleCms.h"

namespace profile_run_test {
namespace {

const std::string kIccFolder = "/usr/share/color/icc/ghostscript/";

// The description of an ICC profile as Little CMS reads it ("" when the
// data is no profile).
std::string Description(const std::string& data) {
  cmsHPROFILE profile = cmsOpenProfileFromMem(data.data(), static_cast<cmsUInt32Number>(data.size()));
  if (profile == nullptr) return "";
  char text[256] = {0};
  cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
  cmsCloseProfile(profile);
  return text;
}

// The data colour space of an ICC profile (0 when the data is no profile).
cmsColorSpaceSignature DataSpace(const std::string& data) {
  cmsHPROFILE profile = cmsOpenProfileFromMem(data.data(), static_cast<cmsUInt32Number>(data.size()));
  if (profile == nullptr) return cmsColorSpaceSignature(0);
  const cmsColorSpaceSignature space = cmsGetColorSpace(profile);
  cmsCloseProfile(profile);
  return space;
}

// A page with one square painted in an ICC-based RGB of sRGB (object 5) and
// one in DeviceRGB; with a DefaultRGB of sRGB when asked.
std::vector<std::string> TwoSquares(bool defaultRGB) {
  const std::string srgb = FileBytes(kIccFolder + "srgb.icc");
  std::string spaces = "/ColorSpace << /CS0 [/ICCBased 5 0 R]";
  if (defaultRGB) spaces += " /DefaultRGB [/ICCBased 5 0 R]";
  spaces += " >>";
  return OnePage("/CS0 cs 1 0 0 sc 10 10 50 50 re f 0 0 1 rg 100 100 50 50 re f", spaces,
                 {Stream("/N 3", srgb)});
}

class ProfileICCRun : public ProfileRunTest {
 protected:
  // One of the system's ICC profiles, kept in the profile under the key.
  void KeepProfile(JobProfile& profile, int32_t key, const std::string& name) {
    const std::filesystem::path copy = root_ / ("kept-" + std::to_string(kept_++) + "-" + name);
    std::filesystem::copy_file(kIccFolder + name, copy);
    GFile file;
    file.SetNativePath(GText(copy.c_str()));
    profile.SetFileValue(key, file);
  }
  // Saves the document, checks it with qpdf and opens the saved file.
  void SaveAndRead(QPDF& saved) {
    const std::string path = Save();
    int status = -1;
    const std::string check = ToolOutput("qpdf --check '" + path + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << check;
    saved.processFile(path.c_str());
  }
  static std::string StreamData(QPDFObjectHandle stream) {
    if (!stream.isStream()) return "";
    std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_all);
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  }
  // The ICC profile data of an [/ICCBased stream] space ("" for another).
  static std::string ICCData(QPDFObjectHandle space) {
    if (!space.isArray() || space.getArrayNItems() != 2 || !space.getArrayItem(0).isNameAndEquals("/ICCBased"))
      return "";
    return StreamData(space.getArrayItem(1));
  }
  static QPDFObjectHandle FirstPage(QPDF& pdf) {
    QPDFObjectHandle page = pdf.getAllPages().at(0);
    return page;
  }
  static QPDFObjectHandle PageResources(QPDF& pdf) { return FirstPage(pdf).getKey("/Resources"); }

  int kept_ = 0;
};

TEST_F(ProfileICCRun, TheTaggingCheckComparesWithTheProfilesTargetProfile) {
  const struct {
    const char* name;
    const char* target;
    Lines lines;
  } cases[] = {
      // The square already in sRGB is not reported.
      {"target sRGB", "srgb.icc", {"Caution: Line art is not tagged with ICC profile Artifex Software sRGB ICC Profile"}},
      // Another RGB profile: both squares.
      {"target Adobe RGB", "a98.icc", {"Caution: Line art is not tagged with ICC profile Artifex Software A98 ICC Profile  (2x)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPdf(TwoSquares(false));
    JobProfile& profile = Profile({{1010, "1"}, {13000, "1"}, {13001, "1"}, {13100, "0"}});
    KeepProfile(profile, 9303, c.target);
    RunProfile(profile);
    EXPECT_EQ(ReportLines(), c.lines);
    Close();
  }
}

TEST_F(ProfileICCRun, TheTaggingFixTagsWithTheKeptProfile) {
  OpenPdf(TwoSquares(false));
  // The fix and, after it, the check against the same target.
  JobProfile& profile =
      Profile({{1010, "1"}, {13000, "1"}, {13001, "1"}, {13200, "1"}, {13100, "1"}, {2001, "1"}});
  KeepProfile(profile, 9303, "srgb.icc");
  RunProfile(profile);
  // The check that follows finds both squares in sRGB.
  EXPECT_EQ(ReportLines(), (Lines{"Fixed: Changed ICC profile tag (1x)"}));

  QPDF saved;
  SaveAndRead(saved);
  // Both squares are painted in an ICC-based space now, with the kept
  // profile's data.
  const std::vector<std::string> spaces = Operands(StreamData(FirstPage(saved).getKey("/Contents")), "cs");
  ASSERT_EQ(spaces.size(), 2u) << StreamData(FirstPage(saved).getKey("/Contents"));
  const std::string srgb = FileBytes(kIccFolder + "srgb.icc");
  for (const std::string& name : spaces) {
    SCOPED_TRACE(name);
    const std::string data = ICCData(PageResources(saved).getKey("/ColorSpace").getKey(name));
    EXPECT_EQ(DataSpace(data), cmsSigRgbData);
    EXPECT_EQ(Description(data), Description(srgb));
    EXPECT_TRUE(data == srgb);
  }
}

TEST_F(ProfileICCRun, ThePDFXDefaultColourFixWritesTheKeptProfiles) {
  OpenPdf(TwoSquares(false));
  JobProfile& profile = Profile({{1029, "1"}, {31011, "1"}, {31203, "1"}, {2001, "1"}});
  KeepProfile(profile, 31205, "a98.icc");
  KeepProfile(profile, 31206, "ps_cmyk.icc");
  RunProfile(profile);
  EXPECT_EQ(ReportLines(), (Lines{"Fixed: Changed default color spaces (1x)"}));

  QPDF saved;
  SaveAndRead(saved);
  QPDFObjectHandle spaces = PageResources(saved).getKey("/ColorSpace");
  const std::string rgb = ICCData(spaces.getKey("/DefaultRGB"));
  EXPECT_EQ(DataSpace(rgb), cmsSigRgbData);
  EXPECT_EQ(Description(rgb), Description(FileBytes(kIccFolder + "a98.icc")));
  const std::string cmyk = ICCData(spaces.getKey("/DefaultCMYK"));
  EXPECT_EQ(DataSpace(cmyk), cmsSigCmykData);
  EXPECT_EQ(Description(cmyk), Description(FileBytes(kIccFolder + "ps_cmyk.icc")));
  // No gray profile kept: no DefaultGray.
  EXPECT_FALSE(spaces.hasKey("/DefaultGray"));
}

TEST_F(ProfileICCRun, TheDefaultColourSpaceFixRemovesThem) {
  // Without the fix the check reports the page's default space.
  OpenPdf(TwoSquares(true));
  RunProfile(Profile({{1010, "1"}, {35001, "1"}, {35002, "1"}, {2001, "1"}}));
  EXPECT_EQ(ReportLines(), (Lines{"Error: Page contains a default color space"}));
  Close();
  // The fix comes first and leaves the check nothing.
  OpenPdf(TwoSquares(true));
  RunProfile(Profile({{1010, "1"}, {35001, "1"}, {35003, "1"}, {35002, "1"}, {2001, "1"}}));
  EXPECT_EQ(ReportLines(), (Lines{"Fixed: Changed default color spaces (1x)"}));
  QPDF saved;
  SaveAndRead(saved);
  QPDFObjectHandle spaces = PageResources(saved).getKey("/ColorSpace");
  EXPECT_FALSE(spaces.hasKey("/DefaultRGB"));
  // The square's own ICC-based space stays.
  EXPECT_EQ(DataSpace(ICCData(spaces.getKey("/CS0"))), cmsSigRgbData);
}

}  // namespace
}  // namespace profile_run_test
