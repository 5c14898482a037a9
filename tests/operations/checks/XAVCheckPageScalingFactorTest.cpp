// The page scaling factor check over pages with and without "UserUnit".
#include <gtest/gtest.h>

#include "binding/CosCalls.h"
#include "operations/checks/XAVCheckPageScalingFactor.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

// Runs the page scaling factor check over generated PDFs whose pages carry or lack a /UserUnit
// entry, and compares the report with what the settings call for. Pages builds the document from
// one dictionary fragment per page, and Check passes the settings in through ReadProperties, the
// way stored ones arrive. RunChecks must come before ReportLines, which reads what the run left
// behind. Two further tests cover the error level with its report name, and the settings stored
// under keys 1 to 4.
class PageScalingTest : public CheckTest {
 protected:
  // One page per entry: the text that goes into its page dictionary.
  PDDoc Pages(const std::vector<std::string>& extras) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    // Objects 1 and 2 are the catalog and the page tree, so page i becomes object i + 3 and the
    // first page is "3 0 R". The tree's slot stays empty until the kids are known.
    for (size_t i = 0; i < extras.size(); ++i) {
      kids += std::to_string(i + 3) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] " + extras[i] + " >>");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(extras.size()) + " >>";
    return Open(objects);
  }
  // The check with stored settings (factor, equals, whenUsed, compare).
  std::unique_ptr<XAVOperation> Check(int32_t factor, bool equals, bool whenUsed, bool compare, int32_t level = 2) {
    std::unique_ptr<XAVOperation> check = Make(kCheckPageScalingFactorCode, level);
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    // Writing the check's own settings first gives ReadProperties a complete dictionary, in which
    // the four values under test are then replaced.
    check->WriteProperties(dict, nullptr);
    dict.SetInt(1, factor);
    dict.SetBool(2, equals);
    dict.SetBool(3, whenUsed);
    dict.SetBool(4, compare);
    check->ReadProperties(dict, nullptr);
    return check;
  }
};

TEST_F(PageScalingTest, ResultLinesFollowTheSettings) {
  struct Case {
    const char* what;
    std::vector<std::string> pages;
    int32_t factor;
    bool equals, whenUsed, compare;
    std::vector<std::string> lines;
  } cases[] = {
      {"no factor, reported when not used", {"", "", ""}, 1, false, false, false,
       {"Caution: Page scaling factor is not used (3 x)"}},
      {"no factor, reported when used", {"", ""}, 1, false, true, false, {}},
      {"a real factor is a factor", {"/UserUnit 2.5"}, 1, false, true, false,
       {"Caution: Page scaling factor is used (1 x)"}},
      {"a real factor is not reported as unused", {"/UserUnit 2.5"}, 1, false, false, false, {}},
      {"used and is 1", {"/UserUnit 1", "/UserUnit 3"}, 1, true, true, true,
       {"Caution: Page scaling factor is used and is 1 (1 x)"}},
      {"used and is not 1: factor 1 is no hit", {"/UserUnit 1"}, 1, false, true, true, {}},
      {"used and is not 3", {"/UserUnit 1", "/UserUnit 3", "/UserUnit 2.5", ""}, 3, false, true, true,
       {"Caution: Page scaling factor is used and is not 3 (2 x)"}},
  };
  // In the last case factor 3 with equals off counts the pages with 1 and 2.5, but neither the 3
  // nor the page without an entry, hence "(2 x)". With compare off the factor plays no part: 2.5
  // is reported against a factor of 1.
  for (const Case& c : cases) {
    PDDoc pdf = Pages(c.pages);
    ASSERT_NE(pdf, nullptr) << c.what;
    std::unique_ptr<XAVOperation> check = Check(c.factor, c.equals, c.whenUsed, c.compare);
    RunChecks(pdf, {check.get()});
    // Starts as the opposite of the expected value, so ReportLines must set it, even for the cases
    // that give no line.
    bool warnings = false;
    EXPECT_EQ(ReportLines(&warnings), c.lines) << c.what;
    EXPECT_TRUE(warnings) << c.what;
  }
}

TEST_F(PageScalingTest, AnErrorLevelGivesAnErrorLineAndAFalseResult) {
  PDDoc pdf = Pages({"/UserUnit 4", "/UserUnit 4"});
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> check = Check(4, true, true, true, 3);
  RunChecks(pdf, {check.get()});
  // Starts true, so the error line has to clear it.
  bool warnings = true;
  EXPECT_EQ(ReportLines(&warnings), std::vector<std::string>{"Error: Page scaling factor is used and is 4 (2 x)"});
  EXPECT_FALSE(warnings);
  XACosDict record = XACosDict::OpenChildRef(records.get(), kCheckPageScalingFactorCode);
  GText name;
  check->GetReportName(record, name);
  EXPECT_EQ(Utf8Of(name), "Page scaling factor is used and is 4");
}

TEST_F(PageScalingTest, SettingsAreStoredAndDescribed) {
  std::unique_ptr<XAVOperation> check = Check(7, true, false, true);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  check->WriteProperties(dict, nullptr);
  int32_t factor = 0;
  bool equals = false, whenUsed = true, compare = false;
  EXPECT_TRUE(dict.GetInt(1, factor));
  EXPECT_TRUE(dict.GetBool(2, equals));
  EXPECT_TRUE(dict.GetBool(3, whenUsed));
  EXPECT_TRUE(dict.GetBool(4, compare));
  EXPECT_EQ(factor, 7);
  EXPECT_TRUE(equals);
  EXPECT_FALSE(whenUsed);
  EXPECT_TRUE(compare);
  GText text;
  check->GetDescription(text);
  // The description follows whenUsed, which is off here, while the name keeps its wording.
  EXPECT_EQ(Utf8Of(text), "Check if Page Scaling Factor is not used");
  check->GetName(text);
  EXPECT_EQ(Utf8Of(text), "Check if Page Scaling Factor is used");
  EXPECT_EQ(check->GetObjectMask(), 0x10u);
  // Keys of another type read as 0 or false.
  XAVPropertyDictionary wrong(CosNewDict(cos, false, 8));
  wrong.SetBool(1, true);
  wrong.SetInt(3, 1);
  check->ReadProperties(wrong, nullptr);
  // The dictionary still holds the factor 7 from the first write, so the 0 read below can only
  // come from the check having dropped the mistyped value.
  check->WriteProperties(dict, nullptr);
  dict.GetInt(1, factor);
  dict.GetBool(3, whenUsed);
  EXPECT_EQ(factor, 0);
  EXPECT_FALSE(whenUsed);
}

}  // namespace
