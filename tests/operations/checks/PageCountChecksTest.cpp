// The number of pages and empty page checks.
#include <gtest/gtest.h>

#include "operations/checks/XAVPageCountChecks.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"
#include "tools/XAVRectSelection.h"

namespace {

using Lines = std::vector<std::string>;

class PageCountTest : public CheckTest {
 protected:
  // One page per content; every page carries the page dictionary extra.
  PDDoc Pages(const std::vector<std::string>& contents, const std::string& extra = "") {
    const int n = static_cast<int>(contents.size());
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (int i = 0; i < n; ++i) {
      kids += std::to_string(3 + 2 * i) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " + extra + " /Contents " +
                        std::to_string(4 + 2 * i) + " 0 R /Resources << >> >>");
      objects.push_back(StreamObject("", contents[i]));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>";
    return Open(objects);
  }
  PDDoc Blank(int n) { return Pages(std::vector<std::string>(static_cast<size_t>(n), "")); }
  Lines RunOne(PDDoc pdf, XAVOperation& check) {
    RunChecks(pdf, {&check});
    return ReportLines();
  }
};

TEST_F(PageCountTest, RulesOnTheNumberOfPages) {
  struct Case {
    int32_t mode, limit, pages;
    Lines lines;
  };
  const Case cases[] = {
      {1, 10, 9, {}},
      {1, 10, 10, {"Caution: Number of pages more than or equal to 10"}},
      {3, 4, 4, {}},
      {3, 4, 5, {"Caution: Number of pages not equal to 4"}},
      {7, 1, 6, {"Caution: Number of pages is even"}},
      {8, 1, 7, {"Caution: Number of pages is odd"}},
      {9, 4, 8, {}},
      {9, 4, 10, {"Caution: Number of pages is not a multiple of 4"}},
      // A stored limit of 0: only no pages are a multiple of it.
      {9, 0, 3, {"Caution: Number of pages is not a multiple of 0"}},
      {42, 1, 3, {}},
  };
  for (const Case& c : cases) {
    PDDoc pdf = Blank(c.pages);
    ASSERT_NE(pdf, nullptr);
    XAVCheckNumberOfPages check(c.mode, c.limit);
    check.SetSeverity(2);
    EXPECT_EQ(RunOne(pdf, check), c.lines) << c.mode << " " << c.limit << " " << c.pages;
  }
  XAVCheckNumberOfPages zero(9, 0);
  EXPECT_FALSE(zero.Fails(0));
  EXPECT_TRUE(zero.Fails(5));
  XAVCheckNumberOfPages negative(9, -3);
  EXPECT_FALSE(negative.Fails(6));
}

TEST_F(PageCountTest, TheWholeDocumentCountsAndEachRunStartsAfresh) {
  PDDoc ten = Blank(10);
  ASSERT_NE(ten, nullptr);
  std::unique_ptr<XAVOperation> check = Make(kCheckNumberOfPagesCode, 3);
  ASSERT_NE(check, nullptr);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  check->WriteProperties(dict, nullptr);
  dict.SetInt(1, 5);
  dict.SetInt(2, 2);
  check->ReadProperties(dict, nullptr);
  check->SetSeverity(3);
  // The count is the document's; a second run over another document
  // counts that one alone.
  EXPECT_EQ(RunOne(ten, *check), Lines{"Error: Number of pages more than 5"});
  PDDoc three = Blank(3);
  EXPECT_EQ(RunOne(three, *check), Lines{});
}

TEST_F(PageCountTest, EmptyPagesWithAndWithoutTheBox) {
  // Page 1 empty, page 2 with a path, page 3 with only an annotation.
  PDDoc pdf = Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 3 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << >> >>", StreamObject("", ""),
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 6 0 R /Resources << >> >>",
                    StreamObject("", "10 10 20 20 re f"),
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 8 0 R /Resources << >> /Annots [<< /Type /Annot "
                    "/Subtype /Square /Rect [10 10 50 50] >>] >>",
                    StreamObject("", "")});
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> check = Make(kCheckEmptyPagesCode);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(RunOne(pdf, *check), (Lines{"Caution: Page 1 is empty", "Caution: Page 3 is empty"}));
  // Inside the trim box only: an object in the bleed area does not count,
  // one reaching into the trim box does. The editing tools tell what lies
  // in an area.
  RegisterToolServices();
  PDDoc bleed = Pages({"1 1 5 5 re f", "1 1 25 25 re f"}, "/TrimBox [20 20 180 180]");
  ASSERT_NE(bleed, nullptr);
  XAVCheckEmptyPages trim(true, 4);
  trim.SetSeverity(3);
  EXPECT_EQ(RunOne(bleed, trim), Lines{"Error: Page 1 is empty"});
  // A stored version 1 reads back as the whole page.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  trim.WriteProperties(dict, nullptr);
  GArray<int32_t> old;
  old.Append(1);
  dict.SetIntList(kVersionListKey, old);
  XAVCheckEmptyPages back(true, 3);
  back.ReadProperties(dict, nullptr);
  back.SetSeverity(2);
  EXPECT_EQ(RunOne(bleed, back), Lines{});
  UnregisterToolServices();
}

}  // namespace
