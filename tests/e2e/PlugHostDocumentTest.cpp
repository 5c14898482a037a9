/*
 * Runs the open and save commands of plughost on a small hand-written PDF and judges the exit
 * code, the printed text and the bytes of the saved files. The fixture writes that PDF into a
 * temporary folder of its own for each test and removes the folder afterwards. Saved files are
 * read back as raw bytes or opened again by plughost.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/support/HandWrittenPdf.h"

using testing::HasSubstr;

namespace {
// Binary mode keeps the bytes exact for comparison; a file that cannot be opened reads as an empty
// string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A small PDF written by hand: two pages, an information dictionary with a
// UTF-16 author.
std::string MinimalPdf() {
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] >>",
      "<< /Type /Page /Parent 2 0 R >>",
      "<< /Type /Page /Parent 2 0 R /Rotate 90 >>",
      "<< /Title (Quarterly report) /Author <FEFF00C4006E006E0061> >>",
  };
  // Objects are numbered from 1 in list order, so 5 0 R is the dictionary with the title and
  // author.
  return HandWrittenPdf(objects, " /Info 5 0 R");
}

class PlugHostDocument : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "plughostdocXXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, not a
    // literal.
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    input_ = dir_ + "/in.pdf";
    // The temporary stream closes at the end of this statement, so the PDF is complete on disk
    // before plughost runs.
    std::ofstream(input_, std::ios::binary) << MinimalPdf();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_, input_;
};
}  // namespace

TEST_F(PlugHostDocument, OpenShowsPagesVersionAndInformation) {
  PlugHostResult r = RunPlugHost({"open", input_});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("pages: 2\n"));
  EXPECT_THAT(r.out, HasSubstr("version: 1.4\n"));
  EXPECT_THAT(r.out, HasSubstr("encrypted: no\n"));
  EXPECT_THAT(r.out, HasSubstr("Title: Quarterly report\n"));
  // After the FEFF byte order mark, 00C4 is printed as the UTF-8 bytes C3 84.
  EXPECT_THAT(r.out, HasSubstr("Author: \xC3\x84nna\n"));
}

TEST_F(PlugHostDocument, SavesWholeOrAsAnAppendedRevision) {
  const std::string original = Read(input_);
  PlugHostResult inc = RunPlugHost({"save", input_, dir_ + "/inc.pdf", "incremental"});
  ASSERT_EQ(inc.exitCode, 0) << inc.err;
  // An incremental save may only append: the output must begin with every byte of the input.
  EXPECT_EQ(Read(dir_ + "/inc.pdf").compare(0, original.size(), original), 0);
  PlugHostResult full = RunPlugHost({"save", input_, dir_ + "/full.pdf", "full"});
  ASSERT_EQ(full.exitCode, 0) << full.err;
  EXPECT_THAT(full.out, HasSubstr("(whole)"));
  PlugHostResult reopened = RunPlugHost({"open", dir_ + "/full.pdf"});
  EXPECT_EQ(reopened.exitCode, 0) << reopened.err;
  EXPECT_THAT(reopened.out, HasSubstr("pages: 2\n"));
  EXPECT_THAT(reopened.out, HasSubstr("repaired: no\n"));
  EXPECT_EQ(Read(input_), original);
}

TEST_F(PlugHostDocument, BadInputGivesAClearErrorAndAnExitCode) {
  PlugHostResult missing = RunPlugHost({"open", dir_ + "/missing.pdf"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("cannot open"));
  std::ofstream(dir_ + "/junk.pdf") << "not a pdf";
  EXPECT_EQ(RunPlugHost({"open", dir_ + "/junk.pdf"}).exitCode, 1);
  // Wrong arguments exit with 2, including saving onto the input itself; files that cannot be read
  // or written exit with 1.
  EXPECT_EQ(RunPlugHost({"open"}).exitCode, 2);
  EXPECT_EQ(RunPlugHost({"save", input_}).exitCode, 2);
  EXPECT_EQ(RunPlugHost({"save", input_, input_}).exitCode, 2);
  EXPECT_EQ(RunPlugHost({"save", input_, dir_ + "/x.pdf", "sideways"}).exitCode, 2);
  PlugHostResult noFolder = RunPlugHost({"save", input_, dir_ + "/no/such/folder/x.pdf"});
  EXPECT_EQ(noFolder.exitCode, 1);
  EXPECT_THAT(noFolder.err, HasSubstr("cannot save"));
}
