// What a save changes through plughost, on real files of several producers
// kept whole: an edit changes the file only where it had to (no graphics-state
// key the file lacked beyond the one the edit sets, blend-mode lists and form
// boxes kept), and looking at the document (palette pages, panels, views)
// changes nothing at all. Judged by qpdf's normal forms and pdftoppm.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {

const std::string kFixtures = DV_E2E_FIXTURES_DIR;
const std::string kCorpus = DV_HOST_CORPUS_DIR;

std::string StreamObject(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// An Action List file holding Change Overprint with the fill set on and the
// stroke left alone.
std::string FillOverprintList() {
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /Dorvane << /ActionListDatabase [4 0 R] "
                         "/NextIDWithinDatabase 2 >> >> >>",
                         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>",
                         "<< /Type /ActionList /Creator /Dorvane /Version 1 /IDWithinDatabase 1 /Info << /Name (Run) "
                         "/LockState false /LastChanged (D:20261214080000Z) >> /Data [<< /100000 1003 /100001 2 "
                         "/100003 true /1 2 /2 2 /3 999 /4 1 >>] >>"});
}

// A path under each blend-mode list, and one painted without a graphics state.
std::string BlendModeLists() {
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << "
                         "/ExtGState << /G1 << /BM [/Multiply /Normal] >> /G2 << /BM [/Normal /Multiply] >> >> >> >>",
                         StreamObject("", "q /G1 gs 1 0 0 rg 10 10 100 100 re f Q q /G2 gs 0 1 0 rg 60 60 100 100 re f "
                                          "Q 0 0 1 rg 100 100 50 50 re f")});
}

// A form drawn at a tenth of its size through its own Matrix, as Ghostscript
// writes forms, whose squares overprint already, beside a path that does not.
std::string FormBesidePath() {
  return HandWrittenPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R /Resources << /XObject << /Fm1 5 0 R "
       ">> >> >>",
       StreamObject("", "0 1 0 rg 200 40 50 50 re f q 1 0 0 1 50 40 cm /Fm1 Do Q"),
       StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 1000 1000] /Matrix [0.1 0 0 0.1 0 0] /Resources << "
                    "/ExtGState << /G0 << /op true >> >> >>",
                    "0.1 0 0 0.1 0 0 cm /G0 gs 0 0 1 rg 0 0 10000 10000 re f 1 0 0 rg 2000 2000 6000 6000 re f")});
}

