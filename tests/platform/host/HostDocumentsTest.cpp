#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <vector>

#include <qpdf/QPDF.hh>

#include "platform/host/HostDocuments.h"
#include "platform/host/HostErrorText.h"
#include "tests/platform/host/HostDocTestBase.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/PdfToolChecks.h"

namespace {
class HostDocumentsTest : public HostDocTest {};

std::string InfoText(PDDoc doc, const char* key) {
  char buf[256] = {};
  ASInt32 n = PDDocGetInfo(doc, key, buf, sizeof buf);
  return std::string(buf, static_cast<size_t>(std::max(0, std::min<ASInt32>(n, sizeof buf))));
}

std::string DecodedContents(PDPage page) {
  CosObj contents = CosDictGet(PDPageGetCosObj(page), ASAtomFromString("Contents"));
  ASStm stm = CosStreamOpenStm(contents, cosOpenFiltered);
  std::string out;
  char buf[256];
  for (ASInt32 n; (n = ASStmRead(buf, 1, sizeof buf, stm)) > 0;) out.append(buf, static_cast<size_t>(n));
  ASStmClose(stm);
  return out;
}
}  // namespace

TEST_F(HostDocumentsTest, OpensAFileWithItsPagesVersionIdentifierAndInformation) {
  std::string path = WriteFixturePdf(TempPath("a.pdf"));
  PDDoc doc = Open(path);
  EXPECT_EQ(PDDocGetNumPages(doc), 3);
  ASInt16 major = 0, minor = 0;
  PDDocGetVersion(doc, &major, &minor);
  EXPECT_EQ(major, 1);
  EXPECT_GE(minor, 3);
  EXPECT_EQ(PDDocGetFlags(doc) & (PDDocNeedsSave | PDDocWasRepaired), 0);
  EXPECT_EQ(PDDocGetID(doc, 0, nullptr, 0), 16);
  EXPECT_EQ(InfoText(doc, "Title"), "Fixture");
  CosObj info = CosDocGetInfoDict(PDDocGetCosDoc(doc));
  ASInt32 len = 0;
  const char* author = CosStringValue(CosDictGet(info, A("Author")), &len);
  EXPECT_EQ(std::string(author, static_cast<size_t>(len)), "Host tests");
  EXPECT_EQ(CosDocGetPDDoc(PDDocGetCosDoc(doc)), doc);
  ASFile file = PDDocGetFile(doc);
  EXPECT_EQ(ASFileGetEOF(file), static_cast<ASFilePos>(ReadFileBytes(path).size()));
  PDDocClose(doc);
}

TEST_F(HostDocumentsTest, FilesThatAreNotPdfRaiseAClearError) {
  WriteFileBytes(TempPath("text.pdf"), "just some words, no PDF here\n");
  WriteFileBytes(TempPath("empty.pdf"), "");
  for (const char* name : {"missing.pdf", "text.pdf", "empty.pdf"}) {
    SCOPED_TRACE(name);
    PDDoc doc = nullptr;
    EXPECT_EQ(ErrorOf([&] { doc = Open(TempPath(name)); }), kErrPDFileOpen);
    EXPECT_EQ(doc, nullptr);
  }
  EXPECT_TRUE(host_.Documents().Documents().empty());
}

