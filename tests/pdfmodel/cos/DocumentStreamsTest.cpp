#include "pdfmodel/cos/DocumentStreams.h"

#include "pdfmodel/cos/CosCopyRecord.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

class DocumentStreamsTest : public CosTest {
 protected:
  // A stream under the key of the catalog, with the filter unless empty.
  void AddStream(const char* key, const char* filter, const char* data) {
    CosObj dict = Dict();
    if (*filter) Put(dict, "Filter", Name(filter));
    Put(CosDocGetRoot(cos), key, Stream(data, dict));
  }
  StreamScanResult ScanNow(bool collect) {
    StreamScanOptions options;
    options.collectFilters = collect;
    StreamScanResult out;
    EXPECT_TRUE(ScanDocumentStreams(doc, out, options));
    return out;
  }
};

using Bits = std::vector<int32_t>;

// The streams of the catalog's entries, in the order of their keys, and of
// the arrays they hold, in order; each stream judged once.
TEST_F(DocumentStreamsTest, StreamsAreJudgedInTheOrderTheyAreReached) {
  CosObj list = Array();
  CosObj dct = Dict();
  Put(dct, "Filter", Name("DCTDecode"));
  CosObj shared = Stream("x", dct);
  CosObj lzw = Dict();
  Put(lzw, "Filter", Name("LZWDecode"));
  CosArrayInsert(list, 0, shared);
  CosArrayInsert(list, 1, Stream("y", lzw));
  CosArrayInsert(list, 2, shared);
  Put(CosDocGetRoot(cos), "List", list);
  const StreamScanResult out = ScanNow(true);
  EXPECT_TRUE(out.anyStream);
  EXPECT_FALSE(out.allAscii);
  EXPECT_TRUE(out.compressed);
  EXPECT_EQ(out.filterBits, (Bits{8, 32}));
}

// While the run only reads the document one scan answers every caller, each
// with what it asked for; once the document may have changed (a visit that
// may change it came between) the next caller has it walked again.
TEST_F(DocumentStreamsTest, OneScanAnswersEveryCallerWhileTheDocumentCannotChange) {
  AddStream("DsFirst", "", "plain text\n");
  CosCopyRecord run(cos, GetScratchCosDoc());
  run.Allow(true);
  StreamScanResult collected = ScanNow(true);
  EXPECT_TRUE(collected.allAscii);
  EXPECT_FALSE(collected.compressed);
  EXPECT_EQ(collected.filterBits, Bits{0});
  // A change the run's contract rules out while it only reads: still the
  // answer of the one scan, for either caller.
  AddStream("DsSecond", "LZWDecode", "z");
  StreamScanResult plain = ScanNow(false);
  EXPECT_TRUE(plain.anyStream);
  EXPECT_TRUE(plain.allAscii);
  EXPECT_TRUE(plain.filterBits.empty());
  EXPECT_EQ(ScanNow(true).filterBits, Bits{0});
  // A visit that may change the document: walked again, and again after.
  run.Allow(false);
  EXPECT_EQ(ScanNow(true).filterBits, Bits{32});
  AddStream("DsThird", "FlateDecode", "z");
  run.Allow(true);
  collected = ScanNow(true);
  EXPECT_FALSE(collected.allAscii);
  EXPECT_TRUE(collected.compressed);
  EXPECT_EQ(collected.filterBits, (Bits{32, 16}));
  plain = ScanNow(false);
  EXPECT_FALSE(plain.allAscii);
  EXPECT_FALSE(plain.compressed);
  EXPECT_TRUE(plain.filterBits.empty());
}

// The walk for the storage facts makes the stream scan on the way, each
// walk keeping to its own paths: the scan leaves out the catalog's metadata
// wherever it is reached and enters no stream; the old stream search leaves
// out every "Metadata" entry and enters streams' dictionaries; the
// compression search goes everywhere. Its scan is the scan made alone.
TEST_F(DocumentStreamsTest, TheStorageWalkMakesTheScanAsItIsMadeAlone) {
  auto stream = [&](const char* filter, const char* data, CosObj dict) {
    if (*filter) Put(dict, "Filter", Name(filter));
    return Stream(data, dict);
  };
  CosObj lzwUnderMetadata = stream("LZWDecode", "a", Dict());
  CosObj metadataDict = Dict();
  Put(metadataDict, "Metadata", lzwUnderMetadata);
  CosObj catalogMetadata = stream("", "<x/>", Dict());
  CosObj formDict = Dict();
  Put(formDict, "Inner", stream("RunLengthDecode", "b", Dict()));
  Put(formDict, "Meta", metadataDict);
  CosObj list = Array();
  CosArrayInsert(list, 0, stream("DCTDecode", "c", formDict));
  CosArrayInsert(list, 1, catalogMetadata);
  CosArrayInsert(list, 2, stream("FlateDecode", "d", Dict()));
  CosObj root = CosDocGetRoot(cos);
  Put(root, "Metadata", catalogMetadata);
  Put(root, "DsList", list);
  StreamScanResult alone = ScanNow(true);
  EXPECT_EQ(alone.filterBits, (Bits{8, 16}));
  CosCopyRecord run(cos, GetScratchCosDoc());
  run.Allow(true);
  DocumentStorageFacts facts;
  ASSERT_TRUE(DocumentStorageFactsOf(doc, facts));
  // The run-length stream inside the form's dictionary is old; the LZW one
  // is reached only through a "Metadata" entry.
  EXPECT_TRUE(facts.oldStream[0]);
  EXPECT_TRUE(facts.oldStream[1]);
  EXPECT_FALSE(facts.compressed);
  const StreamScanResult shared = ScanNow(true);
  EXPECT_EQ(shared.filterBits, alone.filterBits);
  EXPECT_EQ(shared.allAscii, alone.allAscii);
  EXPECT_EQ(shared.anyStream, alone.anyStream);
  EXPECT_EQ(shared.compressed, alone.compressed);
  // Without the run-length stream (changed between two rounds) the LZW
  // stream under "Metadata" is still left out, and the unfiltered catalog
  // metadata, reached through the list too, is old only when unfiltered
  // streams are.
  run.Allow(false);
  Put(formDict, "Inner", Int(0));
  run.Allow(true);
  ASSERT_TRUE(DocumentStorageFactsOf(doc, facts));
  EXPECT_TRUE(facts.oldStream[0]);
  EXPECT_FALSE(facts.oldStream[1]);
}

// Outside a run nothing is kept: every scan walks the document as it is.
TEST_F(DocumentStreamsTest, WithoutARunEveryScanWalksTheDocument) {
  AddStream("DsFirst", "", "text");
  EXPECT_TRUE(ScanNow(false).allAscii);
  AddStream("DsSecond", "", "\x01\x02");
  EXPECT_FALSE(ScanNow(false).allAscii);
  EXPECT_FALSE(ScanNow(true).allAscii);
}

}  // namespace
