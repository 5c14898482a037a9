// The simple Cos copier that rebuilds an object inside one target document,
// and small utilities over streams and dictionaries: copying a stream
// dictionary's entries, stamping "LastModified", writing a stream's decoded
// data into a file, and the encoding analysis of a document's streams.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GArray.h"

class GFile;
class GFileType;

void SetCosCopyTarget(CosDoc doc);
CosDoc GetCosCopyTarget();
// Copies are made in the copy target; objects already indirect in it are
// shared. An object met again while it is being copied (a cycle outside the
// target) becomes a null object, and nesting beyond kCosMaxCopyDepth too.
CosObj CopyCosObjToTarget(CosObj obj);
CosObj CloneCosObj(CosObj obj, bool useObjectsDocument);
// A new object in obj's own document, its direct parts copied and the
// indirect objects it refers to shared (a pattern changed apart from the
// one it was made from keeps naming the same resources).
CosObj CopyCosObjSharing(CosObj obj);
void CopyStreamDictEntries(CosObj stream, CosObj target, const GArray<ASAtom>& excluded);
void SetLastModified(CosObj dict);
// Writes the stream's decoded data into a temporary file beside the target
// and puts it in the target's place only when every byte was written: the
// old file stays as it was on any failure, and the answer says which.
bool WriteStreamToFile(CosObj stream, const GFile& file, const GFileType* fileType);
// The image's sample data as the host keeps it (its stored bytes when
// encoded is true). Host errors pass on to the caller.
std::unique_ptr<ASUns8[]> GetImageData(PDEImage image, ASUns32& length, bool& encoded);

// Stream encoding analysis.
bool IsFlateEncodedStreamDict(CosObj dict);
bool AllPageContentsFlate(PDDoc doc);
bool AnalyseStreamEncoding(PDDoc doc, GArray<int32_t>& filters, bool& allAscii, bool& someBinaryFilter,
                           bool collectFilters, bool testUnfilteredData, bool skipMetadata);
bool DocumentIsAscii(PDDoc doc, bool& allAscii, bool skipMetadata);
void FilterBitOfName(ASAtom name, GArray<int32_t>& filters);
void AddUniqueInt(int32_t value, GArray<int32_t>& values);

// The state of one ASCII/binary walk over a document's streams.
struct StreamEncodingAnalysis {
  bool allAscii = true;
  bool someBinary = false;
  bool collect = false;
  bool testUnfiltered = false;
  bool foundStream = false;
  GArray<int32_t> filters;
  std::unordered_set<ASInt32> visited;  // indirect object numbers met
};
// The walk step for one value: each indirect object once, dictionaries in
// key order, arrays in order, streams examined.
void WalkStreamsOfValue(CosObj value, StreamEncodingAnalysis& analysis, int depth);
// The enumeration step behind the host callback the Cos copy module makes.
ASBool WalkStreamsEnumProc(CosObj key, CosObj value, void* analysis);
void ExamineStreamEncoding(CosObj stream, StreamEncodingAnalysis& analysis);