TEST_F(HostDocumentsTest, DamagedFilesOpenRepairedOrFailCleanly) {
  const std::string good = ReadFileBytes(WriteFixturePdf(TempPath("good.pdf")));
  auto replaced = [&](const std::string& what, const std::string& with) {
    std::string s = good;
    size_t at = s.find(what);
    if (at != std::string::npos) s.replace(at, what.size(), with);
    return s;
  };
  std::string brokenXref = good;
  size_t xref = brokenXref.rfind("\nxref");
  for (size_t i = xref + 10; i < brokenXref.size() && i < xref + 200; ++i)
    if (std::isdigit(static_cast<unsigned char>(brokenXref[i]))) brokenXref[i] = '7';
  std::string noStartxref = good.substr(0, good.rfind("startxref"));
  std::string loopKids = replaced("/Type /Pages", "/Type /Pages /Parent 1 0 R");
  std::string cyclic = replaced("/Type /Catalog", "/Type /Catalog /Loop [1 0 R << /Back 1 0 R >>]");
  struct Case {
    const char* name;
    std::string bytes;
    bool mustOpen;
    int pages;
  };
  const Case cases[] = {
      {"broken cross-reference", brokenXref, true, 3},
      {"no startxref", noStartxref, true, 3},
      {"truncated", good.substr(0, good.size() * 3 / 5), false, -1},
      {"cut in the header", good.substr(0, 12), false, -1},
      {"page tree loop", loopKids, false, -1},
      {"cyclic references", cyclic, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = TempPath(std::string(c.name) + ".pdf");
    WriteFileBytes(path, c.bytes);
    PDDoc doc = nullptr;
    ASInt32 error = ErrorOf([&] { doc = Open(path); });
    if (c.mustOpen) {
      ASSERT_EQ(error, 0);
    }
    if (error) {
      EXPECT_TRUE(error == kErrPDFileOpen || error == kErrPDBadFile) << std::hex << error;
      continue;
    }
    EXPECT_NE(PDDocGetFlags(doc) & PDDocWasRepaired, 0);
    ASInt32 pages = -1;
    EXPECT_EQ(ErrorOf([&] { pages = PDDocGetNumPages(doc); }), 0);
    if (c.pages >= 0) {
      EXPECT_EQ(pages, c.pages);
    }
    // Walking every page of what was recovered does not fail.
    for (ASInt32 i = 0; i < pages; ++i)
      EXPECT_EQ(ErrorOf([&] {
                  PDPage page = PDDocAcquirePage(doc, i);
                  ASFixedRect box;
                  PDPageGetMediaBox(page, &box);
                  PDPageRelease(page);
                }),
                0);
    // A repaired file is saved whole; the result opens cleanly.
    std::string saved = TempPath(std::string(c.name) + "-saved.pdf");
    EXPECT_EQ(ErrorOf([&] { Save(doc, PDSaveIncremental, saved); }), 0);
    PDDoc again = Open(saved);
    EXPECT_EQ(PDDocGetFlags(again) & PDDocWasRepaired, 0);
    EXPECT_EQ(PDDocGetNumPages(again), pages);
    PDDocClose(again);
    PDDocClose(doc);
  }
}

TEST_F(HostDocumentsTest, InheritanceLoopsAnswerDefaults) {
  PDDoc doc = Open(WriteFixturePdf(TempPath("p.pdf"), PdfSpec{1, false, "", "", false}));
  PDPage page = PDDocAcquirePage(doc, 0);
  CosObj dict = PDPageGetCosObj(page);
  CosObj tree = CosDictGet(dict, A("Parent"));
  // The page tree root names the page as its parent and holds no media box:
  // the walk for inherited attributes ends and the page gets the default.
  CosDictRemove(tree, A("MediaBox"));
  CosDictPut(tree, A("Parent"), dict);
  ASFixedRect box;
  PDPageGetMediaBox(page, &box);
  EXPECT_EQ(box.right, 612 * fixedOne);
  EXPECT_EQ(box.top, 792 * fixedOne);
  EXPECT_EQ(PDPageGetRotate(page), 90);
  PDPageRelease(page);
  PDDocClose(doc);
}

TEST_F(HostDocumentsTest, EncryptedFilesOpenWithTheirPermissions) {
  for (const char* method : {"rc4", "aes128", "aes256"}) {
    SCOPED_TRACE(method);
    PdfSpec spec;
    spec.encryption = method;
    std::string path = WriteFixturePdf(TempPath(std::string(method) + ".pdf"), spec);
    PDDoc doc = Open(path);
    EXPECT_EQ(PDDocGetNumPages(doc), 3);
    EXPECT_EQ(std::string(ASAtomGetString(PDDocGetNewSecurityHandler(doc))), "Standard");
    auto* found = static_cast<PDStdSecurityDataRec*>(PDDocGetSecurityData(doc));
    ASSERT_NE(found, nullptr);
    const PDStdSecurityDataRec copy = *found;
    const PDStdSecurityDataRec* data = &copy;
    EXPECT_EQ(data->size, kPDStdSecurityDataSize);
    EXPECT_EQ(data->permissions & 0x4u, 0u);   // no printing
    EXPECT_EQ(data->permissions & 0x10u, 0u);  // no copying
    EXPECT_NE(data->permissions & 0x20u, 0u);  // annotating
    EXPECT_EQ(data->keyLength, std::string(method) == "aes256" ? 32 : 16);
    EXPECT_EQ(data->cryptMethod, std::string(method) == "aes256" ? 6 : std::string(method) == "aes128" ? 5 : 1);
    EXPECT_NE(PDDocPermRequest(doc, 1, 11, nullptr), kPDPermAllowed);  // print
    EXPECT_NE(PDDocPermRequest(doc, 1, 5, nullptr), kPDPermAllowed);   // copy
    EXPECT_EQ(PDDocPermRequest(doc, 6, 2, nullptr), kPDPermAllowed);   // annotate
    EXPECT_EQ(PDDocGetPermissions(doc) & 0x4u, 0u);
    PDPage page = PDDocAcquirePage(doc, 0);
    EXPECT_NE(DecodedContents(page).find("(Page 1)"), std::string::npos);
    PDPageRelease(page);
    EXPECT_EQ(InfoText(doc, "Title"), "Fixture");
    // Saves keep the security: an appended revision encrypted with the
    // file's key after the untouched bytes, and a whole new file.
    PDDocSetInfo(doc, "Subject", "changed", 7);
    CosObj note = CosNewString(PDDocGetCosDoc(doc), false, "secret note", 11);
    CosDictPut(CosDocGetRoot(PDDocGetCosDoc(doc)), A("Note"), note);
    std::string saved = TempPath(std::string(method) + "-saved.pdf");
    Save(doc, PDSaveIncremental, saved);
    const std::string original = ReadFileBytes(path), appended = ReadFileBytes(saved);
    EXPECT_EQ(appended.compare(0, original.size(), original), 0);
    EXPECT_EQ(appended.find("secret note"), std::string::npos);
    std::string whole = TempPath(std::string(method) + "-whole.pdf");
    Save(doc, PDSaveFull, whole);
    PDDocClose(doc);
    for (const std::string& file : {saved, whole}) {
      SCOPED_TRACE(file);
      PDDoc again = Open(file);
      EXPECT_EQ(PDDocGetFlags(again) & PDDocWasRepaired, 0);
      auto* security = static_cast<PDStdSecurityDataRec*>(PDDocGetSecurityData(again));
      ASSERT_NE(security, nullptr);
      EXPECT_EQ(security->permissions, data->permissions);
      EXPECT_EQ(InfoText(again, "Subject"), "changed");
      ASInt32 n = 0;
      const char* text = CosStringValue(CosDictGet(CosDocGetRoot(PDDocGetCosDoc(again)), A("Note")), &n);
      EXPECT_EQ(std::string(text, static_cast<size_t>(n)), "secret note");
      PDPage first = PDDocAcquirePage(again, 0);
      EXPECT_NE(DecodedContents(first).find("(Page 1)"), std::string::npos);
      PDPageRelease(first);
      PDDocClose(again);
    }
  }
  PdfSpec locked;
  locked.encryption = "aes128";
  locked.userPassword = "secret";
  std::string path = WriteFixturePdf(TempPath("locked.pdf"), locked);
  EXPECT_EQ(ErrorOf([&] { Open(path); }), kErrPDNeedPassword);
  PDDoc plain = Open(WriteFixturePdf(TempPath("plain.pdf")));
  EXPECT_EQ(PDDocGetSecurityData(plain), nullptr);
  EXPECT_EQ(PDDocGetNewSecurityHandler(plain), ASAtomNull);
  EXPECT_EQ(PDDocPermRequest(plain, 1, 11, nullptr), kPDPermAllowed);
}

// A plug-in that patches a string of a saved file in place writes it as the
// file's security encrypts it for that object: qpdf, reading the patched
// file on its own, decrypts the plain bytes. The host also decrypts what it
// encrypted, answers bytes no AES string can be as undecryptable, and
// leaves the strings of a file without security as they are.
TEST_F(HostDocumentsTest, StringsArePatchedAsTheFileSecurityWritesThem) {
  const std::string plainBytes("\x01\x02stamp bytes\x00\xFF\x7F", 16);
  for (const char* method : {"rc4", "aes128", "aes256"}) {
    SCOPED_TRACE(method);
    PdfSpec spec;
    spec.encryption = method;
    PDDoc doc = Open(WriteFixturePdf(TempPath(std::string(method) + ".pdf"), spec));
    const CosDoc cos = PDDocGetCosDoc(doc);
    const CosObj holder = CosNewDict(cos, true, 1);
    const CosObj zero = CosNewString(cos, false, std::string(16, '\0').data(), 16);
    CosStringSetHexFlag(zero, true);
    CosDictPut(holder, A("Stamp"), zero);
    CosDictPut(CosDocGetRoot(cos), A("Holder"), holder);
    const std::string saved = TempPath(std::string(method) + "-saved.pdf");
    Save(doc, PDSaveIncremental, saved);
    const ASInt32 number = CosObjGetID(holder), generation = CosObjGetGeneration(holder);
    const bool aes = std::string(method) != "rc4";
    char encrypted[64] = {};
    const ASInt32 n = CosDocCryptString(cos, number, generation, true, plainBytes.data(), 16, encrypted, sizeof encrypted);
    ASSERT_EQ(n, aes ? 48 : 16);
    EXPECT_NE(std::string(encrypted, 16), plainBytes);
    char back[64] = {};
    EXPECT_EQ(CosDocCryptString(cos, number, generation, false, encrypted, n, back, sizeof back), 16);
    EXPECT_EQ(std::string(back, 16), plainBytes);
    EXPECT_EQ(CosDocCryptString(cos, number, generation, false, encrypted, n, nullptr, 0), 16);  // the size alone
    if (aes) {
      EXPECT_EQ(CosDocCryptString(cos, number, generation, false, encrypted, 40, back, sizeof back), -1);
    }
    PDDocClose(doc);

    // The placeholder the save wrote is as long as the patch.
    std::string bytes = ReadFileBytes(saved);
    const std::string header = std::to_string(number) + " " + std::to_string(generation) + " obj";
    const size_t value = bytes.find('<', bytes.find("/Stamp", bytes.rfind(header)));
    ASSERT_NE(value, std::string::npos);
    const size_t end = bytes.find('>', value);
    ASSERT_EQ(end - value - 1, static_cast<size_t>(2 * n));
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (ASInt32 i = 0; i < n; ++i) hex += {digits[static_cast<uint8_t>(encrypted[i]) >> 4], digits[encrypted[i] & 15]};
    bytes.replace(value + 1, hex.size(), hex);
    WriteFileBytes(saved, bytes);
    QPDF q;
    q.processFile(saved.c_str());
    EXPECT_EQ(q.getObject(number, generation).getKey("/Stamp").getStringValue(), plainBytes);
  }
  PDDoc plain = Open(WriteFixturePdf(TempPath("plain.pdf")));
  char out[16] = {};
  EXPECT_EQ(CosDocCryptString(PDDocGetCosDoc(plain), 1, 0, true, plainBytes.data(), 16, out, sizeof out), 16);
  EXPECT_EQ(std::string(out, 16), plainBytes);
  PDDocClose(plain);
}

TEST_F(HostDocumentsTest, NewDocumentsAreSavedWholeToTheirFirstPath) {
  PDDoc doc = PDDocCreate();
  EXPECT_EQ(PDDocGetNumPages(doc), 0);
  EXPECT_EQ(PDDocGetFile(doc), nullptr);
  ASFixedRect letter{0, 792 * fixedOne, 612 * fixedOne, 0};
  PDPage p0 = PDDocCreatePage(doc, -1, letter);
  ASFixedRect a5{0, 595 * fixedOne, 420 * fixedOne, 0};
  PDPage p1 = PDDocCreatePage(doc, -1, a5);  // before the first
  EXPECT_EQ(PDPageGetNumber(p1), 0);
  EXPECT_EQ(PDPageGetNumber(p0), 1);
  PDPageRelease(p0);
  PDPageRelease(p1);
  PDDocSetInfo(doc, "Title", "New", 3);
  EXPECT_NE(PDDocGetFlags(doc) & PDDocNeedsSave, 0);
  // Nowhere to save to yet.
  EXPECT_EQ(ErrorOf([&] { Save(doc, PDSaveFull); }), kErrPDSaveFailed);
  std::string path = TempPath("new.pdf");
  Save(doc, PDSaveIncremental, path);
  EXPECT_EQ(PDDocGetFlags(doc) & PDDocNeedsSave, 0);
  EXPECT_EQ(ReadFileBytes(path).rfind("%PDF-1.6\n", 0), 0u);
  ASFile file = PDDocGetFile(doc);
  ASSERT_NE(file, nullptr);
  ASPathName filePath = ASFileAcquirePathName(file);
  char* shown = ASFileSysDisplayStringFromPath(ASGetDefaultFileSys(), filePath, 0);
  EXPECT_EQ(std::string(shown), path);
  ASfree(shown);
  ASFileSysReleasePath(ASGetDefaultFileSys(), filePath);
  PDDocClose(doc);

  PDDoc again = Open(path);
  EXPECT_EQ(PDDocGetNumPages(again), 2);
  EXPECT_EQ(InfoText(again, "Title"), "New");
  PDPage first = PDDocAcquirePage(again, 0);
  ASFixedRect box;
  PDPageGetMediaBox(first, &box);
  EXPECT_EQ(box.right, 420 * fixedOne);
  EXPECT_EQ(box.top, 595 * fixedOne);
  PDPageRelease(first);
}

// A page tree node that passes a crop box and a rotation on: a new page goes
// into it beside the last page with its own crop box (its media box) and no
// turn, the other pages and the node keep what they had, and taking the new
// page out again leaves nothing for a save in place to write.
TEST_F(HostDocumentsTest, ANewPageJoinsANodeThatPassesBoxesOnAndLeavesItsPagesAlone) {
  const std::string path = TempPath("inherited.pdf");
  WriteFileBytes(path, HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                       "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] "
                                       "/CropBox [10 10 600 780] /Rotate 90 >>",
                                       "<< /Type /Page /Parent 2 0 R >>", "<< /Type /Page /Parent 2 0 R >>"}));
  const std::string original = ReadFileBytes(path);
  PDDoc doc = Open(path);
  ASFixedRect a5{0, 595 * fixedOne, 420 * fixedOne, 0};
  PDPage created = PDDocCreatePage(doc, 1, a5);
  EXPECT_EQ(PDPageGetRotate(created), 0);
  ASFixedRect crop{};
  PDPageGetCropBox(created, &crop);
  EXPECT_EQ(crop.right, 420 * fixedOne);
  EXPECT_EQ(crop.top, 595 * fixedOne);
  QPDFObjectHandle dict = host_.Documents().PageDict(created);
  PDPageRelease(created);
  QPDFObjectHandle node = dict.getKey("/Parent");
  EXPECT_EQ(node.getKey("/Count").getIntValue(), 3);
  EXPECT_EQ(node.getKey("/CropBox").unparse(), "[ 10 10 600 780 ]");
  EXPECT_EQ(node.getKey("/Rotate").getIntValue(), 90);
  PDPage first = PDDocAcquirePage(doc, 0);
  EXPECT_FALSE(host_.Documents().PageDict(first).hasKey("/CropBox"));
  EXPECT_EQ(PDPageGetRotate(first), 90);
  PDPageRelease(first);
  PDDocDeletePages(doc, 2, 2, nullptr, nullptr);
  Save(doc, PDSaveIncremental);
  PDDocClose(doc);
  EXPECT_TRUE(ReadFileBytes(path) == original) << ReadFileBytes(path).substr(original.size());
}

