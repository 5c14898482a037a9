// The certified workflow as the user's guide shows it, through plughost with both
// plug-ins: samples/certified-workflow.txt starts the workflow on the sample
// PDF through the properties dialog, edits it with Dorvane and runs Preflight
// and Save three times, then opens the document status. The saved file is
// judged by qpdf, every stamp by MD4 computed here, and the session comments
// are read back from the file; a byte changed afterwards shows in the status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
const fs::path kWorkflowSamples = fs::path(DV_SOURCE_DIR) / "samples";

std::string WorkflowFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The script's lines that the guide's page of certification shows, in its
// order: the indented block after the sentence that names the script, "..."
// lines left out.
std::vector<std::string> WorkflowGuideLines() {
  std::istringstream guide(WorkflowFileText(fs::path(DV_SOURCE_DIR) / "docs" / "certification.md"));
  std::vector<std::string> lines;
  bool inBlock = false, named = false;
  for (std::string line; std::getline(guide, line);) {
    if (line.find("samples/certified-workflow.txt") != std::string::npos) named = true;
    const bool indented = line.rfind("    ", 0) == 0;
    if (named && indented) {
      inBlock = true;
      const std::string command = line.substr(4, line.find("  ", 4) == std::string::npos ? std::string::npos
                                                                                          : line.find("  ", 4) - 4);
      if (command != "...") lines.push_back(command);
    } else if (inBlock) {
      break;
    }
  }
  return lines;
}

// Whether the file holds the number of session stamps, each holding over
// the bytes it covers (MD4 computed here) and the newest covering the whole
// file, and qpdf finds it sound.
void ExpectWorkflowStampsHold(const fs::path& file, size_t count) {
  const std::string saved = WorkflowFileText(file);
  const auto stamps = FileStamps(saved);
  ASSERT_EQ(stamps.size(), count);
  for (const auto& [position, stamp] : stamps) EXPECT_TRUE(StampHolds(saved, position, stamp)) << position;
  EXPECT_EQ(BigEndianAt(stamps.back().second, 12), saved.size());
  EXPECT_EQ(std::system(("qpdf --check '" + file.string() + "' > /dev/null 2>&1").c_str()), 0);
}

class PlugHostCertifiedWorkflow : public CertificationPlugHostTest {
 protected:
  void SetUp() override {
    CertificationPlugHostTest::SetUp();
    root_ = std::make_unique<ScopedWinRoot>();
    for (const char* name : {"press-sample.pdf", "press-check.vqz", "certified-workflow.txt"})
      fs::copy_file(kWorkflowSamples / name, dir_ / name);
  }
  void TearDown() override {
    root_.reset();
    CertificationPlugHostTest::TearDown();
  }
  // Runs the script file inside the scratch folder, as the guide says.
  PlugHostResult RunScriptFile(const std::string& name) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    PlugHostResult r = RunPlugHost({"--plugins", (dir_ / "plug_ins").string(), "run", name});
    fs::current_path(before);
    return r;
  }
  std::unique_ptr<ScopedWinRoot> root_;
};

TEST_F(PlugHostCertifiedWorkflow, TheGuideShowsTheLinesOfTheScriptItRuns) {
  const std::vector<std::string> shown = WorkflowGuideLines();
  ASSERT_GE(shown.size(), 10u);
  const std::string script = WorkflowFileText(kWorkflowSamples / "certified-workflow.txt");
  size_t at = 0;
  for (const std::string& line : shown) {
    const size_t found = script.find("\n" + line + "\n", at);
    ASSERT_NE(found, std::string::npos) << line;
    at = found + 1;
  }
}