// The object a file stores under a number, as stored: its dictionary (with
// any stamp) and its stream's bytes.
std::string StoredObject(const std::string& pdf, int number) {
  const std::string object = "qpdf --show-object=" + std::to_string(number) + " '" + pdf + "'";
  return ToolOutput(object + " 2>&1") + ToolOutput(object + " --raw-stream-data 2>&1");
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The boxes of the form XObjects, as written.
std::vector<std::string> FormBoxes(const std::string& normal) {
  std::vector<std::string> boxes;
  for (size_t at = normal.find("/BBox ["); at != std::string::npos; at = normal.find("/BBox [", at + 1))
    boxes.push_back(normal.substr(at, normal.find(']', at) - at));
  return boxes;
}

std::string FirstPageRender(const std::string& pdf) {
  return ToolOutput("pdftoppm -r 36 -f 1 -l 1 -png '" + pdf + "' 2>/dev/null");
}

class PlugHostWriteBack : public WinRootTest {
 protected:
  PlugHostResult RunScript(const std::string& script) {
    Write(Path("script.txt"), script);
    return RunPlugHost({"run", Path("script.txt")});
  }
};

// Change Overprint sets the fill overprint of every element: the saved file
// gains "/op true" and no graphics-state key that it lacked (the completed entries a
// reader assumes anyway stay out), blend-mode lists and form boxes are kept,
// and the screen render is the same.
TEST_F(PlugHostWriteBack, AnEditAddsOnlyTheKeyItSets) {
  Write(Path("list.pdf"), FillOverprintList());
  Write(Path("blend.pdf"), BlendModeLists());
  const std::vector<std::string> files = {kFixtures + "/fop-pages.pdf", kFixtures + "/writer-objstm.pdf",
                                          kCorpus + "/gs-features.pdf", kCorpus + "/cairo-features.pdf",
                                          kCorpus + "/draw-vector.pdf", Path("blend.pdf")};
  for (const std::string& input : files) {
    SCOPED_TRACE(input);
    const std::string saved = Path("saved.pdf");
    std::remove(saved.c_str());
    const PlugHostResult r = RunScript("open " + input + " doc\nrunlist " + Path("list.pdf") +
                                       "\nactivate doc\nsave " + saved + "\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    int status = -1;
    ToolOutput("qpdf --check '" + saved + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    const std::string before = NormalizedObjects(input), after = NormalizedObjects(saved);
    EXPECT_NE(after.find("/op true"), std::string::npos);
    for (const char* key : {"/BG2 ", "/UCR2 ", "/TR2 ", "/HT ", "/SA ", "/OPM ", "/OP ", "/AIS ", "/SMask ", "/TK ",
                            "/ca ", "/CA ", "/BM ", "/Type /ExtGState"})
      if (Count(before, key) == 0) {
        EXPECT_EQ(Count(after, key), 0u) << key;
      }
    EXPECT_EQ(Count(after, "/Multiply"), Count(before, "/Multiply"));
    for (const std::string& box : FormBoxes(after))
      EXPECT_NE(before.find(box), std::string::npos) << box;
    EXPECT_EQ(FirstPageRender(saved), FirstPageRender(input));
  }
}

// A form XObject is written again only when something inside it changed:
// otherwise it stays the very object the file stored (its number, its
// dictionary without a stamp, its bytes), whatever the edit visited or
// copied. A form written again keeps the box, the Matrix and the numbers of
// the elements the edit did not move, as the file wrote them.
TEST_F(PlugHostWriteBack, AFormIsWrittenAgainOnlyWhenItsInsideChanged) {
  Write(Path("list.pdf"), FillOverprintList());
  Write(Path("beside.pdf"), FormBesidePath());
  const std::string gsForm = kFixtures + "/gs-form.pdf";
  const std::string overprint = "runlist " + Path("list.pdf") + "\n";
  struct Case {
    std::string input;
    int form;  // the form's object number in the input
    std::string steps;
    bool inside;  // whether the edit changes the inside of the form
    bool looksTheSame;
  };
  const Case cases[] = {
      // Change Overprint visits the form's squares, which overprint already,
      // and the path beside it, which does not.
      {Path("beside.pdf"), 5, overprint, false, true},
      {gsForm, 6, "button KWEL:Dorvane_ToolSelect\nmenu SelectAll\nmenu Copy\nmenu Paste\n", false, false},
      {gsForm, 6, overprint, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input + ": " + c.steps);
    const std::string saved = Path("saved.pdf");
    std::remove(saved.c_str());
    const PlugHostResult r = RunScript("open " + c.input + " doc\n" + c.steps + "activate doc\nsave " + saved +
                                       "\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    int status = -1;
    ToolOutput("qpdf --check '" + saved + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    const std::string before = NormalizedObjects(c.input), after = NormalizedObjects(saved);
    ASSERT_NE(before, after);  // the edit was made
    const std::string stored = StoredObject(c.input, c.form);
    ASSERT_NE(stored.find("/Subtype /Form"), std::string::npos) << stored;
    if (c.inside) {
      EXPECT_NE(StoredObject(saved, c.form), stored);
      EXPECT_GT(Count(after, "/op true"), Count(before, "/op true"));
    } else {
      EXPECT_EQ(StoredObject(saved, c.form), stored);
    }
    for (const std::string& box : FormBoxes(after))
      EXPECT_NE(before.find(box), std::string::npos) << box;
    if (!c.looksTheSame) continue;  // a pasted copy lies beside the form
    EXPECT_EQ(FirstPageRender(saved), FirstPageRender(c.input));
    EXPECT_EQ(Count(after, "/Matrix ["), Count(before, "/Matrix ["));
    // No element of the form went through 16.16 numbers on its way back
    // (0.1 read so and scaled back by ten is 0.09995).
    EXPECT_GE(Count(after, "0.1 0 0 0.1 0 0 cm"), Count(before, "0.1 0 0 0.1 0 0 cm")) << after;
    EXPECT_EQ(after.find("0.0999"), std::string::npos) << after;
  }
  // Saved in place, the revision appended holds the page's new content and
  // nothing of the form written and let go again.
  const std::string inPlace = Path("in-place.pdf");
  Write(inPlace, FormBesidePath());
  const size_t size = FormBesidePath().size();
  const PlugHostResult r = RunScript("open " + inPlace + " doc\n" + overprint + "activate doc\nsave\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string revision = Read(inPlace).substr(size);
  EXPECT_NE(revision.find("/op true"), std::string::npos) << revision;
  EXPECT_EQ(revision.find("null"), std::string::npos) << revision;
  EXPECT_EQ(revision.find("/Subtype /Form"), std::string::npos) << revision;
}

// Every palette page, the Inspector and the views shown and left without a
// change: the file saved afterwards is the file saved before, object for
// object (the Page Boxes page leaves no crop box and no private dictionary
// behind, the annotation view no flags entry, no page tree is flattened).
TEST_F(PlugHostWriteBack, LookingChangesNothing) {
  const std::vector<std::string> files = {kFixtures + "/fop-pages.pdf", kFixtures + "/writer-objstm.pdf",
                                          kFixtures + "/libtasn1.pdf", kCorpus + "/gs-features.pdf",
                                          kCorpus + "/cairo-features.pdf"};
  const std::string look =
      "menu KWEL:Dorvane_SearchAndChange2\n"
      "panel globalchange 80004=0,80054=0\npanel globalchange 80054=1\npanel globalchange 80054=2\n"
      "panel globalchange 80054=3\npanel globalchange 80004=1,80064=0\npanel globalchange 80064=1\nidle\n"
      "panel globalchange 80064=2\npanel globalchange 80064=3\nidle\nactivate doc\n"
      "menu KWEL:Dorvane_ShowInspector\nbutton KWEL:Dorvane_ToolSelect\nmenu SelectAll\nidle\n"
      "button KWEL:Dorvane_View_PageBoxes\nidle\nbutton KWEL:Dorvane_View_PageBoxes\n"
      "button KWEL:Dorvane_View_Annotations\nidle\nbutton KWEL:Dorvane_View_Annotations\nidle\n";
  for (const std::string& input : files) {
    SCOPED_TRACE(input);
    const PlugHostResult r = RunScript("open " + input + " doc\nsave " + Path("before.pdf") + "\n" + look + "save " +
                                       Path("after.pdf") + "\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string before = NormalizedObjects(Path("before.pdf"));
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(NormalizedObjects(Path("after.pdf")), before);
  }
}

}  // namespace