TEST_F(HostDocumentsTest, IncrementalSavesAppendARevisionAfterTheUnchangedBytes) {
  for (bool objectStreams : {false, true}) {
    SCOPED_TRACE(objectStreams ? "cross-reference streams" : "cross-reference table");
    PdfSpec spec;
    spec.objectStreams = objectStreams;
    std::string path = WriteFixturePdf(TempPath(objectStreams ? "os.pdf" : "xt.pdf"), spec);
    const std::string before = ReadFileBytes(path);
    PDDoc doc = Open(path);
    CosDoc cos = PDDocGetCosDoc(doc);
    CosObj root = CosDocGetRoot(cos);
    CosObj stamp = CosNewDict(cos, true, 2);
    const char key[16] = {'\0', '\1', 'a', 'b', '(', ')', '\\', 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z'};
    CosObj string = CosNewString(cos, false, key, 16);
    CosStringSetHexFlag(string, true);
    CosDictPut(stamp, A("Key"), string);
    CosDictPut(root, A("Stamp"), stamp);
    PDPage page = PDDocAcquirePage(doc, 2);
    PDPageSetRotate(page, 180);
    // A change deep inside a direct dictionary of the page reaches the file.
    CosObj fonts = CosDictGet(PDPageGetCosResources(page), A("Font"));
    CosDictPut(fonts, A("FMarker"), CosDictGet(fonts, A("F1")));
    PDPageRelease(page);
    Save(doc, PDSaveIncremental);
    const std::string after = ReadFileBytes(path);
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.compare(0, before.size(), before), 0);
    const std::string tail = after.substr(before.size());
    EXPECT_NE(tail.find("/Prev"), std::string::npos);
    EXPECT_NE(tail.find("<0001616228295C7A7A7A7A7A7A7A7A7A>"), std::string::npos);
    EXPECT_EQ(tail.find(objectStreams ? "\nxref\n" : "/Type /XRef"), std::string::npos);
    // A second revision goes after the first.
    PDDocSetInfo(doc, "Subject", "second", 6);
    std::string copy = TempPath(objectStreams ? "os-copy.pdf" : "xt-copy.pdf");
    Save(doc, PDSaveIncremental, copy);
    EXPECT_EQ(ReadFileBytes(path), after);  // the original stays as it was
    const std::string second = ReadFileBytes(copy);
    EXPECT_EQ(second.compare(0, after.size(), after), 0);
    PDDocClose(doc);

    PDDoc again = Open(copy);
    EXPECT_EQ(PDDocGetFlags(again) & PDDocWasRepaired, 0);
    EXPECT_EQ(PDDocGetNumPages(again), 3);
    PDPage p = PDDocAcquirePage(again, 2);
    EXPECT_EQ(PDPageGetRotate(p), 180);
    EXPECT_TRUE(CosDictKnown(CosDictGet(PDPageGetCosResources(p), A("Font")), A("FMarker")));
    PDPageRelease(p);
    EXPECT_EQ(InfoText(again, "Subject"), "second");
    CosObj saved = CosDictGet(CosDictGet(CosDocGetRoot(PDDocGetCosDoc(again)), A("Stamp")), A("Key"));
    ASInt32 len = 0;
    const char* bytes = CosStringValue(saved, &len);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(len)), std::string(key, 16));
    PDDocClose(again);
  }
}

