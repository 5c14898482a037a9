// Certified documents when something goes wrong, through plughost with both
// plug-ins: a received file the host repairs, a certified file with a
// damaged offset, a temporary folder that cannot be written, a byte changed
// outside the workflow, a file cut short, bytes before the header, paths to
// another computer, and what the edit log leaves behind. Every condition is
// made here; the results are judged by the MD4 of every stamp computed here,
// qpdf, pdftotext, strace and the files left in the temporary folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
fs::path Fixtures() { return fs::path(DV_SOURCE_DIR) / "tests" / "e2e" / "fixtures"; }

// Whether the certification dictionary's stamp (the array of 16 stamp bytes
// and 4 check bytes) holds for the first bytes it covers, by MD4 computed
// here; false without one.
bool CertificationStampHolds(const std::string& file) {
  std::smatch m;
  if (!std::regex_search(file, m, std::regex("/Stamp\\s*\\[((?:\\s*\\d+){20})\\s*\\]"))) return false;
  std::string stamp;
  std::istringstream numbers(m.str(1));
  for (int i = 0, n = 0; i < 16 && numbers >> n; ++i) stamp.push_back(static_cast<char>(n));
  const uint32_t length = BigEndianAt(stamp, 12);
  return length <= file.size() && Md4(file.substr(0, length)).substr(0, 12) == stamp.substr(0, 12);
}

// Which of the session stamps hold, in file order.
std::vector<bool> SessionStampsHolding(const std::string& file) {
  std::vector<bool> holding;
  for (const auto& [position, stamp] : FileStamps(file)) holding.push_back(StampHolds(file, position, stamp));
  return holding;
}

bool QpdfChecks(const fs::path& file) {
  return std::system(("qpdf --check '" + file.string() + "' > /dev/null 2>&1").c_str()) == 0;
}

class PlugHostCertifiedFaults : public CertificationPlugHostTest {
 protected:
  void SetUp() override {
    CertificationPlugHostTest::SetUp();
    CopyPressSample(fs::path(DV_SOURCE_DIR) / "samples");
  }
  // The start of the workflow on the front document with the imported
  // press profile (the preflight left for later).
  static std::string StartScript() {
    return "dialog \"100212=2,100215:Received,100002\"\ndialog 100613\nmenu KWEL:TSW:StartSealvantWF\n";
  }
  std::string ImportProfile() const { return "profiles import " + (dir_ / "press-check.vqz").string() + "\n"; }
  // The five-page fixture (a classic cross-reference table) certified by
  // the workflow and saved once with a rectangle on its first page.
  fs::path CertifiedFivePages(const std::string& name, const std::string& fixture = "five-pages.pdf") {
    const fs::path file = dir_ / name;
    fs::copy_file(Fixtures() / fixture, file, fs::copy_options::overwrite_existing);
    const PlugHostResult r = Run(ImportProfile() + "open " + file.string() + "\n" + StartScript() +
                                 "button KWEL:Dorvane_ToolRectangle\ndrag 200 40 260 100\n"
                                 "dialog \"101005:First round,101007\"\nmenu KWEL:TSW:Preflight_and_save\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return file;
  }
  fs::path TempFolder() const { return dir_ / "root" / "Temp"; }
  // The files the runs left in the temporary folder (the plug-ins' own
  // folders aside).
  std::vector<std::string> LeftInTemp() const {
    std::vector<std::string> left;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(TempFolder(), ec))
      if (!e.is_directory()) left.push_back(e.path().filename().string());
    return left;
  }
};

// A received file whose last "startxref" is off: the host repairs it as it
// opens it, so Start saves it first (asking, as for a changed document) and
// certifies what was saved. Every stamp then holds by MD4 over the file as
// it lies, and the next saves append.
TEST_F(PlugHostCertifiedFaults, ARepairedReceivedFileIsSavedBeforeStartAndWhatWasSavedIsCertified) {
  std::string received = Read(Fixtures() / "five-pages.pdf");
  const size_t value = received.rfind("startxref") + 10;
  received.replace(value, received.find('\n', value) - value,
                   std::to_string(std::stol(received.substr(value)) + 7));
  const fs::path file = Write("received.pdf", received);
  KeepHostRoot();
  const PlugHostResult r =
      Run(ImportProfile() + "open " + file.string() + "\ndialog 100603\n" + StartScript() +
          "button KWEL:Dorvane_ToolRectangle\ndrag 200 40 260 100\ndialog \"101005:First round,101007\"\n"
          "menu KWEL:TSW:Preflight_and_save\nactivate received.pdf\ndrag 300 40 360 100\ndialog 105104\nsave\n"
          "dialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("The document has been changed. It needs to be saved before the Tarlemo Sealvant PDF "
                               "Workflow can be started."));
  const std::string saved = Read(file);
  EXPECT_TRUE(CertificationStampHolds(saved));
  EXPECT_THAT(SessionStampsHolding(saved), testing::ElementsAre(true, true));
  ExpectStampedAndSound(file);
  // Opened again, nothing is told: the file is whole and its stamps hold.
  const PlugHostResult again = Run("open " + file.string() + "\nalerts\ndialogs\n");
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_THAT(again.out, Not(HasSubstr("corrupt")));
  EXPECT_THAT(again.out, Not(HasSubstr("has been Changed")));
  EXPECT_THAT(again.out, Not(HasSubstr("Certification Void")));
}

