// The OpenType check over a page of text runs in embedded OpenType fonts (a
// subset and the full font of one name, and a name in other letter case),
// an embedded TrueType font and a font that is not embedded.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckEmbeddedFontOpenType.h"
#include "operations/framework/XAVFormFindings.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

class OpenTypeTest : public CheckTest {
 protected:
  // F1 subset of "Sample" (OpenType), F2 "Sample" (OpenType), F3 "Other"
  // (TrueType), F4 Helvetica (not embedded), F5 "sample" (OpenType).
  // With pages, the text is a form's (named F1 in the pages' resources,
  // the fonts in its own), and each page's content draws it.
  PDDoc FontPage(const std::vector<std::string>& pages = {}) {
    const std::string content =
        "BT /F1 12 Tf 10 10 Td (a) Tj /F3 12 Tf (c) Tj /F2 12 Tf (b) Tj /F3 12 Tf (c) Tj /F4 12 Tf (d) Tj "
        "/F5 12 Tf (e) Tj ET";
    const std::string fonts = "/Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R /F4 8 0 R /F5 9 0 R >>";
    auto font = [](const std::string& subtype, const std::string& name, int descriptor) {
      return "<< /Type /Font /Subtype /" + subtype + " /BaseFont /" + name +
             " /FirstChar 97 /LastChar 101 /Widths [500 500 500 500 500] /FontDescriptor " +
             std::to_string(descriptor) + " 0 R >>";
    };
    auto descriptor = [](const std::string& name, const std::string& fileKey, int file) {
      return "<< /Type /FontDescriptor /FontName /" + name +
             " /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 "
             "/StemV 80 /" + fileKey + " " + std::to_string(file) + " 0 R >>";
    };
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << " + fonts + " >> >>",
        StreamObject("", content),
                 /* 5 */ font("Type1", "ABCDEF+Sample", 10),
                 /* 6 */ font("Type1", "Sample", 11),
                 /* 7 */ font("TrueType", "Other", 12),
                 /* 8 */ "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                 /* 9 */ font("Type1", "sample", 13),
                 /* 10 */ descriptor("ABCDEF+Sample", "FontFile3", 14),
                 /* 11 */ descriptor("Sample", "FontFile3", 14),
                 /* 12 */ descriptor("Other", "FontFile2", 15),
                 /* 13 */ descriptor("sample", "FontFile3", 14),
                 /* 14 */ StreamObject("/Subtype /OpenType", "OTTO"),
                 /* 15 */ StreamObject("", "true")};
    if (!pages.empty()) {
      objects.push_back(/* 16 */ StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Resources << " +
                                              fonts + " >>",
                                              content));
      std::string kids;
      const int first = static_cast<int>(objects.size()) + 1;
      for (size_t i = 0; i < pages.size(); ++i) {
        const int page = first + 2 * static_cast<int>(i);
        kids += std::to_string(page) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " +
                          std::to_string(page + 1) + " 0 R /Resources << /XObject << /F1 16 0 R >> >> >>");
        objects.push_back(StreamObject("", pages[i]));
      }
      objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
    }
    return Open(objects);
  }
  std::unique_ptr<XAVOperation> Check(bool reportNotOpenType, int32_t level = 2) {
    std::unique_ptr<XAVOperation> check = Make(kCheckEmbeddedFontOpenTypeCode, level);
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    check->WriteProperties(dict, nullptr);
    dict.SetBool(1, reportNotOpenType);
    check->ReadProperties(dict, nullptr);
    return check;
  }
};

