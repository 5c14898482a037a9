/*
 * Exercises copying, writing and analysing Cos streams on real host documents. The fixture adds a
 * second document, so that copies can cross from one to the other, and a temporary folder for
 * written files. A test builds its objects in cos with the inherited helpers, hands them to the
 * function under test and reads the result back through the host or from disk. The copy target is
 * shared state: CopyCosObjToTarget takes no document, so a test sets the target before it copies.
 */
#include "pdfmodel/cos/CosStreamUtilities.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/system/GFile.h"
#include "foundation/system/GWinFileNode.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

class CosStreamUtilitiesTest : public CosTest {
 protected:
  void SetUp() override {
    CosTest::SetUp();
    SetFileNodePrototype(new GWinFileNode);
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/h12-cosstream-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder = tmpl;
    other = PDDocCreate();
    otherCos = PDDocGetCosDoc(other);
  }
  void TearDown() override {
    // The second document is closed while the Cos utilities still run; the base teardown stops
    // them.
    PDDocClose(other);
    std::system(("rm -rf '" + folder + "'").c_str());
    SetFileNodePrototype(nullptr);
    CosTest::TearDown();
  }
  GFile FileAt(const std::string& name) {
    GFile f;
    f.SetNativePath(GText((folder + "/" + name).c_str()));
    return f;
  }
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  std::string Read(const std::string& name) {
    std::ifstream in(folder + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The fifth argument of CosNewStream is 1 here, so the plain bytes go through the named filter.
  // The fixture's Stream passes 0 and stores its bytes as given, whatever Filter its dictionary
  // names.
  CosObj Filtered(const std::string& plain, const char* filter) {
    CosObj d = Dict();
    Put(d, "Filter", Name(filter));
    ASStm stm = ASMemStmRdOpen(plain.data(), static_cast<ASUns32>(plain.size()));
    CosObj s = CosNewStream(cos, 1, stm, 0, 1, d, CosNewNull(), -1);  // encoded by the host
    ASStmClose(stm);
    return s;
  }
  // Appends a page of 100 by 100 points, in 16.16 numbers. The page goes in after the last index;
  // with no pages that is 0 - 1 = -1, the host's value for "before the first page". The caller
  // releases the page.
  PDPage AddPage() {
    ASFixedRect r;
    r.right = 100 << 16, r.top = 100 << 16;
    return PDDocCreatePage(doc, PDDocGetNumPages(doc) - 1, r);
  }
  std::string folder;
  PDDoc other = nullptr;
  CosDoc otherCos = nullptr;
};

TEST_F(CosStreamUtilitiesTest, TargetCopiesShareOnlyWhatIsAlreadyThere) {
  SetCosCopyTarget(cos);
  CosObj here = Dict(true);
  EXPECT_TRUE(CosObjEqual(CopyCosObjToTarget(here), here));
  CosObj direct = Dict(false);
  Put(direct, "A", Int(1));
  CosObj copy = CopyCosObjToTarget(direct);
  EXPECT_TRUE(CosObjIsIndirect(copy));
  EXPECT_FALSE(CosObjEqual(copy, direct));
  // From another document: a twice-held indirect object is copied twice.
  SetCosCopyTarget(otherCos);
  // Both slots refer to one indirect dictionary, yet the copies differ: sharing within the source
  // is not carried over.
  CosObj shared = Dict(true), holder = Array();
  CosArrayPut(holder, 0, shared), CosArrayPut(holder, 1, shared);
  CosObj twice = CopyCosObjToTarget(holder);
  EXPECT_FALSE(CosObjEqual(CosArrayGet(twice, 0), CosArrayGet(twice, 1)));
  EXPECT_EQ(CosObjGetDoc(twice), otherCos);
  // CloneCosObj in the object's own document.
  EXPECT_TRUE(CosObjEqual(CloneCosObj(here, true), here));
  // The copy target is still otherCos, but the clone lands in cos: CloneCosObj goes by the
  // object's own document.
  EXPECT_EQ(CosObjGetDoc(CloneCosObj(direct, true)), cos);
}

TEST_F(CosStreamUtilitiesTest, CyclesOutsideTheTargetEnd) {
  SetCosCopyTarget(otherCos);
  CosObj parent = Dict(true), child = Dict(true);
  Put(parent, "Kid", child);
  Put(child, "Parent", parent);
  CosObj copy = CopyCosObjToTarget(parent);
  CosObj kid = Get(copy, "Kid");
  EXPECT_EQ(CosObjGetType(kid), CosDict);
  // The way back to the parent ends in null instead of a second copy. A missing key reads as null
  // too, so either form passes.
  EXPECT_EQ(CosObjGetType(Get(kid, "Parent")), CosNull);
}

TEST_F(CosStreamUtilitiesTest, StreamDictionaryEntriesAreAddedExceptExcludedAndPresent) {
  CosObj sd = Dict();
  Put(sd, "Filter", Name("FlateDecode"));
  Put(sd, "Extra", Int(5));
  CosObj s = Stream("abc", sd);
  CosObj target = Dict(true);
  Put(target, "Filter", Name("Keep"));
  GArray<ASAtom> excluded;
  // Length describes the source stream's own data and would be wrong on another dictionary, hence
  // the exclusion by key.
  excluded.Append(ASAtomFromString("Length"));
  CopyStreamDictEntries(s, target, excluded);
  EXPECT_STREQ(ASAtomGetString(CosNameValue(Get(target, "Filter"))), "Keep");
  EXPECT_EQ(CosIntegerValue(Get(target, "Extra")), 5);
  EXPECT_FALSE(CosDictKnown(target, ASAtomFromString("Length")));
  SetLastModified(target);
  // With start position 0, rfind can match at the front alone, which makes this a prefix test.
  EXPECT_EQ(Text(Get(target, "LastModified")).rfind("D:", 0), 0u);
}

TEST_F(CosStreamUtilitiesTest, StreamsAreWrittenDecodedAndReplaceFilesOnlyWhenComplete) {
  EXPECT_TRUE(WriteStreamToFile(Filtered("decoded text here", "FlateDecode"), FileAt("out.bin"), nullptr));
  EXPECT_EQ(Read("out.bin"), "decoded text here");
  // An empty stream counts as a success, and none of the 17 bytes written just before may remain.
  EXPECT_TRUE(WriteStreamToFile(Stream("", Dict()), FileAt("out.bin"), nullptr));
  EXPECT_EQ(Read("out.bin"), "");
  // An existing file is replaced whole; no temporary file stays behind.
  {
    // The enclosing block closes and flushes this file before WriteStreamToFile works on the same
    // path.
    std::ofstream keep(folder + "/keep.bin");
    keep << "old contents";
  }
  EXPECT_TRUE(WriteStreamToFile(Stream("new", Dict()), FileAt("keep.bin"), nullptr));
  EXPECT_EQ(Read("keep.bin"), "new");
  // This check has meaning only while the name matches the temporary name that WriteStreamToFile
  // uses; change both together.
  EXPECT_NE(access((folder + "/keep.bin.part~").c_str(), F_OK), 0);
  // A file that cannot be written is reported as such.
  EXPECT_FALSE(WriteStreamToFile(Stream("new", Dict()), FileAt("missing-folder/keep.bin"), nullptr));
}

TEST_F(CosStreamUtilitiesTest, FlateFiltersAreRecognisedByForm) {
  // A lone name must be spelled FlateDecode, while inside an array the short Fl is accepted too,
  // also after A85. DCTDecode ahead of it turns the answer to false.
  const struct {
    const char* what;
    std::function<CosObj()> filter;  // null: no Filter
    bool flate;
  } cases[] = {
      {"name FlateDecode", [&] { return Name("FlateDecode"); }, true},
      {"name Fl alone", [&] { return Name("Fl"); }, false},
      {"array [Fl]", [&] { CosObj a = Array(); CosArrayPut(a, 0, Name("Fl")); return a; }, true},
      {"array [A85 Fl]", [&] { CosObj a = Array(); CosArrayPut(a, 0, Name("A85")); CosArrayPut(a, 1, Name("Fl")); return a; }, true},
      {"array [DCT Fl]", [&] { CosObj a = Array(); CosArrayPut(a, 0, Name("DCTDecode")); CosArrayPut(a, 1, Name("Fl")); return a; }, false},
      {"no filter", nullptr, false},
  };
  for (const auto& c : cases) {
    CosObj d = Dict();
    if (c.filter) Put(d, "Filter", c.filter());
    EXPECT_EQ(IsFlateEncodedStreamDict(d), c.flate) << c.what;
  }
}

TEST_F(CosStreamUtilitiesTest, PageContentsMustAllBeFlate) {
  PDPage page = AddPage();
  CosObj pageDict = PDPageGetCosObj(page);
  // The dictionary belongs to the document, so it can still be edited after the page handle is
  // released.
  PDPageRelease(page);
  CosDictRemove(pageDict, ASAtomFromString("Contents"));
  EXPECT_FALSE(AllPageContentsFlate(doc));
  // An empty array holds no stream that could fail the test, so it passes, unlike a page with no
  // Contents.
  Put(pageDict, "Contents", Array());
  EXPECT_TRUE(AllPageContentsFlate(doc));
  CosObj contents = Array();
  CosArrayPut(contents, 0, Filtered("0 0 m", "FlateDecode"));
  Put(pageDict, "Contents", contents);
  EXPECT_TRUE(AllPageContentsFlate(doc));
  CosArrayPut(contents, 1, Stream("1 1 l", Dict()));
  EXPECT_FALSE(AllPageContentsFlate(doc));
}

TEST_F(CosStreamUtilitiesTest, EncodingAnalysisOfTheDocumentsStreams) {
  CosObj root = CosDocGetRoot(cos);
  GArray<int32_t> filters;
  bool ascii = false, binary = true;
  EXPECT_FALSE(AnalyseStreamEncoding(doc, filters, ascii, binary, true, true, false));
  ASSERT_EQ(filters.Count(), 1);
  EXPECT_EQ(filters[0], 0);

  CosObj holder = Dict(true);
  Put(root, "Test", holder);
  CosObj a85 = Array();
  CosArrayPut(a85, 0, Name("ASCII85Decode")), CosArrayPut(a85, 1, Name("FlateDecode"));
  CosObj d1 = Dict();
  Put(d1, "Filter", a85);
  CosObj s1 = Stream("<~~>", d1);
  Put(holder, "S1", s1);
  Put(holder, "S1again", s1);  // examined once
  EXPECT_TRUE(AnalyseStreamEncoding(doc, filters, ascii, binary, true, true, false));
  EXPECT_TRUE(ascii);
  // One stream has set both flags, so ascii and binary are not opposites and are checked
  // separately.
  EXPECT_TRUE(binary);
  EXPECT_EQ(filters.Count(), 2);

  Put(holder, "Plain", Stream("printable\r\n\x7F", Dict()));
  EXPECT_TRUE(DocumentIsAscii(doc, ascii, false));
  EXPECT_TRUE(ascii);
  // CR, LF and DEL passed above, but a tab is enough to turn the answer to false.
  Put(holder, "Tab", Stream("a\tb", Dict()));
  DocumentIsAscii(doc, ascii, false);
  EXPECT_FALSE(ascii);
  // Taken out again so that the next result comes from the abbreviated filter and not from the
  // tab.
  CosDictRemove(holder, ASAtomFromString("Tab"));
  CosObj ahx = Dict();
  Put(ahx, "Filter", Name("AHx"));
  Put(holder, "Abbrev", Stream("41", ahx));
  EXPECT_TRUE(AnalyseStreamEncoding(doc, filters, ascii, binary, true, true, false));
  // The stored bytes "41" are printable; it is the short name AHx that makes ascii false.
  EXPECT_FALSE(ascii);
  EXPECT_NE(filters.IndexOf(512), -1);
  // Skipped metadata is never examined.
  CosDictRemove(holder, ASAtomFromString("Abbrev"));
  Put(root, "Metadata", Stream("\x01\x02", Dict()));
  DocumentIsAscii(doc, ascii, true);
  EXPECT_TRUE(ascii);
  DocumentIsAscii(doc, ascii, false);
  EXPECT_FALSE(ascii);
}

}  // namespace
