// The identity card of a checked document: what only the document itself
// tells (page thumbnails and trap information, job ticket, reading
// direction, permissions) and the names of the profile a report comes from.
#include "report/DocumentInfo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GText.h"
#include "platform/host/Host.h"
#include "profiles/DatabaseItem.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/support/EncodingEnvironment.h"
#include "tests/support/HandWrittenPdf.h"

namespace {

namespace fs = std::filesystem;

// A document of pages given by their extra page-dictionary entries, and the
// extra catalog entries.
std::string Pages(const std::vector<std::string>& pageEntries, const std::string& catalog = "") {
  // The position in this list is the object number: the catalog is 1 and the page tree 2, which is
  // why the references say "2 0 R". Anything inserted before the pages would shift all of them.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R " + catalog + " >>"};
  std::string kids;
  // Pages start at object 3, so two pages give "3 0 R 4 0 R ".
  for (size_t i = 0; i < pageEntries.size(); ++i) kids += std::to_string(i + 3) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageEntries.size()) + " >>");
  for (const std::string& entries : pageEntries)
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] " + entries + " >>");
  return HandWrittenPdf(objects);
}

// A bare dictionary instead of a real image is enough, since these tests ask only whether a page
// has the entry.
const std::string kThumb = "/Thumb << /Width 1 >>";
const std::string kTrap = "/HDAG_Tools << /TrapInfo << /Zones [] >> >>";

// Read() writes a PDF to a private folder, opens it and returns its card by value. The documents
// stay open until TearDown.
class DocumentInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer, and the
    // string then holds the real path.
    std::string pattern = (fs::temp_directory_path() / "dvinfo-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Loaded before any document is opened. A failed assertion in SetUp keeps the test body from
    // running.
    ASSERT_TRUE(LoadTestPlugin(host_).loaded);
  }
  void TearDown() override {
    // Documents are closed before the folder with their files is deleted.
    for (PDDoc doc : opened_) PDDocClose(doc);
    fs::remove_all(root_);
  }
  DocumentInfo Read(const std::string& pdf) {
    // The count of opened documents makes the name unique, so a test can hold several at once:
    // doc0.pdf, doc1.pdf and so on.
    const fs::path file = root_ / ("doc" + std::to_string(opened_.size()) + ".pdf");
    std::ofstream(file, std::ios::binary) << pdf;
    ASPathName path = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), file.c_str(), nullptr);
    // No authorization callback is given, so an encrypted file opens only if its user password is
    // empty. The last argument allows repair, which is why a test checks that a plain document did
    // not need it.
    PDDoc doc = PDDocOpen(path, ASGetDefaultFileSys(), nullptr, true);
    // The path is no longer needed once the open call returns, and it is released before the
    // failure check so that both outcomes free it.
    ASFileSysReleasePath(ASGetDefaultFileSys(), path);
    if (!doc) {
      ADD_FAILURE() << "cannot open " << file;
      // The failure is recorded and a blank card returned, so the caller carries on without a null
      // document.
      return DocumentInfo();
    }
    opened_.push_back(doc);
    return DocumentInfo(doc, false);
  }

  Host host_;
  fs::path root_;
  std::vector<PDDoc> opened_;
};

TEST_F(DocumentInfoTest, PageStatesSayNoneAllOrSome) {
  // The states read 0 for no page, 2 for every page and 1 for a mixture. In the last row the first
  // page has only a thumbnail and the second only trap information, so both are already mixed
  // after two pages.
  struct Case {
    std::vector<std::string> pages;
    int thumbnails, trapInfo;
  } const cases[] = {
      {{"", ""}, 0, 0},
      {{kThumb, kThumb}, 2, 0},
      {{kTrap + " " + kThumb, kTrap + " " + kThumb}, 2, 2},
      {{kThumb, "", kThumb}, 1, 0},
      {{"", kTrap}, 0, 1},
      // Trap information that is not a dictionary counts as none.
      {{"/HDAG_Tools << /TrapInfo 3 >>", "/HDAG_Tools 4"}, 0, 0},
      // The walk may stop once both are mixed; what follows changes nothing.
      {{kThumb, kTrap, "", kThumb + " " + kTrap}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages.size());
    const DocumentInfo info = Read(Pages(c.pages));
    EXPECT_EQ(info.ThumbnailState(), c.thumbnails);
    EXPECT_EQ(info.TrapInfoState(), c.trapInfo);
  }
}

