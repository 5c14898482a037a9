// Questions about a document's streams as a whole: whether its page contents
// are Flate-compressed, and whether the streams reached from its catalog are
// written as 7-bit text. The walks keep their own stack and visit each
// indirect object once, so deep or cyclic object graphs end.
#pragma once

#include <cstdint>
#include <vector>

#include "binding/CosCalls.h"
#include "platform/hostapi/PDModel.h"

// A stream dictionary's "Filter" is Flate: the name "FlateDecode", an array
// ["FlateDecode"] or ["Fl"], or an ASCII filter followed by one of those.
bool IsStreamCompressed(CosObj streamDict);
// Every page's "Contents" is a stream, or an array of streams, that passes
// IsStreamCompressed. A page without contents, with other contents or that
// the host cannot read fails; a page object that is no dictionary is
// skipped.
bool AreContentsCompressed(PDDoc doc);

struct StreamScanResult {
  // Whether any stream was met.
  bool anyStream = false;
  // Whether every stream met is ASCII: an ASCII filter first, or unfiltered
  // data of printable bytes, line feeds and carriage returns only (the data
  // is read only when the options ask for it).
  bool allAscii = true;
  // Whether any stream carries a filter other than the two ASCII filters.
  bool compressed = false;
  // When collected: the filter bits in use (1 ASCIIHexDecode, 2
  // ASCII85Decode, 4 CCITTFaxDecode, 8 DCTDecode, 16 FlateDecode, 32
  // LZWDecode, 64 RunLengthDecode, 256 JPXDecode, 512 any other), each once,
  // in the order they were met; the single bit 0 when no stream carries one.
  std::vector<int32_t> filterBits;
  // Whether the data of a stream that had to be read could not be.
  bool unreadable = false;
};
struct StreamScanOptions {
  bool collectFilters = false;
  bool testUnfilteredData = true;
};
// Walks from every entry of the catalog (the catalog's "Metadata" left
// out wherever it is reached), dictionaries in sorted key order and arrays in order, each indirect
// object once; a stream is judged and not entered. False when the host
// failed around the scan or could not read a stream's data; the result
// then holds what was found. While the document cannot change (see
// CosReadRound) one scan answers every caller.
bool ScanDocumentStreams(PDDoc doc, StreamScanResult& out, const StreamScanOptions& options = {});

// Whether a stream's filter is old: none of CCITT fax, DCT, Flate, JBIG2 and
// JPX (an unfiltered stream is old unless accepted).
bool IsOldStream(CosObj stream, bool acceptUnfiltered);
// Whether the object is stored compressed; a host error counts as not.
bool StoredCompressed(CosObj object);

// How the document is stored, as walks from the catalog find it: whether a
// stream reached without passing a "Metadata" entry is old (by index: with
// unfiltered streams old, or accepted), and whether an object reached at
// all is stored compressed (asked only of hosts that can tell).
struct DocumentStorageFacts {
  bool oldStream[2] = {false, false};
  bool compressed = false;
};
// The facts from one walk of the document while the run under way only
// reads it (see CosReadRound); the walk makes the stream scan too when none
// is kept yet, so that ScanDocumentStreams answers from it. False when
// nothing may be kept or the host failed during the walk: the caller then
// walks on its own, so that a damaged file ends each walk where it always
// did.
bool DocumentStorageFactsOf(PDDoc doc, DocumentStorageFacts& out);