// Every kind of value is written as its exact PDF text: numbers as read or
// as made (a fixed value by its shortest digits), names with their escapes,
// literal and hexadecimal strings, nested containers, references (one to a
// number no object has among them), booleans; keys in order, null values
// left out.
TEST_F(HostDocumentsTest, EveryKindOfValueIsWrittenAsItsPdfText) {
  const std::string path = TempPath("kinds.pdf");
  WriteFileBytes(path, HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /Kinds 4 0 R >>",
                                       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
                                       "<< /Read [1.50 -.5 0 -7 /A#20b (x\\)y) <00FF> true null 99 0 R 3 0 R] "
                                       "/Nested << /Z [[] <<>>] /Gone null /Lost 99 0 R >> >>"}));
  PDDoc doc = Open(path);
  CosDoc cos = PDDocGetCosDoc(doc);
  const CosObj kinds = CosDictGet(CosDocGetRoot(cos), A("Kinds"));
  const CosObj made = CosNewArray(cos, false, 8);
  CosArrayPut(made, 0, CosNewFixed(cos, false, 0x18000));
  CosArrayPut(made, 1, CosNewFixed(cos, false, -0x10000));
  CosArrayPut(made, 2, CosNewFixed(cos, false, 1));
  CosArrayPut(made, 3, CosNewInteger(cos, false, -2147483647 - 1));
  CosArrayPut(made, 4, CosNewName(cos, false, A("Sp ace/#")));
  CosObj hex = CosNewString(cos, false, "(\x01", 2);
  CosStringSetHexFlag(hex, true);
  CosArrayPut(made, 5, hex);
  CosArrayPut(made, 6, CosNewString(cos, false, "a(b", 3));
  CosArrayPut(made, 7, CosNewBoolean(cos, false, false));
  CosDictPut(kinds, A("Made"), made);
  CosDictPut(kinds, A("Empty"), CosNewString(cos, false, "", 0));
  Save(doc, PDSaveIncremental);
  PDDocClose(doc);
  const std::string file = ReadFileBytes(path);
  EXPECT_NE(file.find("4 0 obj\n<</Empty ()/Made [1.5 -1 0.00002 -2147483648 /Sp#20ace#2F#23 <2801> (a\\(b) false]"
                      "/Nested <</Z [[] <<>>]>>/Read [1.50 -.5 0 -7 /A#20b (x\\)y) <00ff> true null 99 0 R 3 0 R]>>\nendobj\n"),
            std::string::npos)
      << file.substr(file.rfind("4 0 obj"), 300);
}

// Direct objects changed before they are put anywhere reach an appended
// revision: new ones through the object they are put into, one of the file
// handed out on its own (a page label) through the object that held it all
// along, even when it is put into a second one as well.
TEST_F(HostDocumentsTest, DirectObjectsChangedBeforeTheyArePutReachTheRevision) {
  std::string path = WriteFixturePdf(TempPath("loose.pdf"), PdfSpec{});
  PDDoc doc = Open(path);
  CosDoc cos = PDDocGetCosDoc(doc);
  CosObj list = CosNewArray(cos, false, 2);
  CosArrayPut(list, 0, CosNewInteger(cos, false, 7));
  CosObj made = CosNewDict(cos, false, 2);
  CosDictPut(made, A("List"), list);
  CosDictPut(CosDocGetRoot(cos), A("Made"), made);
  CosArrayPut(list, 1, CosNewInteger(cos, false, 8));  // changed after it was put
  Save(doc, PDSaveIncremental);
  // The root is not changed in this revision: only finding the label's
  // holder writes the label.
  ASInt32 first = 0, last = 0;
  CosObj label = PDDocGetPageLabel(doc, 0, &first, &last);
  ASSERT_EQ(CosObjGetType(label), CosDict);
  ASSERT_FALSE(CosObjIsIndirect(label));
  CosDictPut(label, A("St"), CosNewInteger(cos, false, 5));
  CosObj second = CosNewDict(cos, true, 1);
  CosDictPut(second, A("Label"), label);
  PDPage page = PDDocAcquirePage(doc, 1);
  CosDictPut(PDPageGetCosObj(page), A("Second"), second);
  PDPageRelease(page);
  Save(doc, PDSaveIncremental);
  PDDocClose(doc);

  PDDoc again = Open(path);
  CosObj root = CosDocGetRoot(PDDocGetCosDoc(again));
  CosObj savedList = CosDictGet(CosDictGet(root, A("Made")), A("List"));
  ASSERT_EQ(CosArrayLength(savedList), 2);
  EXPECT_EQ(CosIntegerValue(CosArrayGet(savedList, 0)), 7);
  EXPECT_EQ(CosIntegerValue(CosArrayGet(savedList, 1)), 8);
  EXPECT_EQ(CosIntegerValue(CosDictGet(PDDocGetPageLabel(again, 0, &first, &last), A("St"))), 5);
  PDPage p = PDDocAcquirePage(again, 1);
  EXPECT_EQ(CosIntegerValue(CosDictGet(CosDictGet(CosDictGet(PDPageGetCosObj(p), A("Second")), A("Label")), A("St"))), 5);
  PDPageRelease(p);
  PDDocClose(again);
}

