// The document registry and its records on real documents opened in the
// host stand-in: the kind of record a document gets, the current record,
// removal, titles, and the permission tests on files that qpdf protected.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GPrefs.h"
#include "platform/host/HostApplication.h"
#include "session/XADocSession.h"
#include "session/XAReportRecord.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/session/OpenViewsFixture.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {
namespace fs = std::filesystem;

// The objects refer to each other by fixed numbers in list order (1 catalog, 2 page tree, 3 page,
// 4 information dictionary), so a string added or moved here needs its references changed too. The
// arguments land inside the dictionaries of objects 4 and 1.
std::string Document(const std::string& info = "", const std::string& catalog = "") {
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R" + catalog + " >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << >> >>",
                         "<< " + info + " >>"},
                        " /Info 4 0 R");
}

class DocumentRegistryTest : public OpenViewsTest {
 protected:
  // Returns null when the host opens nothing; only a real view goes into the fixture's views_. The
  // path name is needed just for the open call and is released on both outcomes.
  AVDoc OpenFile(const std::string& path) {
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), path.c_str(), nullptr);
    AVDoc view = AVDocOpenFromFile(p, ASGetDefaultFileSys(), nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    if (view) views_.push_back(view);
    return view;
  }
  AVDoc Open(const std::string& name, const std::string& bytes) {
    Write(Path(name), bytes);
    return OpenFile(Path(name));
  }

};

TEST_F(DocumentRegistryTest, EachDocumentGetsTheRecordOfItsKind) {
  struct Case {
    std::string info, catalog;
    int32_t kind;
    int32_t reportState;
  };
  // The rows come as near misses. Row two has the name in /Creator, but not at its start and with
  // no /Producer; row four differs from row three only in /Producer, so a matching /Creator alone
  // is not enough. Row five holds both a report database and an edit log, and the report wins;
  // with the edit log alone the kind changes.
  const std::vector<Case> cases = {
      {"/Creator (Ostrel 2) /Producer (Ostrel)", "", kReportDocument, kReportUnreachable},
      {"/Creator (x Ostrel)", "", kOrdinaryDocument, 0},
      {"/Creator (Brenquil_to_PDF) /Producer (Brenquil_to_PS)", "", kReportDocument, kReportUnreachable},
      {"/Creator (Brenquil_to_PDF) /Producer (Brenquil)", "", kOrdinaryDocument, 0},
      {"", " /KWEL:Tarlemo << /ReportDatabase << >> /EditLog << >> >>", kReportDocument, kReportUnlocated},
      {"", " /KWEL:Tarlemo << /EditLog << >> >>", kEditLogDocument, 0},
  };
  // Nothing is removed inside the loop, so earlier records are still registered when the next one
  // is made; the counter gives each case a file of its own.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info + c.catalog);
    AVDoc view = Open("kind" + std::to_string(n++) + ".pdf", Document(c.info, c.catalog));
    ASSERT_NE(view, nullptr);
    XADocumentRecord* record = OnDocumentOpened(view);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetKind(), c.kind);
    EXPECT_EQ(GetCurrentDocumentRecord(), record);
    // The origin exists on report records only, hence the cast behind this test; the 0 in the
    // other rows is never compared.
    if (c.kind == kReportDocument) {
      EXPECT_EQ(static_cast<XAReportRecord*>(record)->GetOrigin(), c.reportState);
    }
    // A second opening of the same view makes nothing.
    EXPECT_EQ(OnDocumentOpened(view), nullptr);
    EXPECT_EQ(GetDocumentRecordOfView(view), record);
    // Asking for a session directly is refused as well while the view has a record.
    EXPECT_EQ(CreateDocumentSession(view, 0, true), nullptr);
  }
}

