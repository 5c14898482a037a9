// The Cos-utilities library: fixed-number and matrix conversions, texts in
// the system code page, host path names, comparison of Cos objects by
// content, and the hidden scratch document in which objects can be made that
// belong to no user document. Everything runs on the host's UI thread.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "binding/PDModelCalls.h"
#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GModule.h"
#include "foundation/base/GText.h"
#include "foundation/base/XARect.h"

class GFile;
class GCosObjectPool;

// Library start and stop (reference counted; modules run on the first start
// and the last stop; a module whose Init throws leaves the library stopped,
// see GLibraryStart).
bool StartCosUtilities();
void StopCosUtilities();
void RegisterCosUtilitiesModule(GModule* module);
int CosUtilitiesStartCount();

// Scratch document (made on first use, closed at the library's stop).
CosDoc GetScratchCosDoc();
GCosObjectPool* GetScratchObjectPool();
PDPage CreateScratchPage(const ASFixedRect& rect);
void ReleaseScratchPage(PDPage page);

// Numbers and matrices. A double is stored as the nearest 16.16 value
// (half-way away from zero); values outside the fixed range are clamped to it.
ASFixed DoubleToFixed(double value);
inline double FixedToDouble(ASFixed value) { return value / 65536.0; }
void FixedMatrixToDoubles(const ASFixed in[6], double out[6]);
void DoubleMatrixToFixed(const double in[6], ASFixed out[6]);
// The same conversions between the host's matrix and the page model's.
XAMatrix FixedMatrixToXAMatrix(const ASFixedMatrix& in);
ASFixedMatrix XAMatrixToFixed(const XAMatrix& in);
void FixedRectToDoubles(const ASFixedRect& rect, double out[4]);  // left, bottom, right, top
void DoubleRectToFixed(const double in[4], ASFixedRect& out);
// Whether every coordinate (left, bottom, right, top) survives the way
// through 16.16 fixed point and back within the tolerance.
bool RectFitsFixedPoint(const double rect[4], double tolerance);
void ReadCosMatrix(CosObj array, double out[6]);
// Numbers of either Cos kind: an integer as it is, a fixed number / 65536.
// The value of anything else is the host's fixed-value error.
bool CosIsNumber(CosObj value);
double CosNumberValue(CosObj value);

// Texts.
void ToPlatformText(const GBytes& bytes, GText& out);
GText PlatformText(const GBytes& bytes);
void ToPlatformBytes(const GText& text, GBytes& out);
GBytes PlatformBytes(const GText& text);
void SpotFunctionDisplayName(const char* name, GBytes& out);
ASPathName CreateHostPathName(const GFile& file);

// Comparison.
struct CosDictEntry {
  int32_t key;  // the key's atom
  CosObj value;
};
bool CosObjSame(CosObj a, CosObj b);
// Structural equality. Cycles through indirect objects are compared once
// (a pair met again while it is being compared counts as equal), and nesting
// deeper than kCosMaxCompareDepth answers false, so crafted files end.
inline constexpr int kCosMaxCompareDepth = 256;
bool CosObjDeepEqual(CosObj a, CosObj b);
// The entries of a dictionary in the host's enumeration order.
std::vector<CosDictEntry> CosDictEntriesOf(CosObj dict);
// Puts a dictionary back to the entries it had (as CosDictEntriesOf gave them).
void CosDictRestoreEntries(CosObj dict, const std::vector<CosDictEntry>& entries);
// The items of an array, and the array put back to the items it had.
std::vector<CosObj> CosArrayItemsOf(CosObj array);
void CosArrayRestoreItems(CosObj array, const std::vector<CosObj>& items);
// Appends a dictionary's entries to out, in the order of their keys' atoms
// (and of the values' handles under one key).
void CollectSortedDictEntries(CosObj dict, GArray<CosDictEntry>& out);
// Appends the items of an array in their order, asked of the host in one
// call rather than item by item (for walks over many arrays).
void AppendCosArrayItems(CosObj array, std::vector<CosObj>& out);
// The object numbers a walk has entered: a bit each for the numbers a file
// commonly uses, a set for the few beyond.
class CosObjIdSet {
 public:
  // Whether the number is new to the set (it is in it from now on).
  bool Insert(ASInt32 id);

 private:
  static constexpr ASInt32 kBitLimit = 1 << 24;
  std::vector<uint64_t> fBits;
  std::unordered_set<ASInt32> fOthers;
};
// A number that stays the same, and not 0, for as long as the document's
// objects cannot change: while the run under way lets the visits that only
// read it share their copies of its objects (see CosCopyRecord). An answer
// about the document kept under it may be given again while it is the same;
// 0 when nothing may be kept.
uint32_t CosReadRound(CosDoc doc);
bool CosStreamsEqual(CosObj a, CosObj b);
// Whether two streams hold the same data once decoded, whatever their filters.
bool CosStreamsDataEqual(CosObj a, CosObj b);
// Whether content written from elements is the content read, but for the
// line breaks a writer puts between the pieces it copies as they were read
// (before whitespace of the read bytes, or at their end): both draw alike.
bool CosContentsReadAlike(CosObj written, CosObj read);
// Whether every name of the resources `readWith` that a content stream may
// use means in `now` what it meant there. A name whose text the content
// does not hold is one it does not use; a content holding a name written
// with # escapes is judged by the whole dictionaries.
bool CosContentNamesResolveAlike(CosObj contents, CosObj readWith, CosObj now);

// Shared atoms made by the Cos copy module's start.
struct CosSharedAtoms {
  ASAtom type, page, linkKey, pageNr, catalog, lastModified, filter, contents;
};
const CosSharedAtoms& CosAtoms();
// The host callback around the stream-encoding walk's enumeration step.
ASCallback CosStreamWalkCallback();