TEST_F(PlugHostCertifiedWorkflow, StartEditPreflightAndSaveThreeTimesThenTheStatus) {
  const std::string original = Read(dir_ / "press-sample.pdf");
  const PlugHostResult r = RunScriptFile("certified-workflow.txt");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.err, Not(HasSubstr("plughost:")));
  EXPECT_THAT(r.out, HasSubstr("modal dialog \"Start Tarlemo Sealvant PDF Workflow\""));
  EXPECT_THAT(r.out, HasSubstr("  100212: Press check: fonts, RGB, trim size\n"));
  EXPECT_THAT(r.out, HasSubstr("modal dialog \"Tarlemo Sealvant PDF: Preflight Required\" -> \"100613\""));
  EXPECT_THAT(r.out, HasSubstr("modal dialog \"Preflight and Save\" -> \"101005:Third round,101007\""));
  // The sample has findings: the status says so and offers the report.
  EXPECT_THAT(r.out, HasSubstr("  103021: The Sealvant PDF Profile is equal to this PDF Profile: Press check: fonts, "
                               "RGB, trim size.\n"));
  EXPECT_THAT(r.out, HasSubstr("  103031: The document has been preflighted with the Sealvant PDF Profile and the "
                               "preflight report contains errors.\n  103032: Show Report\n"));
  EXPECT_THAT(r.out, Not(HasSubstr("changed outside the Tarlemo Sealvant PDF Workflow")));
  for (const char* picture : {"start.png", "preflight.png", "status.png"}) EXPECT_GT(fs::file_size(dir_ / picture), 0u);

  const fs::path file = dir_ / "press-sample.pdf";
  const std::string saved = Read(file);
  // Each save appended to the file as it stood; one stamp per save.
  ASSERT_GT(saved.size(), original.size());
  EXPECT_EQ(saved.compare(0, original.size(), original), 0);
  ExpectWorkflowStampsHold(file, 3);

  // The sessions keep the comments given before each save, preflighted with
  // findings (kind 2).
  const std::vector<StoredSession> sessions = StoredSessions(file, dir_);
  ASSERT_EQ(sessions.size(), 3u);
  const char* comments[] = {"First round", "Second round", "Third round"};
  for (size_t i = 0; i < sessions.size(); ++i) {
    EXPECT_EQ(sessions[i].comment, comments[i]);
    EXPECT_EQ(sessions[i].kind, 2) << comments[i];
  }
}