// An appended revision holds every new object its changes lead to, however
// deeply (through new objects, arrays and dictionaries), and none that no
// written object leads to; qpdf finds nothing to mend in it.
TEST_F(HostDocumentsTest, ARevisionHoldsTheNewObjectsItsChangesLeadTo) {
  std::string path = WriteFixturePdf(TempPath("chain.pdf"), PdfSpec{});
  const std::string before = ReadFileBytes(path);
  PDDoc doc = Open(path);
  CosDoc cos = PDDocGetCosDoc(doc);
  CosObj left = CosNewDict(cos, true, 1);  // made, then led to by nothing
  CosDictPut(left, A("Left"), CosNewInteger(cos, false, 1));
  CosObj next = CosNewNull();
  std::vector<ASInt32> chain;
  for (int depth = 0; depth < 4; ++depth) {
    CosObj link = CosNewDict(cos, true, 2);
    CosDictPut(link, A("Depth"), CosNewInteger(cos, false, 3 - depth));
    if (depth > 0) {
      CosObj holder = CosNewArray(cos, false, 1);
      CosArrayPut(holder, 0, next);
      CosDictPut(link, A("Next"), holder);
    }
    chain.push_back(CosObjGetID(link));
    next = link;
  }
  CosDictPut(CosDocGetRoot(cos), A("Chain"), next);
  Save(doc, PDSaveIncremental);
  PDDocClose(doc);

  const std::string after = ReadFileBytes(path);
  ASSERT_EQ(after.compare(0, before.size(), before), 0);
  const std::string revision = after.substr(before.size());
  for (ASInt32 id : chain) EXPECT_NE(revision.find("\n" + std::to_string(id) + " 0 obj"), std::string::npos) << id;
  EXPECT_EQ(revision.find("/Left"), std::string::npos);
  EXPECT_EQ(QpdfCheck(path), 0);
  PDDoc again = Open(path);
  CosObj link = CosDictGet(CosDocGetRoot(PDDocGetCosDoc(again)), A("Chain"));
  for (int depth = 0; depth < 4; ++depth) {
    ASSERT_EQ(CosObjGetType(link), CosDict) << depth;
    EXPECT_EQ(CosIntegerValue(CosDictGet(link, A("Depth"))), depth);
    if (depth < 3) link = CosArrayGet(CosDictGet(link, A("Next")), 0);
  }
  PDDocClose(again);
}

// An object marked changed that still holds what the file holds stays out
// of the revision; when the save then changes it (the modification date of
// the information dictionary, marked last before the save), it is written.
TEST_F(HostDocumentsTest, AnObjectLeftAsItWasIsWrittenWhenTheSaveChangesIt) {
  std::string path = WriteFixturePdf(TempPath("touched.pdf"), PdfSpec{});
  PDDoc doc = Open(path);
  ASSERT_EQ(InfoText(doc, "ModDate"), "");
  PDPage page = PDDocAcquirePage(doc, 0);
  PDPageSetRotate(page, 90);
  PDPageRelease(page);
  CosObj info = CosDocGetInfoDict(PDDocGetCosDoc(doc));
  ASSERT_TRUE(CosObjIsIndirect(info));
  CosDictPut(info, A("Title"), CosDictGet(info, A("Title")));
  Save(doc, PDSaveIncremental);
  PDDocClose(doc);

  PDDoc again = Open(path);
  EXPECT_EQ(InfoText(again, "Title"), "Fixture");
  EXPECT_NE(InfoText(again, "ModDate"), "");
  PDPage p = PDDocAcquirePage(again, 0);
  EXPECT_EQ(PDPageGetRotate(p), 90);
  PDPageRelease(p);
  PDDocClose(again);
}

