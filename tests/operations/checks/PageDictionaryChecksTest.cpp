// The page checks on blending colour spaces, separation information and
// unknown content operators, run over hand-written documents.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckPageDictionaries.h"
#include "operations/checks/XAVCheckUnknownObjects.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// Builds small documents from page entries and content streams, runs the page checks over them,
// and compares the report lines and stored records with what each page should give. A test calls
// Pages to get a document, sets up a check and passes both to Run, which returns the report as
// text. Record and its helpers then read the records that run left behind, so they are called
// after a run and describe the latest one. Page numbers in report lines start at 1, those in the
// records at 0.
class PageDictionaryChecksTest : public CheckTest {
 protected:
  // Pages of (page dictionary entries, content).
  PDDoc Pages(const std::vector<std::pair<std::string, std::string>>& pages) {
    // Objects are numbered by their place in the list, from 1: catalog 1, page tree 2, then a page
    // and its content in turn. Page i is object 3 + 2i and its content 4 + 2i, so the third page
    // (i = 2) is object 7 with content 8.
    const int count = static_cast<int>(pages.size());
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (int i = 0; i < count; ++i) {
      kids += std::to_string(3 + 2 * i) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] " + pages[i].first + " /Contents " +
                        std::to_string(4 + 2 * i) + " 0 R >>");
      objects.push_back(StreamObject("", pages[i].second));
    }
    // The page tree's slot was held by an empty string, since its kids are known only after the
    // loop; filling it in place keeps the numbering.
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
    return Open(objects);
  }
  // Severity 2 makes report lines start with "Caution", 3 with "Error".
  Lines Run(PDDoc pdf, XAVOperation& check, int32_t severity = 2) {
    check.SetSeverity(severity);
    RunChecks(pdf, {&check});
    return ReportLines();
  }
  XACosDict Record(int32_t code, int32_t n) { return XACosDict::OpenChildAt(records.get(), code, n); }
  int32_t RecordCount(int32_t code) { return Record(code, 0).CountChildren(code); }
  // A missing key gives -1, which can't be mistaken for page index 0.
  static int32_t IntOf(const XACosDict& record, int32_t key) {
    int32_t value = -1;
    record.GetInt(key, value);
    return value;
  }
  static std::string TextOf(const XACosDict& record, int32_t key) {
    GText text;
    return record.GetText(key, text) ? Utf8Of(text) : std::string();
  }
};

const char kPaint[] = "0 0 1 rg 10 10 50 50 re f";