TEST_F(PlugHostCertifiedWorkflow, AByteChangedOutsideTheWorkflowShowsInTheStatus) {
  ASSERT_EQ(RunScriptFile("certified-workflow.txt").exitCode, 0);
  const fs::path file = dir_ / "press-sample.pdf";
  std::string bytes = Read(file);
  // A byte of the second line's binary comment, covered by every stamp.
  const size_t comment = bytes.find("\n%") + 2;
  ASSERT_LT(comment, 20u);
  bytes[comment] = static_cast<char>(bytes[comment] ^ 0x01);
  Write("press-sample.pdf", bytes);
  const PlugHostResult r = Run("dialog \"105005:A byte changed by hand,105006\"\nopen " + file.string() +
                               "\ndialog \"draw:" + (dir_ / "changed.png").string() +
                               ",103004\"\nmenu KWEL:TSW:Show_Document_Status\ndialogs\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("press-sample.pdf has been changed outside the Tarlemo Sealvant PDF Workflow."));
  EXPECT_THAT(r.out, HasSubstr("  103035: The document has been changed outside the Tarlemo Sealvant PDF Workflow: "
                               "its file no longer matches the last stamp.\n"));
  // The changed byte fails every stamp, yet the job keeps the profile its
  // sessions chose: nothing offers to choose another one in its place.
  EXPECT_THAT(r.out, HasSubstr("  103011: Press check: fonts, RGB, trim size\n"));
  EXPECT_THAT(r.out, HasSubstr("  103021: The Sealvant PDF Profile is equal to this PDF Profile: Press check: fonts, "
                               "RGB, trim size.\n"));
  EXPECT_THAT(r.out, Not(HasSubstr("There is no PDF Profile attached")));
  EXPECT_THAT(r.out, Not(HasSubstr("103022: Select PDF Profile")));
  EXPECT_THAT(r.out, HasSubstr("  103031: The document has not been preflighted with the Sealvant PDF Profile since the "
                               "last edit.\n"));
  EXPECT_GT(fs::file_size(dir_ / "changed.png"), fs::file_size(dir_ / "status.png") / 2);
}

// After the changed byte, Preflight and Save runs with the job's profile and
// saves: the new session's stamp holds over the whole file as it now is,
// the changed byte recorded as a session of its own before it.
TEST_F(PlugHostCertifiedWorkflow, PreflightAndSaveAfterAChangedByteRunsWithTheJobsProfile) {
  ASSERT_EQ(RunScriptFile("certified-workflow.txt").exitCode, 0);
  const fs::path file = dir_ / "press-sample.pdf";
  std::string bytes = Read(file);
  const size_t comment = bytes.find("\n%") + 2;
  bytes[comment] = static_cast<char>(bytes[comment] ^ 0x01);
  Write("press-sample.pdf", bytes);
  const PlugHostResult r = Run("dialog \"105005:A byte changed by hand,105006\"\nopen " + file.string() +
                               "\ndialog \"101005:Checked again,101007\"\nmenu KWEL:TSW:Preflight_and_save\n"
                               "alerts\nviews\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("no alerts"));
  EXPECT_THAT(r.out, testing::ContainsRegex("\"Sealv Workfl PDF Report.pdf\"  page 1 of [1-9]"));
  const std::string saved = Read(file);
  ASSERT_GT(saved.size(), bytes.size());
  EXPECT_EQ(saved.compare(0, bytes.size(), bytes), 0);
  const auto stamps = FileStamps(saved);
  ASSERT_FALSE(stamps.empty());
  EXPECT_TRUE(StampHolds(saved, stamps.back().first, stamps.back().second));
  EXPECT_EQ(BigEndianAt(stamps.back().second, 12), saved.size());
  EXPECT_EQ(std::system(("qpdf --check '" + file.string() + "' > /dev/null 2>&1").c_str()), 0);
  const std::vector<StoredSession> sessions = StoredSessions(file, dir_);
  ASSERT_EQ(sessions.size(), 5u);
  EXPECT_EQ(sessions[3].kind, 4);
  EXPECT_EQ(sessions[3].comment, "A byte changed by hand");
  EXPECT_EQ(sessions[4].comment, "Checked again");
  EXPECT_EQ(sessions[4].kind, 2);
}

// What the runs made in the system temporary folder (the workflow report,
// the copy of a kept report shown again) is gone once plughost has ended;
// the plug-ins' own temporary folders stay, empty.
TEST_F(PlugHostCertifiedWorkflow, TheWorkflowLeavesNoFileInTheTemporaryFolder) {
  ASSERT_EQ(RunScriptFile("certified-workflow.txt").exitCode, 0);
  const fs::path file = dir_ / "press-sample.pdf";
  // The kept report shown again from the status; then a report closed by
  // the user before the end.
  const PlugHostResult r = Run("open " + file.string() + "\ndialog 103032\nmenu KWEL:TSW:Show_Document_Status\n"
                               "views\nactivate press-sample.pdf\ndrag 100 40 160 100\n"
                               "dialog \"101005:Closed report,101007\"\nmenu KWEL:TSW:Preflight_and_save\nviews\n"
                               "close\nviews\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("closed \"Sealv Workfl PDF Report.pdf\""));
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(root_->Root()) / "Temp"))
    if (!entry.is_directory()) left.push_back(entry.path().string());
  EXPECT_THAT(left, testing::IsEmpty());
  ExpectWorkflowStampsHold(file, 4);
}

