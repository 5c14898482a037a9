// What the workflow asks of host documents and of the system, with the
// certification plug-in loaded: the needs-save mark of a document, the save
// of a report database into its file (judged by qpdf), and the user's and
// the computer's names against what the system answers directly.
#include <pwd.h>
#include <unistd.h>

#include "certification/engine/SVHostDocument.h"
#include "certification/shell/SVSystemIdentity.h"
#include "foundation/base/UTF8Encoding.h"
#include "pdfmodel/elements/XADocument.h"
#include "report/ReportDatabase.h"
#include "tests/certification/SealvantHostTest.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {

std::string HostDocumentUtf8(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UTF8Encoding::Instance());
  return bytes.IsEmpty() ? std::string() : std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Length());
}

class SVHostDocumentTest : public SealvantHostTest {
 protected:
  PDDoc OpenOnePage(const char* name) {
    return Open(Write(name, HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"})));
  }
};

TEST_F(SVHostDocumentTest, TheNeedsSaveMarkIsReadFromTheHostDocument) {
  PDDoc doc = OpenOnePage("plain.pdf");
  ASSERT_NE(doc, nullptr);
  XADocument model(doc);
  EXPECT_FALSE(IsHostDocumentFlagSet(model));
  PDDocSetFlags(doc, PDDocGetFlags(doc) | 1);
  EXPECT_TRUE(IsHostDocumentFlagSet(model));
}

TEST_F(SVHostDocumentTest, AReportDatabaseIsSavedIntoItsFileOrLeftAsItIs) {
  PDDoc doc = OpenOnePage("report.pdf");
  ASSERT_NE(doc, nullptr);
  ReportDatabase database(doc, true);
  // Without a file nothing is written anywhere.
  TryRun(database, true);
  struct {
    const char* name;
    std::filesystem::path path;
    bool full;
    bool written;
  } cases[] = {
      {"full save", root_ / "saved-full.pdf", true, true},
      {"incremental save to another file", root_ / "saved-incremental.pdf", false, true},
      {"a folder that does not exist", root_ / "missing" / "saved.pdf", true, false},
  };
  for (const auto& c : cases) {
    GFile file;
    file.SetNativePath(GText(c.path.c_str()));
    database.SetFile(file);
    TryRun(database, c.full);
    EXPECT_EQ(std::filesystem::exists(c.path), c.written) << c.name;
    if (!c.written) continue;
    int status = -1;
    ToolOutput(std::string(QPDF_PROGRAM) + " --check '" + c.path.string() + "' >/dev/null 2>&1", &status);
    EXPECT_EQ(status, 0) << c.name;
    // The database went with the document.
    EXPECT_NE(Read(c.path).find("KWEL:Tarlemo"), std::string::npos) << c.name;
  }
  // The document is still open and usable.
  EXPECT_EQ(PDDocGetNumPages(doc), 1);
}

TEST_F(SVHostDocumentTest, TheSystemNamesAreTheSystemsWithoutAClosingZero) {
  GText user, computer;
  ASSERT_TRUE(GetLoginUserName(user));
  ASSERT_TRUE(GetComputerNetworkName(computer));
  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(HostDocumentUtf8(user), entry->pw_name);
  EXPECT_EQ(user.Length(), static_cast<int32_t>(std::string(entry->pw_name).size()));
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  EXPECT_EQ(HostDocumentUtf8(computer), host);
}

}  // namespace
