// The checks that look once at the whole document: layers, structure
// compression (documents rewritten with object streams by qpdf) and unused
// named destinations.
#include <gtest/gtest.h>

#include <algorithm>

#include "operations/checks/XAVCheckDocumentStructureCompression.h"
#include "operations/checks/XAVCheckLayers.h"
#include "operations/checks/XAVDocumentFormatChecks.h"
#include "operations/checks/XAVCheckUnusedDestinations.h"
#include "pdfmodel/cos/CosCopyRecord.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentStreams.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

// Builds small PDFs from object strings, runs document-wide checks over them and compares the
// report lines word for word. A test gets its document from Document, which supplies catalog, page
// tree and page, from Rewritten, which sends the objects through qpdf, or from Open directly. Run
// then visits it with one check and returns the lines, while tests of several checks call
// RunChecks and ReportLines themselves, in that order. References inside the strings go by
// position, so the first string is object 1. In the expected lines, severity 2 reads as Caution
// and 3 as Error, and a check made with 1 reports nothing.
class DocumentChecksTest : public CheckTest {
 protected:
  // A catalog with extra entries, one empty page, and further objects from
  // number 4 on.
  PDDoc Document(const std::string& catalogExtra, const std::string& pageExtra = "",
                 const std::vector<std::string>& more = {}) {
    // The literal references tie these three to their places: the catalog must stay first, the
    // page tree second and the page third, or /Pages 2 0 R and /Kids [3 0 R] point at the wrong
    // object.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>",
                                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] " + pageExtra + " >>"};
    objects.insert(objects.end(), more.begin(), more.end());
    return Open(objects);
  }
  // The same objects written by qpdf, with object streams or without (the
  // streams as they were).
  PDDoc Rewritten(const std::vector<std::string>& objects, bool objectStreams) {
    // The counter moves on for both names, giving for example plain0.pdf and qpdf1.pdf, so a
    // second call in the same test does not write over a file that an earlier document was opened
    // from.
    const std::string in = (root.Path() / ("plain" + std::to_string(files++) + ".pdf")).string();
    const std::string out = (root.Path() / ("qpdf" + std::to_string(files++) + ".pdf")).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // qpdf reads the file.
    std::ofstream(in, std::ios::binary) << HandWrittenPdf(objects);
    // The first two options keep qpdf from decoding or compressing stream data, so an LZW stream
    // stays LZW and an unfiltered one stays unfiltered. Only the object stream setting differs
    // between the two kinds of output.
    const std::string command = std::string("qpdf --decode-level=none --compress-streams=n --object-streams=") +
                                (objectStreams ? "generate" : "disable") +
                                " '" + in + "' '" + out + "' 2>/dev/null";
    // Any nonzero status counts as failure, including the one qpdf uses for mere warnings. The
    // null result stops the test at its ASSERT_NE, which is also what happens where qpdf is not
    // installed.
    if (std::system(command.c_str()) != 0) return nullptr;
    return Reopen(out);
  }
  std::vector<std::string> Run(PDDoc pdf, XAVOperation& check, RunOptions options = {}) {
    RunChecks(pdf, {&check}, options);
    return ReportLines();
  }
  using Lines = std::vector<std::string>;
};

TEST_F(DocumentChecksTest, LayersAreFoundThroughTheHost) {
  std::unique_ptr<XAVOperation> check = Make(kCheckLayersCode);
  PDDoc layered = Document("/OCProperties << /OCGs [4 0 R] /D << /Order [4 0 R] >> >>", "",
                           {"<< /Type /OCG /Name (Layer 1) >>"});
  ASSERT_NE(layered, nullptr);
  EXPECT_EQ(Run(layered, *check), Lines{"Caution: Document contains Layers (optional content)"});
  PDDoc plain = Document("");
  EXPECT_EQ(Run(plain, *check), Lines{});
  // Running the check twice in one edit adds to the same record.
  std::unique_ptr<XAVOperation> again = Make(kCheckLayersCode, 3);
  // The order matters: the Caution check goes first and the Error check second, so the single line
  // that comes out shows which of them set the level.
  RunChecks(layered, {check.get(), again.get()});
  // Starts as true so that the false expected below can only have been written by ReportLines.
  bool allWarnings = true;
  EXPECT_EQ(ReportLines(&allWarnings), Lines{"Error: Document contains Layers (optional content)"});
  EXPECT_FALSE(allWarnings);  // the last visit wrote the record's level
  GText name;
  check->GetName(name);
  EXPECT_EQ(Utf8Of(name), "Check for Layers (Optional Content)");
  EXPECT_EQ(check->GetObjectMask(), 0x4u);
}