// Preflight and Save with the certification plug-in loaded alone cannot
// preflight (the main plug-in runs the profile's checks): it says so, and
// saves nothing.
TEST_F(PlugHostCertifiedWorkflow, APreflightWithoutTheMainPlugInTellsTheUserAndSavesNothing) {
  ASSERT_EQ(RunScriptFile("certified-workflow.txt").exitCode, 0);
  const fs::path file = dir_ / "press-sample.pdf";
  const std::string certified = Read(file);
  const fs::path alone = dir_ / "certification_alone" / "plug_ins";
  const fs::path plugin(DV_CERTIFICATION_PLUGIN);
  fs::create_directories(alone / plugin.stem());
  fs::create_symlink(plugin, alone / plugin.stem() / plugin.filename());
  PlugHostResult r = RunScriptOver(alone, "open " + file.string() +
                                              "\ndialog \"101005:Not checked,101007\"\n"
                                              "menu KWEL:TSW:Preflight_and_save\nalerts\nviews\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("alert (alert): Tarlemo Sealvant PDF: Preflight Error\n\nThe Preflight cannot be "
                               "performed because Tarlemo Dorvane Professional, which runs the checks of the PDF "
                               "Profile, is not loaded. The document has not been preflighted and has not been saved."))
      << r.out;
  EXPECT_THAT(r.out, Not(HasSubstr("Report.pdf")));
  EXPECT_EQ(Read(file), certified);

}
}  // namespace

namespace {
TEST_F(PlugHostCertifiedWorkflow, TheStatusOffersTheReportThenAPreflightAfterAnEdit) {
  ASSERT_EQ(RunScriptFile("certified-workflow.txt").exitCode, 0);
  const fs::path file = dir_ / "press-sample.pdf";
  const std::string before = Read(file);
  // The status's "Show Report" shows the report kept with the last session,
  // asking nothing and running nothing; after an edit the status offers the
  // preflight, which asks for the comment and saves.
  const PlugHostResult r = Run("open " + file.string() +
                               "\ndialog 103032\nmenu KWEL:TSW:Show_Document_Status\nviews\n"
                               "activate press-sample.pdf\nbutton KWEL:Dorvane_ToolRectangle\ndrag 100 40 160 100\n"
                               "dialog 103032\ndialog \"101005:After the status,101007\"\n"
                               "menu KWEL:TSW:Show_Document_Status\ndialogs\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, testing::ContainsRegex("\"Sealv Workfl PDF Report.pdf\"  page 1 of [1-9]"));
  EXPECT_THAT(r.out, HasSubstr("  103031: The document has not been preflighted with the Sealvant PDF Profile since the "
                               "last edit.\n  103032: Preflight & Save now\n"));
  EXPECT_THAT(r.out, HasSubstr("modal dialog \"Preflight and Save\" -> \"101005:After the status,101007\""));
  // Only the status and the comment were asked; the kept report needed no
  // confirmation.
  EXPECT_THAT(r.out, Not(HasSubstr("Confirm Preflight")));

  const std::string saved = Read(file);
  ASSERT_GT(saved.size(), before.size());
  EXPECT_EQ(saved.compare(0, before.size(), before), 0);
  ExpectWorkflowStampsHold(file, 4);
  const std::vector<StoredSession> sessions = StoredSessions(file, dir_);
  ASSERT_EQ(sessions.size(), 4u);
  EXPECT_EQ(sessions.back().comment, "After the status");
  EXPECT_EQ(sessions.back().kind, 2);
}
}  // namespace

