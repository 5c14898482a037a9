// The document information checks over documents with and without
// information entries.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckInfoString.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the information checks over one-page documents that differ only in their information
// dictionary, and compares the report lines. Doc writes such a document and RunOne gives the
// report of one check. The operator table asks CurrentFormHits directly and needs no document,
// while the last test shows that the version list in the stored settings decides which form a
// check takes.
class InfoStringTest : public CheckTest {
 protected:
  // A one-page document whose information dictionary holds the entries.
  PDDoc Doc(const std::string& info) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R /Resources << >> >>",
        StreamObject("", ""), "<< " + info + " >>"};
    // The trailer entry must name the fifth object above. The counter gives each document its own
    // file name, since a test can hold several open at once.
    return OpenWrittenPdf("info" + std::to_string(files++) + ".pdf", HandWrittenPdf(objects, "/Info 5 0 R"));
  }
  Lines RunOne(PDDoc pdf, XAVOperation& check) {
    RunChecks(pdf, {&check});
    return ReportLines();
  }
};

TEST_F(InfoStringTest, PrototypesReportAnEmptyProducerAndPDFWriter) {
  std::unique_ptr<XAVOperation> empty = Make(kCheckInfoStringCode);
  std::unique_ptr<XAVOperation> writer = Make(kCheckPDFWriterCode);
  ASSERT_NE(empty, nullptr);
  ASSERT_NE(writer, nullptr);
  // The document has no Producer entry at all, and that counts as an empty string.
  PDDoc none = Doc("/Title (A title)");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(RunOne(none, *empty), Lines{"Caution: Document Producer info string is empty"});
  EXPECT_EQ(RunOne(none, *writer), Lines{});
  PDDoc pdfWriter = Doc("/Producer (Acrobat pdfwriter 3.0)");
  EXPECT_EQ(RunOne(pdfWriter, *writer), Lines{"Caution: Document is produced by Adobe PDFWriter"});
  EXPECT_EQ(RunOne(pdfWriter, *empty), Lines{});
  GText text;
  writer->GetName(text);
  EXPECT_EQ(Utf8Of(text), "Check if produced by PDFWriter");
}

TEST_F(InfoStringTest, OperatorsOverItemLists) {
  struct Case {
    int32_t op;
    bool matchCase;
    std::string value;
    bool hit;
  };
  // The list splits into First and Second. Operator 1 hits when the value equals an item, 2 when
  // it equals none, 3 when it contains an item and 4 when it contains none: "a first one" contains
  // First, so operator 4 does not hit.
  const Case cases[] = {
      {1, false, "Second", true},        {1, false, "second", true},   {1, true, "second", false},
      {1, false, "Third", false},        {2, false, "Third", true},    {2, false, "FIRST", false},
      {3, false, "My second try", true}, {3, true, "My SECOND", false}, {4, false, "Nothing", true},
      {4, false, "a first one", false},
  };
  for (const Case& c : cases) {
    XAVCheckInfoString check(1, c.op, c.matchCase, GText("First, Second"));
    EXPECT_EQ(check.CurrentFormHits(GText(c.value.c_str())), c.hit) << c.op << " " << c.value;
  }
  // A line names the key, the operator and the list.
  PDDoc pdf = Doc("/Title (Second)");
  XAVCheckInfoString equals(1, 1, false, GText("First, Second"));
  equals.SetSeverity(3);
  EXPECT_EQ(RunOne(pdf, equals), Lines{"Error: Document Title info string equals: First, Second"});
}

TEST_F(InfoStringTest, FirstFormSettingsAndVersions) {
  PDDoc pdf = Doc("/Author (Someone)");
  // An empty search text without exact match is found in every document.
  XAVCheckInfoString any(0, 3, GText(), false);
  any.SetSeverity(2);
  EXPECT_EQ(RunOne(pdf, any), Lines{"Caution: Document Author is incorrect"});
  // The author differs from this text only in the case of its first letter, so an exact match
  // respects case.
  XAVCheckInfoString exact(0, 3, GText("someone"), true);
  exact.SetSeverity(2);
  EXPECT_EQ(RunOne(pdf, exact), Lines{});
  // Stored as version 1, a current-form check reads back in the first form.
  XAVCheckInfoString current(3, 1, false, GText("x"));
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  current.WriteProperties(dict, nullptr);
  XAVCheckInfoString back(5, 1, false, GText());
  back.ReadProperties(dict, nullptr);
  EXPECT_FALSE(back.IsFirstForm());
  GArray<int32_t> old;
  old.Append(1);
  dict.SetIntList(kVersionListKey, old);
  // The same dictionary is read twice and only the version list has changed, so the switch of form
  // comes from the version alone.
  back.ReadProperties(dict, nullptr);
  EXPECT_TRUE(back.IsFirstForm());
}

}  // namespace
