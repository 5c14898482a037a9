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

TEST_F(PlugHostCertificationMenus, TheWorkflowMenuAndButtonsStandBesideTheHostsOwn) {
  const PlugHostResult r = Run("menus KWEL:SealvantWFMain\nmenus Prefs\ntoolbars\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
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

TEST_F(PlugHostCertificationMenus, AnUncertifiedDocumentCanStartTheWorkflow) {
  const fs::path file = Write("plain.pdf", OnePagePdf("Plain"));
  const std::string before = Read(file);
  const PlugHostResult r = Run("open " + file.string() +
                               "\nmenus KWEL:SealvantWFMain\nmenu KWEL:TSW:StartSealvantWF\nbutton KWEL:TSW:ToolButton01\n"
                               "close discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("  KWEL:TSW:StartSealvantWF  \"Start...\"\n"));
  EXPECT_THAT(r.out, HasSubstr("  KWEL:TSW:Show_Document_Status  \"Show Status\"  disabled\n"));
  EXPECT_THAT(r.out, HasSubstr("ran KWEL:TSW:StartSealvantWF\n"));
  EXPECT_THAT(r.out, HasSubstr("ran KWEL:TSW:ToolButton01\n"));
  // Nothing was changed, so nothing was asked or saved.
  EXPECT_THAT(r.out, Not(HasSubstr("modal dialog")));
  EXPECT_EQ(Read(file), before);
}

TEST_F(PlugHostCertificationMenus, ACertifiedDocumentGetsItsCommandsAndKeepsItsStampsThroughASave) {
  std::string original;
  const std::string certified = CertifiedPdf(&original);
  const fs::path file = Write("certified.pdf", certified);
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
  EXPECT_EQ(saved.substr(0, certified.size()), certified);
  const auto stamps = FileStamps(saved);
  ASSERT_EQ(stamps.size(), 2u);
  for (const auto& [position, bytes] : stamps) {
    const uint32_t length = BigEndianAt(bytes, 12);
    ASSERT_LE(length, saved.size());
    const std::string covered = position < length
                                    ? saved.substr(0, position) + saved.substr(position + 34, length - position - 34)
                                    : saved.substr(0, length);
    EXPECT_EQ(bytes.substr(0, 12), Md4(covered).substr(0, 12));
  }
  EXPECT_EQ(BigEndianAt(stamps.back().second, 12), saved.size());
  EXPECT_EQ(std::system(("qpdf --check '" + file.string() + "' > /dev/null 2>&1").c_str()), 0);
}
}  // namespace
