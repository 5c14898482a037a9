// Change PDF Version run from an Action List through plughost with both
// plug-ins: the certification plug-in keeps a new version only for a
// certified document, so only that one's report says it changed; a document
// that is not certified is left as it was and its report says nothing of a
// version.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
// One logged Change PDF Version to PDF 1.6 (type code 3207, an action;
// keys 1 and 2 the version).
const char* const kToVersion16 = "<< /100000 3207 /100001 2 /100003 true /100005 [2] /1 1 /2 6 >>";

class PlugHostVersion : public CertificationPlugHostTest {
 protected:
  // The host's folders (the report's temporary folder among them) stay
  // in the test's folder until it ends.
  void SetUp() override {
    CertificationPlugHostTest::SetUp();
    KeepHostRoot();
  }
  // Runs the list over the document; the report's text as poppler reads it.
  std::string RunList(const fs::path& document) {
    const fs::path list = Write("version-list.pdf", ActionListFile("To PDF 1.6", kToVersion16));
    const PlugHostResult r =
        RunPlugHost({"--plugins", (dir_ / "plug_ins").string(), "runlist", document.string(), list.string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string mark = "report: ";
    const size_t at = r.out.find(mark);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no report: " << r.out << r.err;
      return "";
    }
    const std::string report = r.out.substr(at + mark.size(), r.out.find('\n', at) - at - mark.size());
    return ToolOutput("pdftotext '" + report + "' - 2>/dev/null");
  }
};

TEST_F(PlugHostVersion, ADocumentThatIsNotCertifiedKeepsItsVersionAndTheReportSaysNothingOfIt) {
  const std::string plain = OnePagePdf("Plain");
  const fs::path file = Write("plain.pdf", plain);
  const std::string report = RunList(file);
  ASSERT_THAT(report, HasSubstr("Report for plain.pdf"));
  EXPECT_THAT(report, Not(HasSubstr("Changed Acrobat version")));
  EXPECT_THAT(report, Not(HasSubstr("Changed PDF version")));
  // The file information gives the document's own version.
  EXPECT_THAT(report, HasSubstr("plain.pdf\n1.4\n"));
  EXPECT_EQ(Read(file), plain);
}

TEST_F(PlugHostVersion, ACertifiedDocumentGetsTheNewVersion) {
  std::string original;
  const fs::path file = Write("certified.pdf", CertifiedPdf(&original));
  const std::string report = RunList(file);
  ASSERT_THAT(report, HasSubstr("Report for certified.pdf"));
  EXPECT_THAT(report, HasSubstr("Changed Acrobat version to 7.0 ( PDF version 1.6)"));
  // The engine keeps the new version for the document.
  EXPECT_THAT(report, HasSubstr("certified.pdf\n1.6\n"));
}
}  // namespace