namespace {
// A workflow whose profile was stored by version 2.6 of the profile format:
// Preflight and Save says the profile is too recent and runs nothing (no
// report, no save).
TEST_F(PlugHostCertifiedWorkflow, AProfileOfVersionTwoPointSixRunsNothing) {
  std::string profile = Read(dir_ / "press-check.vqz");
  const std::string older = "/Type /JobProfile /Creator /Dorvane /Version 1 /IDWithinDatabase";
  const std::string newer = "/Type /JobProfile/Creator/Dorvane/Version 2.006/IDWithinDatabase";
  ASSERT_EQ(older.size(), newer.size());  // the cross-reference offsets stay
  const size_t at = profile.find(older);
  ASSERT_NE(at, std::string::npos);
  profile.replace(at, older.size(), newer);
  Write("recent.vqz", profile);
  const fs::path file = dir_ / "press-sample.pdf";
  const std::string before = Read(file);
  // The workflow started with that profile, the preflight left for later;
  // then Preflight and Save.
  const PlugHostResult r =
      Run("profiles import " + (dir_ / "recent.vqz").string() + "\nopen " + file.string() +
          "\ndialog \"100212=2,100215:Too recent,100002\"\ndialog 100613\nmenu KWEL:TSW:StartSealvantWF\n"
          "dialog \"101005:Not run,101007\"\nmenu KWEL:TSW:Preflight_and_save\nviews\nalerts\ndialogs\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("alert (alert): Tarlemo Sealvant PDF: Preflight Error\n\nThe Preflight cannot be "
                               "performed. The PDF Profile is too recent for this version of Sealify PDF."))
      << r.out;
  EXPECT_THAT(r.out, Not(HasSubstr("Report.pdf")));
  EXPECT_EQ(Read(file), before);
}

TEST_F(PlugHostCertifiedWorkflow, AWorkflowWithoutAProfileTakesOneBeforeItsFirstPreflight) {
  const fs::path file = dir_ / "press-sample.pdf";
  const std::string before = Read(file);
  const std::string start = "profiles import " + (dir_ / "press-check.vqz").string() + "\nopen " + file.string() +
                            "\ndialog \"100215:No profile yet,100002\"\nmenu KWEL:TSW:StartSealvantWF\n";
  // OK is refused while "<No PDF Profile>" is chosen: the answer stops
  // there, the dialog is closed as by its window, and the refusal fails the
  // script; the steps after it (a profile chosen, OK) are not taken, so no
  // preflight runs and nothing is saved.
  PlugHostResult r = Run(start + "dialog \"101007,101503=2,101005:Profile chosen now,101007\"\n"
                                 "menu KWEL:TSW:Preflight_and_save\necho not reached\n");
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_THAT(r.err, HasSubstr(":6: menu: step 101007: the control is disabled\n"));
  EXPECT_THAT(r.out, Not(HasSubstr("not reached")));
  EXPECT_THAT(r.out, Not(HasSubstr("Report.pdf")));
  EXPECT_TRUE(Read(file) == before);

  // The profile chosen first, then OK.
  r = Run(start + "dialog \"101503=2,101005:Profile chosen now,101007\"\nmenu KWEL:TSW:Preflight_and_save\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // No profile was chosen at the start: no preflight was offered then.
  EXPECT_THAT(r.out, Not(HasSubstr("Preflight Required")));
  const std::vector<StoredSession> sessions = StoredSessions(file, dir_);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].comment, "Profile chosen now");
  EXPECT_EQ(sessions[0].kind, 2);
  ExpectWorkflowStampsHold(file, 1);
}
}  // namespace

namespace {
// On a certified document the properties dialog edits the running session:
// taking the profile away is asked about first (declined here, so the
// dialog stays), a browsed profile file is listed and chosen, and the
// change is recorded in the session the next save stores.
TEST_F(PlugHostCertifiedWorkflow, EditingThePropertiesOfACertifiedDocumentRecordsTheChosenProfile) {
  ASSERT_EQ(RunScriptFile("certified-workflow.txt").exitCode, 0);
  const fs::path file = dir_ / "press-sample.pdf";
  const PlugHostResult r =
      Run("open " + file.string() +
          "\ndialog \"100212=2,100002,100213,100215:Profile from a file,draw:" + (dir_ / "edit.png").string() +
          ",100002\"\ndialog 100310\ndialog " + (dir_ / "press-check.vqz").string() +
          "\ndialog 100613\nmenu KWEL:TSW:StartSealvantWF\ndialogs controls\ndialog 105104\nsave\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("modal dialog \"Edit Tarlemo Sealvant PDF Properties\""));
  EXPECT_THAT(r.out, HasSubstr("modal dialog \"PDF Profile Missing\" -> \"100310\""));
  // The current profile, a separator, "<No PDF Profile>", then the browsed
  // file's profile, chosen.
  EXPECT_THAT(r.out, testing::ContainsRegex("100212 PopupMenu [0-9,x ]+value=3 \"Press check: fonts, RGB, trim size\""));
  EXPECT_THAT(r.out, HasSubstr("modal dialog \"Tarlemo Sealvant PDF: Preflight Required\" -> \"100613\""));
  // The original documents of a certified document stay as they are.
  EXPECT_THAT(r.out, testing::ContainsRegex("100112 TextButton [0-9,x ]+value=0 disabled \"Add\""));
  EXPECT_GT(fs::file_size(dir_ / "edit.png"), 0u);