TEST_F(OpenTypeTest, EachFontGetsOneLineWithItsCount) {
  struct Case {
    bool reportNotOpenType;
    std::vector<std::string> lines;
  } cases[] = {
      // A subset and the full font share a record; letter case does not.
      {false, {"Caution: Embedded font Sample is OpenType (2x)", "Caution: Embedded font sample is OpenType"}},
      // Helvetica is not embedded: never a hit.
      {true, {"Caution: Embedded font Other is not OpenType (2x)"}},
  };
  for (const Case& c : cases) {
    PDDoc pdf = FontPage();
    ASSERT_NE(pdf, nullptr);
    std::unique_ptr<XAVOperation> check = Check(c.reportNotOpenType);
    RunChecks(pdf, {check.get()});
    EXPECT_EQ(ReportLines(), c.lines) << c.reportNotOpenType;
    const std::vector<ReportLocation>& links = ReportWriter::Get().GetLocations();
    ASSERT_EQ(links.size(), c.lines.size());
    for (const ReportLocation& link : links) {
      EXPECT_EQ(link.page, 1);
      EXPECT_EQ(link.linkKind, 1);
      EXPECT_GT(link.bounds[2], link.bounds[0]);
    }
  }
}

TEST_F(OpenTypeTest, AFormDrawnAgainCountsTheFontsOfEachUse) {
  // The runs are a form's, drawn twice on the first page (in two colours),
  // once in each colour on the others: a run that only reads (where a use
  // in the state of an earlier one takes its findings) counts each use's
  // runs as a run that walks every use does.
  const std::string gray = "/F1 Do", red = "q 1 0 0 rg 1 0 0 1 20 20 cm /F1 Do Q";
  PDDoc pdf = FontPage({gray + " " + red, red, gray, gray});
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> check = Check(false);
  for (const bool keep : {false, true}) {
    {
      const XAVFormFindings findings(keep);
      RunChecks(pdf, {check.get()});
    }
    EXPECT_EQ(ReportLines(), (std::vector<std::string>{"Caution: Embedded font Sample is OpenType (10x)",
                                                       "Caution: Embedded font sample is OpenType (5x)"}))
        << keep;
  }
}

TEST_F(OpenTypeTest, ChecksOfBothModesKeepTheirRecordsApart) {
  PDDoc pdf = FontPage();
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> openType = Check(false);
  std::unique_ptr<XAVOperation> notOpenType = Check(true);
  RunChecks(pdf, {openType.get(), notOpenType.get()});
  std::vector<std::string> lines = ReportLines();
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"Caution: Embedded font Other is not OpenType (2x)",
                                             "Caution: Embedded font Sample is OpenType (2x)",
                                             "Caution: Embedded font sample is OpenType"}));
}

TEST_F(OpenTypeTest, LevelsAndReportDataModeMakeRecordsOfTheirOwn) {
  PDDoc pdf = FontPage();
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> warning = Check(true, 2);
  std::unique_ptr<XAVOperation> error = Check(true, 3);
  RunChecks(pdf, {warning.get(), error.get()});
  bool allWarnings = true;
  EXPECT_EQ(ReportLines(&allWarnings), (std::vector<std::string>{"Caution: Embedded font Other is not OpenType (2x)",
                                                                 "Error: Embedded font Other is not OpenType (2x)"}));
  EXPECT_FALSE(allWarnings);
  XACosDict record = XACosDict::OpenChildAt(records.get(), kCheckEmbeddedFontOpenTypeCode, 1);
  GText name;
  warning->GetReportName(record, name);
  EXPECT_EQ(Utf8Of(name), "Embedded font Other is not OpenType");

  SetReportDataMode(true);
  std::unique_ptr<XAVOperation> each = Check(false);
  RunChecks(pdf, {each.get()});
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{"Caution: Embedded font Sample is OpenType",
                                                     "Caution: Embedded font Sample is OpenType",
                                                     "Caution: Embedded font sample is OpenType"}));
}

TEST_F(OpenTypeTest, NamesAndStoredMode) {
  std::unique_ptr<XAVOperation> check = Check(false);
  GText text;
  check->GetName(text);
  EXPECT_EQ(Utf8Of(text), "Check Embedded Font is OpenType");
  check->GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Embedded Font is OpenType");
  EXPECT_EQ(check->GetObjectMask(), 0x4000u);
  std::unique_ptr<XAVOperation> prototype = Make(kCheckEmbeddedFontOpenTypeCode);
  prototype->GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Embedded Font is not OpenType");
}

}  // namespace
