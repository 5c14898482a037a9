// Undo of an Action List run on whole real documents of several producers,
// through plughost as a user does it: the file saved as it was opened, then
// the list run, undone, redone and undone again, and the document saved
// again. The two saves must hold the same objects and values in qpdf's
// normal form (the trailer's /ID aside): every page given back, the page
// tree kept in its shape, and Redo still offered. A Redo gives back the
// run's own result.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/QpdfNormalForm.h"
#include "tests/support/ToolOutput.h"

namespace {

struct UndoCase {
  const char* name;
  const char* fixture;  // in tests/e2e/fixtures, or relative to it
  std::string actions;  // the list's actions as an Action List stores them
  // When given, a list run on the fixture first and saved: the document the
  // case opens.
  std::string prepare = {};
};

// An action of kind 2 as an Action List stores it, enabled.
std::string Action(int typeCode, const std::string& keys) {
  return "<< /100000 " + std::to_string(typeCode) + " /100001 2 /100003 true " + keys + " >>";
}

const UndoCase kCases[] = {
    // 15 pages of pdfTeX, several text runs in one text object on every page.
    {"overprint-pdftex", "fontconfig-user.pdf", Action(1003, "/1 2 /3 2")},
    // FOP: several text runs in one text object under a flipped text matrix
    // beside a path, on two pages.
    {"overprint-mode-fop", "fop-pages.pdf", Action(3232, "/1 1")},
    {"transparency-fop", "fop-pages.pdf", Action(3124, "/1 true /2 true /4 false /5 0.5 /6 0.5 /8 0")},
    // A page tree of several levels with object streams.
    {"smoothness-tree", "libtasn1.pdf", Action(1059, "/1 0.5")},
    // Every object of each page removed and then each emptied page but the
    // last: Undo puts the very page objects back into their page tree
    // nodes, so that the 52 bookmarks and 3 links lead to their pages again.
    {"remove-pages-pdftex", "fontconfig-user.pdf",
     "<< /100000 1215 /100001 1 /100003 true >> " + Action(1021, "") + " " + Action(1043, "/1 false /100005 [2] /2 1")},
    // A clip made of text on each of two pages.
    {"make-mask-fop", "fop-pages.pdf", Action(1117, "")},
    // A varnish copy in front of every text, path and image, overprinting:
    // its Redo gives back the run's content bytes, not a write-back of its
    // own (the font set again before a copied text, another graphics-state
    // name, an image's matrix rounded otherwise).
    {"varnish-fop", "fop-pages.pdf", Action(2060, "/1 (Varnish) /2 true")},
    {"varnish-gs", "../sweep/gs-sweep.pdf", Action(2060, "/1 (Varnish) /2 true")},
    // Ghostscript: the trim box's corner moved to the origin, every box
    // given back with the very values the page held.
    {"move-box-to-origin-gs", "../sweep/gs-sweep.pdf", Action(2056, "/0 4 /1 0 /2 0")},
    // Four blank pages at the end of a page tree of several levels, added by
    // a run of Change Number of Pages, then removed: the run's first record
    // is of a page that is gone until the Undo puts it back.
    {"remove-blank-pages-tree", "libtasn1.pdf", Action(1043, "/1 false /100005 [2] /2 1"),
     Action(3114, "/1 5 /2 2")},
    // FOP pages without an Info dictionary: a change of the document's
    // information makes one, and Undo takes it away again.
    {"trapped-no-info-fop", "fop-pages.pdf", Action(2049, "/1 false /2 2")},
    {"creation-date-no-info-fop", "fop-pages.pdf", Action(3111, "")},
    // Ghostscript's empty page taken out of five: Redo gives back the run's
    // page tree and leaves the page that moved into its place as it was.
    {"remove-empty-page-gs", "five-pages.pdf", Action(1043, "")},
    // pdfTeX's empty title string, set and given back as the very empty
    // string it was.
    {"empty-title-pdftex", "fontconfig-user.pdf", Action(2048, "/1 1 /2 false /3 (Sweep)")},
    // Tagged LibreOffice: the page labels, structure tree and annotations
    // removed come back as the very objects, which the structure tree's
    // references lead to.
    {"remove-meta-tagged", "../../platform/host/corpus/writer-tagged.pdf", Action(2050, "/0 65535")},
    {"remove-annotation-tagged", "../../platform/host/corpus/writer-tagged.pdf", Action(2065, "")},
    // Ghostscript's article threads (pdfmark), two threads with beads on
    // both pages: Undo puts the very thread and bead objects back.
    {"remove-threads-gs", "gs-threads.pdf", Action(2050, "/0 4")},
    // Ghostscript's page twice, from two files: Compress Objects makes the
    // second page share the first one's colour spaces and functions, and
    // Undo gives the second page its own again.
    {"compress-objects-gs", "gs-prepress-twice.pdf", Action(3003, "")},
    // The paths of each of two FOP pages (the rules beside the text)
    // combined into the page's first path, and split into a path for each
    // sub-path, as an Action List runs them on what its selection marked.
    {"combine-subpaths-fop", "fop-pages.pdf", Action(1085, "")},
    {"split-subpaths-fop", "fop-pages.pdf", Action(1086, "")},
    // Ghostscript's art box beyond the media box, in reals: flipped with the
    // contents, and cut by a smaller media box whose contents are centred;
    // Undo gives back its very values.
    {"flip-art-box-gs", "gs-art-box.pdf", Action(2067, "/1 10 /8 1")},
    {"media-box-art-box-gs", "gs-art-box.pdf", Action(1044, "/1 2 /2 1 /6 [-20 -20] /7 1")},
    // pdfTeX's crop box and media box on the page tree's root
    // (\pdfpagesattr): pages added and taken away again leave them there.
    {"add-pages-inherited-boxes-pdftex", "pdftex-inherited-boxes.pdf", Action(3114, "/1 5 /2 2")},
    // Every element of pdfTeX's pages moved, the included figures with them.
    {"move-figures-pdftex", "gcrypt-figures.pdf", Action(1002, "/1 [1 0 0 1 20 -10] /2 1065")},
    // A figure holding a figure twice, flipped with the page.
    {"flip-nested-figures-pdftex", "pdftex-nested-figures.pdf", Action(2067, "/1 10 /8 1")},
};

class PlugHostUndoRestores : public WinRootTest, public ::testing::WithParamInterface<UndoCase> {
 protected:
  // The case's file, after its preparing run when it has one.
  void Prepare(const UndoCase& c, std::string& input) {
    input = std::string(DV_E2E_FIXTURES_DIR) + "/" + c.fixture;
    if (c.prepare.empty()) return;
    const std::string prepared = Path("prepared.pdf");
    Write(Path("prepare.pdf"), ::ActionListFile("prepare", c.prepare));
    Write(Path("prepare.txt"), "open \"" + input + "\" doc\nrunlist \"" + Path("prepare.pdf") +
                                   "\"\nactivate doc\nsave \"" + prepared + "\"\nclose discard\n");
    const PlugHostResult p = RunPlugHost({"run", Path("prepare.txt")});
    ASSERT_EQ(p.exitCode, 0) << p.out << p.err;
    ASSERT_NE(QpdfNormalForm(prepared), QpdfNormalForm(input)) << "the preparing run changed nothing";
    input = prepared;
  }
};

TEST_P(PlugHostUndoRestores, UndoGivesBackTheSavedFile) {
  const UndoCase& c = GetParam();
  std::string input;
  ASSERT_NO_FATAL_FAILURE(Prepare(c, input));
  const std::string list = Path("list.pdf"), before = Path("before.pdf"), run = Path("run.pdf"),
                    undone = Path("undone.pdf");
  Write(list, ::ActionListFile(c.name, c.actions));
  const std::string open = "open \"" + input + "\" doc\n";
  const std::string runList = "runlist \"" + list + "\"\nactivate doc\n";
  Write(Path("script.txt"), open + "save \"" + before + "\"\nclose discard\n" + open + runList + "save \"" + run +
                                "\"\nclose discard\n" + open + runList +
                                "menu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\nmenu KWEL:Dorvane_Undo\nmenus Edit\n" +
                                "save \"" + undone + "\"\nclose discard\n");
  const PlugHostResult r = RunPlugHost({"run", Path("script.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // No alert: the runs and their Undo went through.
  EXPECT_EQ(r.out.find("alert ("), std::string::npos) << r.out;
  // Redo stays offered: the undos went through.
  EXPECT_NE(r.out.find("KWEL:Dorvane_Redo  \"Redo "), std::string::npos) << r.out;
  const std::string expected = QpdfNormalForm(before);
  ASSERT_FALSE(expected.empty());
  EXPECT_NE(QpdfNormalForm(run), expected) << "the run changed nothing, so its Undo proves nothing";
  const std::string got = QpdfNormalForm(undone);
  EXPECT_TRUE(got == expected) << c.name << ": after Undo the save differs from the one before the run at "
                               << FirstNormalFormDifference(expected, got);
}

// Redo gives back what the run wrote: the list run and saved, then run,
// undone and redone once, and in another session twice, and saved again.
// Each save holds the same objects and values as the run's (the dates each
// stamps aside) and renders alike: the first Redo meets the records undone
// on the elements as the run left them, the second those undone on the
// content the first Redo wrote.
TEST_P(PlugHostUndoRestores, RedoWritesWhatTheRunWrote) {
  const UndoCase& c = GetParam();
  std::string input;
  ASSERT_NO_FATAL_FAILURE(Prepare(c, input));
  const std::string list = Path("list.pdf"), run = Path("run.pdf");
  const std::string redone[] = {Path("redone-once.pdf"), Path("redone-twice.pdf")};
  Write(list, ::ActionListFile(c.name, c.actions));
  const std::string open = "open \"" + input + "\" doc\n";
  const std::string runList = "runlist \"" + list + "\"\nactivate doc\n";
  const std::string undoRedo = "menu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\n";
  Write(Path("script.txt"), open + runList + "save \"" + run + "\"\nclose discard\n" + open + runList + undoRedo +
                                "save \"" + redone[0] + "\"\nclose discard\n" + open + runList + undoRedo + undoRedo +
                                "save \"" + redone[1] + "\"\nclose discard\n");
  const PlugHostResult r = RunPlugHost({"run", Path("script.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("\nalert ("), std::string::npos) << r.out;
  const std::string expected = NormalFormWithoutDates(QpdfNormalForm(run));
  ASSERT_FALSE(expected.empty());
  EXPECT_NE(NormalFormWithoutDates(QpdfNormalForm(input)), expected) << "the run changed nothing, so its Redo proves nothing";
  const auto picture = [](const std::string& pdf) { return ToolOutput("pdftoppm -r 36 '" + pdf + "' | md5sum"); };
  for (int times = 1; times <= 2; ++times) {
    const std::string& save = redone[times - 1];
    const std::string got = NormalFormWithoutDates(QpdfNormalForm(save));
    EXPECT_TRUE(got == expected) << c.name << ": after Undo and Redo " << times
                                 << " time(s) the save differs from the run's at "
                                 << FirstNormalFormDifference(expected, got);
    EXPECT_EQ(picture(save), picture(run)) << c.name << " after Undo and Redo " << times << " time(s)";
  }
}

// Remove Document Structure Compression on files whose objects stand in
// object streams (a save to a new file writes every object on its own, so
// the document is saved in place, as an appended revision): the saved file
// holds no object in an object stream, the same objects and values and the
// same look. Undo leaves the objects out of their streams, so a save after
// it holds the very objects and values of the file; Redo stays offered and
// runs again.
class PlugHostStructureCompression : public WinRootTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The number of objects that the file's cross-references place in an
  // object stream.
  static int Compressed(const std::string& pdf) {
    const std::string xref = ToolOutput("qpdf --show-xref '" + pdf + "' 2>&1");
    int count = 0;
    for (size_t at = xref.find(": compressed;"); at != std::string::npos; at = xref.find(": compressed;", at + 1))
      ++count;
    return count;
  }
  static std::string Picture(const std::string& pdf) { return ToolOutput("pdftoppm -r 36 '" + pdf + "' | md5sum"); }
  // The normal form, trailer included: the appended revision carries the
  // older trailer's entries (LibreOffice's /DocChecksum) over.
  static std::string Objects(const std::string& pdf) { return QpdfNormalForm(pdf); }
};

TEST_P(PlugHostStructureCompression, TheSaveHoldsNoObjectStreamAndTheSameObjects) {
  const std::string input = std::string(DV_E2E_FIXTURES_DIR) + "/" + GetParam();
  ASSERT_GT(Compressed(input), 0) << "the file has no object in an object stream";
  const std::string list = Path("list.pdf"), run = Path("run.pdf"), undone = Path("undone.pdf"),
                    redone = Path("redone.pdf");
  for (const std::string& copy : {run, undone, redone}) std::filesystem::copy_file(input, copy);
  Write(list, ::ActionListFile("structure", Action(3243, "")));
  const auto runList = [&](const std::string& doc, const std::string& then) {
    return "open \"" + doc + "\" doc\nrunlist \"" + list + "\"\nactivate doc\n" + then + "save\nclose discard\n";
  };
  const std::string undo = "menu KWEL:Dorvane_Undo\n", redo = "menu KWEL:Dorvane_Redo\n";
  Write(Path("script.txt"), runList(run, "") + runList(undone, undo + "menus Edit\n") + runList(redone, undo + redo));
  const PlugHostResult r = RunPlugHost({"run", Path("script.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("\nalert ("), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("KWEL:Dorvane_Redo  \"Redo "), std::string::npos) << r.out;
  const std::string expected = Objects(input), picture = Picture(input);
  ASSERT_FALSE(expected.empty());
  for (const std::string& saved : {run, undone, redone}) {
    int status = -1;
    const std::string check = ToolOutput("qpdf --check '" + saved + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << saved << ":\n" << check;
    EXPECT_EQ(Compressed(saved), 0) << saved;
    const std::string got = Objects(saved);
    EXPECT_TRUE(got == expected) << saved << " differs from the file at " << FirstNormalFormDifference(expected, got);
    EXPECT_EQ(Picture(saved), picture) << saved;
  }
}

// Compress Objects on Ghostscript's page twice over (two files merged by
// qpdf, each page with its own ICC profile, Separation and DeviceN spaces
// and functions): the second page refers to the first one's objects, so
// the save holds fewer objects, passes qpdf's check and looks as the file
// did.
class PlugHostCompressObjects : public WinRootTest {
 protected:
  static int Objects(const std::string& pdf) {
    std::istringstream in(QpdfNormalForm(pdf));
    int count = 0;
    for (std::string line; std::getline(in, line);)
      if (line.size() > 6 && line.compare(line.size() - 6, 6, " 0 obj") == 0) ++count;
    return count;
  }
};

TEST_F(PlugHostCompressObjects, TheSecondPageSharesTheFirstPagesObjects) {
  const std::string input = std::string(DV_E2E_FIXTURES_DIR) + "/gs-prepress-twice.pdf";
  const std::string list = Path("list.pdf"), before = Path("before.pdf"), run = Path("run.pdf");
  Write(list, ::ActionListFile("compress", Action(3003, "")));
  const std::string open = "open \"" + input + "\" doc\n";
  Write(Path("script.txt"), open + "save \"" + before + "\"\nclose discard\n" + open + "runlist \"" + list +
                                "\"\nactivate doc\nsave \"" + run + "\"\nclose discard\n");
  const PlugHostResult r = RunPlugHost({"run", Path("script.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("\nalert ("), std::string::npos) << r.out;
  int status = -1;
  const std::string check = ToolOutput("qpdf --check '" + run + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << check;
  // The profile, the two spaces of colourants, and their tint transforms.
  EXPECT_LE(Objects(run), Objects(before) - 4);
  const auto picture = [](const std::string& pdf) { return ToolOutput("pdftoppm -r 36 '" + pdf + "' | md5sum"); };
  EXPECT_EQ(picture(run), picture(input));
  // Both pages name the one ICC-based space now (the file had two).
  const auto iccSpaces = [](const std::string& pdf) {
    return ToolOutput("qpdf --json=2 '" + pdf + "' 2>/dev/null | grep -c '\"/ICCBased\"'");
  };
  EXPECT_EQ(iccSpaces(before), "2\n");
  EXPECT_EQ(iccSpaces(run), "1\n");
}

INSTANTIATE_TEST_SUITE_P(Files, PlugHostStructureCompression, ::testing::Values("writer-objstm.pdf", "libtasn1.pdf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = std::filesystem::path(info.param).stem().string();
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

INSTANTIATE_TEST_SUITE_P(Documents, PlugHostUndoRestores, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<UndoCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

// The host puts a page in front of the document after the run (through a
// third plug-in loaded beside both of ours, as the host's own page
// insertion would): the pages the run changed are no longer where its
// records name them. Undo then changes nothing and says so with the
// undo-failure alert; nothing is left to undo or redo, the script goes on,
// and the save holds what the document held before the Undo. A Redo after
// such an insertion is refused the same way (without an alert: a beep).
class PlugHostUndoAfterInsertedPage : public WinRootTest {};

TEST_F(PlugHostUndoAfterInsertedPage, UndoFailsWholeAndRedoIsRefused) {
  const std::filesystem::path plugins = Path("plug_ins");
  MakePlugInFolder(plugins, DV_CERTIFICATION_PLUGIN);
  const std::filesystem::path uiTest(DV_UITEST_PLUGIN);
  std::filesystem::create_directories(plugins / "UITest");
  std::filesystem::create_symlink(uiTest, plugins / "UITest" / uiTest.filename());
  const std::string input = std::string(DV_E2E_FIXTURES_DIR) + "/fop-pages.pdf", list = Path("list.pdf");
  Write(list, ::ActionListFile("overprint", Action(1003, "/1 2 /3 2")));
  const std::string run = "open \"" + input + "\" doc\nrunlist \"" + list + "\"\nactivate doc\n";
  const std::string insert = "menu KWEL:UITest_InsertPage\n", undo = "menu KWEL:Dorvane_Undo\n",
                    redo = "menu KWEL:Dorvane_Redo\n";
  const auto save = [&](const std::string& name) { return "save \"" + Path(name) + "\"\nclose discard\n"; };
  const PlugHostResult r = RunScriptOver(
      plugins, run + insert + save("inserted.pdf") + run + insert + "menus Edit\n" + undo + "menus Edit\n" +
                   save("undone.pdf") + run + undo + insert + save("undone-inserted.pdf") + run + undo + insert +
                   "menus Edit\n" + redo + "menus Edit\n" + save("redone.pdf"));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<std::string> undoTitles = ItemTitles(r.out, "KWEL:Dorvane_Undo"),
                                 redoTitles = ItemTitles(r.out, "KWEL:Dorvane_Redo");
  ASSERT_EQ(undoTitles.size(), 4u) << r.out;
  ASSERT_EQ(redoTitles.size(), 4u) << r.out;
  // Offered before, gone after the failed Undo.
  EXPECT_EQ(undoTitles[0], "Undo Executed Dorvane Action List");
  EXPECT_EQ(undoTitles[1], "Can't Undo");
  EXPECT_EQ(redoTitles[1], "Can't Redo");
  // Redo offered before, gone after the refused Redo.
  EXPECT_EQ(redoTitles[2], "Redo Executed Dorvane Action List");
  EXPECT_EQ(undoTitles[3], "Can't Undo");
  EXPECT_EQ(redoTitles[3], "Can't Redo");
  const std::string alert = "alert (alert): Undo failed\n";
  const size_t shown = r.out.find(alert);
  ASSERT_NE(shown, std::string::npos) << r.out;
  const size_t message = r.out.find("Can't perform undo due to internal error.\n", shown);
  EXPECT_EQ(r.out.find("\nalert (", shown + 1), std::string::npos) << "one alert, for the Undo only\n" << r.out;
  EXPECT_TRUE(message != std::string::npos && message < r.out.find("KWEL:Dorvane_Undo", shown)) << r.out;
  for (const auto& [got, expected] : {std::pair<const char*, const char*>{"undone.pdf", "inserted.pdf"},
                                      {"redone.pdf", "undone-inserted.pdf"}}) {
    const std::string want = NormalFormWithoutDates(QpdfNormalForm(Path(expected)));
    const std::string have = NormalFormWithoutDates(QpdfNormalForm(Path(got)));
    ASSERT_FALSE(want.empty()) << expected;
    EXPECT_TRUE(have == want) << got << " differs from " << expected << " at " << FirstNormalFormDifference(want, have);
  }
  // The run and its Undo changed the pages: a wrong Undo or Redo would show.
  EXPECT_NE(NormalFormWithoutDates(QpdfNormalForm(Path("inserted.pdf"))),
            NormalFormWithoutDates(QpdfNormalForm(Path("undone-inserted.pdf"))));
}

}  // namespace