  ExpectWorkflowStampsHold(file, 4);
  const std::vector<StoredSession> sessions = StoredSessions(file, dir_);
  ASSERT_EQ(sessions.size(), 4u);
  EXPECT_EQ(sessions.back().comment, "Profile from a file");
  // Saved without a preflight (the save question answered "Save"): the
  // profile change is recorded, kind 1.
  EXPECT_EQ(sessions.back().kind, 1);
  bool recorded = false;
  for (const StoredChange& change : sessions.back().changes) recorded = recorded || change.text == "Sealvant PDF Profile Changed";
  EXPECT_TRUE(recorded);
}
}  // namespace

namespace {
// An original document added when the workflow starts is recorded in the
// certification dictionary with its path and the MD4 digest of its bytes.
TEST_F(PlugHostCertifiedWorkflow, AnOriginalDocumentAddedAtTheStartIsRecordedWithItsDigest) {
  const std::string draft = "The customer's draft, as received.\n";
  Write("draft.txt", draft);
  const fs::path file = dir_ / "press-sample.pdf";
  const PlugHostResult r = Run("open " + file.string() + "\ndialog \"100112,100111=0,100002\"\ndialog " +
                               (dir_ / "draft.txt").string() +
                               "\nmenu KWEL:TSW:StartSealvantWF\nsave\ndialogs controls\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, testing::ContainsRegex("100111 ListBox [0-9,x ]+value=0 \"draft.txt\""));
  EXPECT_THAT(r.out, testing::ContainsRegex("100113 TextButton [0-9,x ]+value=0 \"Remove\""));
  ExpectWorkflowStampsHold(file, 1);
  const std::string readable = QpdfOutput("--qdf --object-streams=disable '" + file.string() + "' -");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(readable, m, std::regex("/OrigDocs \\[\\s*<<([\\s\\S]*?)>>\\s*\\]"))) << readable;
  const std::string record = m.str(1);
  std::string digest;
  for (unsigned char c : Md4(draft)) {
    static const char kHex[] = "0123456789abcdef";
    digest += kHex[c >> 4];
    digest += kHex[c & 15];
  }
  EXPECT_THAT(record, HasSubstr("/DataChecksum <" + digest + ">"));
  EXPECT_THAT(record, HasSubstr("/RelativePath (draft.txt)"));
}
}  // namespace

namespace {
// The main plug-in's "Sealvant PDF Preflight" on an uncertified document
// asks to start the workflow; the start request it sends names the profile
// chosen in its panel, which the properties dialog shows fixed, and the
// preflight offered afterwards saves the document certified.
TEST_F(PlugHostCertifiedWorkflow, TheMainPlugInsCertifiedPreflightStartsTheWorkflowWithItsProfile) {
  const fs::path file = dir_ / "press-sample.pdf";
  const PlugHostResult r =
      Run("profiles import " + (dir_ / "press-check.vqz").string() + "\nopen " + file.string() +
          "\nmenu KWEL:Dorvane_ShowPreflightControlPanel\nanswer OK\n"
          "dialog \"100215:Started from the panel,100002\"\ndialog 100614\ndialog 101007\n"
          "panel profiles 4005=0,24,50\ndialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("Do you want to start the Sealvant Workflow? -> OK"));
  EXPECT_THAT(r.out,
              testing::ContainsRegex("100212 PopupMenu [0-9,x ]+value=2 disabled \"Press check: fonts, RGB, trim size\""));
  EXPECT_THAT(r.out, testing::ContainsRegex("100213 TextButton [0-9,x ]+value=0 disabled \"Browse...\""));
  EXPECT_THAT(r.out, HasSubstr("modal dialog \"Tarlemo Sealvant PDF: Preflight Required\" -> \"100614\""));
  ExpectWorkflowStampsHold(file, 1);
  const std::vector<StoredSession> sessions = StoredSessions(file, dir_);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].comment, "Started from the panel");
  EXPECT_EQ(sessions[0].kind, 2);
}
}  // namespace

