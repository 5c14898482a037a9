// Saves write what other readers read: real producers' files, each given
// one change that other readers take in their stride (names holding "#" and
// other escaped bytes, a content stream the host cannot decode whole, a
// second copy of a content piece, numbers no object can have), opened,
// preflighted, edited and saved through plughost. poppler's text and
// pages, and qpdf, judge the saved files against the input. And two runs at
// once in one data folder keep what they script and record apart, and a
// save the file system refuses says why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/FileJudges.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/PdfSurgery.h"
#include "tests/support/PdfToolChecks.h"
#include "tests/support/ToolOutput.h"

using testing::HasSubstr;
using testing::Not;

namespace {
class PlugHostReadersView : public WinRootTest {
 protected:
  static std::string Fixture(const std::string& name) {
    return FileBytes(std::string(DV_E2E_FIXTURES_DIR) + "/" + name);
  }
  // The text poppler reads on a page (0: every page).
  static std::string Text(const std::string& path, int page = 0) {
    std::vector<std::string> argv{"pdftotext", "-q"};
    if (page > 0) argv.insert(argv.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
    argv.insert(argv.end(), {path, "-"});
    return ProgramOutput(argv);
  }
  // A rectangle drawn on the first page, saved in place.
  PlugHostResult EditAndSave(const std::string& path) {
    Write(Path("edit.txt"), "open " + path + "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 20 40 60 100\nsave\nalerts\n");
    return RunPlugHost({"run", Path("edit.txt")});
  }
};

// cairo's fonts renamed "f#31" (written /f#2331) and "f1": a name that,
// written with a bare "#", reads as the other. A whole save and an edit
// saved in place keep both fonts and every word of the page.
TEST_F(PlugHostReadersView, NamesHoldingEscapedBytesKeepWhatTheyName) {
  std::string bytes = Fixture("cairo-mixed-fonts.pdf");
  bytes = pdfsurgery::WithNameRenamed(bytes, "f-1-0", "f#2331");
  bytes = pdfsurgery::WithNameRenamed(bytes, "f-0-0", "f1");
  bytes = pdfsurgery::WithNameRenamed(bytes, "f-2-0", "f#20#28#29#25#2F");
  const std::string input = Path("names.pdf");
  Write(input, bytes);
  ASSERT_NE(bytes.find("/f#2331"), std::string::npos);
  ASSERT_EQ(QpdfCheck(input), 0);
  const std::string text = Text(input);
  ASSERT_EQ(text, Text(std::string(DV_E2E_FIXTURES_DIR) + "/cairo-mixed-fonts.pdf"));

  const PlugHostResult whole = RunPlugHost({"save", input, Path("whole.pdf"), "full"});
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  EXPECT_EQ(QpdfCheck(Path("whole.pdf")), 0);
  EXPECT_EQ(Text(Path("whole.pdf")), text);
  const PlugHostResult edited = EditAndSave(input);
  ASSERT_EQ(edited.exitCode, 0) << edited.err;
  EXPECT_EQ(QpdfCheck(input), 0);
  EXPECT_EQ(Text(input), text);
  // The edit rewrote the page's content, its names too.
  EXPECT_EQ(Text(input, 1), Text(Path("whole.pdf"), 1));
}

// A LibreOffice page whose content stream asks for a predictor no reader
// applies (other readers ignore it and read the page; qpdf refuses): the
// host cannot read the content whole. Preflight tells a fatal error of the
// page, the rectangle tool is refused with an alert, and neither the edit
// saved in place nor an Action List saved whole, nor a whole save, drops
// what other readers show of the page.
TEST_F(PlugHostReadersView, AContentThatCannotBeDecodedWholeIsNeitherEmptyNorReplaced) {
  const std::string original = Fixture("writer-background.pdf");
  const std::string dict = "<</Length 3 0 R/Filter/FlateDecode>>";
  const size_t at = original.find(dict);
  ASSERT_NE(at, std::string::npos);
  const std::string input = Path("predictor.pdf");
  Write(input, pdfsurgery::ReplacedKeepingOffsets(original, at, dict.size(),
                                                  "<</Length 3 0 R/Filter/FlateDecode/DecodeParms<</Predictor 7>>>>"));
  const std::string page = Text(input, 1);
  ASSERT_THAT(page, HasSubstr("Notes on the background"));

  const PlugHostResult checked = RunPlugHost({"preflight", input, std::string(DV_SAMPLES_DIR) + "/press-check.vqz"});
  ASSERT_EQ(checked.exitCode, 0) << checked.err;
  const size_t named = checked.out.find("report: ");
  ASSERT_NE(named, std::string::npos) << checked.out;
  const std::string report =
      Text(checked.out.substr(named + 8, checked.out.find('\n', named) - named - 8));
  EXPECT_THAT(report, HasSubstr("Fatal PDF error on page 1"));
  EXPECT_THAT(report, Not(HasSubstr("Page 1 is empty")));

  const std::string copy = Path("edited.pdf");
  Write(copy, FileBytes(input));
  const PlugHostResult edited = EditAndSave(copy);
  EXPECT_EQ(edited.exitCode, 0) << edited.err;
  EXPECT_THAT(edited.out, HasSubstr("Fatal Error on Page 1"));
  EXPECT_EQ(Text(copy, 1), page);

  Write(Path("move.pdf"), ActionListFile("Move", "<< /100000 1002 /100001 2 /100003 true /1 [1 0 0 1 20 -10] /2 1065 >>"));
  const PlugHostResult ran = RunPlugHost({"runlist", input, Path("move.pdf"), "--save", Path("moved.pdf")});
  if (ran.exitCode == 0) {
    EXPECT_EQ(PdfinfoPages(Path("moved.pdf")), 2);
    EXPECT_EQ(Text(Path("moved.pdf"), 1), page);
  } else {
    EXPECT_THAT(ran.err, HasSubstr("plughost: "));
  }
  const PlugHostResult whole = RunPlugHost({"save", input, Path("whole.pdf"), "full"});
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  EXPECT_EQ(Text(Path("whole.pdf"), 1), page);
}

// A second, hostile copy of the first piece of a dvipdfm page's content,
// written after it (the file's offsets then lead astray, and every reader
// rebuilds it): a rebuild that takes the later copy would leave the piece
// out. The whole save keeps the copy that is a piece of content, and the
// page reads as the producer wrote it.
TEST_F(PlugHostReadersView, ACopyOfAContentPieceThatIsNoneGivesWayToTheOneThatIs) {
  const std::string original = Fixture("dvipdfm-etex-logos.pdf");
  const size_t seventh = original.find("\n7 0 obj");
  ASSERT_NE(seventh, std::string::npos);
  const size_t after = original.find("endobj", seventh) + 7;
  std::string bytes = original;
  bytes.insert(after, "4 0 obj\n<< /Hostile true >>\nendobj\n");
  const std::string input = Path("twice.pdf");
  Write(input, bytes);
  Write(Path("original.pdf"), original);
  const std::string page = Text(Path("original.pdf"), 1);
  ASSERT_FALSE(page.empty());

  const PlugHostResult opened = RunPlugHost({"open", input});
  ASSERT_EQ(opened.exitCode, 0) << opened.err;
  EXPECT_THAT(opened.out, HasSubstr("repaired: yes"));
  const PlugHostResult whole = RunPlugHost({"save", input, Path("whole.pdf"), "full"});
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  EXPECT_EQ(QpdfCheck(Path("whole.pdf")), 0);
  EXPECT_EQ(Text(Path("whole.pdf"), 1), page);
  const std::string pieces = ToolOutput("qpdf --show-pages " + ShellQuoted(Path("whole.pdf")));
  EXPECT_EQ(pieces, ToolOutput("qpdf --show-pages " + ShellQuoted(Path("original.pdf"))));
}

// Files whose numbers no object can have, which other readers open: a
// trailer /Size past any integer, an object numbered past the highest
// number there is. The host opens them repaired as far as needed, and a
// whole save writes every page.
TEST_F(PlugHostReadersView, NumbersNoObjectCanHaveAreSkipped) {
  const std::string original = Fixture("fop-pages.pdf");
  const struct {
    const char* what;
    std::string from, to;
  } cases[] = {
      {"a /Size past any integer", "/Size 16", "/Size 99999999999999999999999"},
      {"an object numbered 4294967296", "\n15 0 obj", "\n4294967296 0 obj"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t at = original.rfind(c.from);
    ASSERT_NE(at, std::string::npos);
    const std::string input = Path("numbers.pdf");
    Write(input, pdfsurgery::ReplacedKeepingOffsets(original, at, c.from.size(), c.to));
    ASSERT_EQ(PdfinfoPages(input), 2);
    const PlugHostResult opened = RunPlugHost({"open", input});
    ASSERT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_EQ(PlughostPages(opened), "2");
    const PlugHostResult whole = RunPlugHost({"save", input, Path("whole.pdf"), "full"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(QpdfCheck(Path("whole.pdf")), 0);
    EXPECT_EQ(PdfinfoPages(Path("whole.pdf")), 2);
    EXPECT_EQ(Text(Path("whole.pdf")), Text(input));
  }
}

// Entries of the trailer other than the ones a save writes anew stay in a
// whole save (with the objects they name), unless they told of the old
// file's bytes: LibreOffice's /DocChecksum is a digest of them.
TEST_F(PlugHostReadersView, AWholeSaveKeepsTheTrailersOtherEntries) {
  const std::string original = Fixture("writer-background.pdf");
  const size_t trailer = original.rfind("/DocChecksum");
  ASSERT_NE(trailer, std::string::npos);
  const std::string input = Path("trailer.pdf");
  Write(input, pdfsurgery::ReplacedKeepingOffsets(original, trailer, 0, "/XX (kept) /XRef2 1 0 R "));
  const PlugHostResult whole = RunPlugHost({"save", input, Path("whole.pdf"), "full"});
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  EXPECT_EQ(QpdfCheck(Path("whole.pdf")), 0);
  const std::string saved = ToolOutput("qpdf --show-object=trailer " + ShellQuoted(Path("whole.pdf")));
  EXPECT_THAT(saved, HasSubstr("/XX (kept)"));
  EXPECT_THAT(saved, HasSubstr("/XRef2 1 0 R"));
  EXPECT_THAT(saved, Not(HasSubstr("/DocChecksum")));
  // An appended revision leaves the file's bytes as they are: the digest
  // stays true of them.
  const PlugHostResult edited = EditAndSave(input);
  ASSERT_EQ(edited.exitCode, 0) << edited.err;
  EXPECT_THAT(ToolOutput("qpdf --show-object=trailer " + ShellQuoted(input)), HasSubstr("/DocChecksum"));
}
}  // namespace

namespace {
// Two plughost runs at once in one data folder, as a batch run side by
// side (xargs -P): the first waits between its commands (its script comes
// through a pipe) while the second starts, shows its alerts and ends. Each
// keeps its own scripted answers and its own record of the alerts: the
// first's answer still waits for the alert the first then shows (Help's
// Read Me, which the build does not make).
TEST_F(PlugHostReadersView, TwoRunsAtOnceKeepTheirAnswersAndAlertsApart) {
  const std::string fifo = Path("commands");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string firstOut = Path("first.txt");
  std::thread first([&] {
    ToolOutput(ShellQuoted(DV_PLUGHOST) + " --plugins " + ShellQuoted(DV_PLUGINS_DIR) + " run - < " + ShellQuoted(fifo) +
               " > " + ShellQuoted(firstOut) + " 2>&1");
  });
  {
    std::ofstream commands(fifo);
    commands << "answer Nope\n" << std::flush;
    // Once the first run took its answer, the second runs from start to
    // end.
    for (int i = 0; i < 600 && FileBytes(firstOut).find("will be answered") == std::string::npos; ++i) usleep(100000);
    ASSERT_THAT(FileBytes(firstOut), HasSubstr("will be answered \"Nope\""));
    Write(Path("second.txt"), "idle 2\nalerts\n");
    const PlugHostResult second = RunPlugHost({"run", Path("second.txt")});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_THAT(second.out, Not(HasSubstr("Nope")));
    commands << "menu KWEL:Dorvane_HelpReadMe\nalerts\n" << std::flush;
  }
  first.join();
  const std::string out = FileBytes(firstOut);
  // Its own alert in its record, answered by its own answer (which fits
  // none of the alert's buttons).
  EXPECT_THAT(out, HasSubstr("alert: Documentation missing")) << out;
  EXPECT_THAT(out, HasSubstr("Nope")) << out;
}
}  // namespace

namespace {
// A save in place that the file system refuses, to root too: the message
// says what stands in the way (a file marked immutable, a read-only mount)
// rather than the user's rights, and the file stays as it was.
TEST_F(PlugHostReadersView, ASaveTheFileSystemRefusesSaysWhy) {
  if (geteuid() != 0) GTEST_SKIP() << "marking a file immutable and mounting take root";
  const std::string sample = FileBytes(std::string(DV_SAMPLES_DIR) + "/press-sample.pdf");
  const std::string immutable = Path("immutable.pdf");
  Write(immutable, sample);
  if (std::system(("chattr +i " + ShellQuoted(immutable) + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no immutable files here";
  const PlugHostResult marked = EditAndSave(immutable);
  std::system(("chattr -i " + ShellQuoted(immutable)).c_str());
  EXPECT_EQ(marked.exitCode, 1);
  EXPECT_THAT(marked.err, HasSubstr("Operation not permitted"));
  EXPECT_THAT(marked.err, Not(HasSubstr("may not write")));
  EXPECT_EQ(FileBytes(immutable), sample);

  const std::string mount = Path("mount");
  std::filesystem::create_directories(mount);
  if (std::system(("mount -t tmpfs tmpfs " + ShellQuoted(mount) + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no mounts here";
  Write(mount + "/sample.pdf", sample);
  const bool readOnly = std::system(("mount -o remount,ro " + ShellQuoted(mount)).c_str()) == 0;
  const PlugHostResult mounted = EditAndSave(mount + "/sample.pdf");
  const std::string after = FileBytes(mount + "/sample.pdf");
  std::system(("umount " + ShellQuoted(mount)).c_str());
  ASSERT_TRUE(readOnly);
  EXPECT_EQ(mounted.exitCode, 1);
  EXPECT_THAT(mounted.err, HasSubstr("Read-only file system"));
  EXPECT_EQ(after, sample);
}
}  // namespace