TEST_F(PageDictionaryChecksTest, BlendingColorSpaceByGroupEntry) {
  struct Case {
    const char* page;
    bool passes;
  };
  // A name or a non-empty array passes. The document has only objects 1 to 4, so the ICCBased
  // reference to 9 leads nowhere, yet the page passes: the array's target is not needed.
  const Case cases[] = {
      {"/Group << /S /Transparency /CS /DeviceCMYK >>", true},
      {"/Group << /S /Transparency /CS [/ICCBased 9 0 R] >>", true},
      {"/Group << /S /Transparency /CS [] >>", false},
      {"/Group << /S /Transparency /CS 5 >>", false},
      {"/Group << /S /Transparency >>", false},
      {"/Group /DeviceRGB", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    PDDoc pdf = Pages({{c.page, kPaint}});
    ASSERT_NE(pdf, nullptr);
    XAVCheckPageBlendingColorSpace check;
    const Lines lines = Run(pdf, check);
    EXPECT_EQ(lines, c.passes ? Lines{} : Lines{"Caution: Page 1 has no blending color space"});
    if (!c.passes) {
      EXPECT_EQ(IntOf(Record(kCheckPageBlendingColorSpaceCode, 0), 16), 0);
      EXPECT_EQ(TextOf(Record(kCheckPageBlendingColorSpaceCode, 0), 17), "0 0 200 100");
    }
  }
}

TEST_F(PageDictionaryChecksTest, EveryOrdinaryPageLacksABlendingColorSpace) {
  // The third page has no content and is still reported, so the finding rests on the page
  // dictionary alone.
  PDDoc pdf = Pages({{"", kPaint}, {"/Group << /S /Transparency /CS /DeviceRGB >>", ""}, {"", ""}});
  ASSERT_NE(pdf, nullptr);
  XAVCheckPageBlendingColorSpace check;
  EXPECT_EQ(Run(pdf, check, 3), (Lines{"Error: Page 1 has no blending color space",
                                       "Error: Page 3 has no blending color space"}));
  EXPECT_EQ(RecordCount(kCheckPageBlendingColorSpaceCode), 2);
  EXPECT_EQ(IntOf(Record(kCheckPageBlendingColorSpaceCode, 1), 16), 2);
  GText name;
  check.GetName(name);
  EXPECT_EQ(Utf8Of(name), "Check Page Blending Color Space defined");
}

TEST_F(PageDictionaryChecksTest, SeparatedPagesShareOneLine) {
  // The /Pages array names objects 3 and 5, pages 1 and 2, while the entry itself sits on pages 2
  // and 4. The record's page index of 3 shows that pages holding the entry count, not those it
  // lists.
  const std::string info = "/SeparationInfo << /Pages [3 0 R 5 0 R] /DeviceColorant /Cyan >> /PlateColor /Cyan";
  PDDoc pdf = Pages({{"", kPaint}, {info, kPaint}, {"", ""}, {info, ""}});
  ASSERT_NE(pdf, nullptr);
  XAVCheckSeparatedPages check;
  EXPECT_EQ(Run(pdf, check), Lines{"Caution: Document contains separated pages (2x)"});
  ASSERT_EQ(RecordCount(kCheckSeparatedPagesCode), 1);
  // The line links to the last of the pages.
  EXPECT_EQ(IntOf(Record(kCheckSeparatedPagesCode, 0), 16), 3);
  EXPECT_EQ(TextOf(Record(kCheckSeparatedPagesCode, 0), 17), "0 0 200 100");

  // An entry of any value counts; a document without one gives no line.
  PDDoc single = Pages({{"/SeparationInfo 5", ""}});
  PDDoc none = Pages({{"/PlateColor /Cyan", ""}});
  ASSERT_NE(single, nullptr);
  ASSERT_NE(none, nullptr);
  XAVCheckSeparatedPages again;
  // A single hit carries no "(1x)" suffix.
  EXPECT_EQ(Run(single, again), Lines{"Caution: Document contains separated pages"});
  XAVCheckSeparatedPages clean;
  EXPECT_EQ(Run(none, clean), Lines{});
}

TEST_F(PageDictionaryChecksTest, UnknownOperatorsListThePages) {
  const char kUnknown[] = "1 0 0 RG 0 0 m 10 10 l S 12 foo";
  // Page 3 has two unknown operators but is listed once; page 4 has none and splits the range into
  // 1-3 and 5.
  PDDoc pdf = Pages({{"", kUnknown}, {"", kUnknown}, {"", std::string(kUnknown) + " bar"}, {"", kPaint}, {"", kUnknown}});
  ASSERT_NE(pdf, nullptr);
  XAVCheckUnknownObjects check;
  EXPECT_EQ(Run(pdf, check), Lines{"Caution: Page(s) 1-3,5 contain unknown objects"});
  EXPECT_EQ(RecordCount(kCheckUnknownObjectsCode), 1);
  // Four pages are affected, and the last of them also has index 4, so this value alone does not
  // tell a count from an index.
  EXPECT_EQ(IntOf(Record(kCheckUnknownObjectsCode, 0), 8), 4);

  // The pages have no resources, so F1 can't be found; Tf is still a known operator and gives no
  // line.
  PDDoc known = Pages({{"", kPaint}, {"", "BT /F1 12 Tf ET"}});
  ASSERT_NE(known, nullptr);
  XAVCheckUnknownObjects clean;
  EXPECT_EQ(Run(known, clean), Lines{});
}

TEST_F(PageDictionaryChecksTest, DamagedPagesEndCleanly) {
  // A content stream cut off in the middle and a page without contents.
  PDDoc pdf = Pages({{"", "q 1 0 0 rg 0 0 m 10 ( unterminated"}, {"/Contents null", ""}});
  ASSERT_NE(pdf, nullptr);
  XAVCheckUnknownObjects unknown;
  XAVCheckSeparatedPages separated;
  XAVCheckPageBlendingColorSpace blending;
  // Run takes one check, so the severities are set here to let all three share a single pass.
  for (XAVOperation* op : std::vector<XAVOperation*>{&unknown, &separated, &blending}) op->SetSeverity(2);
  RunChecks(pdf, {&unknown, &separated, &blending});
  const Lines lines = ReportLines();
  // Counting single lines instead of comparing the whole report leaves open what the other two
  // checks say about the damaged content.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Caution: Page 1 has no blending color space"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Caution: Page 2 has no blending color space"), 1);
}

TEST_F(PageDictionaryChecksTest, PrototypesComeFromTheCatalogue) {
  for (int32_t code : {kCheckPageBlendingColorSpaceCode, kCheckSeparatedPagesCode, kCheckUnknownObjectsCode}) {
    SCOPED_TRACE(code);
    std::unique_ptr<XAVOperation> check = Make(code);
    ASSERT_NE(check, nullptr);
    // Equality, not a bit test: the checks ask for pages and no other kind of object.
    EXPECT_EQ(check->GetObjectMask(), kPageKind);
  }
}

}  // namespace