TEST_F(DocumentChecksTest, ObjectStreamsMakeACompressedStructure) {
  std::unique_ptr<XAVOperation> check = Make(kCheckDocumentStructureCompressionCode, 3);
  // Object 4 is reached from the catalog and points back to it, so even this small document has a
  // cycle. None of the four is a stream, which matters because a PDF stream cannot be stored
  // inside an object stream.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /Info 4 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>", "<< /Title (Packed) /Back 1 0 R >>"};
  PDDoc packed = Rewritten(objects, true);
  ASSERT_NE(packed, nullptr);
  bool allWarnings = true;
  RunChecks(packed, {check.get()});
  EXPECT_EQ(ReportLines(&allWarnings), Lines{"Error: Document structure is compressed"});
  EXPECT_FALSE(allWarnings);
  // The same objects after the same qpdf pass, only without object streams. The empty report shows
  // that being rewritten is not in itself what the check reports.
  PDDoc unpacked = Rewritten(objects, false);
  ASSERT_NE(unpacked, nullptr);
  EXPECT_EQ(Run(unpacked, *check), Lines{});
  GText name;
  check->GetName(name);
  EXPECT_EQ(Utf8Of(name), "Check Document Structure Compression");
}

TEST_F(DocumentChecksTest, TheCompressionSearchEndsOnCyclesAndLongChains) {
  // A cycle back to the catalog, and a chain of 30000 objects.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R /Loop 4 0 R /Chain 5 0 R >>",
                                      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
                                      "<< /Next 4 0 R /Back 1 0 R >>"};
  const int chain = 30000;
  // Link i becomes object 5 + i and points to object 6 + i: the first is object 5 pointing to 6,
  // the last is object 30004. A search that used one level of recursion for each link would go
  // 30000 calls deep here.
  for (int i = 0; i < chain; ++i) objects.push_back("<< /Next " + std::to_string(6 + i) + " 0 R >>");
  // The last link would point to object 30005, which does not exist, so it is replaced by a
  // dictionary that ends the chain.
  objects.back() = "<< /End true >>";
  std::unique_ptr<XAVOperation> check = Make(kCheckDocumentStructureCompressionCode);
  PDDoc plain = Open(objects);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Run(plain, *check), Lines{});
  // Keeps the first four objects and one chain link, object 5, so the catalog's /Chain still
  // resolves. That link now points to itself and to object 4, which gives the packed document a
  // self-reference besides the cycle through the catalog.
  objects.resize(5);
  objects.back() = "<< /Next 5 0 R /Back 4 0 R >>";
  PDDoc packed = Rewritten(objects, true);
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(Run(packed, *check), Lines{"Caution: Document structure is compressed"});
}