namespace {
// The General page's list of original documents when the workflow starts:
// removing a row keeps the row at its place selected (the last one when it
// was the last) with its dates and type shown; with no row left the
// details show "-" and Remove is disabled. Only what the list holds at OK
// is recorded.
TEST_F(PlugHostCertifiedWorkflow, RemovingAnOriginalDocumentKeepsTheRowAtItsPlaceSelectedWithItsDetails) {
  const std::string draft = "The customer's draft, as received.\n", proof = "The proof the customer signed.\n";
  Write("draft.txt", draft);
  Write("proof.txt", proof);
  const struct {
    const char* steps;  // after both files were added (one for the last case)
    bool twoAdded;
    const char* shown;  // the list's row left selected; empty: none
  } cases[] = {
      {"100111=0,100113", true, "proof.txt"},
      {"100111=1,100113", true, "draft.txt"},
      {"100111=0,100113", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps + std::string(c.twoAdded ? " of two" : " of one"));
    const fs::path file = dir_ / "removed.pdf";
    fs::copy_file(kWorkflowSamples / "press-sample.pdf", file, fs::copy_options::overwrite_existing);
    std::string script = "open " + file.string() + "\ndialog \"100112," + (c.twoAdded ? "100112," : "") + c.steps +
                         ",100002\"\ndialog " + (dir_ / "draft.txt").string() + "\n";
    if (c.twoAdded) script += "dialog " + (dir_ / "proof.txt").string() + "\n";
    script += "menu KWEL:TSW:StartSealvantWF\nsave\ndialogs controls\nclose discard\n";
    const PlugHostResult r = Run(script);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string shown = c.shown;
    if (!shown.empty()) {
      EXPECT_THAT(r.out, testing::ContainsRegex("100111 ListBox [0-9,x ]+value=0 \"" + shown + "\""));
      EXPECT_THAT(r.out, testing::ContainsRegex("100113 TextButton [0-9,x ]+value=0 \"Remove\""));
      EXPECT_THAT(r.out, testing::ContainsRegex("100122 [A-Za-z]+ [^\n]*\"[A-Z][a-z]+ [0-9]+, [0-9]{4} - [0-9]"));
      EXPECT_THAT(r.out, testing::ContainsRegex("100124 [A-Za-z]+ [^\n]*\"[A-Z][a-z]+ [0-9]+, [0-9]{4} - [0-9]"));
      EXPECT_THAT(r.out, testing::ContainsRegex("100126 [A-Za-z]+ [^\n]*\"[^-\"][^\"]*\""));
    } else {
      EXPECT_THAT(r.out, testing::ContainsRegex("100113 TextButton [0-9,x ]+value=0 disabled \"Remove\""));
      for (const char* id : {"100122", "100124", "100126"})
        EXPECT_THAT(r.out, testing::ContainsRegex(std::string(id) + " [A-Za-z]+ [^\n]*\"-\""));
    }
    ExpectWorkflowStampsHold(file, 1);
    const std::string readable = QpdfOutput("--qdf --object-streams=disable '" + file.string() + "' -");
    EXPECT_EQ(readable.find("(draft.txt)") != std::string::npos, shown == "draft.txt");
    EXPECT_EQ(readable.find("(proof.txt)") != std::string::npos, shown == "proof.txt");
  }
}
}  // namespace
