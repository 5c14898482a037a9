// Check for Javascript over documents written by hand: the document, its
// pages and annotations as hits in one record, chained actions, and the page
// each result line links to.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckJavascript.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

class JavascriptTest : public CheckTest {
 protected:
  // A document with the given catalog entries and one page per entry of
  // `pages` (the text that goes into its dictionary); further objects
  // follow the pages.
  PDDoc Doc(const std::string& catalogEntries, const std::vector<std::string>& pages,
            const std::vector<std::string>& more = {}) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R " + catalogEntries + " >>", ""};
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i) {
      kids += std::to_string(i + 3) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] " + pages[i] + " >>");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
    objects.insert(objects.end(), more.begin(), more.end());
    return Open(objects);
  }
  std::vector<std::string> Run(PDDoc pdf, int32_t level = 2) {
    std::unique_ptr<XAVOperation> check = Make(kCheckJavascriptCode, level);
    RunChecks(pdf, {check.get()});
    return ReportLines();
  }
  int32_t LinkedPage() {
    const auto& locations = ReportWriter::Get().GetLocations();
    return locations.empty() ? -1 : locations[0].page;
  }
};

const std::string kJs = "<< /S /JavaScript /JS (1) >>";

TEST_F(JavascriptTest, NoJavaScriptNoRecord) {
  EXPECT_TRUE(Run(Doc("/OpenAction << /S /GoTo /D [3 0 R /Fit] >>", {"/AA << /O << /S /URI >> >>"})).empty());
  EXPECT_EQ(CosObjGetType(CosDictGet(records->Root(), ParamKeyToAtom(kCheckJavascriptCode))), CosNull);
}

TEST_F(JavascriptTest, DocumentAndPagesAreOneHitEach) {
  // A name tree (empty), an open action, two pages with page actions: three
  // hits; the line links to the first page with a hit.
  PDDoc pdf = Doc("/Names << /JavaScript << /Names [] >> >> /OpenAction " + kJs,
                  {"", "/AA << /O " + kJs + " /C " + kJs + " >>", "", "", "/AA << /C " + kJs + " >>"});
  EXPECT_EQ(Run(pdf), (std::vector<std::string>{"Caution: Document contains JavaScript (3x)"}));
  EXPECT_EQ(LinkedPage(), 2);
}

TEST_F(JavascriptTest, PagesOnlyLinkToTheFirstPageWithAHit) {
  PDDoc pdf = Doc("", {"", "/AA << /O " + kJs + " >>", "", "", "/AA << /O " + kJs + " >>"});
  EXPECT_EQ(Run(pdf, 3), (std::vector<std::string>{"Error: Document contains JavaScript (2x)"}));
  EXPECT_EQ(LinkedPage(), 2);
}

TEST_F(JavascriptTest, AnnotationsAndChainedActions) {
  // Annotation 5 has JavaScript in /A, 6 only in /AA behind a URI action,
  // 7 none. The line links to the first annotation's page.
  PDDoc pdf = Doc("", {"", "/Annots [5 0 R 6 0 R 7 0 R]"},
                  {"<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /A " + kJs + " >>",
                   "<< /Type /Annot /Subtype /Widget /Rect [0 0 10 10] /AA << /E << /S /URI /Next [ << /S /GoTo >> " +
                       kJs + " ] >> >> >>",
                   "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /A << /S /URI >> >>"});
  EXPECT_EQ(Run(pdf), (std::vector<std::string>{"Caution: Document contains JavaScript (2x)"}));
  EXPECT_EQ(LinkedPage(), 2);
}

TEST_F(JavascriptTest, LoopingOutlinesAndChainsEndAndLevelOffRecordsNothing) {
  PDDoc pdf = Doc("/Outlines 4 0 R", {""},
                  {"<< /First 5 0 R >>", "<< /Next 6 0 R /A 7 0 R >>", "<< /Next 5 0 R /First 5 0 R >>",
                   "<< /S /GoTo /Next 8 0 R >>", "<< /S /Named /Next [7 0 R 8 0 R " + kJs + "] >>"});
  EXPECT_EQ(Run(pdf), (std::vector<std::string>{"Caution: Document contains JavaScript"}));
  EXPECT_EQ(LinkedPage(), 1);
  EXPECT_TRUE(Run(pdf, 1).empty());
}

}  // namespace
