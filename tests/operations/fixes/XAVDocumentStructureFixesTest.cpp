// Remove Document Structure Compression over documents that qpdf wrote with
// object streams, and Change Document Encoding with the Optimize Document
// Structure operation it brings along: the saved files checked by qpdf and
// drawn the same by poppler, the report lines, and undo.
#include "binding/HostFrame.h"
#include "operations/fixes/XAVChangeDocumentEncoding.h"
#include "operations/fixes/XAVRemoveDocumentStructureCompression.h"
#include "pdfmodel/cos/CosObjRepository.h"
#include "tests/operations/fixes/DocumentFixFixture.h"

namespace document_fix_test {
namespace {

// Exercises the two fixes on small PDFs and compares three views of each result: the host's Cos
// objects, the saved file as qpdf reads it, and the rendered page. The fixture keeps the Cos
// object repository running for the whole life of the open document. A test opens a document, runs
// a fix through Run(Logged(...)), which fills records_, and then reads the report lines with a
// second fix object that never ran. Undo comes last, because it reverts the state checked before
// it.
const std::string kStructureContent = "0 0 1 rg 20 20 80 60 re f 1 0 0 RG 4 w 30 120 m 170 160 l S\n";

// Objects are numbered by position from 1, so contentStream is object 4, the font 5 and the
// outlines 6; inserting an entry means renumbering the references. The extra dictionaries give
// qpdf something to pack, since a stream such as object 4 cannot itself be stored in an object
// stream.
std::vector<std::string> PageWithFont(const std::string& contentStream) {
  return {
      "<< /Type /Catalog /Pages 2 0 R /Outlines 6 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 5 0 R >> >> "
      "/Contents 4 0 R >>",
      contentStream,
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Outlines /Count 0 >>",
  };
}

class DocumentStructureTest : public DocumentFixTest {
 protected:
  void SetUp() override {
    DocumentFixTest::SetUp();
    StartCosObjRepository();
  }
  void TearDown() override {
    // The order matters: the report records are dropped while their document is still open, and
    // the repository stops only after the document has closed.
    records_.reset();
    Close();
    StopCosObjRepository();
    DocumentFixTest::TearDown();
  }
  // The objects written by qpdf with object streams, opened.
  void OpenWithObjectStreams(const std::vector<std::string>& objects) {
    // files_ advances for both names, so the first call yields plain0.pdf and objstm1.pdf, and a
    // second call in the same test cannot overwrite them.
    const std::filesystem::path in = root_ / ("plain" + std::to_string(files_++) + ".pdf");
    const std::filesystem::path out = root_ / ("objstm" + std::to_string(files_++) + ".pdf");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before qpdf reads it.
    std::ofstream(in, std::ios::binary) << HandWrittenPdf(objects);
    // A failing ASSERT leaves only this helper, not the calling test; original_ then stays empty.
    ASSERT_EQ(std::system(("qpdf --object-streams=generate '" + in.string() + "' '" + out.string() + "'").c_str()), 0);
    // Guards the precondition: without a compressed object, the later checks for zero would prove
    // nothing.
    ASSERT_GT(CompressedObjects(out.string()), 0);
    original_ = out.string();
    OpenPath(out);
  }
  // The objects qpdf finds stored in object streams.
  int CompressedObjects(const std::string& path) {
    const std::string xref = Output("qpdf --show-xref '" + path + "' 2>/dev/null");
    int count = 0;
    for (size_t at = xref.find(": compressed"); at != std::string::npos; at = xref.find(": compressed", at + 1)) ++count;
    return count;
  }
  // The objects the host holds in object streams.
  int HostCompressedObjects() {
    const CosDoc cos = PDDocGetCosDoc(pd_);
    int count = 0;
    // Probes object numbers 1 to 63, ample for the six objects of PageWithFont plus what qpdf
    // adds. Larger test documents need a higher bound.
    for (ASInt32 id = 1; id < 64; ++id) {
      CosObj object;
      // The host call is judged first, so object is inspected only if fetching it raised no error;
      // unused numbers come back as null and are skipped.
      if (RunInHostFrame([&] { object = CosDocGetObjByID(cos, id); }) != 0 || CosObjGetType(object) == CosNull)
        continue;
      if (CosObjIsCompressed(object)) ++count;
    }
    return count;
  }
  std::string original_;
  std::string ContentFilter() {
    PDPage p = PDDocAcquirePage(pd_, 0);
    QPDFObjectHandle filter = host_->Documents().PageDict(p).getKey("/Contents").getDict().getKey("/Filter");
    PDPageRelease(p);
    return filter.isNull() ? "-" : filter.unparse();
  }
};

TEST_F(DocumentStructureTest, ObjectsLeaveTheirObjectStreams) {
  OpenWithObjectStreams(PageWithFont(Stream("", "BT /F1 24 Tf 20 100 Td (Hello) Tj ET " + kStructureContent)));
  // Drawn from qpdf's file on disk, so the reference picture does not depend on the host's own
  // saving.
  const std::string picture = RenderFile(original_);
  ASSERT_FALSE(picture.empty());
  EXPECT_GT(HostCompressedObjects(), 0);
  Run(Logged(new XAVRemoveDocumentStructureCompression));
  EXPECT_EQ(HostCompressedObjects(), 0);
  const std::string saved = Save();
  EXPECT_EQ(CompressedObjects(saved), 0);
  EXPECT_TRUE(QpdfChecks(saved));
  EXPECT_EQ(Render(), picture);
  XAVRemoveDocumentStructureCompression reporter;
  EXPECT_EQ(Lines(reporter), std::vector<std::string>{"Fixed: Removed document structure compression"});
  // Undo leaves the objects where they are now.
  History().Undo();
  EXPECT_EQ(HostCompressedObjects(), 0);
}

TEST_F(DocumentStructureTest, ADocumentWithoutObjectStreamsIsNotReported) {
  OpenPdf(PageWithFont(Stream("", kStructureContent)));
  Run(Logged(new XAVRemoveDocumentStructureCompression));
  EXPECT_EQ(Reported(kRemoveDocumentStructureCompressionCode), 0);
}

TEST_F(DocumentStructureTest, TheEncodingBringsItsOptimizeOperationFirst) {
  struct Case {
    int32_t encoding;
    bool dependency, ascii;
  };
  for (const Case& c : {Case{kEncodingASCII, true, true}, Case{kEncodingBinary, true, false}, Case{0, false, false}}) {
    XAVChangeDocumentEncoding fix(c.encoding);
    // The test frees the list but not its entries: the last one is the fix on this stack frame.
    std::unique_ptr<GPtrArray> list(fix.GetDependencies());
    ASSERT_EQ(list->Count(), c.dependency ? 2 : 1);
    // The array holds void pointers made from XAVOperation*, so both directions must cast through
    // that type; a pointer to the derived class may have a different address.
    EXPECT_EQ((*list)[list->Count() - 1], static_cast<void*>(static_cast<XAVOperation*>(&fix)));
    if (!c.dependency) continue;
    auto* optimize = dynamic_cast<XAVOptimizeDocumentStructure*>(static_cast<XAVOperation*>((*list)[0]));
    ASSERT_NE(optimize, nullptr);
    EXPECT_EQ(optimize, fix.GetDependency());
    EXPECT_EQ(optimize->KeepsAscii(), c.ascii);
    // Both flags follow the encoding. With ASCII always on, even a stream that has only
    // /FlateDecode gets an ASCII85 layer, as the next test shows.
    EXPECT_EQ(optimize->AsciiAlways(), c.ascii);
    EXPECT_FALSE(optimize->SkipsUnfiltered());
  }
}

TEST_F(DocumentStructureTest, ASCIIEncodingRewritesTheStreamsAndUndoGivesThemBack) {
  OpenPdf(PageWithFont(Stream("/Filter /FlateDecode", Deflate(kStructureContent))));
  const std::string picture = Render();
  ASSERT_FALSE(picture.empty());
  Run(Logged(new XAVChangeDocumentEncoding(kEncodingASCII)));
  // Filters are listed in decoding order: ASCII85 is undone first, then Flate.
  EXPECT_EQ(ContentFilter(), "[ /ASCII85Decode /FlateDecode ]");
  const std::string saved = Save();
  EXPECT_TRUE(QpdfChecks(saved));
  EXPECT_EQ(Render(), picture);
  XAVChangeDocumentEncoding reporter(kEncodingASCII);
  EXPECT_EQ(Lines(reporter), std::vector<std::string>{"Fixed: Document encoding changed to ASCII"});
  // A single undo step takes back the stream rewrite made by the Optimize operation that came with
  // the fix.
  History().Undo();
  EXPECT_EQ(ContentFilter(), "/FlateDecode");
  EXPECT_EQ(Render(), picture);
}

// The Optimize operation comes along here too, but without its ASCII flags a stream that is
// already Flate needs no rewrite, so no record is made.
TEST_F(DocumentStructureTest, BinaryEncodingOfABinaryDocumentReportsNothing) {
  OpenPdf(PageWithFont(Stream("/Filter /FlateDecode", Deflate(kStructureContent))));
  Run(Logged(new XAVChangeDocumentEncoding(kEncodingBinary)));
  EXPECT_EQ(ContentFilter(), "/FlateDecode");
  EXPECT_EQ(Reported(kChangeDocumentEncodingCode), 0);
}

}  // namespace
}  // namespace document_fix_test
