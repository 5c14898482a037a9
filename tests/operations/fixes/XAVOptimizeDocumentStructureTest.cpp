// Optimize Document Structure over documents whose streams carry the filter
// chains it rewrites: the new chains and data, the streams it leaves alone,
// the saved file checked by qpdf and drawn the same by poppler, and undo and
// redo giving back the document as it was (also after the fix that ran is
// gone) and as the fix left it.
#include "binding/HostFrame.h"
#include "operations/fixes/XACosFilterWalker.h"
#include "operations/fixes/XAVOptimizeDocumentStructure.h"
#include "pdfmodel/cos/CosObjRepository.h"
#include "tests/support/AlertToolkit.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/elements/XAPage.h"
#include "tests/operations/fixes/DocumentFixFixture.h"

namespace document_fix_test {
namespace {

std::string Ascii85(const std::string& data) {
  std::string out;
  for (size_t i = 0; i < data.size(); i += 4) {
    uint32_t v = 0;
    const size_t n = std::min<size_t>(4, data.size() - i);
    for (size_t k = 0; k < 4; ++k) v = v * 256 + (k < n ? static_cast<unsigned char>(data[i + k]) : 0);
    if (v == 0 && n == 4) {
      out += 'z';
      continue;
    }
    char group[5];
    for (int k = 4; k >= 0; --k) {
      group[k] = static_cast<char>('!' + v % 85);
      v /= 85;
    }
    out.append(group, n + 1);
  }
  return out + "~>";
}

const std::string kContent = "0 0 1 rg 20 20 80 60 re f 1 0 0 RG 4 w 30 120 m 170 160 l S\n";

// The page content (object 4) and a second stream (object 5) under the
// page's "PieceInfo", both with the given filter entries and stored data.
std::vector<std::string> WithStream(const std::string& filterEntries, const std::string& stored) {
  std::vector<std::string> objects = OnePage(kContent);
  objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
               "/PieceInfo << /Test << /Private 5 0 R >> >> >>";
  objects.push_back("<< " + filterEntries + " /Length " + std::to_string(stored.size()) + " >>\nstream\n" + stored +
                    "\nendstream");
  return objects;
}

class OptimizeTest : public DocumentFixTest {
 protected:
  void SetUp() override {
    DocumentFixTest::SetUp();
    StartCosObjRepository();
    // A stream the fix cannot read is reported in the standard alert.
    ASSERT_TRUE(alerts_.Start());
  }
  void TearDown() override {
    records_.reset();
    Close();
    StopCosObjRepository();
    alerts_.Stop();
    DocumentFixTest::TearDown();
  }
  AlertToolkit alerts_;
  QPDFObjectHandle Private() {
    PDPage p = PDDocAcquirePage(pd_, 0);
    QPDFObjectHandle dict = host_->Documents().PageDict(p);
    PDPageRelease(p);
    return dict.getKey("/PieceInfo").getKey("/Test").getKey("/Private");
  }
  static std::string Entry(QPDFObjectHandle stream, const char* key) {
    QPDFObjectHandle v = stream.getDict().getKey(key);
    return v.isNull() ? "-" : v.unparse();
  }
  static std::string Raw(QPDFObjectHandle stream) {
    std::shared_ptr<Buffer> b = stream.getRawStreamData();
    return std::string(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
  }
  static std::string Decoded(QPDFObjectHandle stream) {
    std::shared_ptr<Buffer> b = stream.getStreamData(qpdf_dl_generalized);
    return std::string(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
  }
  // The page and the private stream, references followed, with the
  // streams' filter entries and decoded data.
  std::string Snapshot() {
    PDPage p = PDDocAcquirePage(pd_, 0);
    QPDFObjectHandle page = host_->Documents().PageDict(p);
    PDPageRelease(p);
    QPDFObjectHandle priv = Private();
    return Entry(priv, "/Filter") + Entry(priv, "/DecodeParms") + Decoded(priv) + "|" +
           Entry(page.getKey("/Contents"), "/Filter") + Decoded(page.getKey("/Contents"));
  }
};

struct ChainCase {
  const char* name;
  std::string entries;  // the stream's filter entries
  std::string stored;   // its stored data
  bool keepAscii, asciiAlways, skipUnfiltered;
  const char* filter;  // the new Filter ("-" none); nullptr: left unchanged
  const char* parms;   // the new DecodeParms ("-" none)
  bool rawIsOldFlate;  // the new raw data is the old Flate layer
};

const std::string kData = "private data that compresses well well well well well well";

std::vector<ChainCase> ChainCases() {
  const std::string flate = Deflate(kData);
  return {
      {"AsciiOverFlate", "/Filter [/ASCII85Decode /FlateDecode]", Ascii85(flate), false, false, false, "/FlateDecode",
       "-", true},
      {"FlateStays", "/Filter /FlateDecode", flate, false, false, false, nullptr, "-", false},
      {"FlateGetsAscii", "/Filter /FlateDecode", flate, false, true, false, "[ /ASCII85Decode /FlateDecode ]", "-",
       false},
      {"AsciiOverFlateKept", "/Filter [/ASCIIHexDecode /FlateDecode]", Hex(flate), true, false, false, nullptr,
       "-", false},
      {"AsciiKeptOverNewFlate", "/Filter /ASCIIHexDecode", Hex(kData), true, false, false,
       "[ /ASCII85Decode /FlateDecode ]", "-", false},
      {"Unfiltered", "", kData, false, false, false, "/FlateDecode", "-", false},
      {"UnfilteredSkipped", "", kData, false, false, true, nullptr, "-", false},
      {"RunLength", "/Filter /RunLengthDecode", std::string(1, static_cast<char>(kData.size() - 1)) + kData + "\x80",
       false, false, false, "/FlateDecode", "-", false},
      {"UnknownKept", "/Filter [/ASCIIHexDecode /Private] /DecodeParms [null << /K 1 >>]", Hex("opaque"), false,
       false, false, "[ /FlateDecode /Private ]", "[ null << /K 1 >> ]", false},
      {"DctKeptWithParms", "/Filter [/ASCIIHexDecode /DCTDecode] /DecodeParms [null << /ColorTransform 0 >>]",
       Hex("jpeg bytes"), false, false, false, "/DCTDecode", "<< /ColorTransform 0 >>", false},
  };
}

class FilterChainTest : public OptimizeTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(FilterChainTest, TheStreamGetsItsNewChain) {
  const ChainCase& c = GetParam();
  OpenPdf(WithStream(c.entries, c.stored));
  const std::string oldFilter = Entry(Private(), "/Filter");
  const std::string oldRaw = Raw(Private());
  Run(Logged(new XAVOptimizeDocumentStructure(c.keepAscii, c.asciiAlways, c.skipUnfiltered)));
  QPDFObjectHandle priv = Private();
  if (c.filter == nullptr) {
    EXPECT_EQ(Entry(priv, "/Filter"), oldFilter);
    EXPECT_EQ(Raw(priv), oldRaw);
    return;
  }
  EXPECT_EQ(Entry(priv, "/Filter"), c.filter);
  EXPECT_EQ(Entry(priv, "/DecodeParms"), c.parms);
  if (c.rawIsOldFlate) {
    EXPECT_EQ(Raw(priv), Deflate(kData));
  }
  // Streams whose filters all decode give back the same data.
  if (std::string(c.filter).find("Private") == std::string::npos &&
      std::string(c.filter).find("DCT") == std::string::npos) {
    EXPECT_EQ(Decoded(priv), kData);
  }
  EXPECT_TRUE(QpdfChecks(Save()));
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterChainTest, ::testing::ValuesIn(ChainCases()),
                         [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST_F(OptimizeTest, UndoGivesTheOldStreamsBackAfterTheFixIsGoneAndRedoRewritesThem) {
  OpenPdf(WithStream("/Filter /ASCIIHexDecode", Hex(kData)));
  const std::string before = Snapshot();
  const std::string picture = Render();
  ASSERT_FALSE(picture.empty());
  // The edit owns the fix it runs and frees it after the run; only the
  // clone it keeps for undo holds the replaced streams now.
  Run(Logged(new XAVOptimizeDocumentStructure(false, false, false)));
  const std::string after = Snapshot();
  EXPECT_NE(after, before);
  EXPECT_EQ(Entry(Private(), "/Filter"), "/FlateDecode");
  EXPECT_EQ(Render(), picture);
  XAVOptimizeDocumentStructure reporter(false, false, false);
  EXPECT_EQ(Lines(reporter), std::vector<std::string>{"Fixed: Objects compressed (2 x)"});
  History().Undo();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Render(), picture);
  History().Redo();
  EXPECT_EQ(Snapshot(), after);
  History().Undo();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(QpdfChecks(Save()));
}

TEST_F(OptimizeTest, ADocumentWithNothingToImproveIsLeftAloneAndUnreported) {
  OpenPdf(WithStream("/Filter /FlateDecode", Deflate(kData)));
  // The page content is unfiltered: let it be skipped.
  const std::string before = Snapshot();
  Run(Logged(new XAVOptimizeDocumentStructure(false, false, true)));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Reported(kOptimizeDocumentStructureCode), 0);
}

TEST_F(OptimizeTest, MetadataAndAStreamThatRefersToItselfEndTheWalk) {
  std::vector<std::string> objects = WithStream("/Self 5 0 R /Filter /ASCIIHexDecode", Hex(kData));
  objects[0] = "<< /Type /Catalog /Pages 2 0 R /Metadata 6 0 R >>";
  objects.push_back(Stream("/Type /Metadata /Subtype /XML", "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>"));
  OpenPdf(objects);
  Run(Logged(new XAVOptimizeDocumentStructure(false, false, false)));
  QPDFObjectHandle priv = Private();
  EXPECT_EQ(Entry(priv, "/Filter"), "/FlateDecode");
  EXPECT_EQ(Decoded(priv), kData);
  // The metadata stays unfiltered.
  EXPECT_EQ(Entry(Catalog().getKey("/Metadata"), "/Filter"), "-");
  EXPECT_TRUE(QpdfChecks(Save()));
}

TEST_F(OptimizeTest, ADamagedStreamKeepsItsFilterEntries) {
  // LZW data that cannot be decoded: the rewrite fails; the stream's own
  // entries, changed while it is read, are put back.
  OpenPdf(WithStream("/Filter [/LZWDecode /FlateDecode] /DecodeParms [<< /EarlyChange 0 >> null]",
                     std::string("\xff\xff\xff\xff\xff\xff\xff\xff", 8)));
  const std::string filter = Entry(Private(), "/Filter");
  const std::string parms = Entry(Private(), "/DecodeParms");
  CosObj result;
  PDPage p = PDDocAcquirePage(pd_, 0);
  CosObj page = PDPageGetCosObj(p);
  PDPageRelease(p);
  CosObj priv = CosDictGet(CosDictGet(CosDictGet(page, ASAtomFromString("PieceInfo")), ASAtomFromString("Test")),
                           ASAtomFromString("Private"));
  bool made = false;
  const ASInt32 error = RunInHostFrame(
      [&] { made = XACosFilterWalker::Run(priv, result, PDDocGetCosDoc(pd_), false, false, false); });
  EXPECT_NE(error, 0);
  EXPECT_FALSE(made);
  EXPECT_EQ(Entry(Private(), "/Filter"), filter);
  EXPECT_EQ(Entry(Private(), "/DecodeParms"), parms);
}

// A damaged stream stays as it was; the others are rewritten, and the saved
// file passes qpdf's check as far as its data allows.
TEST_F(OptimizeTest, ADamagedStreamIsSkippedAndTheWalkGoesOn) {
  OpenPdf(WithStream("/Filter [/LZWDecode /FlateDecode] /DecodeParms [<< /EarlyChange 0 >> null]",
                     std::string("\xff\xff\xff\xff\xff\xff\xff\xff", 8)));
  const std::string filter = Entry(Private(), "/Filter");
  const std::string raw = Raw(Private());
  Run(Logged(new XAVOptimizeDocumentStructure(false, false, false)));
  EXPECT_EQ(Entry(Private(), "/Filter"), filter);
  EXPECT_EQ(Raw(Private()), raw);
  // The unfiltered page content was rewritten all the same.
  PDPage p = PDDocAcquirePage(pd_, 0);
  QPDFObjectHandle contents = host_->Documents().PageDict(p).getKey("/Contents");
  PDPageRelease(p);
  EXPECT_EQ(Entry(contents, "/Filter"), "/FlateDecode");
  EXPECT_EQ(Decoded(contents), kContent);
}

// The replaced streams belong to every copy that can still undo: a clone
// undoes after the fix it was made from is gone.
TEST_F(OptimizeTest, ACloneUndoesAfterItsSourceIsGone) {
  OpenPdf(WithStream("/Filter /ASCIIHexDecode", Hex(kData)));
  const std::string before = Snapshot();
  XADocument document(pd_);
  std::unique_ptr<XAVOptimizeDocumentStructure> clone;
  {
    XAVOptimizeDocumentStructure fix(false, false, false);
    ASSERT_TRUE(fix.ApplyNewValue(document));
    clone.reset(dynamic_cast<XAVOptimizeDocumentStructure*>(fix.Clone()));
  }
  EXPECT_NE(Snapshot(), before);
  clone->RestoreOldValue(document);
  EXPECT_EQ(Snapshot(), before);
}

// An image element gets a new host image over the rewritten XObject; undo
// and redo exchange the old and the new one.
TEST_F(OptimizeTest, AnImageElementWrapsTheRewrittenXObject) {
  OpenPdf(OnePage("q 20 0 0 20 10 10 cm /Im0 Do Q", "/XObject << /Im0 5 0 R >>",
                  {Stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                          "/BitsPerComponent 8 /Filter /ASCIIHexDecode",
                          Hex(std::string("\x00\x40\x80\xff", 4)))}));
  XADocument document(pd_);
  XAPage* page = document.GetPage(0);
  ASSERT_NE(page, nullptr);
  auto* image = dynamic_cast<XAImage*>(page->GetContent()->GetChild(0, kWholeElement));
  ASSERT_NE(image, nullptr);
  auto filterOf = [&] {
    QPDFObjectHandle stream = host_->Documents().Cos(PDDocGetCosDoc(pd_)).Object(image->GetImageCosObj());
    return Entry(stream, "/Filter") + std::to_string(Decoded(stream).size());
  };
  const std::string before = filterOf();
  XAVOptimizeDocumentStructure fix(false, false, false);
  ASSERT_TRUE(fix.ApplyNewValue(*image));
  EXPECT_EQ(fix.GetImageCount(), 1);
  const std::string after = filterOf();
  EXPECT_EQ(after, "/FlateDecode" + std::to_string(4));
  fix.RestoreOldValue(*image);
  EXPECT_EQ(filterOf(), before);
  fix.ReapplyNewValue(*image);
  EXPECT_EQ(filterOf(), after);
}

}  // namespace
}  // namespace document_fix_test
