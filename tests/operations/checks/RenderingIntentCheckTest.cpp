// The rendering intent check over images, paths and text with and without
// intents in their graphics state.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckRenderingIntent.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// The fixture builds one-page PDFs and runs rendering intent checks over them. A test writes the
// page content with Page and Image, makes checks with Check, and passes both to RunAll, which runs
// them and returns the report lines. The run also leaves its records in the fixture, so a test can
// read values the lines don't show, but only until the next run.
class RenderingIntentTest : public CheckTest {
 protected:
  PDDoc Page(const std::string& content) {
    // The list order gives the object numbers: content is 4, image 5, font 6. An object added in
    // the middle would shift the numbers that the page's references rely on.
    return Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 4 0 R /Resources << /XObject << "
                 "/Im 5 0 R >> /Font << /F 6 0 R >> >> >>",
                 StreamObject("", content),
                 StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                              "/BitsPerComponent 8",
                              "\x80"),
                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
  }
  // An empty intent leaves out the ri operator, so the image is drawn with the default. The q and
  // Q pair keeps each intent to its own image; without it, an image with no intent would take over
  // the previous one's.
  static std::string Image(const char* intent) {
    return std::string("q ") + (intent[0] != '\0' ? std::string("/") + intent + " ri " : "") +
           "10 0 0 10 10 10 cm /Im Do Q ";
  }
  Lines RunAll(PDDoc pdf, const std::vector<XAVOperation*>& checks) {
    RunChecks(pdf, checks);
    return ReportLines();
  }
  std::unique_ptr<XAVCheckRenderingIntent> Check(int32_t kinds, const std::string& intent, int32_t mode) {
    auto check = std::make_unique<XAVCheckRenderingIntent>(kinds, intent, mode);
    // Severity 2 is what makes the expected lines begin with "Caution:"; with 3 they begin with
    // "Error:".
    check->SetSeverity(2);
    return check;
  }
};

TEST_F(RenderingIntentTest, ModesJudgeTheIntentFound) {
  // The host's default intent is Relative Colorimetric; an intent marked
  // for removal reads as none.
  PDDoc pdf = Page(Image("") + Image("AbsoluteColorimetric") + Image("Perceptual") + Image("perceptual") +
                   Image("KWEL:RI_to_be_removed"));
  ASSERT_NE(pdf, nullptr);
  // Five images are drawn, so "must use" hits the four that differ, and "must not use any" hits
  // all but the marked one. The lower-case "perceptual" counts as an intent but not as Perceptual,
  // which is why "must not use Perceptual" has one hit.
  struct Case {
    std::string intent;
    int32_t mode;
    Lines lines;
    int32_t found;  // key 17 of the latest hit
  };
  const Case cases[] = {
      {"AbsoluteColorimetric", kIntentMustUse, {"Caution: Object does not use Absolute Colorimetric rendering intent (4x)"}, -1},
      {"Perceptual", kIntentMustNotUse, {"Caution: Object uses Perceptual rendering intent"}, 698},
      {"Perceptual", kIntentMustUse, {"Caution: Object does not use Perceptual rendering intent (4x)"}, -1},
      {"Saturation", kIntentMustUseSome, {"Caution: Object doen not use any rendering intent"}, -1},
      {"Saturation", kIntentMustNotUseAny, {"Caution: Object uses %1 rendering intent (4x)"}, -1},
  };
  for (const Case& c : cases) {
    auto check = Check(kImageKind, c.intent, c.mode);
    EXPECT_EQ(RunAll(pdf, {check.get()}), c.lines) << c.intent << " " << c.mode;
    // Starting from 0 keeps a value that was never read apart from the expected -1, which stands
    // for an intent without a code.
    int32_t found = 0;
    ASSERT_TRUE(XACosDict::OpenChildAt(records.get(), kCheckRenderingIntentCode, 0).GetInt(17, found));
    EXPECT_EQ(found, c.found) << c.intent << " " << c.mode;
  }
}

TEST_F(RenderingIntentTest, SettingsShareRecordsAndKindsFilter) {
  PDDoc pdf = Page(Image("") + "/Saturation ri 10 10 50 50 re f BT /F 12 Tf 10 10 Td (A) Tj ET");
  ASSERT_NE(pdf, nullptr);
  // The prototype (images, must use Absolute Colorimetric), a second check
  // of the same setting and one of another setting over every object.
  std::unique_ptr<XAVOperation> prototype = Make(kCheckRenderingIntentCode);
  ASSERT_NE(prototype, nullptr);
  auto same = Check(kImageKind, "AbsoluteColorimetric", kIntentMustUse);
  auto all = Check(0x4FFC00, "Saturation", kIntentMustNotUse);
  // The page has one image, and the first two checks each count it in their common record, giving
  // 2x. The third counts the path and the text, both drawn under Saturation.
  EXPECT_EQ(RunAll(pdf, {prototype.get(), same.get(), all.get()}),
            (Lines{"Caution: Object does not use Absolute Colorimetric rendering intent (2x)",
                   "Caution: Object uses Saturation rendering intent (2x)"}));
  // Paths only: the text run and the image are not looked at.
  auto paths = Check(kSubPathKind, "Saturation", kIntentMustNotUse);
  EXPECT_EQ(RunAll(pdf, {paths.get()}), Lines{"Caution: Object uses Saturation rendering intent"});
  // Stored and read back.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  paths->WriteProperties(dict, nullptr);
  // It starts with another kind, intent and mode, so the results below can only come from the
  // stored settings.
  XAVCheckRenderingIntent back(kImageKind, kIntentAbsoluteColorimetric, kIntentMustUse);
  back.ReadProperties(dict, nullptr);
  back.SetSeverity(3);
  EXPECT_EQ(back.GetObjectMask(), kSubPathKind);
  EXPECT_EQ(RunAll(pdf, {&back}), Lines{"Error: Object uses Saturation rendering intent"});
  // Intent names are matched with their case, so this one has no code.
  EXPECT_EQ(XAVCheckRenderingIntent::IntentCode("saturation"), -1);
  XAVCheckRenderingIntent unknown(kImageKind, "Other", kIntentMustUse);
  unknown.SetSeverity(2);
  EXPECT_EQ(RunAll(pdf, {&unknown}), Lines{"Caution: Object does not use %1 rendering intent"});
}

}  // namespace
