// The PDF/X output intent check over documents with no, one, several and
// damaged output intents; its exact result lines, stored settings and
// prototype.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "binding/CosCalls.h"
#include "operations/checks/XAVCheckPDFXOutputIntent.h"
#include "operations/framework/PDFXOutputIntent.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "session/CoreLibrary.h"
#include "session/XARepositoryDocument.h"
#include "tests/operations/checks/CheckRun.h"
#include "tests/support/HandWrittenPdf.h"

namespace {

using Lines = std::vector<std::string>;

std::filesystem::path ProfilePath(const char* name) { return std::filesystem::path(DV_ICC_DIR) / name; }

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

XAColor ProfileColor(const char* name) {
  GFile file;
  file.SetNativePath(GText(ProfilePath(name).string().c_str(), UTF8Encoding::Instance()));
  XAColor color(-1.0);
  color.MakeICCBased(file, 0, 0, 0, 1);
  return color;
}

std::string StreamOf(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

const std::string kRegistry = kOutputConditionRegistry;

std::string Registered(const std::string& id, const std::string& extra = "/Info (Coated)") {
  return "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (" + id + ") /RegistryName (" + kRegistry +
         ") " + extra + " >>";
}
std::string Own(const std::string& extra) {
  return "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (Press A) " + extra + " >>";
}

class PDFXOutputIntentTest : public CheckTest {
 protected:
  // A one-page document whose catalog carries the "OutputIntents" value
  // (none when empty); object 4 is the generic CMYK printer profile, 5 the
  // generic gray profile.
  PDDoc WithIntents(const std::string& intents) {
    static const std::string cmyk = ReadFile(ProfilePath("Generic Tarlemo CMYK.icm"));
    static const std::string gray = ReadFile(ProfilePath("Generic Tarlemo Gray.icm"));
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R " + (intents.empty() ? "" : "/OutputIntents " + intents) + " >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
        StreamOf("/N 4", cmyk), StreamOf("/N 1", gray)};
    return OpenWrittenPdf("intent" + std::to_string(files++) + ".pdf", HandWrittenPdf(objects, ""));
  }
  Lines Check(PDDoc pdf, XAVCheckPDFXOutputIntent& check) {
    check.SetSeverity(2);
    RunChecks(pdf, {&check});
    return ReportLines();
  }
};

TEST_F(PDFXOutputIntentTest, TheCheckNamesWhatTheIntentLacks) {
  const XAColor none(-1.0);
  const XAColor cmyk = ProfileColor("Generic Tarlemo CMYK.icm");
  ASSERT_TRUE(cmyk.IsValid());
  GText profileName;
  cmyk.GetProfileName(profileName);
  ASSERT_GT(profileName.Length(), 0);
  const std::string cmykName = Utf8Of(profileName);
  const std::string x1a = "Caution: Output intent does not conform to PDF/X-1a standard";
  const std::string x3 = "Caution: Output intent does not conform to PDF/X-3:2002 standard";
  struct Case {
    const char* what;
    std::string intents;
    bool pdfx1a;
    bool characterization;
    std::string identifier;  // empty: no condition
    bool profile;
    bool withColor;
    Lines lines;
  } cases[] = {
      {"no output intent, PDF/X-1a", "", true, false, "", false, false, {x1a}},
      {"no output intent, PDF/X-3", "", false, false, "", false, false, {x3}},
      {"registered, no profile", "[" + Registered("CGATS TR 001") + "]", false, false, "", false, false, {}},
      {"registry name only", "[<< /S /GTS_PDFX /RegistryName (" + kRegistry + ") /Info (x) >>]", true, false, "",
       false, false, {x1a}},
      {"two intents", "[" + Registered("CGATS TR 001") + Registered("FOGRA4") + "]", false, false, "", false, false,
       {x3}},
      {"identifier a number", "[<< /S /GTS_PDFX /OutputConditionIdentifier 4 /Info (x) >>]", false, false, "",
       false, false, {x3}},
      {"intents a dictionary", Registered("CGATS TR 001"), true, false, "", false, false, {x1a}},
      {"own condition with CMYK profile", "[" + Own("/Info (x) /DestOutputProfile 4 0 R") + "]", true, false, "",
       false, false, {}},
      {"gray monitor profile under PDF/X-3", "[" + Own("/Info (x) /DestOutputProfile 5 0 R") + "]", false, false,
       "", false, false, {x3}},
      {"another condition", "[" + Registered("FOGRA4") + "]", true, true, "FOGRA5", false, false,
       {"Caution: Output intent does not use FOGRA5 as characterization"}},
      {"condition none, one named", "[" + Registered("FOGRA4") + "]", true, true, "", false, false,
       {"Caution: Output intent uses a characterization"}},
      {"profile none, one embedded", "[" + Own("/Info (x) /DestOutputProfile 4 0 R") + "]", true, false, "", true,
       false, {"Caution: Output intent uses an ICC profile"}},
      {"profile chosen, none embedded", "[" + Registered("FOGRA4") + "]", true, false, "", true, true,
       {"Caution: Output intent does not use " + cmykName + " as ICC profile"}},
      {"profile chosen and embedded", "[" + Own("/Info (x) /DestOutputProfile 4 0 R") + "]", false, false, "",
       true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PDDoc pdf = WithIntents(c.intents);
    ASSERT_NE(pdf, nullptr);
    XAVCheckPDFXOutputIntent check;
    check.SetCondition(c.pdfx1a, c.characterization, c.profile, GText(c.identifier.c_str()),
                       GText(c.identifier.empty() ? "" : kRegistry.c_str()), GText("CMYK"),
                       c.withColor ? cmyk : none);
    if (c.identifier.empty()) check.Settings().SetCondition(-1);
    EXPECT_EQ(Check(pdf, check), c.lines);
  }
}

TEST_F(PDFXOutputIntentTest, ErrorLevelHitsFailTheReport) {
  PDDoc pdf = WithIntents("");
  ASSERT_NE(pdf, nullptr);
  XAVCheckPDFXOutputIntent check;
  check.SetSeverity(3);
  RunChecks(pdf, {&check});
  bool allWarnings = true;
  EXPECT_EQ(ReportLines(&allWarnings), Lines{"Error: Output intent does not conform to PDF/X-1a standard"});
  EXPECT_FALSE(allWarnings);
}

TEST_F(PDFXOutputIntentTest, SettingsAreStoredAndThePrototypeIsRegistered) {
  ASSERT_TRUE(CoreLibrary::Start());
  XARepositoryDocument repository;
  repository.Reset();
  XAVCheckPDFXOutputIntent written;
  written.SetCondition(false, true, false, GText("Press A"), GText("reg"), GText("RGB"), XAColor(-1.0));
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  written.WriteProperties(dict, &repository);
  XAVCheckPDFXOutputIntent read;
  read.ReadProperties(dict, &repository);
  EXPECT_FALSE(read.Settings().IsPDFX1a());
  EXPECT_TRUE(read.Settings().UsesCharacterization());
  EXPECT_EQ(read.Settings().GetCondition(), CountOutputConditions() + 1);
  GText registry;
  read.Settings().GetConditionRegistry(registry);
  EXPECT_EQ(Utf8Of(registry), "reg");

  auto proto = Make(kCheckPDFXOutputIntentCode);
  ASSERT_NE(proto, nullptr);
  EXPECT_EQ(proto->GetKind(), kCheckOperation);
  EXPECT_EQ(proto->GetListCategory(), 4);
  GText name;
  proto->GetName(name);
  EXPECT_EQ(Utf8Of(name), "Check PDF/X Output Intent");
  auto* check = dynamic_cast<XAVCheckPDFXOutputIntent*>(proto.get());
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->Settings().IsPDFX1a());
  EXPECT_EQ(check->Settings().GetCondition(), 0);
}

}  // namespace