TEST_F(DocumentInfoTest, CatalogFactsAndPermissions) {
  const DocumentInfo plain = Read(Pages({""}));
  EXPECT_FALSE(plain.HasJobTicket());
  EXPECT_TRUE(plain.LeftToRight());
  // Without security everything is allowed.
  const PermissionBits& all = plain.GetPermissions();
  EXPECT_TRUE(all.MayPrint && all.MayEdit && all.MayCopy && all.MayEditNotes);
  EXPECT_FALSE(plain.WasRepaired());

  // Either catalog key alone marks a job ticket, and an empty dictionary is enough.
  EXPECT_TRUE(Read(Pages({""}, "/JT << >>")).HasJobTicket());
  EXPECT_TRUE(Read(Pages({""}, "/JobTicket << >>")).HasJobTicket());
  EXPECT_FALSE(Read(Pages({""}, "/ViewerPreferences << /Direction /R2L >>")).LeftToRight());
  EXPECT_TRUE(Read(Pages({""}, "/ViewerPreferences << /Direction /L2R >>")).LeftToRight());

  // A document that qpdf encrypted with printing and copying refused.
  const fs::path plainFile = root_ / "plain.pdf", lockedFile = root_ / "locked.pdf";
  std::ofstream(plainFile, std::ios::binary) << Pages({""});
  // The user password is empty, so Read() can open the file without a callback and gets the user's
  // restricted rights, not the owner's. The quotes keep the shell from splitting paths, and qpdf
  // must be on the search path.
  const std::string qpdf = "qpdf --encrypt '' owner 256 --print=none --extract=n -- '" + plainFile.string() + "' '" +
                           lockedFile.string() + "'";
  ASSERT_EQ(std::system(qpdf.c_str()), 0);
  std::ifstream in(lockedFile, std::ios::binary);
  // Read() stores these bytes under a name of its own, so the encrypted file goes through the same
  // steps as the handwritten ones.
  const DocumentInfo locked = Read(std::string(std::istreambuf_iterator<char>(in), {}));
  EXPECT_FALSE(locked.GetPermissions().MayPrint);
  EXPECT_FALSE(locked.GetPermissions().MayCopy);
  // Only printing and extraction were refused, so editing must stay allowed; a reader that denied
  // everything for an encrypted file would fail here.
  EXPECT_TRUE(locked.GetPermissions().MayEdit);

  // A fresh card knows nothing.
  const DocumentInfo fresh;
  // A blank card differs from that of a plain document, where reading direction and printing both
  // come out true.
  EXPECT_EQ(fresh.ThumbnailState(), 0);
  EXPECT_FALSE(fresh.LeftToRight());
  EXPECT_FALSE(fresh.GetPermissions().MayPrint);
}

// The profile a report comes from names the card; no profile changes
// nothing.
class NamedItem : public DatabaseItem {
 public:
  // Only the getters for name, author and company return a fixed text that the test looks for; the
  // creator stays empty.
  void GetName(GText& out) const override { out = GText("Sheetfed CMYK"); }
  bool SetName(const GText&) override { return false; }
  void GetAuthor(GText& out) const override { out = GText("Prepress"); }
  bool SetAuthor(const GText&) override { return false; }
  void GetCompany(GText& out) const override { out = GText("Printer & Co"); }
  bool SetCompany(const GText&) override { return false; }
  void GetCreator(GText& out) const override { out.Clear(); }
  bool SetCreator(const GText&) override { return false; }
  bool CheckPassword(const GText&) const override { return true; }
  bool SetPassword(const GText&, const GText&) override { return false; }
  bool GetLockState() const override { return false; }
  int32_t GetIdInDatabase() const override { return -1; }
  void GetLastChanged(GDayTime&) const override {}
  bool IsOpen() const override { return false; }
  void GetVersion(int32_t& major, int32_t& minor) const override { major = minor = 1; }
  int32_t GetMajorVersion() const override { return 1; }
  bool IsBeforeVersion2_6() const override { return false; }
  bool IsModified() const override { return false; }
};

TEST_F(DocumentInfoTest, OriginNamesComeFromTheProfile) {
  DocumentInfo info = Read(Pages({""}));
  // A copy taken before any name is set gives Equals something to compare with.
  const DocumentInfo before = info;
  info.SetOriginNames(nullptr);
  // Equals returns a mask in which a set bit means that a part is equal. The three bits of 0x7000
  // are all set while the names match.
  EXPECT_EQ(info.Equals(before) & 0x7000u, 0x7000u);
  NamedItem profile;
  info.SetOriginNames(&profile);
  EXPECT_TRUE(info.GetProfileName() == GText("Sheetfed CMYK"));
  EXPECT_TRUE(info.GetProfileAuthor() == GText("Prepress"));
  EXPECT_TRUE(info.GetProfileCompany() == GText("Printer & Co"));
  // Zero demands that all three bits are clear, so a single name left unset would already fail the
  // test.
  EXPECT_EQ(info.Equals(before) & 0x7000u, 0u);
}

}  // namespace