// While a run only reads the document, one walk answers the modern
// compression checks (either way about unfiltered streams) and the
// structure compression check; each says what it says when it walks alone,
// and a change between two rounds is walked again.
TEST_F(DocumentChecksTest, OneWalkAnswersBothCompressionChecksAsTheirOwnWalksDo) {
  const std::string kOld = "Caution: Document does not use modern compression mechanisms";
  const std::string kPacked = "Caution: Document structure is compressed";
  struct Case {
    const char* what;
    std::vector<std::string> objects;
    bool objectStreams;
    // Each count is 0 or 1. It serves as the number of report lines and, compared with zero, as
    // the expected flag in the storage facts.
    int oldStrict, oldAccepting, packed;  // how many lines of each
  };
  // /Extra leads to object 4 and through it to the stream under test, while object 5 hangs from
  // /Metadata alone. The metadata case puts the LZW stream there and expects no line.
  const std::string catalog = "<< /Type /Catalog /Pages 2 0 R /Extra 4 0 R /Metadata 5 0 R >>";
  const std::string pages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>";
  const std::string dct = StreamObject("/Filter /DCTDecode", "x");
  const std::string lzw = StreamObject("/Filter /LZWDecode", "x");
  const std::string plain = StreamObject("", "x");
  // The unfiltered stream is the case that separates the two modern checks: the strict one reports
  // it, the accepting one does not. In the last case both problems are present, and neither may
  // hide the other.
  const Case cases[] = {
      {"an LZW stream", {catalog, pages, page, "<< /A [6 0 R] >>", dct, lzw}, false, 1, 1, 0},
      {"an unfiltered stream", {catalog, pages, page, "<< /A [6 0 R] >>", dct, plain}, false, 1, 0, 0},
      {"an LZW stream only under metadata", {catalog, pages, page, "<< /A [] >>", lzw}, false, 0, 0, 0},
      {"modern streams packed", {catalog, pages, page, "<< /A [6 0 R] /Back 1 0 R >>", dct, dct}, true, 0, 0, 1},
      {"an LZW stream packed", {catalog, pages, page, "<< /A 6 0 R >>", dct, lzw}, true, 1, 1, 1},
  };
  std::unique_ptr<XAVOperation> strict = Make(kCheckModernCompressionCode);
  XAVCheckModernCompression accepting(true);
  // Built directly and not through Make, so the severity has to be set here for its line to read
  // Caution.
  accepting.SetSeverity(2);
  std::unique_ptr<XAVOperation> structure = Make(kCheckDocumentStructureCompressionCode);
  for (const Case& c : cases) {
    PDDoc pdf = c.objectStreams ? Rewritten(c.objects, true) : Open(c.objects);
    ASSERT_NE(pdf, nullptr) << c.what;
    // Each modern check is paired with the structure check in turn, so both treatments of
    // unfiltered streams are tried against the shared walk. The cast gives the braced list one
    // element type, without which it would not compile.
    for (XAVOperation* modern : {strict.get(), static_cast<XAVOperation*>(&accepting)}) {
      const std::vector<XAVOperation*> checks = {modern, structure.get()};
      RunChecks(pdf, checks);
      // The baseline, taken before the copy record below exists.
      const Lines alone = ReportLines();
      {
        // The record lives only to the end of this block, so the next pass takes its baseline
        // without it.
        CosCopyRecord run(PDDocGetCosDoc(pdf), GetScratchCosDoc());
        run.Allow(true);
        RunChecks(pdf, checks);
        DocumentStorageFacts facts;
        // The facts hold both answers about old streams at once, index 0 for the strict view and 1
        // for the accepting one, whichever modern check has just run. An unfiltered stream gives
        // true and false.
        ASSERT_TRUE(DocumentStorageFactsOf(pdf, facts)) << c.what;
        EXPECT_EQ(facts.oldStream[0], c.oldStrict > 0) << c.what;
        EXPECT_EQ(facts.oldStream[1], c.oldAccepting > 0) << c.what;
        EXPECT_EQ(facts.compressed, c.packed > 0) << c.what;
      }
      const Lines shared = ReportLines();
      EXPECT_EQ(shared, alone) << c.what;
      const int old = modern == strict.get() ? c.oldStrict : c.oldAccepting;
      // Equality with the baseline would also hold if both rounds were wrong in the same way, so
      // the lines are counted against the table as well.
      EXPECT_EQ(std::count(shared.begin(), shared.end(), kOld), old) << c.what;
      EXPECT_EQ(std::count(shared.begin(), shared.end(), kPacked), c.packed) << c.what;
    }
  }
  // The first case's LZW stream made modern between two rounds of one run.
  PDDoc pdf = Open(cases[0].objects);
  ASSERT_NE(pdf, nullptr);
  CosCopyRecord run(PDDocGetCosDoc(pdf), GetScratchCosDoc());
  run.Allow(true);
  RunChecks(pdf, {strict.get()});
  EXPECT_EQ(ReportLines(), Lines{kOld});
  // Permission is withdrawn before the edit and given again after it. The second round must not
  // repeat the answer of the first, which was the Caution line.
  run.Allow(false);
  const CosObj lzwStream = CosDocGetObjByID(PDDocGetCosDoc(pdf), 6);
  // Object 6 is the sixth string of the first case, the LZW stream. The type is asserted before
  // its dictionary is touched.
  ASSERT_EQ(CosObjGetType(lzwStream), CosStream);
  // Only the filter name changes and the data byte stays, so the empty report that follows rests
  // on the name in the dictionary.
  CosDictPut(CosStreamDict(lzwStream), ASAtomFromString("Filter"), CosNewName(PDDocGetCosDoc(pdf), 0, ASAtomFromString("DCTDecode")));
  run.Allow(true);
  RunChecks(pdf, {strict.get()});
  EXPECT_EQ(ReportLines(), Lines{});
}

