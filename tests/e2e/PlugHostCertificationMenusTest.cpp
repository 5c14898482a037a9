// The certification plug-in's menus and toolbar through plughost, with the
// main plug-in beside it: the workflow menu follows the front document,
// its commands run, a certified document saved through the host keeps its
// stamps, and both plug-ins unload without a complaint.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
using PlugHostCertificationMenus = CertificationPlugHostTest;

// Drives the host with small text scripts and judges the plug-in by the lines printed, the exit
// code and the bytes of the file left on disk. Each test writes the PDFs it needs, joins commands
// into one script for Run, and looks for exact pieces of the output. A "dialog" line gives the
// answer for a dialog that a later command opens, so it has to stand before that command. The last
// test walks a table of expected titles and enable states, indexed by which kind of document is in
// front.
TEST_F(PlugHostCertificationMenus, TheWorkflowMenuAndButtonsStandBesideTheHostsOwn) {
  const PlugHostResult r = Run("menus KWEL:SealvantWFMain\nmenus Prefs\ntoolbars\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // Several listing lines in one substring pin their order and adjacency as well as their text: an
  // item slipped in between them would fail here. No document is open in this script, so both
  // commands are listed as disabled.
  EXPECT_THAT(r.out, HasSubstr("KWEL:SealvantWFMain  \"Sealvant PDF\"\n"
                               "  KWEL:TSW:StartSealvantWF  \"Start...\"  disabled\n"
                               "  KWEL:TSW:Preflight_and_save  \"Preflight and Save\"  disabled\n"
                               "  KWEL:TSW:Seperator01  -\n"));
  EXPECT_THAT(r.out, HasSubstr("  KWEL:TSW:Seperator02  -\n"
                               "  KWEL:TSW:Show_User_Identification  \"Show Personal Info...\"\n"));
  EXPECT_THAT(r.out, HasSubstr("  KWEL:MenuPrefs_SealvantPDF  \"Tarlemo Sealvant PDF...\"\n"));
  EXPECT_THAT(r.out, HasSubstr("  Print  \"Print\"\n"
                               "  KWEL:TSW:Separator03  -\n"
                               "  KWEL:SealvantDotHubButton  \"SealvantHub unregistered\"\n"
                               "  KWEL:TSW:ToolButton01  \"Start...\"  disabled\n"
                               "  KWEL:TSW:Separator04  -\n"));
  EXPECT_THAT(r.err, Not(HasSubstr("plughost:")));
}

// The menu item and the toolbar button are both run on the same open document, and the file is
// compared with its bytes from before the run.
TEST_F(PlugHostCertificationMenus, AnUncertifiedDocumentCanStartTheWorkflow) {
  const fs::path file = Write("plain.pdf", OnePagePdf("Plain"));
  const std::string before = Read(file);
  const PlugHostResult r = Run("open " + file.string() +
                               "\nmenus KWEL:SealvantWFMain\nmenu KWEL:TSW:StartSealvantWF\nbutton KWEL:TSW:ToolButton01\n"
                               "close discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The line break straight after the title is what shows the item is enabled, since a disabled
  // one has "  disabled" before the line break.
  EXPECT_THAT(r.out, HasSubstr("  KWEL:TSW:StartSealvantWF  \"Start...\"\n"));
  EXPECT_THAT(r.out, HasSubstr("  KWEL:TSW:Show_Document_Status  \"Show Status\"  disabled\n"));
  EXPECT_THAT(r.out, HasSubstr("ran KWEL:TSW:StartSealvantWF\n"));
  EXPECT_THAT(r.out, HasSubstr("ran KWEL:TSW:ToolButton01\n"));
  // Nothing was changed, so nothing was asked or saved.
  EXPECT_THAT(r.out, Not(HasSubstr("modal dialog")));
  EXPECT_EQ(Read(file), before);
}

// One run covers opening, two dialogs, saving and the toolbar; the saved file is then checked byte
// by byte, independently of what the host printed.
TEST_F(PlugHostCertificationMenus, ACertifiedDocumentGetsItsCommandsAndKeepsItsStampsThroughASave) {
  std::string original;
  const std::string certified = CertifiedPdf(&original);
  const fs::path file = Write("certified.pdf", certified);
  // The order of the script matters: the answer for 105005 is given before "open", because opening
  // this document already raises a dialog, and "toolbars" comes before "close" so that the
  // certified document is still in front when the buttons are listed.
  const PlugHostResult r = Run("dialog \"105005:Checked by the printer\"\nopen " + file.string() +
                               "\nmenus KWEL:SealvantWFMain\n"
                               "dialog 107002\nmenu KWEL:TSW:Show_Jobinfo\n"
                               "dialog 106002\nmenu KWEL:TSW:Show_User_Identification\n"
                               "dialogs\nsave\ntoolbars\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("  KWEL:TSW:StartSealvantWF  \"Edit Properties...\"\n"
                               "  KWEL:TSW:Preflight_and_save  \"Preflight and Save\"\n"));
  EXPECT_THAT(r.out, HasSubstr("  KWEL:TSW:Verify_Original_Doc  \"Verify Original Document\"\n"));
  // The fixture's certifying revision was not written by the engine: the
  // opening asks for a description of it.
  EXPECT_THAT(r.out, HasSubstr("modal dialog \"Tarlemo Sealvant PDF: Document has been Changed\""));
  EXPECT_THAT(r.out, HasSubstr("certified.pdf has been changed outside the Tarlemo Sealvant PDF Workflow."));
  EXPECT_THAT(r.out, HasSubstr("  105005: Checked by the printer\n"));
  EXPECT_THAT(r.out, HasSubstr("ran KWEL:TSW:Show_Jobinfo\n"));
  EXPECT_THAT(r.out, HasSubstr("modal dialog \"Tarlemo Sealvant PDF Job Info\""));
  EXPECT_THAT(r.out, HasSubstr("ran KWEL:TSW:Show_User_Identification\n"));
  EXPECT_THAT(r.out, HasSubstr("saved \"certified.pdf\"\n"));
  EXPECT_THAT(r.out, HasSubstr("  KWEL:TSW:ToolButton01  \"Show Status\"\n"));
  EXPECT_THAT(r.err, Not(HasSubstr("plughost:")));

  // The save added one session after the fixture's own revision; every
  // stamp holds over the bytes it covers.
  const std::string saved = Read(file);
  ASSERT_GT(saved.size(), certified.size());
  // The save may only append: the old file must remain, unchanged, as the beginning of the new
  // one, or the earlier stamp would no longer match its bytes.
  EXPECT_EQ(saved.substr(0, certified.size()), certified);
  const auto stamps = FileStamps(saved);
  ASSERT_EQ(stamps.size(), 2u);
  for (const auto& [position, bytes] : stamps) {
    // Bytes 0 to 11 of a stamp are compared with the digest; the big-endian number from byte 12 is
    // the length of the file the stamp was made for.
    const uint32_t length = BigEndianAt(bytes, 12);
    // A length beyond the end would be cut short silently by substr, so it is ruled out before any
    // bytes are taken.
    ASSERT_LE(length, saved.size());
    // A stamp inside its own range leaves out the 34 bytes at its position, as it cannot cover
    // itself. With position 1000 and length 5000, the covered bytes are 0 to 999 and 1034 to 4999,
    // 4966 in all. A stamp at or past the length has nothing to leave out.
    const std::string covered = position < length
                                    ? saved.substr(0, position) + saved.substr(position + 34, length - position - 34)
                                    : saved.substr(0, length);
    EXPECT_EQ(bytes.substr(0, 12), Md4(covered).substr(0, 12));
  }
  // The newest stamp must reach to the very end of the file, so nothing was appended after it was
  // computed.
  EXPECT_EQ(BigEndianAt(stamps.back().second, 12), saved.size());
  // qpdf also exits non-zero for mere warnings, so the file has to pass without them; a machine
  // without qpdf fails here too.
  EXPECT_EQ(std::system(("qpdf --check '" + file.string() + "' > /dev/null 2>&1").c_str()), 0);
}
// Each workflow item's enable rule and title for the front document: none,
// an uncertified one, a certified one. Separators have no rule.
struct MenusItemRule {
  const char* atom;
  const char* title[3];  // no document, uncertified, certified
  // Uses the same index as title, so both arrays must keep the order of the states.
  bool enabled[3];
};
// Only the start command changes its title, and only the personal information is enabled with no
// document.
const MenusItemRule kMenusItemRules[] = {
    {"KWEL:TSW:StartSealvantWF", {"Start...", "Start...", "Edit Properties..."}, {false, true, true}},
    {"KWEL:TSW:Preflight_and_save", {"Preflight and Save", "Preflight and Save", "Preflight and Save"}, {false, false, true}},
    {"KWEL:TSW:Show_Document_Status", {"Show Status", "Show Status", "Show Status"}, {false, false, true}},
    {"KWEL:TSW:Show_Preflight_Report",
     {"Show Preflight Report", "Show Preflight Report", "Show Preflight Report"},
     {false, false, true}},
    {"KWEL:TSW:Show_Edit_Log", {"Show Edit Log", "Show Edit Log", "Show Edit Log"}, {false, false, true}},
    {"KWEL:TSW:Show_Document_History", {"Show History", "Show History", "Show History"}, {false, false, true}},
    {"KWEL:TSW:Show_Jobinfo", {"Show Job Info...", "Show Job Info...", "Show Job Info..."}, {false, false, true}},
    {"KWEL:TSW:Verify_Original_Doc",
     {"Verify Original Document", "Verify Original Document", "Verify Original Document"},
     {false, false, true}},
    {"KWEL:TSW:Show_User_Identification",
     {"Show Personal Info...", "Show Personal Info...", "Show Personal Info..."},
     {true, true, true}},
};

TEST_F(PlugHostCertificationMenus, EachItemFollowsItsEnableRuleAndAnEnabledOneRuns) {
  std::string original;
  const fs::path plain = Write("plain.pdf", OnePagePdf("Plain"));
  const fs::path certified = Write("certified.pdf", CertifiedPdf(&original));
  // Indexed by state like the table. The certified document needs its dialog answer queued ahead
  // of "open".
  const std::string opening[3] = {"", "open " + plain.string() + "\n",
                                  "dialog 105006\nopen " + certified.string() + "\n"};
  for (int state = 0; state < 3; ++state) {
    SCOPED_TRACE(state);
    const PlugHostResult r = Run(opening[state] + "menus KWEL:SealvantWFMain\ntoolbars\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const MenusItemRule& rule : kMenusItemRules) {
      SCOPED_TRACE(rule.atom);
      // For state 0 the first rule gives "  KWEL:TSW:StartSealvantWF  "Start..."  disabled" and a
      // line break.
      const std::string line = std::string("  ") + rule.atom + "  \"" + rule.title[state] + "\"" +
                               (rule.enabled[state] ? "\n" : "  disabled\n");
      EXPECT_THAT(r.out, HasSubstr(line));
      // A disabled item refuses to run; an enabled one runs.
      const bool dialogs = std::string(rule.atom) == "KWEL:TSW:Show_Jobinfo" ||
                           std::string(rule.atom) == "KWEL:TSW:Show_User_Identification";
      // Each item gets a run of its own, so a failing exit code belongs to that item alone. The
      // "dialog close" line follows the opening, leaving the answer before it for the dialog of
      // "open".
      const PlugHostResult ran = Run(opening[state] + (dialogs ? "dialog close\n" : "") + "menu " + rule.atom + "\n");
      // Checked in both directions: a disabled item that runs fails the test just as an enabled
      // one that refuses.
      EXPECT_EQ(ran.exitCode == 0, rule.enabled[state]) << ran.out << ran.err;
      EXPECT_EQ(ran.out.find(std::string("ran ") + rule.atom + "\n") != std::string::npos, rule.enabled[state]);
    }
    // The workflow button: start for no or an uncertified document, the
    // status for a certified one.
    const char* button[3] = {"  KWEL:TSW:ToolButton01  \"Start...\"  disabled\n", "  KWEL:TSW:ToolButton01  \"Start...\"\n",
                             "  KWEL:TSW:ToolButton01  \"Show Status\"\n"};
    EXPECT_THAT(r.out, HasSubstr(button[state]));
  }
  // The preferences item is always enabled and runs.
  const PlugHostResult prefs = Run("menu KWEL:MenuPrefs_SealvantPDF\nbutton KWEL:SealvantDotHubButton\n");
  // This script opens no document, so neither command may depend on one.
  EXPECT_EQ(prefs.exitCode, 0) << prefs.out << prefs.err;
  EXPECT_THAT(prefs.out, HasSubstr("ran KWEL:MenuPrefs_SealvantPDF\n"));
  EXPECT_THAT(prefs.out, HasSubstr("ran KWEL:SealvantDotHubButton\n"));
}
}  // namespace
