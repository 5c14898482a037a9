// Questions about a document's streams as a whole: whether its page contents
// are Flate-compressed, and whether the streams reached from its catalog are
// written as 7-bit text. The walks keep their own stack and visit each
// indirect object once, so deep or cyclic object graphs end.
#pragma once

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
  // data of printable bytes, line feeds and carriage returns only.
  bool allAscii = true;
};
// Walks from every entry of the catalog (the catalog's "Metadata" left
// out); a stream is judged and not entered. False when the host failed
// around the scan.
bool ScanDocumentStreams(PDDoc doc, StreamScanResult& out);
