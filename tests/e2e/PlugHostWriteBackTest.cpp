// What a save changes through plughost, on real files of several producers
// kept whole: an edit changes the file only where it had to (no graphics-state
// key the file lacked beyond the one the edit sets, blend-mode lists and form
// boxes kept), and looking at the document (palette pages, panels, views)
// changes nothing at all. Judged by qpdf's normal forms and pdftoppm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/FeedbackShapes.h"
#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/QpdfNormalForm.h"
#include "tests/support/ToolOutput.h"

namespace {

const std::string kFixtures = DV_E2E_FIXTURES_DIR;
const std::string kCorpus = DV_HOST_CORPUS_DIR;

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

// A page whose crop box lies inside its media box, with a path and text.
std::string CroppedPage() {
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /CropBox [50 50 350 350] /Contents 4 0 R "
                         "/Resources << /Font << /F1 5 0 R >> >> >>",
                         StreamObject("", "0.2 0.4 0.6 rg 60 60 200 100 re f BT /F1 24 Tf 80 200 Td (Cropped) Tj ET"),
                         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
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

// A fix and the Action List element that runs it.
struct NamedAction {
  const char* name;
  std::string action;
};

// The fixes that write an ExtGState over every element of a page, each set
// so that it changes the file.
std::vector<NamedAction> ExtGStateFixes() {
  return {
      {"fill and stroke to overprint", EnabledAction(1003, "/1 2 /2 2 /3 2 /4 2")},
      {"overprint mode 1", EnabledAction(3232, "/1 1")},
      {"perceptual rendering intent", EnabledAction(1018, "/1 3")},
      {"blend mode Normal", EnabledAction(3124, "/4 true /8 1 /9 (Normal)")},
  };
}

class PlugHostWriteBack : public WinRootTest {
 protected:
  PlugHostResult RunScript(const std::string& script) {
    Write(Path("script.txt"), script);
    return RunPlugHost({"run", Path("script.txt")});
  }
  // Runs a list of one Action List element on `input` and saves the result
  // as edited.pdf; then runs it again and saves its Undo as undone.pdf.
  bool RunThenUndo(const std::string& input, const std::string& action) {
    Write(Path("list.pdf"), ActionListFile("Run", action));
    const std::string edit = "open " + input + " doc\nrunlist " + Path("list.pdf") + "\nactivate doc\n";
    const PlugHostResult r = RunScript(edit + "save " + Path("edited.pdf") + "\nclose discard\n" + edit +
                                       "menu KWEL:Dorvane_Undo\nsave " + Path("undone.pdf") + "\nclose discard\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return r.exitCode == 0;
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
      // A word above pdfTeX's figure deleted, undone and done again: the
      // page is written anew from its elements, the figure it places is not
      // (its inside took the state in force where it is drawn, and gives it
      // back).
      {kFixtures + "/gcrypt-figures.pdf", 41,
       "button KWEL:Dorvane_ToolSelect\nclick 185 456\nidle\nkey Delete\nidle\nmenu KWEL:Dorvane_Undo\n"
       "menu KWEL:Dorvane_Redo\n",
       false, false},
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

// Each view mode is a display: saved while it is on, the file is the file
// without it; switched off, the file is as it was; nothing goes into Undo.
// Wireframe hides every element (text by its colour, forms by their place),
// Page Boxes widens the crop box, Annotations hides the annotations of the
// page (page 1 of these files has some), Problems shows the Navigator.
TEST_F(PlugHostWriteBack, AViewModeSavesTheFileWithoutIt) {
  const std::vector<std::string> files = {kFixtures + "/fop-pages.pdf", kFixtures + "/libtasn1.pdf",
                                          kFixtures + "/writer-objstm.pdf", kFixtures + "/gs-form.pdf",
                                          kCorpus + "/cairo-drawing.pdf", kCorpus + "/writer-tagged.pdf"};
  const std::vector<std::string> modes = {"Wireframe", "PageBoxes", "Annotations", "Problems"};
  for (const std::string& input : files) {
    SCOPED_TRACE(input);
    std::string script = "open " + input + " doc\nsave " + Path("before.pdf") + "\necho ==plain\nfeedback\n";
    for (const std::string& mode : modes) {
      const std::string button = "button KWEL:Dorvane_View_" + mode + "\nidle\n";
      script += button + "echo ==" + mode + "\nfeedback\nsave " + Path("on-" + mode + ".pdf") + "\n" + button +
                "save " + Path("off-" + mode + ".pdf") + "\n";
    }
    std::string allOn;
    for (const std::string& mode : modes) allOn += "button KWEL:Dorvane_View_" + mode + "\n";
    const PlugHostResult r = RunScript(script + "menus Edit\n" + allOn + "close\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // The view showed: its frames and boxes are drawn over the page.
    const std::string plain = FeedbackAfter(r.out, "==plain\n");
    ASSERT_FALSE(plain.empty()) << r.out;
    EXPECT_NE(FeedbackAfter(r.out, "==Wireframe\n"), plain);
    EXPECT_NE(FeedbackAfter(r.out, "==PageBoxes\n").find("frame rect"), std::string::npos);
    // No edit to undo, and closing with every view on asks nothing: the
    // document does not need saving.
    EXPECT_EQ(ItemTitles(r.out, "KWEL:Dorvane_Undo"), std::vector<std::string>{"Can't Undo"});
    EXPECT_EQ(r.out.find("alert (save changes)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("closed \"doc\""), std::string::npos) << r.out;
    const std::string before = QpdfNormalForm(Path("before.pdf"));
    ASSERT_FALSE(before.empty());
    const std::string render = FirstPageRender(Path("before.pdf"));
    for (const std::string& mode : modes)
      for (const std::string& save : {"on-" + mode + ".pdf", "off-" + mode + ".pdf"}) {
        const std::string got = QpdfNormalForm(Path(save));
        EXPECT_TRUE(got == before) << save << " differs at " << FirstNormalFormDifference(before, got);
        EXPECT_EQ(FirstPageRender(Path(save)), render) << save;
      }
  }
}

// Switching a view on and off leaves the page as the file had it for the
// edits that follow: Change Overprint run afterwards saves the file that
// the same run saves without the view (a form moved out of the picture and
// back is not written anew). A crop box that the Page Boxes view widens
// comes back without a rewrite of the page.
TEST_F(PlugHostWriteBack, AnEditAfterAViewIsTheEditAlone) {
  Write(Path("list.pdf"), FillOverprintList());
  Write(Path("cropped.pdf"), CroppedPage());
  const std::string views = "button KWEL:Dorvane_View_Wireframe\nidle\nbutton KWEL:Dorvane_View_PageBoxes\nidle\n"
                            "button KWEL:Dorvane_View_Wireframe\nidle\nbutton KWEL:Dorvane_View_PageBoxes\nidle\n";
  for (const std::string& input :
       {kFixtures + "/gs-form.pdf", kFixtures + "/fop-pages.pdf", kCorpus + "/cairo-drawing.pdf", Path("cropped.pdf")}) {
    SCOPED_TRACE(input);
    const std::string run = "runlist " + Path("list.pdf") + "\nactivate doc\n";
    const PlugHostResult r =
        RunScript("open " + input + " doc\nsave " + Path("before.pdf") + "\n" + views + "save " + Path("viewed.pdf") +
                  "\n" + run + "save " + Path("edited-after-views.pdf") + "\nclose discard\nopen " + input + " doc\n" +
                  run + "save " + Path("edited.pdf") + "\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string before = QpdfNormalForm(Path("before.pdf")), viewed = QpdfNormalForm(Path("viewed.pdf"));
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(viewed == before) << FirstNormalFormDifference(before, viewed);
    // (An edit stamps its page with the time.)
    const std::string edited = NormalizedObjects(Path("edited.pdf")),
                      after = NormalizedObjects(Path("edited-after-views.pdf"));
    EXPECT_NE(edited, NormalizedObjects(Path("before.pdf"))) << "the run changed nothing, so it proves nothing";
    EXPECT_TRUE(after == edited) << FirstNormalFormDifference(edited, after);
  }
}

// Objects hidden for a while come back as the file had them: saved while
// hidden, after Show All, and with the wireframe view switched on and off
// around the hiding in either order.
TEST_F(PlugHostWriteBack, HiddenObjectsComeBackAsTheFileHadThem) {
  const std::vector<std::string> files = {kFixtures + "/fop-pages.pdf", kFixtures + "/gs-form.pdf",
                                          kCorpus + "/cairo-drawing.pdf"};
  const std::string hide = "menu SelectAll\nidle\nmenu KWEL:Dorvane_HideSelection\nidle\n";
  const std::string wireframe = "button KWEL:Dorvane_View_Wireframe\nidle\n";
  const std::string showAll = "menu KWEL:Dorvane_ShowAll\nidle\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"saved-hidden", hide + "echo ==hidden\nmenus Edit\n"},
      {"shown", hide + showAll},
      {"wireframe-around", wireframe + hide + wireframe + showAll},
      {"hidden-around", hide + wireframe + showAll + wireframe},
  };
  for (const std::string& input : files) {
    SCOPED_TRACE(input);
    std::string script = "open " + input + " doc\nsave " + Path("before.pdf") + "\nbutton KWEL:Dorvane_ToolSelect\n";
    for (const auto& [name, steps] : cases) script += steps + "save " + Path(name + ".pdf") + "\n";
    const PlugHostResult r = RunScript(script + "close\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // The objects were hidden: Show All is offered.
    const size_t hidden = r.out.find("==hidden\n");
    ASSERT_NE(hidden, std::string::npos);
    const size_t showItem = r.out.find("KWEL:Dorvane_ShowAll", hidden);
    ASSERT_NE(showItem, std::string::npos);
    EXPECT_EQ(r.out.substr(showItem, r.out.find('\n', showItem) - showItem).find("disabled"), std::string::npos);
    EXPECT_EQ(r.out.find("alert (save changes)"), std::string::npos) << r.out;
    const std::string before = QpdfNormalForm(Path("before.pdf"));
    ASSERT_FALSE(before.empty());
    for (const auto& [name, steps] : cases) {
      const std::string got = QpdfNormalForm(Path(name + ".pdf"));
      EXPECT_TRUE(got == before) << name << " differs at " << FirstNormalFormDifference(before, got);
    }
  }
}

// The wireframe view switched on before the run, between the run and Undo
// or between Undo and Redo, and off at the end: after the run or Redo the
// save is the run's own without the view (the dates each stamps aside),
// after Undo the one before the run (the page's very objects back, nothing
// the view wrote), on both pages.
TEST_F(PlugHostWriteBack, UndoAndRedoUnderTheWireframeViewGiveBackTheirFile) {
  Write(Path("list.pdf"), FillOverprintList());
  const std::string input = kFixtures + "/fop-pages.pdf", open = "open " + input + " doc\n";
  const std::string run = "runlist " + Path("list.pdf") + "\nactivate doc\n";
  const std::string view = "button KWEL:Dorvane_View_Wireframe\nidle\n";
  const std::string undo = "menu KWEL:Dorvane_Undo\n", redo = "menu KWEL:Dorvane_Redo\n";
  struct Order {
    std::string name, steps;
    bool asRun;
  };
  const std::vector<Order> orders = {
      {"on-during-run", view + run + view, true},
      {"on-before-run", view + run + undo + view, false},
      {"on-before-undo", run + view + undo + view, false},
      {"on-before-redo", run + undo + view + redo + view, true},
      {"on-before-undo-off-after-redo", run + view + undo + redo + view, true},
  };
  std::string script = open + "save " + Path("before.pdf") + "\nclose discard\n" + open + run + "save " +
                       Path("run.pdf") + "\nclose discard\n";
  for (const Order& o : orders)
    script += open + o.steps + "echo ==" + o.name + "\nmenus Edit\nsave " + Path(o.name + ".pdf") + "\nclose discard\n";
  const PlugHostResult r = RunScript(script);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // No Undo failed on the way.
  EXPECT_EQ(r.out.find("\nalert ("), std::string::npos) << r.out;
  const std::string before = QpdfNormalForm(Path("before.pdf")), ran = QpdfNormalForm(Path("run.pdf"));
  ASSERT_FALSE(before.empty());
  ASSERT_NE(NormalFormWithoutDates(ran), NormalFormWithoutDates(before)) << "the run changed nothing";
  const auto picture = [](const std::string& pdf) { return ToolOutput("pdftoppm -r 36 '" + pdf + "' | md5sum"); };
  for (const Order& o : orders) {
    SCOPED_TRACE(o.name);
    // The step was taken: its opposite is offered.
    const size_t menus = r.out.find("==" + o.name + "\n");
    ASSERT_NE(menus, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(o.asRun ? "KWEL:Dorvane_Undo  \"Undo " : "KWEL:Dorvane_Redo  \"Redo ", menus),
              std::string::npos)
        << r.out.substr(menus);
    const std::string save = Path(o.name + ".pdf"), got = QpdfNormalForm(save);
    if (o.asRun) {
      EXPECT_TRUE(NormalFormWithoutDates(got) == NormalFormWithoutDates(ran))
          << "differs from the run's save at " << FirstNormalFormDifference(NormalFormWithoutDates(ran),
                                                                            NormalFormWithoutDates(got));
      EXPECT_EQ(picture(save), picture(Path("run.pdf")));
    } else {
      EXPECT_TRUE(got == before) << "differs from the save before the run at "
                                 << FirstNormalFormDifference(before, got);
      EXPECT_EQ(picture(save), picture(Path("before.pdf")));
    }
  }
}

// A look at a palette page, a panel or a dialog, and the dialog it shows
// (empty: none): each is left without a change, by Cancel, by closing its
// window, or by OK where OK is the usual way out.
struct LookCase {
  const char* name;
  const char* steps;
  const char* dialog;
};
const LookCase kLooks[] = {
    {"global-change-pages",
     "menu KWEL:Dorvane_SearchAndChange2\npanel globalchange 80004=0,80054=0\npanel globalchange 80054=1\n"
     "panel globalchange 80054=2\npanel globalchange 80054=3\npanel globalchange 80004=1,80064=0\n"
     "panel globalchange 80064=1\nidle\npanel globalchange 80064=2\npanel globalchange 80064=3\nidle\n"
     "panel globalchange close",
     ""},
    {"inspector-color", "menu KWEL:Dorvane_ShowInspector\nbutton KWEL:Dorvane_ToolSelect\nmenu SelectAll\nidle\n"
                        "panel inspector 71002=0\nidle", ""},
    {"inspector-fill-stroke", "panel inspector 71002=1\nidle", ""},
    {"inspector-text", "panel inspector 71002=2\nidle", ""},
    {"inspector-image", "panel inspector 71002=3\nidle", ""},
    {"inspector-prepress-pages",
     "panel inspector 71002=4,71602=0\nidle\npanel inspector 71602=1\npanel inspector 71602=2\n"
     "panel inspector 71602=3\npanel inspector 71602=4\npanel inspector 71602=5\nidle",
     ""},
    {"inspector-position", "panel inspector 71002=5\nidle", ""},
    {"inspector-statistics", "panel inspector 71002=6\nidle", ""},
    {"rotate-panel", "button KWEL:Dorvane_ToolRotate\nidle", ""},
    {"shear-panel", "button KWEL:Dorvane_ToolShear\nidle", ""},
    {"scale-panel", "button KWEL:Dorvane_ToolScale\nidle", ""},
    {"move-panel", "button KWEL:Dorvane_ToolMove\nidle", ""},
    {"rectangle-panel", "button KWEL:Dorvane_ToolRectangle\nidle", ""},
    {"ellipse-panel", "button KWEL:Dorvane_ToolEllipse\nidle", ""},
    {"path-editing-panel", "button KWEL:Dorvane_ToolNodeSelect\nidle", ""},
    {"copy-paste-panel", "button KWEL:Dorvane_ToolCopyAndPaste\nidle", ""},
    {"select-similar-panel", "button KWEL:Dorvane_PixelSelect\nidle", ""},
    {"eyedropper-panel", "button KWEL:Dorvane_ToolEyeDropper\nidle", ""},
    {"measure-panel", "button KWEL:Dorvane_ToolMeasure\nidle", ""},
    {"guides-panel", "button KWEL:Dorvane_ToolGuides\nidle", ""},
    {"area-panel", "button KWEL:Dorvane_ToolRectArea\nidle", ""},
    {"text-line-panel", "button KWEL:Dorvane_ToolEditLine\nidle", ""},
    {"inspector-closed", "button KWEL:Dorvane_ToolSelect\nidle\nmenu KWEL:Dorvane_ShowInspector", ""},
    {"profile-panel", "menu KWEL:Dorvane_ShowPreflightControlPanel\nidle\npanel profiles close", ""},
    {"action-list-panel", "menu KWEL:Dorvane_ShowActionListControlPanel\nidle\npanel actionlists close", ""},
    {"navigator", "button KWEL:Dorvane_View_Problems\nidle\nbutton KWEL:Dorvane_View_Problems", ""},
    {"image-matching-panel", "menu KWEL:Dorvane_ShowImageMatchingPanel\nidle",
     "Tarlemo Dorvane Image Matching Panel"},
    {"preferences-cancel", "dialog 90004=0,90004=1,90004=2,90004=3,90004=4,90002\nmenu KWEL:Dorvane_Prefs",
     "Tarlemo Dorvane Preferences"},
    {"preferences-ok", "dialog 90004=0,90004=1,90004=2,90004=3,90004=4,90001\nmenu KWEL:Dorvane_Prefs",
     "Tarlemo Dorvane Preferences"},
    {"certification-preferences", "dialog close\nmenu KWEL:MenuPrefs_SealvantPDF", "Tarlemo Sealvant PDF Preferences"},
    {"about", "dialog close\nmenu KWEL:Dorvane_About", "About Tarlemo Dorvane Professional"},
    {"personal-info", "dialog close\nmenu KWEL:TSW:Show_User_Identification", "Tarlemo Sealvant PDF Personal Info"},
    {"new-document", "dialog close\nmenu KWEL:Dorvane_NewDocument", "Create New Document"},
    {"workflow-start", "dialog close\nmenu KWEL:TSW:StartSealvantWF", "Start Tarlemo Sealvant PDF Workflow"},
    {"profile-toolbar-setup", "dialog close\nbutton KWEL:Toolbar:PDFProfiles:SelectWindow",
     "Tarlemo PDF Profile Toolbar Setup"},
    {"action-list-toolbar-setup", "dialog close\nbutton KWEL:Toolbar:ActionLists:SelectWindow",
     "Tarlemo Action List Toolbar Setup"},
    {"profile-button", "dialog close\nbutton KWEL:Toolbar:PDFProfiles:Profile0", "Tarlemo PDF Profile Toolbar Setup"},
    {"action-list-button", "dialog close\nbutton KWEL:Toolbar:ActionLists:ActionList0",
     "Tarlemo Action List Toolbar Setup"},
};

// Each palette page, tool panel, control panel and dialog that plughost
// opens, shown in turn on files of three producers and left without a
// change: the file saved after each is the file saved before, object for
// object.
TEST_F(PlugHostWriteBack, OpeningEachPageAndDialogChangesNothing) {
  const std::vector<std::string> files = {kFixtures + "/fop-pages.pdf", kFixtures + "/writer-objstm.pdf",
                                          kCorpus + "/cairo-drawing.pdf"};
  for (const std::string& input : files) {
    SCOPED_TRACE(input);
    std::string script = "open " + input + " doc\nsave " + Path("before.pdf") + "\n";
    for (const LookCase& look : kLooks)
      script += std::string(look.steps) + "\nactivate doc\nsave " + Path(std::string(look.name) + ".pdf") + "\n";
    const PlugHostResult r = RunScript(script + "dialogs\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string before = QpdfNormalForm(Path("before.pdf"));
    ASSERT_FALSE(before.empty());
    for (const LookCase& look : kLooks) {
      SCOPED_TRACE(look.name);
      // The dialog was there to look at (an answer left over would go to
      // the next one).
      if (*look.dialog) {
        EXPECT_NE(r.out.find("modal dialog \"" + std::string(look.dialog) + "\""), std::string::npos);
      }
      const std::string got = QpdfNormalForm(Path(std::string(look.name) + ".pdf"));
      EXPECT_TRUE(got == before) << "differs at " << FirstNormalFormDifference(before, got);
    }
  }
}

// A normal form without the entries under a key, a value that spans lines
// with it; `count` receives how many there were.
std::string WithoutEntries(const std::string& form, const std::string& key, int* count = nullptr) {
  std::istringstream in(form);
  std::string line, out;
  int n = 0;
  while (std::getline(in, line)) {
    const size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos || line.compare(at, key.size() + 1, key + " ") != 0) {
      out += line + "\n";
      continue;
    }
    ++n;
    const bool array = line.back() == '[';
    if (array || line.compare(line.size() - 2, 2, "<<") == 0) {
      const std::string close = line.substr(0, at) + (array ? "]" : ">>");
      while (std::getline(in, line) && line != close) {
      }
    }
  }
  if (count != nullptr) *count = n;
  return out;
}

// An Action List file holding Change Annotations' Print Setting, set to
// printing.
std::string PrintAnnotationsList() {
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /Dorvane << /ActionListDatabase [4 0 R] "
                         "/NextIDWithinDatabase 2 >> >> >>",
                         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>",
                         "<< /Type /ActionList /Creator /Dorvane /Version 1 /IDWithinDatabase 1 /Info << /Name (Run) "
                         "/LockState false /LastChanged (D:20261214080000Z) >> /Data [<< /100000 3181 /100001 2 "
                         "/100003 true /1 true >>] >>"});
}

// An edit whose change is to annotations or to a page box writes no page
// content: the saved file is the file saved before but for the entries the
// edit sets and the page's modification date (each page's /Contents and
// /Resources the very objects and bytes they were), pdftoppm renders the
// changed page as before, and Undo gives back the file saved before. The
// three links of the fontconfig manual (pdfTeX, page 13) become printing;
// the trim box the first FOP page has takes the bounds of the text clicked.
TEST_F(PlugHostWriteBack, AnAnnotationOrBoxEditKeepsThePageContent) {
  Write(Path("list.pdf"), PrintAnnotationsList());
  struct Case {
    const char* name;
    std::string input;
    std::string steps;
    const char* key;  // the entry the edit sets
    int added;        // how many of it the save gains (else it changes)
    int page;         // the page it changes
  } cases[] = {
      {"Change Annotations' Print Setting", kFixtures + "/fontconfig-user.pdf", "runlist " + Path("list.pdf") + "\n",
       "/F", 3, 13},
      {"Set Trimbox", kFixtures + "/fop-pages.pdf",
       "button KWEL:Dorvane_ToolSelect\nclick 100 714\nidle\nmenu KWEL:Dorvane_SetTrimbox\n", "/TrimBox", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string open = "open " + c.input + " doc\n", edit = open + c.steps + "activate doc\n";
    const PlugHostResult r = RunScript(open + "save " + Path("before.pdf") + "\nclose discard\n" + edit + "save " +
                                       Path("edited.pdf") + "\nclose discard\n" + edit + "menu KWEL:Dorvane_Undo\nsave " +
                                       Path("undone.pdf") + "\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
    const std::string before = QpdfNormalForm(Path("before.pdf")), edited = QpdfNormalForm(Path("edited.pdf"));
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(edited.empty());
    int had = 0, has = 0;
    const std::string was = WithoutEntries(WithoutEntries(before, c.key, &had), "/LastModified");
    const std::string is = WithoutEntries(WithoutEntries(edited, c.key, &has), "/LastModified");
    EXPECT_EQ(has - had, c.added);
    EXPECT_FALSE(WithoutEntries(edited, "/LastModified") == WithoutEntries(before, "/LastModified"));
    EXPECT_TRUE(is == was) << "differs at " << FirstNormalFormDifference(was, is);
    const std::string render = "pdftoppm -r 36 -png -f " + std::to_string(c.page) + " -l " + std::to_string(c.page);
    EXPECT_TRUE(ToolOutput(render + " '" + Path("edited.pdf") + "'") == ToolOutput(render + " '" + c.input + "'"));
    const std::string undone = QpdfNormalForm(Path("undone.pdf"));
    EXPECT_TRUE(undone == before) << "differs at " << FirstNormalFormDifference(before, undone);
  }
}

}  // namespace

namespace {

// An Action List file holding Change Rendering Intent, set to Perceptual.
std::string PerceptualIntentList() {
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /Dorvane << /ActionListDatabase [4 0 R] "
                         "/NextIDWithinDatabase 2 >> >> >>",
                         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>",
                         "<< /Type /ActionList /Creator /Dorvane /Version 1 /IDWithinDatabase 1 /Info << /Name (Run) "
                         "/LockState false /LastChanged (D:20261214080000Z) >> /Data [<< /100000 1018 /100001 2 "
                         "/100003 true /1 3 >>] >>"});
}

// A page's content streams as a reader decodes them, one after the other.
std::string DecodedPageContent(const std::string& pdf, int page) {
  std::istringstream pages(ToolOutput("qpdf --show-pages '" + pdf + "' 2>/dev/null"));
  std::string line, content;
  bool inPage = false;
  while (std::getline(pages, line)) {
    if (line.rfind("page ", 0) == 0) inPage = line.rfind("page " + std::to_string(page) + ":", 0) == 0;
    else if (inPage && line.find(" 0 R") != std::string::npos && line.rfind("    ", 0) == 0)
      content += ToolOutput("qpdf --show-object=" + std::to_string(std::stoi(line.substr(4))) +
                            " --filtered-stream-data '" + pdf + "' 2>/dev/null") + "\n";
  }
  return content;
}

// The text moves of a content stream ("x y Td"), in order.
std::vector<std::string> TextMoves(const std::string& content) {
  std::vector<std::string> moves;
  std::istringstream in(content);
  std::vector<std::string> last;
  for (std::string token; in >> token;) {
    if (token == "Td" && last.size() >= 2) moves.push_back(last[last.size() - 2] + " " + last.back());
    last.push_back(token);
  }
  return moves;
}

// Change Rendering Intent on the fontconfig manual (pdfTeX) sets the intent
// on every page, and pdfTeX's text written again is placed by the very moves
// the file made: a reader that snaps glyphs to a sub-pixel grid renders page
// 8 (a line whose moves add up to a pixel's edge) as it rendered the input.
// Undo gives back the file saved before.
TEST_F(PlugHostWriteBack, ARenderingIntentChangesNothingElseOnThePage) {
  Write(Path("list.pdf"), PerceptualIntentList());
  const std::string input = kFixtures + "/fontconfig-user.pdf";
  const std::string open = "open " + input + " doc\n", edit = open + "runlist " + Path("list.pdf") + "\nactivate doc\n";
  const PlugHostResult r = RunScript(open + "save " + Path("before.pdf") + "\nclose discard\n" + edit + "save " +
                                     Path("edited.pdf") + "\nclose discard\n" + edit + "menu KWEL:Dorvane_Undo\nsave " +
                                     Path("undone.pdf") + "\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
  const std::string was = DecodedPageContent(input, 8), is = DecodedPageContent(Path("edited.pdf"), 8);
  ASSERT_FALSE(was.empty());
  EXPECT_EQ(Count(was, "/Perceptual ri"), 0u);
  EXPECT_NE(Count(is, "/Perceptual ri"), 0u) << is;
  const std::vector<std::string> moves = TextMoves(was);
  EXPECT_GT(moves.size(), 50u);
  EXPECT_EQ(TextMoves(is), moves);
  const std::string render = "pdftoppm -r 72 -gray -f 8 -l 8 ";
  const std::string rendered = ToolOutput(render + "'" + input + "' 2>/dev/null");
  ASSERT_FALSE(rendered.empty());
  EXPECT_TRUE(ToolOutput(render + "'" + Path("edited.pdf") + "' 2>/dev/null") == rendered);
  const std::string before = QpdfNormalForm(Path("before.pdf")), undone = QpdfNormalForm(Path("undone.pdf"));
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(undone == before) << "differs at " << FirstNormalFormDifference(before, undone);
}

// The fixes that write an ExtGState, on a LuaTeX page of faded objects
// (luminosity soft masks set under a cm of their own, opacity set after
// them in another one, forms written again around changed insides): each
// changes no pixel of the page, since a soft mask stays in the coordinate
// system the file set it in; Undo gives back the file.
TEST_F(PlugHostWriteBack, AFixThatWritesAnExtGStateKeepsSoftMasksWhereTheFileSetThem) {
  const std::string input = kFixtures + "/pgf-fadings.pdf";
  const std::vector<NamedAction> lists = ExtGStateFixes();
  ASSERT_EQ(RunScript("open " + input + " doc\nsave " + Path("before.pdf") + "\nclose discard\n").exitCode, 0);
  const HostRgbImage shown = PopplerRender(input, 1, 72, Path("input"));
  ASSERT_GT(shown.width, 0);
  for (const auto& list : lists) {
    SCOPED_TRACE(list.name);
    ASSERT_TRUE(RunThenUndo(input, list.action));
    int status = -1;
    ToolOutput("qpdf --check '" + Path("edited.pdf") + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(QpdfNormalForm(Path("edited.pdf")), QpdfNormalForm(Path("before.pdf")));
    const HostRenderComparison c = CompareRenders(PopplerRender(Path("edited.pdf"), 1, 72, Path("edited")), shown,
                                                  kHostRenderThreshold);
    EXPECT_LE(c.Fraction(), 0.0002) << c.Describe();
    const std::string before = QpdfNormalForm(Path("before.pdf")), undone = QpdfNormalForm(Path("undone.pdf"));
    EXPECT_TRUE(undone == before) << "differs at " << FirstNormalFormDifference(before, undone);
  }
}

// The same fixes on two pdfTeX pages whose text a reader finds by what the
// file left in force around it. One of XeTeX and LaTeX logos: ActualText
// spans opened before a matrix that mirrors the "E", or before one that
// moves the text back from it and closed inside the text object after it;
// readers place a span's text by the matrix in force at its end, so the
// written spans end in the matrix the file ended them in. One whose content
// holds the words of a macro that pdfTeX wrote as they stood, a dictionary
// among them that opens and closes around a bad key; its close stays, so
// that no reader takes the text after it into a dictionary left open. On
// both, the page's text is extracted as before (none of it lost off the
// page, moved to another line or swallowed), no pixel changes, and Undo
// gives back the file.
TEST_F(PlugHostWriteBack, AFixThatWritesAnExtGStateKeepsTheTextOfPdfTeXPages) {
  const struct {
    const char* fixture;
    const char* shown;  // words the page shows, which the text must hold
  } pages[] = {
      {"pdftex-logos.pdf", "TeX: most prominently"},
      {"pdftex-stray-dictionary.pdf", "this must be issued on every page!"},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.fixture);
    const std::string input = kFixtures + "/" + page.fixture;
    ASSERT_EQ(RunScript("open " + input + " doc\nsave " + Path("before.pdf") + "\nclose discard\n").exitCode, 0);
    const std::string text = ToolOutput("pdftotext '" + input + "' - 2>/dev/null");
    ASSERT_NE(text.find(page.shown), std::string::npos);
    const HostRgbImage shown = PopplerRender(input, 1, 72, Path("input"));
    ASSERT_GT(shown.width, 0);
    // qpdf warns of the bad key in the file as read; the edit adds nothing
    // it has to warn of.
    int readStatus = -1;
    const size_t readWarnings = Count(ToolOutput("qpdf --check '" + input + "' 2>&1", &readStatus), "WARNING");
    for (const NamedAction& list : ExtGStateFixes()) {
      SCOPED_TRACE(list.name);
      ASSERT_TRUE(RunThenUndo(input, list.action));
      int status = -1;
      EXPECT_EQ(Count(ToolOutput("qpdf --check '" + Path("edited.pdf") + "' 2>&1", &status), "WARNING"), readWarnings);
      EXPECT_EQ(status, readStatus);
      EXPECT_NE(QpdfNormalForm(Path("edited.pdf")), QpdfNormalForm(Path("before.pdf")));
      EXPECT_EQ(ToolOutput("pdftotext '" + Path("edited.pdf") + "' - 2>/dev/null"), text);
      const HostRenderComparison c = CompareRenders(PopplerRender(Path("edited.pdf"), 1, 72, Path("edited")), shown,
                                                    kHostRenderThreshold);
      EXPECT_EQ(c.Fraction(), 0.0) << c.Describe();
      const std::string before = QpdfNormalForm(Path("before.pdf")), undone = QpdfNormalForm(Path("undone.pdf"));
      EXPECT_TRUE(undone == before) << "differs at " << FirstNormalFormDifference(before, undone);
    }
  }
}

}  // namespace

namespace {

// A page painting a PostScript XObject (Ghostscript writes one for a long
// /PS pdfmark), a page painting only a shading (cairo), and a page painting
// a form that says it is PostScript (/Subtype2 /PS, which no producer here
// writes), each written back by Flip Contents: the PostScript XObject keeps
// its Do and stays in the resources, and no resource goes under an empty
// name (no colour space for a shading, no XObject for PostScript); Undo
// gives back the file saved before.
TEST_F(PlugHostWriteBack, APageWrittenBackKeepsItsPostScriptAndAddsNoNamelessResource) {
  Write(Path("flip.pdf"), ::ActionListFile("Flip", "<< /100000 2067 /100001 2 /100003 true /1 10 /8 1 >>"));
  Write(Path("ps-form.pdf"),
        HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << "
                        "/XObject << /Fm1 5 0 R >> >> >>",
                        StreamObject("", "0 0 1 rg 20 20 60 60 re f q 1 0 0 1 100 100 cm /Fm1 Do Q"),
                        StreamObject("/Type /XObject /Subtype /Form /Subtype2 /PS /BBox [0 0 50 50] /PS 6 0 R",
                                     "0 1 0 rg 0 0 50 50 re f"),
                        StreamObject("", "0 1 0 setrgbcolor 100 100 50 50 rectfill")}));
  struct Case {
    std::string input;
    int page;
    const char* draws;  // what the page's content draws afterwards
  } const cases[] = {
      {kFixtures + "/gs-ps-xobject.pdf", 1, "/R7 Do"},
      {kFixtures + "/cairo-shading.pdf", 1, " sh"},
      {Path("ps-form.pdf"), 1, "/Fm1 Do"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string open = "open " + c.input + " doc\n", flip = "runlist " + Path("flip.pdf") + "\nactivate doc\n";
    const PlugHostResult r = RunScript(open + "save " + Path("before.pdf") + "\nclose discard\n" + open + flip + "save " +
                                       Path("flipped.pdf") + "\nclose discard\n" + open + flip +
                                       "menu KWEL:Dorvane_Undo\nsave " + Path("undone.pdf") + "\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string flipped = NormalizedObjects(Path("flipped.pdf"));
    ASSERT_NE(flipped, NormalizedObjects(Path("before.pdf"))) << "the flip changed nothing";
    const std::string content = DecodedPageContent(Path("flipped.pdf"), c.page);
    EXPECT_NE(content.find(c.draws), std::string::npos) << content;
    // The mirror is -1 (times what the file scaled by), not a 16.16 value
    // a unit short of it.
    EXPECT_EQ(content.find("0.9999"), std::string::npos) << content;
    EXPECT_EQ(content.find("0.09999"), std::string::npos) << content;
    if (c.input.find("ps-xobject") != std::string::npos) {
      EXPECT_NE(flipped.find("/Subtype /PS"), std::string::npos);
    }
    // A name key of no characters: "/" followed by a blank.
    for (const std::string& line : {flipped}) {
      std::istringstream in(line);
      for (std::string l; std::getline(in, l);) {
        const size_t at = l.find_first_not_of(' ');
        EXPECT_FALSE(at != std::string::npos && l.compare(at, 2, "/ ") == 0) << l;
      }
    }
    const std::string before = QpdfNormalForm(Path("before.pdf")), undone = QpdfNormalForm(Path("undone.pdf"));
    EXPECT_TRUE(undone == before) << "differs at " << FirstNormalFormDifference(before, undone);
  }
}

}  // namespace

namespace {

// A run placed by a move from a scaled line start (20.1 + 10 x 4.07, which
// doubles hold as 60.800000000000004) is written by its whole matrix once
// the word before it is deleted: the matrix holds 60.8, as a reader would
// have placed it, not the digits arithmetic left behind.
TEST_F(PlugHostWriteBack, ATextMatrixIsWrittenWithTheDecimalsItStandsFor) {
  Write(Path("moves.pdf"),
        HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << "
                        "/Font << /F1 5 0 R >> >> >>",
                        StreamObject("", "BT /F1 4 Tf 10 0 0 10 20.1 100 Tm (A) Tj 4.07 0 Td (B) Tj ET"),
                        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
  const PlugHostResult r = RunScript("open " + Path("moves.pdf") +
                                     " doc\nbutton KWEL:Dorvane_ToolSelect\nclick 30 112\nidle\nkey Delete\nidle\n"
                                     "save " + Path("deleted.pdf") + "\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string content = DecodedPageContent(Path("deleted.pdf"), 1);
  EXPECT_EQ(content.find("(A)"), std::string::npos) << content;
  EXPECT_NE(content.find("10 0 0 10 60.8 100 Tm"), std::string::npos) << content;
}

}  // namespace

namespace {

// The numbers of a content's text moves and matrices (Td, Tm), as written.
std::vector<std::string> TextPlaceNumbers(const std::string& content) {
  std::vector<std::string> numbers, last;
  std::istringstream in(content);
  for (std::string token; in >> token;) {
    const size_t operands = token == "Td" ? 2 : token == "Tm" ? 6 : 0;
    for (size_t k = std::min(operands, last.size()); k > 0; --k) numbers.push_back(last[last.size() - k]);
    last.push_back(token);
  }
  return numbers;
}

// The words of a page with their boxes' left and top, from pdftotext.
std::vector<std::pair<std::string, std::pair<double, double>>> WordPlaces(const std::string& pdf) {
  std::vector<std::pair<std::string, std::pair<double, double>>> out;
  const std::string xml = ToolOutput("pdftotext -f 1 -l 1 -bbox '" + pdf + "' - 2>/dev/null");
  for (size_t at = xml.find("<word "); at != std::string::npos; at = xml.find("<word ", at + 1)) {
    double x = 0, y = 0;
    if (std::sscanf(xml.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\"", &x, &y) != 2) continue;
    const size_t from = xml.find('>', at) + 1;
    out.push_back({xml.substr(from, xml.find('<', from) - from), {x, y}});
  }
  return out;
}

}  // namespace

// Text moved with the page by Flip Contents and by Change MediaBox (5
// points off every side, the content shifted along where it is written
// again) on pages of pdfTeX, cairo (scaled text, moves in
// text space) and Ghostscript (text under a tenth scale): the moves between
// the lines are the file's own, in its numbers, with no trace of 16.16
// values ("0 -1.1999879549515187" for cairo's "0 -1.199988"); pdfTeX's page
// is moved on exactly as the file moved; every word of
// the shifted page stands 5 points from where it stood.
TEST_F(PlugHostWriteBack, TextMovedWithThePageKeepsTheFilesMovesAndNumbers) {
  Write(Path("flip.pdf"), ::ActionListFile("Flip", "<< /100000 2067 /100001 2 /100003 true /1 10 /8 1 >>"));
  Write(Path("shift.pdf"), ::ActionListFile("Shift", "<< /100000 1044 /100001 2 /100003 true /1 2 /6 [-5 -5] >>"));
  for (const char* name : {"devref-pdftex.pdf", "devref-cairo.pdf", "devref-gs.pdf"}) {
    SCOPED_TRACE(name);
    const std::string input = kFixtures + "/" + name, open = "open " + input + " doc\n";
    const PlugHostResult r = RunScript(open + "runlist " + Path("flip.pdf") + "\nactivate doc\nsave " + Path("flipped.pdf") +
                                       "\nclose discard\n" + open + "runlist " + Path("shift.pdf") +
                                       "\nactivate doc\nsave " + Path("shifted.pdf") + "\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> moves = TextMoves(DecodedPageContent(input, 1));
    ASSERT_TRUE(DecodedPageContent(Path("flipped.pdf"), 1) != DecodedPageContent(input, 1)) << "the flip changed nothing";
    for (const char* saved : {"flipped.pdf", "shifted.pdf"}) {
      SCOPED_TRACE(saved);
      const std::string content = DecodedPageContent(Path(saved), 1);
      // The file's numbers have at most six decimals; a 16.16 value carried
      // over to them has more.
      for (const std::string& n : TextPlaceNumbers(content)) {
        const size_t point = n.find('.');
        EXPECT_TRUE(point == std::string::npos || n.size() - point - 1 <= 7) << n;
      }
      // (Ghostscript's T* moves come back as the moves they make.)
      if (std::string(name).find("pdftex") != std::string::npos) {
        for (const std::string& m : TextMoves(content))
          EXPECT_TRUE(std::find(moves.begin(), moves.end(), m) != moves.end()) << m;
      }
    }
    const auto was = WordPlaces(input), now = WordPlaces(Path("shifted.pdf"));
    ASSERT_EQ(now.size(), was.size());
    ASSERT_GT(was.size(), 100u);
    for (size_t i = 0; i < was.size(); ++i) {
      EXPECT_EQ(now[i].first, was[i].first);
      EXPECT_NEAR(now[i].second.first, was[i].second.first - 5, 0.001) << was[i].first;
      EXPECT_NEAR(now[i].second.second, was[i].second.second - 5, 0.001) << was[i].first;
    }
  }
}
