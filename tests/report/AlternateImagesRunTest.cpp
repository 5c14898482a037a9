// Profiles that ask for images with alternate images, run over a page that
// places images with and without "Alternates": the lines of the check, the
// selection that narrows it to alternates for printing, the fix that comes
// first and leaves the check nothing to find, and the check's stored form.
#include "operations/checks/XAVCheckAlternateImages.h"

#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/report/ProfileRunFixture.h"

namespace profile_run_test {
namespace {

std::string Image(const std::string& extra) {
  return Stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 " +
                    extra,
                "\x80");
}

// A places twice an image whose alternate is the default for printing, B
// once an image with an alternate not for printing, C once an image without
// alternates; object 8 is the alternate.
std::vector<std::string> ImagesPage(bool withAlternates) {
  const std::string content =
      "q 10 0 0 10 10 10 cm /A Do Q q 10 0 0 10 30 10 cm /A Do Q q 10 0 0 10 50 10 cm /B Do Q "
      "q 10 0 0 10 70 10 cm /C Do Q";
  return OnePage(content, "/XObject << /A 5 0 R /B 6 0 R /C 7 0 R >>",
                 {Image(withAlternates ? "/Alternates [<< /Image 8 0 R /DefaultForPrinting true >>]" : ""),
                  Image(withAlternates ? "/Alternates [<< /Image 8 0 R >>]" : ""), Image(""), Image("")});
}

class AlternateImagesRun : public ProfileRunTest {};

TEST_F(AlternateImagesRun, TheProfileDecidesWhichImagesAreReportedAndHow) {
  const struct {
    const char* name;
    bool withAlternates;
    Settings settings;
    Lines lines;
  } cases[] = {
      {"any alternates, as a warning", true, {{1022, "1"}, {25008, "1"}, {25104, "0"}},
       {"Caution: Image contains alternate images (3x)"}},
      {"alternates for printing, as an error", true, {{1022, "1"}, {25008, "1"}, {31016, "1"}, {25104, "1"}},
       {"Error: Image contains alternates that are default for printing (2x)"}},
      {"a report level outside 0 and 1 silences the check", true, {{1022, "1"}, {25008, "1"}, {25104, "2"}}, {}},
      {"the category off", true, {{1022, "0"}, {25008, "1"}}, {}},
      {"no image has alternates", false, {{1022, "1"}, {25008, "1"}, {31016, "1"}}, {}},
      // The fix of step 13 acts before the check of step 39 looks.
      {"removed first by the fix", true,
       {{1022, "1"}, {25008, "1"}, {25206, "1"}, {25207, "1"}, {2001, "1"}},
       {"Fixed: Alternate images removed, kept Highest Resolution Image (2x)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPdf(ImagesPage(c.withAlternates));
    RunProfile(Profile(c.settings));
    EXPECT_EQ(ReportLines(), c.lines);
    Close();
  }
}

TEST_F(AlternateImagesRun, TheLineLinksTheFirstHitsPage) {
  OpenPdf(ImagesPage(true));
  RunProfile(Profile({{1022, "1"}, {25008, "1"}}));
  ASSERT_EQ(ReportLines().size(), 1u);
  ASSERT_FALSE(ReportWriter::Get().GetLocations().empty());
  EXPECT_EQ(ReportWriter::Get().GetLocations()[0].page, 1);
}

TEST_F(AlternateImagesRun, InReportDataModeEveryHitHasItsOwnRecord) {
  OpenPdf(ImagesPage(true));
  SetReportDataMode(true);
  RunProfile(Profile({{1022, "1"}, {25008, "1"}, {31016, "1"}}));
  EXPECT_EQ(records_->GetArrayLength(kCheckAlternateImagesCode), 2);
  SetReportDataMode(false);
  RunProfile(Profile({{1022, "1"}, {25008, "1"}, {31016, "1"}}));
  EXPECT_EQ(records_->GetArrayLength(kCheckAlternateImagesCode), 1);
  // The record keeps the flag and which readers can show it.
  XACosDict record = XACosDict::OpenChildAt(records_.get(), kCheckAlternateImagesCode, 0);
  int32_t flag = -1;
  ASSERT_TRUE(record.GetInt(17, flag));
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(record.GetVersion(1), -1);
  EXPECT_EQ(record.GetVersion(2), 2);
}

TEST_F(AlternateImagesRun, StoredChecksComeBackByTheirVersion) {
  const CosDoc cos = PDDocGetCosDoc(profileDoc_);
  // Written and read back: version 2 with the flag.
  XAVPropertyDictionary written(CosNewDict(cos, false, 8));
  XAVCheckAlternateImages(true).WriteProperties(written, nullptr);
  GArray<int32_t> versions;
  ASSERT_TRUE(written.GetIntList(kVersionListKey, versions));
  EXPECT_EQ(versions[0], 2);
  XAVCheckAlternateImages read(false);
  read.ReadProperties(written, nullptr);
  EXPECT_TRUE(read.IsDefaultForPrinting());
  // Version 1 had no choice, whatever key 1 holds; without a version list
  // the flag stays.
  const struct {
    int32_t version;  // 0: no list
    bool before, after;
  } cases[] = {{1, true, false}, {0, true, true}, {0, false, false}, {2, false, true}};
  for (const auto& c : cases) {
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    if (c.version != 0) {
      GArray<int32_t> list;
      list.Append(c.version);
      dict.SetIntList(kVersionListKey, list);
    }
    dict.SetBool(1, true);
    XAVCheckAlternateImages check(c.before);
    check.ReadProperties(dict, nullptr);
    EXPECT_EQ(check.IsDefaultForPrinting(), c.after) << c.version << " " << c.before;
  }
  // The registered prototype: any alternates, and its name.
  std::unique_ptr<XAVOperation> prototype(CreateOperationByType(kCheckAlternateImagesCode));
  ASSERT_NE(prototype, nullptr);
  auto* check = dynamic_cast<XAVCheckAlternateImages*>(prototype.get());
  ASSERT_NE(check, nullptr);
  EXPECT_FALSE(check->IsDefaultForPrinting());
  GText name;
  check->GetName(name);
  EXPECT_EQ(Utf8(name), "Check for Alternate Images");
}

}  // namespace
}  // namespace profile_run_test