// A certified file with one damaged offset in its last cross-reference
// section: the host repairs it, and no save rewrites it whole without the
// user's answer. Preflight and Save and a plain save both ask the Save As
// question; each answer asks where, and writes only there: the damaged
// file keeps its bytes (and the stamps that still hold in it).
TEST_F(PlugHostCertifiedFaults, ACertifiedFileThatOpensRepairedIsWrittenOnlyWhereTheUserSays) {
  const fs::path certified = CertifiedFivePages("certified.pdf");
  std::string damaged = Read(certified);
  // The first in-use entry of the last section points ten bytes further.
  const size_t section = damaged.rfind("\nxref\n");
  const size_t entry = damaged.find(" 00000 n", section) - 10;
  char moved[24];
  std::snprintf(moved, sizeof moved, "%010ld", std::stol(damaged.substr(entry, 10)) + 10);
  damaged.replace(entry, 10, moved);
  struct Case {
    const char* name;
    const char* answer;  // the Save As question's answer
    bool preflight;      // Preflight and Save, else a plain save
    bool certified;      // what the new file is
  };
  const Case cases[] = {
      {"Copy and Save, preflighted", "105306", true, true},
      {"Save UnCertified Copy, preflighted", "105307", true, false},
      {"Sealvant Full Save, plain save", "105309", false, true},
      {"Copy and Save, plain save", "105306", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = Write("damaged.pdf", damaged);
    const fs::path copy = dir_ / "copy.pdf";
    fs::remove(copy);
    const std::string save = c.preflight ? "dialog \"101005:After the repair,101007\"\ndialog " + std::string(c.answer) +
                                               "\ndialog " + copy.string() + "\nmenu KWEL:TSW:Preflight_and_save\n"
                                         : "dialog " + std::string(c.answer) + "\ndialog " + copy.string() + "\nsave\n";
    const PlugHostResult r = Run("dialog 105506\nopen " + file.string() + "\n" + save + "alerts\ndialogs\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("damaged.pdf is corrupt, no regular save will be possible."));
    EXPECT_THAT(r.out, HasSubstr("modal dialog \"Tarlemo Sealvant PDF: Save As\" -> \"" + std::string(c.answer)));
    EXPECT_THAT(r.out, HasSubstr("save dialog \"Save document\" proposing \"damaged.pdf\""));
    EXPECT_THAT(r.out, Not(HasSubstr("read-only")));
    EXPECT_EQ(Read(file), damaged);
    const std::string written = Read(copy);
    ASSERT_FALSE(written.empty());
    EXPECT_TRUE(QpdfChecks(copy));
    EXPECT_EQ(written.find("/SealvantWF") != std::string::npos, c.certified);
    if (c.certified) {
      const auto stamps = FileStamps(written);
      ASSERT_FALSE(stamps.empty());
      EXPECT_TRUE(StampHolds(written, stamps.back().first, stamps.back().second));
      EXPECT_EQ(BigEndianAt(stamps.back().second, 12), written.size());
    }
  }
  // No place chosen: nothing is written anywhere, and no error is made up.
  const fs::path file = Write("damaged.pdf", damaged);
  const PlugHostResult r = Run("dialog 105506\nopen " + file.string() +
                               "\ndialog \"101005:After the repair,101007\"\ndialog 105306\n"
                               "menu KWEL:TSW:Preflight_and_save\nalerts\ndialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("save dialog \"Save document\" proposing \"damaged.pdf\" -> (not answered)"));
  EXPECT_THAT(r.out, Not(HasSubstr("alert: Tarlemo Sealvant PDF")));
  EXPECT_EQ(Read(file), damaged);
}

// A temporary folder that cannot be written (here a folder of the kernel's,
// which nobody can create a file in): the session that records the work
// cannot be written, so neither Preflight and Save nor a plain save writes
// the file, and each says why. With room again, the same work saves.
TEST_F(PlugHostCertifiedFaults, ASessionThatCannotBeWrittenFailsTheSaveAndIsTold) {
  const fs::path file = CertifiedFivePages("certified.pdf");
  const std::string before = Read(file);
  KeepHostRoot();
  ASSERT_EQ(Run("views\n").exitCode, 0);  // the stand-in's folders made
  fs::remove_all(TempFolder());
  fs::create_directory_symlink("/proc/sys", TempFolder());
  const std::string edit = "open " + file.string() + "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 300 40 360 100\n";
  const PlugHostResult preflight =
      Run(edit + "dialog \"101005:Second round,101007\"\nmenu KWEL:TSW:Preflight_and_save\nalerts\n");
  EXPECT_EQ(preflight.exitCode, 0) << preflight.out << preflight.err;
  EXPECT_THAT(preflight.out, HasSubstr("The Preflight cannot be performed because its files could not be written into "
                                       "the temporary folder"));
  EXPECT_THAT(preflight.out, Not(HasSubstr("no PDF Profile attached")));
  const PlugHostResult save = Run(edit + "dialog 105104\nsave\n");
  EXPECT_EQ(save.exitCode, 1) << save.out << save.err;
  EXPECT_THAT(save.err, HasSubstr("save: The save was cancelled."));
  EXPECT_THAT(save.out, HasSubstr(file.string() + " was not saved: the session that records the work since the "
                                                   "last save could not be written into the temporary folder"));
  EXPECT_EQ(Read(file), before);

  fs::remove(TempFolder());
  fs::create_directory(TempFolder());
  const PlugHostResult room = Run(edit + "dialog 105104\nsave\n");
  ASSERT_EQ(room.exitCode, 0) << room.out << room.err;
  ExpectStampedAndSound(file);
  EXPECT_EQ(Read(file).compare(0, before.size(), before), 0);
}

// A byte changed outside the workflow, told when the file opened and
// recorded by the Preflight and Save that followed: the newest stamps hold,
// but the certification no longer does, and every later opening says so;
// the edit log keeps the profile of the preflighted sessions after it.
TEST_F(PlugHostCertifiedFaults, ACertificationThatNoLongerHoldsIsToldAtEveryOpening) {
  const fs::path file = CertifiedFivePages("certified.pdf");
  std::string tampered = Read(file);
  const size_t box = tampered.find("/MediaBox [") + 11;
  tampered[box] = tampered[box] == '0' ? '1' : '0';
  Write("certified.pdf", tampered);
  PlugHostResult r = Run("dialog \"105005:A box changed by hand\"\nopen " + file.string() +
                         "\ndialog \"101005:After the change,101007\"\nmenu KWEL:TSW:Preflight_and_save\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string saved = Read(file);
  EXPECT_FALSE(CertificationStampHolds(saved));
  EXPECT_THAT(SessionStampsHolding(saved), testing::ElementsAre(false, true, true));
  const fs::path log = dir_ / "edit-log.pdf";
  r = Run("open " + file.string() + "\ndialog 103004\nmenu KWEL:TSW:Show_Document_Status\nmenu KWEL:TSW:Show_Edit_Log\n"
          "save " + log.string() + "\nalerts\ndialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("alert: Tarlemo Sealvant PDF: Certification Void"));
  EXPECT_THAT(r.out, HasSubstr("The certification of " + file.string() + " no longer holds"));
  EXPECT_THAT(r.out, HasSubstr("103035: The document has been changed outside the Tarlemo Sealvant PDF Workflow"));
  const std::string text = ToolOutput("pdftotext -layout '" + log.string() + "' - 2>/dev/null");
  const size_t active = text.find("Active Session - ");
  ASSERT_NE(active, std::string::npos) << text;
  const std::string page = text.substr(active, text.find("Report for", active) - active);
  EXPECT_THAT(page, testing::ContainsRegex("Sealvant Preflight Profile +Press check: fonts, RGB, trim size"));
  EXPECT_THAT(page, testing::ContainsRegex("Document Status +Preflight"));
  EXPECT_THAT(text, Not(HasSubstr("No PDF Profile selected")));
  EXPECT_THAT(text, Not(HasSubstr("Not Preflightable")));
}

// A certified file of Apache FOP's cut short: by 10 or 500 bytes, or inside
// its certification revision right after the certification's stamp array
// (before the key that names it). Each opens told as corrupt. A plain save
// asks where the document goes and, with no answer, writes nothing; an edit
// closed with a save goes where the user says. The file on disk keeps its
// bytes throughout. A file that lost its certification to the cut is saved
// uncertified and whole; one whose earlier session still stands (cut inside
// its second session) is asked the Save As question first and stays
// certified: the new file's stamp holds by MD4 computed here, and its edit
// log reads the session the cut left whole.
TEST_F(PlugHostCertifiedFaults, ACertifiedFileCutShortKeepsItsBytesAndIsSavedOnlyWhereTheUserSays) {
  const std::string once = Read(CertifiedFivePages("once.pdf", "fop-pages.pdf"));
  const fs::path twiceFile = CertifiedFivePages("twice.pdf", "fop-pages.pdf");
  ASSERT_EQ(Run("open " + twiceFile.string() + "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 300 40 360 100\n"
                "dialog 105104\nsave\n").exitCode, 0);
  const std::string twice = Read(twiceFile);
  const size_t stampArray = once.find("/Stamp [");
  ASSERT_GT(once.find("/SealvantWF", stampArray), stampArray + 12);  // the key comes after the cut
  struct Case {
    const char* name;
    std::string bytes;
    bool certifiedLeft;  // an earlier revision of the cut file is certified
  };
  const Case cases[] = {
      {"cut by 10 bytes", once.substr(0, once.size() - 10), false},
      {"cut by 500 bytes", once.substr(0, once.size() - 500), false},
      {"cut after the certification's stamp", once.substr(0, stampArray + 12), false},
      {"cut by 10 bytes inside the second session", twice.substr(0, twice.size() - 10), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = Write("cut.pdf", c.bytes);
    const std::string question = c.certifiedLeft ? "dialog 105306\n" : "";
    PlugHostResult r = Run("dialog 105506\nopen " + file.string() + "\n" + question + "save\n");
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_THAT(r.err, HasSubstr("save: The save was cancelled."));
    EXPECT_EQ(Read(file), c.bytes);

    const fs::path copy = dir_ / "copy.pdf";
    fs::remove(copy);
    r = Run("dialog 105506\nopen " + file.string() + "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 200 140 260 200\n" +
            question + "dialog " + copy.string() + "\nclose save\nalerts\ndialogs\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("cut.pdf is corrupt, no regular save will be possible."));
    EXPECT_EQ(r.out.find("modal dialog \"Tarlemo Sealvant PDF: Save As\"") != std::string::npos, c.certifiedLeft);
    EXPECT_THAT(r.out, HasSubstr("save dialog \"Save document\" proposing \"cut.pdf\" -> \"" + copy.string()));
    EXPECT_EQ(Read(file), c.bytes);
    EXPECT_TRUE(QpdfChecks(copy));
    const std::string written = Read(copy);
    EXPECT_EQ(written.find("/SealvantWF") != std::string::npos, c.certifiedLeft);
    if (!c.certifiedLeft) continue;
    const auto stamps = FileStamps(written);
    ASSERT_FALSE(stamps.empty());
    EXPECT_TRUE(StampHolds(written, stamps.back().first, stamps.back().second));
    EXPECT_EQ(BigEndianAt(stamps.back().second, 12), written.size());
    const fs::path log = dir_ / "edit-log.pdf";
    r = Run("open " + copy.string() + "\nmenu KWEL:TSW:Show_Edit_Log\nsave " + log.string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string text = ToolOutput("pdftotext -layout '" + log.string() + "' - 2>/dev/null");
    // The session whose revision the cut left whole still holds; the one
    // that records the damage vouches for a file the copy is not.
    EXPECT_THAT(text, testing::ContainsRegex("Session 1 - [^\n]*\n(.*\n)*Comments +First round\n"));
    EXPECT_THAT(text, testing::ContainsRegex("Session 2\n\nSession Info\n+ +THIS SESSION IS CORRUPT"));
  }
  // The file of another program that merely needed repair asks nothing.
  std::string shifted = Read(Fixtures() / "five-pages.pdf");
  const size_t value = shifted.rfind("startxref") + 10;
  shifted.insert(value, "1");
  const PlugHostResult other = Run("open " + Write("other.pdf", shifted).string() + "\ndialogs\n");
  ASSERT_EQ(other.exitCode, 0) << other.out << other.err;
  EXPECT_THAT(other.out, Not(HasSubstr("modal dialog \"Tarlemo Sealvant PDF")));
}

// A plain save of a certified file cut short goes where the user says, and
// plughost says that file, not the cut one it was opened from; the next
// save goes on in that file. The cut file keeps its bytes.
TEST_F(PlugHostCertifiedFaults, APlainSaveOfACutFileNamesTheFileItWentTo) {
  const std::string once = Read(CertifiedFivePages("once.pdf", "fop-pages.pdf"));
  const std::string bytes = once.substr(0, once.size() - 10);
  const fs::path file = Write("cut.pdf", bytes);
  const fs::path copy = dir_ / "copy.pdf";
  const PlugHostResult r =
      Run("dialog 105506\nopen " + file.string() + "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 200 140 260 200\n" +
          "dialog " + copy.string() + "\nsave\ndrag 300 140 360 200\nsave\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("saved \"cut.pdf\" as " + copy.string() + "\n"));
  EXPECT_EQ(r.out.find("saved \"cut.pdf\"\n"), r.out.rfind("saved \"cut.pdf\"")) << r.out;
  EXPECT_EQ(Read(file), bytes);
  EXPECT_TRUE(QpdfChecks(copy));
  // Written whole, then a revision appended to it.
  const std::string written = Read(copy);
  size_t ends = 0;
  for (size_t at = written.find("%%EOF"); at != std::string::npos; at = written.find("%%EOF", at + 1)) ++ends;
  EXPECT_EQ(ends, 2u);
}

// Bytes before "%PDF-": Preflight and Save and a plain save are refused
// alike, each saying why and what to do; the file keeps its bytes.
TEST_F(PlugHostCertifiedFaults, BytesBeforeTheHeaderStopEverySaveAlikeAndSayWhy) {
  const fs::path file = Write("prefixed.pdf", "Received by mail\n" + Read(dir_ / "press-sample.pdf"));
  const std::string before = Read(file);
  const std::string reason = "prefixed.pdf was not saved: its file has bytes before its PDF header (\"%PDF-\")";
  const PlugHostResult r =
      Run(ImportProfile() + "open " + file.string() + "\n" + StartScript() +
          "button KWEL:Dorvane_ToolRectangle\ndrag 200 40 260 100\ndialog \"101005:First round,101007\"\n"
          "menu KWEL:TSW:Preflight_and_save\nactivate prefixed.pdf\ndialog 105104\nsave\n");
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  // Told as each save is refused: the workflow's, then the plain one.
  const std::string told = "alert (alert): Tarlemo Sealvant PDF: Save\n\n" + file.string() + reason.substr(12);
  size_t count = 0;
  for (size_t at = r.out.find(told); at != std::string::npos; at = r.out.find(told, at + 1)) ++count;
  EXPECT_EQ(count, 2u) << r.out;
  EXPECT_THAT(r.out, HasSubstr("Use Save As and choose \"Sealvant Full Save\""));
  EXPECT_THAT(r.out, Not(HasSubstr("Acrobat could not perform a save")));
  EXPECT_THAT(r.err, HasSubstr(":12: save: The save was cancelled."));
  EXPECT_EQ(Read(file), before);
}

// The paths a certified document names to another computer are never
// touched: Verify Original, Browse included, makes no system call that
// names one (strace watches every file and network call of plughost).
TEST_F(PlugHostCertifiedFaults, VerifyOriginalTouchesNoPathToAnotherComputer) {
  ASSERT_EQ(std::system("command -v strace > /dev/null"), 0) << "strace is installed by scripts/setup";
  Write("local.txt", "local proof\n");
  const std::string entries =
      "/OrigDocs [<< /FullPath (///remotebox/jobs/proof.txt) /RelativePath () /DataChecksum <" +
      std::string(32, '0') + "> >> << /FullPath (///remotebox/jobs/art.txt) /RelativePath () >> "
      "<< /FullPath (/" + (dir_ / "local.txt").string() + ") /RelativePath (local.txt) >>]";
  const fs::path file = Write("certified.pdf", CertifiedRevision(OnePagePdf("Certified"), entries));
  KeepHostRoot();
  ASSERT_EQ(Run("views\n").exitCode, 0);
  const fs::path script = Write("verify.txt", "dialog \"105005:Named\"\nopen " + file.string() +
                                                  "\nanswer OK\ndialog 100703=0,100712,100711\n"
                                                  "menu KWEL:TSW:Verify_Original_Doc\ndialogs controls\n");
  const fs::path trace = dir_ / "trace.txt", out = dir_ / "out.txt";
  const int status = std::system(("strace -f -qq -e trace=%file,%network -o '" + trace.string() + "' '" DV_PLUGHOST
                                  "' --plugins '" + (dir_ / "plug_ins").string() + "' run '" + script.string() +
                                  "' > '" + out.string() + "' 2>&1")
                                     .c_str());
  ASSERT_EQ(status, 0) << Read(out);
  const std::string printed = Read(out);
  EXPECT_THAT(printed, HasSubstr("proof.txt Missing"));
  EXPECT_THAT(printed, HasSubstr("open dialog \"Add Original Document: proof.txt\""));
  const std::string calls = Read(trace);
  ASSERT_THAT(calls, HasSubstr("local.txt"));  // the trace sees the dialog's reads

  std::string touching;
  std::istringstream lines(calls);
  for (std::string line; std::getline(lines, line);)
    if (line.find("remotebox") != std::string::npos) touching += line + "\n";
  EXPECT_EQ(touching, "");
}

// The edit log's links that other viewers follow: a change on page 1 and
// one on page 5 each lead to their page (counted from 0 in the link) and
// to the change's bounds, read with qpdf --json. The edit log's file goes
// when its view closes; nothing of it or of the snapshots of a comparison
// stays in the temporary folder after plughost ends.
TEST_F(PlugHostCertifiedFaults, EditLogLinksLeadToTheChangesAndItsFilesGoWithTheirViews) {
  KeepHostRoot();
  const fs::path file = CertifiedFivePages("certified.pdf");
  const fs::path log = dir_ / "edit-log.pdf";
  const fs::path temporaryLog = TempFolder() / "Edit Log.pdf";
  PlugHostResult r = Run("open " + file.string() +
                         "\nbutton KWEL:Dorvane_ToolRectangle\npage 5\ndrag 100 50 180 90\nmenu KWEL:TSW:Show_Edit_Log\n"
                         "save " + log.string() + "\nclose\nopen " + temporaryLog.string() + "\n");
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  // Saved to a file of its own, the view takes that file's name.
  EXPECT_THAT(r.out, HasSubstr("saved \"Edit Log.pdf\" as"));
  EXPECT_THAT(r.out, HasSubstr("closed \"edit-log.pdf\""));
  EXPECT_THAT(r.err, HasSubstr(":8: open:")) << r.err;
  EXPECT_THAT(LeftInTemp(), testing::IsEmpty());

  const std::string json = ToolOutput("qpdf --json '" + log.string() + "' 2>/dev/null");
  static const std::regex fitR("\"/D\": \\[\\s*(\\d+),\\s*\"/FitR\",\\s*(-?\\d+),\\s*(-?\\d+),\\s*(-?\\d+),\\s*(-?\\d+)");
  std::vector<std::vector<long>> targets;
  for (auto it = std::sregex_iterator(json.begin(), json.end(), fitR); it != std::sregex_iterator(); ++it)
    targets.push_back({std::stol(it->str(1)), std::stol(it->str(2)), std::stol(it->str(3)), std::stol(it->str(4)),
                       std::stol(it->str(5))});
  // Page 1's rectangle of the first round: its session page and the
  // summary; page 5's: the active session's page and the summary.
  ASSERT_EQ(targets.size(), 4u) << json;
  int onFirst = 0, onFifth = 0;
  for (const auto& t : targets) {
    SCOPED_TRACE(t[0]);
    const bool first = t[0] == 0;
    (first ? onFirst : onFifth)++;
    // The drawn rectangle's bounds, its stroke about them.
    EXPECT_NEAR(t[1], first ? 200 : 100, 2);
    EXPECT_NEAR(t[3] - t[1], first ? 60 : 80, 3);
    EXPECT_NEAR(t[4] - t[2], first ? 60 : 40, 3);
  }
  EXPECT_EQ(onFirst, 2);
  EXPECT_EQ(onFifth, 2);

  // A comparison through the edit log opens two snapshots; closed, and at
  // the end, none of their files stays.
  r = Run("open " + file.string() + "\ndialog 104050=1,104042,104004\ndialog 104105=0,104107\n"
          "menu KWEL:TSW:Show_Document_History\nviews\nclose\nopen \"" + (TempFolder() / "Snapshot 1").string() +
          "\"\n");
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("2. \"Original Document\""));
  EXPECT_THAT(r.err, HasSubstr(":7: open:")) << r.err;
  EXPECT_THAT(LeftInTemp(), testing::IsEmpty());
}
}  // namespace