TEST_F(DocumentChecksTest, UnusedDestinationsAreFoundWhateverRefersToTheOthers) {
  // However many destinations are unused, one line is expected. The link case has three names and
  // three routes: (T1) through a link's /Dest, D1 through a link's GoTo action, D2 through the
  // page's /AA entry. Overlooking one route would bring up the line. In the cyclic case D1 is used
  // by the open action, while D9 is used nowhere and must still be found after the loops among
  // items 5 and 6 and actions 7 and 8.
  struct Case {
    const char* what;
    std::string catalog;
    std::string page;
    std::vector<std::string> more;
    Lines lines;
  } cases[] = {
      {"no named destinations", "", "", {}, {}},
      {"one used by an outline item", "/Dests << /D1 [3 0 R /Fit] >> /Outlines 4 0 R", "",
       {"<< /First 5 0 R /Last 5 0 R /Count 1 >>", "<< /Title (One) /Parent 4 0 R /Dest /D1 >>"}, {}},
      {"a second one unused", "/Dests << /D1 [3 0 R /Fit] /D2 [3 0 R /Fit] >> /Outlines 4 0 R", "",
       {"<< /First 5 0 R /Last 5 0 R /Count 1 >>", "<< /Title (One) /Parent 4 0 R /Dest /D1 >>"},
       {"Caution: Unused destinations found in document"}},
      {"a name tree entry unused", "/Names << /Dests << /Names [(T1) [3 0 R /Fit]] >> >>", "", {},
       {"Caution: Unused destinations found in document"}},
      {"names used only by a link, its action and the page's action",
       "/Dests << /D1 [3 0 R /Fit] /D2 [3 0 R /Fit] >> /Names << /Dests << /Names [(T1) [3 0 R /Fit]] >> >>",
       "/Annots [4 0 R 5 0 R] /AA << /O << /S /GoTo /D /D2 >> >>",
       {"<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Dest (T1) >>",
        "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /A << /S /GoTo /D /D1 >> >>"},
       {}},
      {"outlines and actions in cycles",
       "/Dests << /D1 [3 0 R /Fit] /D9 [3 0 R /Fit] >> /Outlines 4 0 R /OpenAction 7 0 R", "",
       {"<< /First 5 0 R /Last 6 0 R /Count 2 >>", "<< /Title (A) /Parent 4 0 R /Next 6 0 R /First 6 0 R >>",
        "<< /Title (B) /Parent 4 0 R /Next 5 0 R /Prev 5 0 R /First 5 0 R >>",
        "<< /S /GoTo /D /D1 /Next 8 0 R >>", "<< /S /GoTo /D /D1 /Next [7 0 R 8 0 R] >>"},
       {"Caution: Unused destinations found in document"}},
  };
  for (const Case& c : cases) {
    PDDoc pdf = Document(c.catalog, c.page, c.more);
    ASSERT_NE(pdf, nullptr) << c.what;
    std::unique_ptr<XAVOperation> check = Make(kCheckUnusedDestinationsCode);
    EXPECT_EQ(Run(pdf, *check), c.lines) << c.what;
  }
}

TEST_F(DocumentChecksTest, UnusedDestinationsNeedASelectedDocumentAndAnEnabledCheck) {
  // Nothing refers to D2, so silence in the runs below comes from the severity or the options and
  // not from the document.
  PDDoc pdf = Document("/Dests << /D2 [3 0 R /Fit] >>");
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> disabled = Make(kCheckUnusedDestinationsCode, 1);
  EXPECT_EQ(Run(pdf, *disabled), Lines{});
  std::unique_ptr<XAVOperation> check = Make(kCheckUnusedDestinationsCode, 3);
  // At severity 3 the check would report D2, as the last run of this test does with default
  // options. Either of these two option sets is enough to keep it silent.
  EXPECT_EQ(Run(pdf, *check, {true, true, false}), Lines{});
  EXPECT_EQ(Run(pdf, *check, {false, true, true}), Lines{});
  // Two visits in one edit: two records, still one line.
  std::unique_ptr<XAVOperation> again(check->Clone());
  RunChecks(pdf, {check.get(), again.get()});
  EXPECT_EQ(ReportLines(), Lines{"Error: Unused destinations found in document"});
  GText name;
  check->GetName(name);
  EXPECT_EQ(Utf8Of(name), "Check Unused Destinations");
}

}  // namespace
