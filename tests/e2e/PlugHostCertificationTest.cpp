// The two plug-ins as installed, through plughost: the main plug-in's
// commands that need the certification plug-in run, and a certified
// document saved through the host gets a new session with its stamp patched
// in place; each stamp is checked here against MD4 of the file's bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
using PlugHostCertification = CertificationPlugHostTest;

TEST_F(PlugHostCertification, BothPlugInsLoadAndTheGuardedCommandsRun) {
  const PlugHostResult list = RunPlugHost({"--plugins", (dir_ / "plug_ins").string(), "list"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_THAT(list.out, HasSubstr("KWEL:PluginName_SealifyPDF"));
  EXPECT_THAT(list.out, HasSubstr("KWEL_Dorvane"));
  const PlugHostResult r = Run(
      "dialog 60011=1,60001\n"
      "menu KWEL:Dorvane_NewDocument\n"
      "views\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, Not(HasSubstr("Required plug-in missing")));
  EXPECT_THAT(r.out, HasSubstr("ran KWEL:Dorvane_NewDocument\n"));
  EXPECT_THAT(r.out, HasSubstr("1. \"New Document\""));
}

TEST_F(PlugHostCertification, EachSaveOfACertifiedDocumentAppendsASessionWithItsStamp) {
  std::string original;
  const std::string certified = CertifiedPdf(&original);
  const fs::path file = dir_ / "certified.pdf";
  std::ofstream(file, std::ios::binary) << certified;
  const PlugHostResult r = Run("open " + file.string() + "\nsave\nsave\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

  const std::string saved = Read(file);
  // Nothing before the saves changed.
  ASSERT_GT(saved.size(), certified.size());
  EXPECT_EQ(saved.substr(0, certified.size()), certified);
  const auto stamps = FileStamps(saved);
  // The fixture's certifying revision was not written by the engine's own
  // save, so the first save records it as a foreign revision (its stamp
  // covers the whole fixture); then one session per save.
  ASSERT_EQ(stamps.size(), 3u);
  EXPECT_EQ(BigEndianAt(stamps[0].second, 12), certified.size());
  size_t previousEnd = original.size();
  for (const auto& [position, bytes] : stamps) {
    const uint32_t length = BigEndianAt(bytes, 12);
    EXPECT_GT(length, previousEnd);
    ASSERT_LE(length, saved.size());
    // MD4 of the file as that save left it, without the stamp's own value
    // when it lies inside.
    const std::string covered = position < length
                                    ? saved.substr(0, position) + saved.substr(position + 34, length - position - 34)
                                    : saved.substr(0, length);
    EXPECT_EQ(bytes.substr(0, 12), Md4(covered).substr(0, 12));
    previousEnd = length;
  }
  EXPECT_EQ(previousEnd, saved.size());
  EXPECT_EQ(std::system(("qpdf --check '" + file.string() + "' > /dev/null 2>&1").c_str()), 0);

  // The saved file opens again.
  const PlugHostResult opened = RunPlugHost({"--plugins", (dir_ / "plug_ins").string(), "open", file.string()});
  ASSERT_EQ(opened.exitCode, 0) << opened.err;
  EXPECT_THAT(opened.out, HasSubstr("pages: 1\n"));
}
TEST_F(PlugHostCertification, SavingACertifiedDocumentWholeToANewFileLeavesTheCopyUncertified) {
  std::string original;
  const std::string certified = CertifiedPdf(&original);
  const fs::path file = dir_ / "certified.pdf";
  const fs::path copy = dir_ / "copy.pdf";
  std::ofstream(file, std::ios::binary) << certified;
  // The notice of the fixture's revision from outside the workflow comes
  // first; then the user is asked how to save, and chooses the uncertified
  // copy.
  const PlugHostResult r =
      Run("dialog 105006\ndialog 105307\nopen " + file.string() + "\nsave " + copy.string() + "\ndialogs\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("modal dialog \"Tarlemo Sealvant PDF: Save As\""));
  EXPECT_EQ(Read(file), certified);
  const std::string written = Read(copy);
  ASSERT_FALSE(written.empty());
  EXPECT_THAT(written, Not(HasSubstr("/SealvantWF")));
  EXPECT_TRUE(FileStamps(written).empty());
  EXPECT_EQ(std::system(("qpdf --check '" + copy.string() + "' > /dev/null 2>&1").c_str()), 0);
}
}  // namespace
