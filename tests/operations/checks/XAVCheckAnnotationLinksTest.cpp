// The external link and print setting checks over annotations of documents
// written by hand: which links lead out, which flags are hits, the shared
// record's one line and its link to the first hit.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckAnnotationLinks.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

// Doc() places annotations on two pages so that LinkedPage() can tell which page the report's
// first location points to. Run() takes a check the caller has already set up, because the tests
// vary stored settings as well as the level.
class AnnotationChecksTest : public CheckTest {
 protected:
  // Two pages; page 1 holds the annotations of `first`, page 2 those of
  // `second` (each the inside of an annotation dictionary).
  PDDoc Doc(const std::vector<std::string>& first, const std::vector<std::string>& second) {
    // The two empty strings hold the places of page objects 3 and 4. They are filled in last, when
    // the object numbers of their annotations are known.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", "", ""};
    std::string annots[2];
    // Annotations follow the catalog, the page tree and the two pages, so the first is object 5.
    // The number and the push must advance together, or the /Annots references would point to the
    // wrong objects.
    int next = 5;
    const std::vector<std::string>* lists[2] = {&first, &second};
    for (int p = 0; p < 2; ++p)
      for (const std::string& a : *lists[p]) {
        annots[p] += std::to_string(next++) + " 0 R ";
        objects.push_back("<< /Type /Annot /Rect [10 10 30 30] " + a + " >>");
      }
    for (int p = 0; p < 2; ++p)
      objects[2 + p] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Annots [" + annots[p] + "] >>";
    return Open(objects);
  }
  std::vector<std::string> Run(PDDoc pdf, XAVOperation& check) {
    RunChecks(pdf, {&check});
    return ReportLines();
  }
  // The prototype's own properties are written first and only key 1 is replaced, so ReadProperties
  // sees a full dictionary that differs in the kinds alone.
  std::unique_ptr<XAVOperation> External(int32_t kinds) {
    std::unique_ptr<XAVOperation> check = Make(kCheckExternalLinkAnnotationsCode);
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    check->WriteProperties(dict, nullptr);
    dict.SetInt(1, kinds);
    check->ReadProperties(dict, nullptr);
    return check;
  }
  int32_t LinkedPage() {
    const auto& locations = ReportWriter::Get().GetLocations();
    // A report without locations gives -1, which no page number matches.
    return locations.empty() ? -1 : locations[0].page;
  }
};

// Page 1 must give no hit: a GoTo action and a /Dest stay in the document, and the Launch action
// belongs to a widget, not a link. Page 2 has three hits, with the GoToR link counted once despite
// its chained URI action. Kinds is a bit mask: 7 finds all three, 1 | 2 finds two and 4 finds one.
// A single hit is written without "(1x)".
TEST_F(AnnotationChecksTest, ExternalLinksByKind) {
  const std::vector<std::string> page1 = {
      "/Subtype /Link /A << /S /GoTo /D [3 0 R /Fit] >>",
      "/Subtype /Link /Dest [3 0 R /Fit]",
      "/Subtype /Widget /A << /S /Launch /F (app) >>",
  };
  const std::vector<std::string> page2 = {
      "/Subtype /Link /A << /S /URI /URI (http://example.invalid/) >>",
      "/Subtype /Link /A << /S /GoToR /F (other.pdf) /Next << /S /URI /URI (x) >> >>",
      "/Subtype /Link /A << /S /Launch /F (app) >>",
  };
  struct Case {
    int32_t kinds;
    std::vector<std::string> lines;
  } cases[] = {
      {7, {"Caution: External link annotations found (3x)"}},
      {1 | 2, {"Caution: External link annotations found (2x)"}},
      {4, {"Caution: External link annotations found"}},
      {0, {}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<XAVOperation> check = External(c.kinds);
    EXPECT_EQ(Run(Doc(page1, page2), *check), c.lines) << c.kinds;
    // With kinds 0 there is no hit and so no location to compare.
    if (!c.lines.empty()) {
      EXPECT_EQ(LinkedPage(), 2) << c.kinds;
    }
  }
  // The prototype checks all three kinds.
  std::unique_ptr<XAVOperation> prototype = Make(kCheckExternalLinkAnnotationsCode);
  EXPECT_EQ(dynamic_cast<XAVCheckExternalLinkAnnotations*>(prototype.get())->GetLinkKinds(), 7);
}

// The print flag is the bit of value 4 in /F. Values 4, 6 and 4 have it, which makes three
// printing annotations, the link among them. The value 2 and the missing /F do not, which makes
// two non-printing ones.
TEST_F(AnnotationChecksTest, PrintSettingCountsPrintingOrNonPrinting) {
  PDDoc pdf = Doc({"/Subtype /Square /F 4", "/Subtype /Text /F 6", "/Subtype /Text"},
                  {"/Subtype /Link /F 4", "/Subtype /Square /F 2"});
  std::unique_ptr<XAVOperation> printing = Make(kCheckAnnotationsPrintSettingCode, 3);
  EXPECT_EQ(Run(pdf, *printing), (std::vector<std::string>{"Error: Annotation is set to printing (3x)"}));
  EXPECT_EQ(LinkedPage(), 1);
  XAVCheckAnnotationsPrintSetting notPrinting(false);
  notPrinting.SetSeverity(2);
  EXPECT_EQ(Run(pdf, notPrinting), (std::vector<std::string>{"Caution: Annotation is set to non-printing (2x)"}));
  // The first non-printing hit is the text annotation without /F on page 1, ahead of the square on
  // page 2.
  EXPECT_EQ(LinkedPage(), 1);
  // Stored and read back; a missing key reads as not printing.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  notPrinting.WriteProperties(dict, nullptr);
  // Built with the opposite setting, so the false below can only come from the dictionary.
  XAVCheckAnnotationsPrintSetting read(true);
  read.ReadProperties(dict, nullptr);
  EXPECT_FALSE(read.GetPrintSet());
  // Item 0 means printing. It also puts the setting back to true, so that reading the empty
  // dictionary has something to change.
  read.SetEditorItem(0);
  EXPECT_TRUE(read.GetPrintSet());
  XAVPropertyDictionary empty(CosNewDict(cos, false, 8));
  read.ReadProperties(empty, nullptr);
  EXPECT_FALSE(read.GetPrintSet());
}

}  // namespace