TEST_F(DocumentRegistryTest, RemovingRecordsKeepsTheOthersAndTheCurrentOneInPlace) {
  AVDoc a = Open("a.pdf", Document()), b = Open("b.pdf", Document()), c = Open("c.pdf", Document());
  XADocumentRecord* ra = OnDocumentOpened(a);
  XADocumentRecord* rb = OnDocumentOpened(b);
  XADocumentRecord* rc = OnDocumentOpened(c);
  ASSERT_TRUE(ra && rb && rc);
  EXPECT_EQ(GetCurrentDocumentRecord(), rc);
  // Taking out the middle record moves rc from index 2 to 1, so the current record has to follow
  // the record and not its old position.
  RemoveDocumentRecord(rb);
  EXPECT_FALSE(GetDocumentRecordIndex(rb));
  EXPECT_EQ(GetCurrentDocumentRecord(), rc);
  const GPtrArray records = GetDocumentRecords();
  ASSERT_EQ(records.Count(), 2);
  EXPECT_EQ(records[0], ra);
  EXPECT_EQ(records[1], rc);
  // Removing the current record leaves none current; the registry does not fall back to ra, which
  // is still listed.
  RemoveDocumentRecord(rc);
  EXPECT_EQ(GetCurrentDocumentRecord(), nullptr);
  // The view of a removed record may get an ordinary session, current or not.
  XADocumentRecord* session = CreateDocumentSession(c, 0, false);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->GetKind(), kOrdinaryDocument);
  EXPECT_EQ(GetCurrentDocumentRecord(), nullptr);
  EXPECT_EQ(GetDocumentRecordOfViewKind(c, kOrdinaryDocument), session);
  EXPECT_EQ(GetDocumentRecordOfViewKind(c, kReportDocument), nullptr);
}

TEST_F(DocumentRegistryTest, TheTitleIsTheWindowsUpToTheGivenLength) {
  AVDoc view = Open("a-rather-long-document-name.pdf", Document());
  XADocumentRecord* record = OnDocumentOpened(view);
  ASSERT_NE(record, nullptr);
  GText whole, cut;
  // A length of 0 means no limit, while 5 keeps the first five characters, "a-rat".
  record->GetTitle(whole, 0);
  record->GetTitle(cut, 5);
  EXPECT_EQ(S(whole), "a-rather-long-document-name.pdf");
  EXPECT_EQ(S(cut), "a-rat");
}

TEST_F(DocumentRegistryTest, PermissionsComeFromTheHostForProtectedFiles) {
  Write(Path("plain.pdf"), Document());
  struct Case {
    std::string qpdfOptions;
    bool print, copy, notes, accessibility;
  };
  // The user password is empty, so the files open without one and the restrictions apply. Rows
  // three and four set extraction and accessibility to opposite values, which shows that neither
  // answer is derived from the other. Row two does not name accessibility and still expects it
  // refused along with extraction.
  const std::vector<Case> cases = {
      {"", true, true, true, true},
      {"--encrypt '' owner 256 --print=none --extract=n --annotate=y --", false, false, true, false},
      {"--encrypt '' owner 128 --use-aes=n --extract=y --accessibility=n --annotate=n --", true, true, false, false},
      {"--encrypt '' owner 128 --use-aes=y --print=full --extract=n --accessibility=y --", true, false, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qpdfOptions);
    const std::string out = Path("protected" + std::to_string(n++) + ".pdf");
    int status = -1;
    // qpdf wants the weak-crypto option before it writes the 128-bit file without AES.
    ToolOutput("qpdf --allow-weak-crypto " + c.qpdfOptions + " '" + Path("plain.pdf") + "' '" + out + "' 2>&1", &status);
    // qpdf exits with 3 when it wrote the file but had warnings, which is good enough here; the
    // initial -1 fails the check if no status was stored.
    ASSERT_TRUE(status == 0 || status == 3) << status;
    AVDoc view = OpenFile(out);
    ASSERT_NE(view, nullptr);
    XADocumentRecord* record = OnDocumentOpened(view);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->CanPrint(), c.print);
    EXPECT_EQ(record->CanCopy(), c.copy);
    EXPECT_EQ(record->CanEditNotes(), c.notes);
    EXPECT_EQ(record->CanCopyForAccessibility(), c.accessibility);
  }
}

}  // namespace