// A file another program changed in place after the host read it (bytes
// added, or rewritten at the same size) gets no revision appended to it: the
// revision would point into bytes it was not made for. A whole save to
// another file still goes through.
TEST_F(HostDocumentsTest, AFileChangedSinceItWasReadGetsNoRevision) {
  struct Case {
    const char* name;
    void (*change)(const std::string& path);
  };
  const Case cases[] = {
      {"bytes added", [](const std::string& path) { WriteFileBytes(path, ReadFileBytes(path) + "% a note\n"); }},
      {"rewritten at the same size, later",
       [](const std::string& path) {
         std::string bytes = ReadFileBytes(path);
         bytes[bytes.find("%PDF-") + 10] = '#';  // inside the comment line after the header
         WriteFileBytes(path, bytes);
         const struct timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 3600, 0}};
         utimensat(AT_FDCWD, path.c_str(), later, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteFixturePdf(TempPath("changed.pdf"));
    PDDoc doc = Open(path);
    PDDocSetInfo(doc, "Subject", "edited", 6);
    c.change(path);
    const std::string changed = ReadFileBytes(path);
    EXPECT_EQ(ErrorOf([&] { Save(doc, PDSaveIncremental); }), kErrPDSaveFailed);
    EXPECT_NE(HostLastErrorText().find("another program replaced or changed the file since it was opened"),
              std::string::npos)
        << HostLastErrorText();
    EXPECT_EQ(ReadFileBytes(path), changed);
    EXPECT_EQ(ErrorOf([&] { Save(doc, PDSaveFull, TempPath("whole.pdf")); }), 0);
    PDDocClose(doc);
    PDDoc whole = Open(TempPath("whole.pdf"));
    EXPECT_EQ(InfoText(whole, "Subject"), "edited");
    PDDocClose(whole);
  }
}

TEST_F(HostDocumentsTest, FullSavesDropUnusedObjectsAndWriteTheAskedVersion) {
  std::string path = WriteFixturePdf(TempPath("f.pdf"));
  PDDoc doc = Open(path);
  CosDoc cos = PDDocGetCosDoc(doc);
  CosObj orphan = CosNewDict(cos, true, 1);
  CosDictPut(orphan, A("Lonely"), CosNewInteger(cos, false, 1));
  CosObj kept = CosNewDict(cos, true, 1);
  CosDictPut(CosDocGetRoot(cos), A("Kept"), kept);
  CosObj hex = CosNewString(cos, false, "\x01\x02zz", 4);
  CosStringSetHexFlag(hex, true);
  CosDictPut(kept, A("Hex"), hex);
  ASInt32 orphanID = CosObjGetID(orphan), keptID = CosObjGetID(kept);
  PDDocSaveParamsRec params;
  params.saveFlags = PDSaveFull | PDSaveCollectGarbage;
  params.major = 1;
  params.minor = 6;
  std::string out = TempPath("f-full.pdf");
  params.newPath = PathName(out);
  PDDocSaveWithParams(doc, &params);
  EXPECT_EQ(ReadFileBytes(out).rfind("%PDF-1.6\n", 0), 0u);
  EXPECT_NE(ReadFileBytes(out).find("/Hex <01027A7A>"), std::string::npos);
  PDDoc again = Open(out);
  CosDoc cos2 = PDDocGetCosDoc(again);
  EXPECT_EQ(CosObjGetType(CosDocGetObjByID(cos2, orphanID)), CosNull);
  EXPECT_EQ(CosObjGetType(CosDocGetObjByID(cos2, keptID)), CosDict);
  EXPECT_EQ(PDDocGetNumPages(again), 3);
  // The document's objects keep their numbers: an incremental save after a
  // full one appends to the new file.
  PDDocSetInfo(doc, "Title", "after", 5);
  const std::string full = ReadFileBytes(out);
  Save(doc, PDSaveIncremental);
  EXPECT_EQ(ReadFileBytes(out).compare(0, full.size(), full), 0);
  PDDoc third = Open(out);
  EXPECT_EQ(InfoText(third, "Title"), "after");
}

TEST_F(HostDocumentsTest, SaveHooksRunInsideEverySaveAndMayChangeIt) {
  std::string path = WriteFixturePdf(TempPath("h.pdf"));
  const std::string before = ReadFileBytes(path);
  PDDoc doc = Open(path);
  std::vector<std::string> events;
  auto& hooks = host_.Documents().Hooks();
  hooks.willSave = [&](PDDoc d, PDDocSaveParamsRec& params) {
    EXPECT_EQ(d, doc);
    events.push_back("will " + std::to_string(params.saveFlags));
    // Turn a full save into an incremental one.
    params.saveFlags = static_cast<ASUns16>((params.saveFlags | 0x60) & ~(PDSaveFull | PDSaveLinearized));
  };
  hooks.didSave = [&](PDDoc d, ASInt32 error) {
    events.push_back("did " + std::to_string(error));
    if (error) return;
    // The saved file is open and may be written in place, before it takes
    // the path's place: what the hook writes goes in with the save, and a
    // program stopped now leaves the old file at the path.
    EXPECT_TRUE(ReadFileBytes(path) == before);
    ASFile file = PDDocGetFile(d);
    ASSERT_EQ(ASFileSetMode(file, kASFileModeWrite), 0);
    ASFileSetPos(file, 5);
    EXPECT_EQ(ASFileWrite(file, "9", 1), 1);
    ASFileSetMode(file, kASFileModeRead);
  };
  PDDocSetInfo(doc, "Title", "hooked", 6);
  Save(doc, PDSaveFull | PDSaveCollectGarbage);
  EXPECT_EQ(events, (std::vector<std::string>{"will 33", "did 0"}));
  std::string after = ReadFileBytes(path);
  EXPECT_EQ(after.substr(0, 5) + after.substr(6, before.size() - 6), before.substr(0, 5) + before.substr(6));
  EXPECT_EQ(after[5], '9');

  // A cancel procedure that answers true abandons the save.
  events.clear();
  hooks.willSave = [&](PDDoc, PDDocSaveParamsRec& params) {
    params.cancelProc = [](void*) -> ASBool { return true; };
  };
  PDDocSetInfo(doc, "Title", "never", 5);
  EXPECT_EQ(ErrorOf([&] { Save(doc, PDSaveIncremental); }), kErrPDSaveCancelled);
  EXPECT_EQ(events, (std::vector<std::string>{"did " + std::to_string(kErrPDSaveCancelled)}));
  EXPECT_EQ(ReadFileBytes(path), after);
  EXPECT_NE(PDDocGetFlags(doc) & PDDocNeedsSave, 0);
}

TEST_F(HostDocumentsTest, FlagsReferencesAndClosedHandles) {
  PDDoc doc = Open(WriteFixturePdf(TempPath("r.pdf")));
  EXPECT_EQ(PDDocGetFlags(doc) & PDDocNeedsSave, 0);
  CosDictPut(CosDocGetRoot(PDDocGetCosDoc(doc)), A("Touched"), CosNewBoolean(PDDocGetCosDoc(doc), false, true));
  EXPECT_NE(PDDocGetFlags(doc) & PDDocNeedsSave, 0);
  PDDocClearFlags(doc, PDDocNeedsSave);
  EXPECT_EQ(PDDocGetFlags(doc) & PDDocNeedsSave, 0);
  PDDocSetFlags(doc, PDDocNeedsSave);
  EXPECT_NE(PDDocGetFlags(doc) & PDDocNeedsSave, 0);

  CosObj root = CosDocGetRoot(PDDocGetCosDoc(doc));
  PDDocAcquire(doc);
  PDDocRelease(doc);
  EXPECT_EQ(PDDocGetNumPages(doc), 3);  // still one reference
  PDDocRelease(doc);                     // the last one closes it
  EXPECT_EQ(ErrorOf([&] { PDDocGetNumPages(doc); }), kErrPDBadObject);
  EXPECT_EQ(ErrorOf([&] { CosObjGetType(root); }), kErrPDBadObject);
  EXPECT_EQ(ErrorOf([&] { PDDocAcquirePage(doc, 0); }), kErrPDBadObject);
}

namespace {
// Visits every object reachable from an object through the Cos entries.
void Walk(CosObj obj, std::set<std::pair<ASUns32, ASUns32>>& seen, int depth) {
  if (depth > 200) return;
  CosType type = CosObjGetType(obj);
  if ((type == CosDict || type == CosArray || type == CosStream) && !seen.insert({obj.a, obj.b}).second) return;
  if (type == CosStream) {
    Walk(CosStreamDict(obj), seen, depth + 1);
    ASStm s = CosStreamOpenStm(obj, cosOpenFiltered);
    char buf[512];
    while (ASStmRead(buf, 1, sizeof buf, s) > 0) {
    }
    ASStmClose(s);
  } else if (type == CosDict) {
    struct Ctx {
      std::set<std::pair<ASUns32, ASUns32>>* seen;
      int depth;
    } ctx{&seen, depth};
    CosObjEnum(obj, [](CosObj, CosObj v, void* d) -> ASBool {
      auto* c = static_cast<Ctx*>(d);
      Walk(v, *c->seen, c->depth + 1);
      return true;
    }, &ctx);
  } else if (type == CosArray) {
    for (ASInt32 i = 0; i < CosArrayLength(obj); ++i) Walk(CosArrayGet(obj, i), seen, depth + 1);
  }
}
}  // namespace

TEST_F(HostDocumentsTest, CorruptedBytesNeverBringTheHostDown) {
  for (bool objectStreams : {false, true}) {
    PdfSpec spec;
    spec.objectStreams = objectStreams;
    const std::string good = ReadFileBytes(WriteFixturePdf(TempPath("c.pdf"), spec));
    uint32_t seed = objectStreams ? 7u : 1u;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 40; ++round) {
      SCOPED_TRACE(round);
      std::string bytes = good;
      // A burst of damaged bytes somewhere, or the file cut short.
      size_t at = next() % bytes.size();
      if (round % 5 == 4) {
        bytes.resize(at);
      } else {
        for (size_t i = 0; i < 1 + next() % 40 && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<char>(next() >> 13);
      }
      std::string path = TempPath("damaged.pdf");
      WriteFileBytes(path, bytes);
      PDDoc doc = nullptr;
      if (ErrorOf([&] { doc = Open(path); }) != 0) continue;
      ErrorOf([&] {
        std::set<std::pair<ASUns32, ASUns32>> seen;
        Walk(CosDocGetRoot(PDDocGetCosDoc(doc)), seen, 0);
        for (ASInt32 i = 0; i < PDDocGetNumPages(doc); ++i) {
          PDPage page = PDDocAcquirePage(doc, i);
          ASFixedRect box;
          PDPageGetCropBox(page, &box);
          PDPageRelease(page);
        }
      });
      ErrorOf([&] { Save(doc, PDSaveIncremental, TempPath("damaged-saved.pdf")); });
      PDDocClose(doc);
    }
  }
  EXPECT_TRUE(host_.Documents().Documents().empty());
  EXPECT_EQ(host_.Exceptions().Depth(), 0);
}

namespace {
// What qpdf's own check says of a file: its output, and whether it passed
// without warnings.
std::string QpdfCheck(const std::string& path, bool& clean) {
  std::string out = path + ".check";
  int rc = std::system(("qpdf --check '" + path + "' > '" + out + "' 2>&1").c_str());
  std::string text = ReadFileBytes(out);
  clean = rc == 0 && text.find("WARNING") == std::string::npos && text.find("reconstruct") == std::string::npos;
  return text;
}
}  // namespace

// Only a structure qpdf had to rebuild makes a document repaired: one that
// opens with its cross-references as they are keeps its bytes through an
// incremental save, which says what it did.
TEST_F(HostDocumentsTest, OnlyARebuiltStructureMakesADocumentRepairedAndSavedWhole) {
  PdfSpec spec;
  spec.objectStreams = true;
  const std::string good = ReadFileBytes(WriteFixturePdf(TempPath("good.pdf"), spec));
  // qpdf writes its cross-reference stream last, its /Size its own number
  // plus one; a file whose table's offsets lead astray must be rebuilt.
  std::string astray = ReadFileBytes(WriteFixturePdf(TempPath("table.pdf")));
  size_t xref = astray.rfind("\nxref");
  ASSERT_NE(xref, std::string::npos);
  for (size_t i = xref + 10; i < astray.size() && i < xref + 200; ++i)
    if (std::isdigit(static_cast<unsigned char>(astray[i]))) astray[i] = '7';
  const struct {
    const char* name;
    std::string bytes;
    bool repaired;
    HostSaveKind save;
  } cases[] = {
      {"as written", good, false, HostSaveKind::kAppended},
      {"offsets astray", astray, true, HostSaveKind::kWhole},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = TempPath(std::string(c.name) + ".pdf");
    WriteFileBytes(path, c.bytes);
    PDDoc doc = nullptr;
    ASSERT_EQ(ErrorOf([&] { doc = Open(path); }), 0);
    EXPECT_EQ((PDDocGetFlags(doc) & PDDocWasRepaired) != 0, c.repaired);
    EXPECT_EQ(ErrorOf([&] { PDDocSetInfo(doc, "Subject", "changed", 7); }), 0);
    std::string out = TempPath(std::string(c.name) + "-saved.pdf");
    ASSERT_EQ(ErrorOf([&] { Save(doc, PDSaveIncremental, out); }), 0) << HostLastErrorText();
    EXPECT_EQ(host_.Documents().Doc(doc).lastSave, c.save);
    const std::string saved = ReadFileBytes(out);
    EXPECT_EQ(saved.compare(0, c.bytes.size(), c.bytes) == 0, !c.repaired) << "the original bytes";
    bool clean = false;
    EXPECT_NE(QpdfCheck(out, clean), "");
    EXPECT_TRUE(clean);
    PDDoc again = Open(out);
    EXPECT_EQ(PDDocGetFlags(again) & PDDocWasRepaired, 0);
    EXPECT_EQ(InfoText(again, "Subject"), "changed");
    PDDocClose(again);
    // Nothing changed since: the file as it is.
    Save(doc, PDSaveIncremental, TempPath(std::string(c.name) + "-again.pdf"));
    EXPECT_EQ(host_.Documents().Doc(doc).lastSave, HostSaveKind::kUnchanged);
    PDDocClose(doc);
  }
}

// A whole save larger than what the writer holds at once (a few megabytes)
// goes out in pieces: every object's offset still agrees with the file, the
// data reads back as written and no temporary file is left beside it.
// Whole saves and appended revisions larger than the writer's buffer go out
// in pieces: every offset is the true one (qpdf --check finds nothing to
// mend), every byte reads back, and no unfinished file is left behind.
TEST_F(HostDocumentsTest, LargeSavesAreWrittenInPiecesWithTrueOffsets) {
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "whole" : "appended");
    std::string path = WriteFixturePdf(TempPath(whole ? "large.pdf" : "large-appended.pdf"));
    PDDoc doc = Open(path);
    CosDoc cos = PDDocGetCosDoc(doc);
    CosObj list = CosNewArray(cos, true, 8);
    CosDictPut(CosDocGetRoot(cos), A("Large"), list);
    std::vector<std::string> data;
    for (int i = 0; i < 6; ++i) {
      // Bytes that do not repeat: 1.5 MB a stream, 9 MB in all.
      std::string bytes(1536 * 1024, '\0');
      uint32_t x = 2463534242u + static_cast<uint32_t>(i);
      for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
      }
      ASStm src = ASMemStmRdOpen(bytes.data(), static_cast<ASUns32>(bytes.size()));
      CosArrayInsert(list, i, CosNewStream(cos, true, src, 0, false, CosNewNull(), CosNewNull(), -1));
      ASStmClose(src);
      data.push_back(std::move(bytes));
    }
    // And many small objects, as a report's records are.
    for (int i = 0; i < 20000; ++i) {
      CosObj record = CosNewDict(cos, true, 2);
      CosDictPut(record, A("N"), CosNewInteger(cos, false, i));
      CosArrayInsert(list, CosArrayLength(list), record);
    }
    std::string out = TempPath(whole ? "large-full.pdf" : "large-revision.pdf");
    ASSERT_EQ(ErrorOf([&] { Save(doc, whole ? PDSaveFull : PDSaveIncremental, out); }), 0) << HostLastErrorText();
    EXPECT_GT(ReadFileBytes(out).size(), size_t{9} << 20);
    if (!whole) {
      const std::string before = ReadFileBytes(path);
      EXPECT_EQ(ReadFileBytes(out).compare(0, before.size(), before), 0);
    }
    bool clean = false;
    EXPECT_NE(QpdfCheck(out, clean), "");
    EXPECT_TRUE(clean);
    PDDoc again = Open(out);
    EXPECT_EQ(PDDocGetFlags(again) & PDDocWasRepaired, 0);
    CosObj read = CosDictGet(CosDocGetRoot(PDDocGetCosDoc(again)), A("Large"));
    ASSERT_EQ(CosArrayLength(read), 6 + 20000);
    for (int i = 0; i < 6; ++i) {
      ASStm stm = CosStreamOpenStm(CosArrayGet(read, i), cosOpenFiltered);
      std::string back;
      std::vector<char> buf(1 << 16);
      for (ASInt32 n; (n = ASStmRead(buf.data(), 1, static_cast<ASUns32>(buf.size()), stm)) > 0;)
        back.append(buf.data(), static_cast<size_t>(n));
      ASStmClose(stm);
      EXPECT_TRUE(back == data[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(CosIntegerValue(CosDictGet(CosArrayGet(read, 6 + 19999), A("N"))), 19999);
    PDDocClose(again);
    PDDocClose(doc);
    for (const auto& entry : std::filesystem::directory_iterator(TempPath("")))
      EXPECT_EQ(entry.path().filename().string().find(".saving-"), std::string::npos) << entry.path();
  }
}

// Offsets of a file with bytes before its header count from the header: the
// appended revision's offsets, its /Prev and the form of its
// cross-reference section agree with the file, so readers need no rebuild.
TEST_F(HostDocumentsTest, IncrementalSavesOfFilesWithBytesBeforeTheHeaderKeepTheirOffsets) {
  for (bool objectStreams : {false, true}) {
    SCOPED_TRACE(objectStreams ? "cross-reference streams" : "cross-reference table");
    PdfSpec spec;
    spec.objectStreams = objectStreams;
    const std::string lead = "MIME-Version: 1.0\r\nContent-Type: application/pdf\r\n\r\n";
    std::string path = TempPath(objectStreams ? "lead-os.pdf" : "lead-xt.pdf");
    WriteFileBytes(path, lead + ReadFileBytes(WriteFixturePdf(path, spec)));
    bool clean = false;
    QpdfCheck(path, clean);
    ASSERT_TRUE(clean) << "the fixture itself";
    const std::string before = ReadFileBytes(path);
    PDDoc doc = Open(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(PDDocGetFlags(doc) & PDDocWasRepaired, 0);
    PDDocSetInfo(doc, "Subject", "after the lead", 14);
    Save(doc, PDSaveIncremental);
    EXPECT_EQ(host_.Documents().Doc(doc).lastSave, HostSaveKind::kAppended);
    PDDocClose(doc);

    const std::string after = ReadFileBytes(path);
    ASSERT_EQ(after.compare(0, before.size(), before), 0);
    const std::string tail = after.substr(before.size());
    // The new section has the file's own form.
    EXPECT_EQ(tail.find("/Type /XRef") != std::string::npos, objectStreams);
    EXPECT_EQ(tail.find("\nxref\n") != std::string::npos, !objectStreams);
    // Its startxref, from the header, lands on it.
    size_t at = after.rfind("startxref");
    long long offset = std::stoll(after.substr(at + 10));
    const std::string landed = after.substr(lead.size() + static_cast<size_t>(offset), 12);
    if (objectStreams) EXPECT_NE(landed.find(" 0 obj"), std::string::npos) << landed;
    else EXPECT_EQ(landed.compare(0, 4, "xref"), 0) << landed;
    std::string report = QpdfCheck(path, clean);
    EXPECT_TRUE(clean) << report;
    PDDoc again = Open(path);
    EXPECT_EQ(PDDocGetFlags(again) & PDDocWasRepaired, 0);
    EXPECT_EQ(InfoText(again, "Subject"), "after the lead");
    PDDocClose(again);
  }
}

// New indirect objects of an opened file take the numbers qpdf gives a new
// object, after every object of the file, whoever numbers them: the host's
// own objects and a stream qpdf numbers between them never share a number,
// and an appended revision holds each of them.
TEST_F(HostDocumentsTest, NewObjectsOfAnOpenedFileTakeFreeNumbersAfterItsObjects) {
  for (bool objectStreams : {false, true}) {
    SCOPED_TRACE(objectStreams ? "object streams" : "classic table");
    PdfSpec spec;
    spec.objectStreams = objectStreams;
    const std::string path = WriteFixturePdf(TempPath(objectStreams ? "n-os.pdf" : "n.pdf"), spec);
    QPDF reference;
    reference.processFile(path.c_str());
    const auto first = static_cast<ASInt32>(reference.getObjectCount()) + 1;

    PDDoc doc = Open(path);
    CosDoc cos = PDDocGetCosDoc(doc);
    CosObj root = CosDocGetRoot(cos);
    CosObj before = CosNewDict(cos, true, 1);
    CosDictPut(before, A("Mark"), CosNewInteger(cos, false, 1));
    const std::string data = "stream bytes";
    ASStm source = ASMemStmRdOpen(data.data(), static_cast<ASUns32>(data.size()));
    CosObj stream = CosNewStream(cos, true, source, 0, false, CosNewNull(), CosNewNull(), -1);
    ASStmClose(source);
    CosObj after = CosNewDict(cos, true, 1);
    CosDictPut(after, A("Mark"), CosNewInteger(cos, false, 2));
    CosDictPut(root, A("DvBefore"), before);
    CosDictPut(root, A("DvStream"), stream);
    CosDictPut(root, A("DvAfter"), after);
    EXPECT_EQ(CosObjGetID(before), first);
    EXPECT_EQ(CosObjGetID(stream), first + 1);
    EXPECT_EQ(CosObjGetID(after), first + 2);
    Save(doc, PDSaveIncremental);
    PDDocClose(doc);

    bool clean = false;
    EXPECT_NE(QpdfCheck(path, clean), "");
    EXPECT_TRUE(clean) << QpdfCheck(path, clean);
    PDDoc again = Open(path);
    CosDoc cos2 = PDDocGetCosDoc(again);
    EXPECT_EQ(CosIntegerValue(CosDictGet(CosDocGetObjByID(cos2, first), A("Mark"))), 1);
    EXPECT_EQ(CosObjGetType(CosDocGetObjByID(cos2, first + 1)), CosStream);
    EXPECT_EQ(CosIntegerValue(CosDictGet(CosDocGetObjByID(cos2, first + 2), A("Mark"))), 2);
    PDDocClose(again);
  }
}
