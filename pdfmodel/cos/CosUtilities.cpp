/*
 * Gives the PDF object layer its common tools: object and stream comparison, dictionary and array
 * snapshots, fixed-point conversion, text conversion and a scratch document. Two modules register
 * themselves during static construction; StartCosUtilities and StopCosUtilities run the registered
 * list, which sets up and frees the shared buffers, atoms and host callback. The scratch document
 * is made on first request and closed when its module exits. Comparisons borrow their buffers from
 * the first module, so one stream or string comparison must finish with them before the next
 * begins.
 */
#include "pdfmodel/cos/CosUtilities.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GLibraryStart.h"
#include "pdfmodel/cos/CosCopyRecord.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosStreamUtilities.h"
#include "pdfmodel/cos/ExtGStateDefaults.h"
#include "pdfmodel/cos/GCosObjectPool.h"
#include "pdfmodel/cos/HostVersion.h"

// Both comparisons read the stored bytes block by block.
bool StreamBytesEqual(CosObj a, CosObj b, int32_t block, ASInt32 mode = cosOpenRaw);

namespace {

// The list is a local static so that it exists as soon as the first module constructor asks for
// it, whatever order the static objects are built in.
GModuleList& CosUtilitiesModuleList() {
  static GModuleList list;
  return list;
}
GLibraryStart gStart;

constexpr int32_t kStreamBlock = 16384;
constexpr int32_t kStreamBlockSmall = 16;

// ---- Cos-utilities module: comparison buffers and string tables ----------

const GStringTableEntry kMessages[] = {
    {2990, "Tarlemo"},
    {2991, "Documentation"},
    {2992, "Error"},
    {2993, "The manual file '%1' is missing"},
    {2994, "Acrobat Exception"},
    {2995, "Acrobat raised the following exception:\n\n%1"},
    {2996, "Ignore"},
    {2997, "Debug"},
};
// The ids must run on without a gap, because SpotFunctionDisplayName counts up from 65000 and
// stops at the first id without text. A new name takes 65021 here and needs its display text at
// 66021.
const GStringTableEntry kSpotNames[] = {
    {65000, "Round"},     {65001, "Diamond"},          {65002, "Ellipse"},
    {65003, "EllipseA"},  {65004, "InvertedEllipseA"}, {65005, "EllipseB"},
    {65006, "EllipseC"},  {65007, "InvertedEllipseC"}, {65008, "Line"},
    {65009, "LineX"},     {65010, "LineY"},            {65011, "Square"},
    {65012, "Cross"},     {65013, "Rhombold"},         {65014, "DoubleDot"},
    {65015, "InvertedDoubleDot"}, {65016, "SimpleDot"}, {65017, "InvertedSimpleDot"},
    {65018, "CosineDot"}, {65019, "Double"},           {65020, "InvertedDouble"},
};
// Each display text sits exactly 1000 above the id of its name: LineX is 65009, "Line X" is 66009.
const GStringTableEntry kSpotDisplayNames[] = {
    {66000, "Round"},      {66001, "Diamond"},            {66002, "Ellipse"},
    {66003, "Ellipse A"},  {66004, "Inverted ellipse A"}, {66005, "Ellipse B"},
    {66006, "Ellipse C"},  {66007, "Inverted ellipse C"}, {66008, "Line"},
    {66009, "Line X"},     {66010, "Line Y"},             {66011, "Square"},
    {66012, "Cross"},      {66013, "Rhombold"},           {66014, "Double Dot"},
    {66015, "Inverted Double Dot"}, {66016, "Simple Dot"}, {66017, "Inverted Simple Dot"},
    {66018, "Cosine Dot"}, {66019, "Double"},             {66020, "Inverted Double"},
};

// The two blocks that stream comparisons read into, allocated by the first
// comparison and kept until the module's exit.
struct StreamCompareBuffers {
  std::vector<char> a, b;
  // Grows the blocks but does not shrink them, so comparisons with different block sizes can share
  // them.
  void Reserve(size_t n) {
    if (a.size() < n) a.resize(n);
    if (b.size() < n) b.resize(n);
  }
  void Free() {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<char>().swap(a);
    std::vector<char>().swap(b);
  }
};

// The first string of a comparison is copied here before the second is read
// (the host may reuse its buffer): strings up to 256 bytes without an
// allocation, longer ones into a temporary buffer for that one comparison.
struct StringCompareBuffer {
  static constexpr int32_t kCapacity = 256;
  char* buffer = nullptr;
  int32_t capacity = 0;
  char* temporary = nullptr;

  void Make() {
    buffer = new char[kCapacity];
    capacity = kCapacity;
  }
  void Free() {
    delete[] temporary;
    delete[] buffer;
    buffer = temporary = nullptr;
    capacity = 0;
  }
  // Holds one string at a time, and Drop must follow before the next Hold. 256 bytes still fit the
  // fixed buffer, 257 go into a temporary one, and so does any length while Make has not run.
  const char* Hold(const char* bytes, int32_t n) {
    char* to = buffer;
    if (n > capacity || to == nullptr) to = temporary = new char[n > 0 ? n : 1];
    if (n > 0) std::memcpy(to, bytes, n);
    return to;
  }
  void Drop() {
    delete[] temporary;
    temporary = nullptr;
  }
};

// Owns the comparison buffers and registers the string tables. The string buffer is allocated at
// start, whereas the stream blocks wait for the first stream comparison.
struct CosUtilitiesModule : GModule {
  CosUtilitiesModule() { RegisterCosUtilitiesModule(this); }
  void Init() override {
    initialised = true;
    DetectHostVersion();
    streams.Free();
    strings.Make();
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kMessages,
                        static_cast<int32_t>(std::size(kMessages)));
    RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kSpotNames,
                        static_cast<int32_t>(std::size(kSpotNames)));
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kSpotDisplayNames,
                        static_cast<int32_t>(std::size(kSpotDisplayNames)));
  }
  void Exit() override {
    ClearHostVersion();
    streams.Free();
    strings.Free();
    initialised = false;
  }
  bool initialised = false;
  StreamCompareBuffers streams;
  StringCompareBuffer strings;
};
CosUtilitiesModule gCosUtilitiesModule;

// ---- Cos copy module: shared atoms and the scratch document --------------

struct ScratchDocument {
  bool created = false;
  PDDoc doc = nullptr;
  CosDoc cosDoc = nullptr;
  GCosObjectPool* pool = nullptr;
  // Kept in step with the document: the page at position i of this vector is page i of the scratch
  // document.
  std::vector<PDPage> pages;
};

// Holds the shared atoms, the callback for the stream walk and the scratch document. Init prepares
// the first two but leaves the scratch document uncreated, so a run that needs none does not pay
// for one.
struct CosCopyModule : GModule {
  CosCopyModule() { RegisterCosUtilitiesModule(this); }
  void Init() override {
    atoms.type = ASAtomFromString("Type");
    atoms.page = ASAtomFromString("Page");
    atoms.linkKey = ASAtomFromString("KWEL:CosObjRepos_LinkKey");
    atoms.pageNr = ASAtomFromString("PageNr");
    atoms.catalog = ASAtomFromString("Catalog");
    atoms.lastModified = ASAtomFromString("LastModified");
    atoms.filter = ASAtomFromString("Filter");
    atoms.contents = ASAtomFromString("Contents");
    walkCallback = MakeHostCallback(&WalkStreamsEnumProc);
    scratch = ScratchDocument();
    SetExactCurveBounds(false);
    InitExtGStateDefaults();
  }
  void Exit() override {
    if (walkCallback != nullptr) ASCallbackDestroy(walkCallback);
    // With the pointer back at null, AnalyseStreamEncoding falls back to passing the walk function
    // itself.
    walkCallback = nullptr;
    ExitExtGStateDefaults();
    CloseScratch();
  }
  void CloseScratch() {
    if (!scratch.created) return;
    // The copy records are told while the document is still open. The pool goes next, then the
    // pages, and the document that they belong to is closed last.
    CosCopyRecord::TargetClosing(scratch.cosDoc);
    if (scratch.pool != nullptr) {
      scratch.pool->RemoveAll();
      delete scratch.pool;
    }
    // Going backwards keeps the numbers of the remaining pages valid: deleting page 2 of 0 to 2
    // leaves 0 and 1 where they were.
    for (int i = static_cast<int>(scratch.pages.size()) - 1; i >= 0; --i) {
      PDPageRelease(scratch.pages[i]);
      PDDocDeletePages(scratch.doc, i, i, nullptr, nullptr);
    }
    PDDocClose(scratch.doc);
    scratch = ScratchDocument();
  }
  void EnsureScratch() {
    if (scratch.created) return;
    scratch.doc = PDDocCreate();
    scratch.cosDoc = PDDocGetCosDoc(scratch.doc);
    scratch.pool = new GCosObjectPool(scratch.cosDoc, true);
    // Set last, so that a creation that raises an error is not taken for a finished one.
    scratch.created = true;
  }
  CosSharedAtoms atoms{};
  ASCallback walkCallback = nullptr;  // the stream-encoding walk's enumeration step
  ScratchDocument scratch;
};
CosCopyModule gCosCopyModule;

// ---- Deep comparison ------------------------------------------------------

struct ComparePair {
  CosObj a, b;
};

// Compares two objects by content. Identical objects are settled at once, differing types are
// unequal (the integer 1 is not the fixed 1.0), and containers are compared recursively with the
// indirect pairs of the current path remembered.
struct DeepCompare {
  std::vector<ComparePair> inProgress;  // indirect pairs being compared

  bool Equal(CosObj a, CosObj b, int depth) {
    if (CosObjEqual(a, b)) return true;
    const CosType type = CosObjGetType(a);
    if (type != CosObjGetType(b)) return false;
    switch (type) {
      case CosNull: return true;
      case CosInteger: return CosIntegerValue(a) == CosIntegerValue(b);
      case CosFixed: return CosFixedValue(a) == CosFixedValue(b);
      case CosBoolean: return CosBooleanValue(a) == CosBooleanValue(b);
      case CosName: return CosNameValue(a) == CosNameValue(b);
      case CosString: return StringsEqual(a, b);
      case CosDict:
      case CosArray:
      case CosStream: break;
      default: return false;
    }
    // Too deep counts as unequal, so the caller may keep two equal objects apart but does not
    // merge two whose likeness was not established.
    if (depth >= kCosMaxCompareDepth) return false;
    // A pair met again while it is compared (a cycle) decides nothing new.
    const bool indirect = CosObjIsIndirect(a) && CosObjIsIndirect(b);
    if (indirect) {
      for (const ComparePair& p : inProgress)
        if (p.a == a && p.b == b) return true;
      inProgress.push_back({a, b});
    }
    bool equal = false;
    // For streams the dictionaries come first, so the data is read only when they agree. The data
    // is compared as stored: equal content under different filters is unequal here.
    if (type == CosDict) equal = DictsEqual(a, b, depth);
    else if (type == CosArray) equal = ArraysEqual(a, b, depth);
    else equal = Equal(CosStreamDict(a), CosStreamDict(b), depth + 1) && StreamBytesEqual(a, b, kStreamBlock);
    if (indirect) inProgress.pop_back();
    return equal;
  }

  static bool StringsEqual(CosObj a, CosObj b);

  // Sorting both sides puts equal keys at equal positions, so the order in which entries were
  // added does not matter. The counts are compared first, which also keeps the index within both
  // lists.
  bool DictsEqual(CosObj a, CosObj b, int depth) {
    GArray<CosDictEntry> ea, eb;
    CollectSortedDictEntries(a, ea);
    CollectSortedDictEntries(b, eb);
    if (ea.Count() != eb.Count()) return false;
    for (int i = ea.Count() - 1; i >= 0; --i) {
      if (ea[i].key != eb[i].key) return false;
      if (!Equal(ea[i].value, eb[i].value, depth + 1)) return false;
    }
    return true;
  }

  bool ArraysEqual(CosObj a, CosObj b, int depth) {
    const ASInt32 n = CosArrayLength(a);
    if (n != CosArrayLength(b)) return false;
    for (ASInt32 i = n - 1; i >= 0; --i)
      if (!Equal(CosArrayGet(a, i), CosArrayGet(b, i), depth + 1)) return false;
    return true;
  }
};

bool DeepCompare::StringsEqual(CosObj a, CosObj b) {
  StringCompareBuffer& held = gCosUtilitiesModule.strings;
  ASInt32 na = 0, nb = 0;
  const char* first = CosStringValue(a, &na);
  // Must come before the second CosStringValue call, which may overwrite what first points to.
  const char* pa = held.Hold(first, na);
  bool equal = false;
  try {
    const char* pb = CosStringValue(b, &nb);
    equal = na == nb && (na == 0 || std::memcmp(pa, pb, na) == 0);
  } catch (...) {
    // Releases a temporary copy on the error path too, so that the next comparison finds the
    // buffer free.
    held.Drop();
    throw;
  }
  held.Drop();
  return equal;
}

}  // namespace

// Compares two streams block by block in the given mode, raw or decoded, and stops at the first
// difference. The dictionaries play no part. Both streams are closed on every way out.
bool StreamBytesEqual(CosObj a, CosObj b, int32_t block, ASInt32 mode) {
  StreamCompareBuffers& buffers = gCosUtilitiesModule.streams;
  buffers.Reserve(static_cast<size_t>(block));
  std::vector<char>& bufA = buffers.a;
  std::vector<char>& bufB = buffers.b;
  ASStm sa = CosStreamOpenStm(a, mode);
  ASStm sb = nullptr;
  bool equal = true;
  try {
    sb = CosStreamOpenStm(b, mode);
    for (;;) {
      const ASInt32 na = ASStmRead(bufA.data(), 1, block, sa);
      const ASInt32 nb = ASStmRead(bufB.data(), 1, block, sb);
      if (na != nb || (na > 0 && std::memcmp(bufA.data(), bufB.data(), na) != 0)) {
        equal = false;
        break;
      }
      // Both counts are equal here, and a read shorter than a block ends the data. For 16384 bytes
      // in blocks of 16384 the first round is full and a second one, reading 0 bytes, ends the
      // loop.
      if (na < block) break;
    }
  } catch (...) {
    ASStmClose(sa);
    if (sb != nullptr) ASStmClose(sb);
    throw;
  }
  ASStmClose(sa);
  ASStmClose(sb);
  return equal;
}

namespace {
// A stream's decoded data whole.
std::string DecodedBytes(CosObj stream) {
  std::string bytes;
  char block[kStreamBlock];
  ASStm stm = CosStreamOpenStm(stream, cosOpenFiltered);
  try {
    for (ASInt32 n; (n = ASStmRead(block, 1, kStreamBlock, stm)) > 0;) bytes.append(block, static_cast<size_t>(n));
  } catch (...) {
    ASStmClose(stm);
    throw;
  }
  ASStmClose(stm);
  return bytes;
}
}  // namespace

// Tells whether written has the same decoded content as read apart from added line breaks. The
// tolerance goes one way: "q\n Q" written matches "q Q" read, but extra characters in read make
// them differ.
bool CosContentsReadAlike(CosObj written, CosObj read) {
  if (CosObjGetType(written) != CosStream || CosObjGetType(read) != CosStream) return false;
  const std::string w = DecodedBytes(written), r = DecodedBytes(read);
  size_t i = 0, j = 0;
  while (i < w.size()) {
    if (j < r.size() && w[i] == r[j]) {
      ++i, ++j;
    } else if (w[i] == '\n' && (j == r.size() || std::isspace(static_cast<unsigned char>(r[j])))) {
      ++i;  // a line break put before the read content's own whitespace, or at its end
    } else {
      return false;
    }
  }
  // Anything of read that is left over was missing from written.
  return j == r.size();
}

// Tells whether the resource names used by contents mean the same in both resource dictionaries.
// Names that contents does not mention are ignored, as are entries found only in now.
bool CosContentNamesResolveAlike(CosObj contents, CosObj readWith, CosObj now) {
  if (CosObjGetType(contents) != CosStream || CosObjGetType(readWith) != CosDict || CosObjGetType(now) != CosDict)
    return false;
  const std::string bytes = DecodedBytes(contents);
  // A name may be spelled with # escapes, as /A#42 for /AB, and the plain search below would miss
  // it. The whole dictionaries are then compared instead.
  if (bytes.find('#') != std::string::npos) return CosObjDeepEqual(readWith, now);
  // Whether the bytes hold "/name" ending where a name token ends.
  auto mentions = [&](const std::string& name) {
    // The character after the match decides: /F1 is not found in "/F10 12 Tf" but is in "/F1 12
    // Tf". strchr also matches its closing zero, so a zero byte ends a name, as PDF white space
    // does.
    const std::string token = "/" + name;
    for (size_t at = bytes.find(token); at != std::string::npos; at = bytes.find(token, at + 1)) {
      const size_t end = at + token.size();
      if (end == bytes.size() || std::isspace(static_cast<unsigned char>(bytes[end])) ||
          std::strchr("()<>[]{}/%", bytes[end]) != nullptr)
        return true;
    }
    return false;
  };
  for (const CosDictEntry& category : CosDictEntriesOf(readWith)) {
    if (CosObjGetType(category.value) != CosDict) continue;  // ProcSet: not named by operators
    const CosObj nowCategory = CosDictGet(now, category.key);
    for (const CosDictEntry& e : CosDictEntriesOf(category.value)) {
      // The search does not look at which operator uses the name, so /F1 is checked in each
      // category that has it. That can make the answer stricter, not looser.
      if (!mentions(ASAtomGetString(e.key))) continue;
      if (CosObjGetType(nowCategory) != CosDict || !CosDictKnown(nowCategory, e.key) ||
          !CosObjDeepEqual(e.value, CosDictGet(nowCategory, e.key)))
        return false;
    }
  }
  return true;
}

void RegisterCosUtilitiesModule(GModule* module) { CosUtilitiesModuleList().Add(module); }

bool StartCosUtilities() { return gStart.Start(CosUtilitiesModuleList()); }
void StopCosUtilities() { gStart.Stop(CosUtilitiesModuleList()); }
ASCallback CosStreamWalkCallback() { return gCosCopyModule.walkCallback; }
int CosUtilitiesStartCount() { return gStart.Count(); }

const CosSharedAtoms& CosAtoms() { return gCosCopyModule.atoms; }

CosDoc GetScratchCosDoc() {
  gCosCopyModule.EnsureScratch();
  return gCosCopyModule.scratch.cosDoc;
}
GCosObjectPool* GetScratchObjectPool() {
  gCosCopyModule.EnsureScratch();
  return gCosCopyModule.scratch.pool;
}
PDPage CreateScratchPage(const ASFixedRect& rect) {
  gCosCopyModule.EnsureScratch();
  ScratchDocument& s = gCosCopyModule.scratch;
  // The new page goes after the last one, so its number equals its position in pages: with three
  // pages it is inserted after page 2 and becomes 3. With none the argument is -1, before the
  // first page.
  PDPage page = PDDocCreatePage(s.doc, static_cast<ASInt32>(s.pages.size()) - 1, rect);
  s.pages.push_back(page);
  return page;
}
// A page that is not in the list is ignored. The position found is also the page number, and
// removing both together keeps the later pages aligned.
void ReleaseScratchPage(PDPage page) {
  ScratchDocument& s = gCosCopyModule.scratch;
  auto it = std::find(s.pages.begin(), s.pages.end(), page);
  if (it == s.pages.end()) return;
  const ASInt32 i = static_cast<ASInt32>(it - s.pages.begin());
  s.pages.erase(it);
  PDPageRelease(page);
  PDDocDeletePages(s.doc, i, i, nullptr, nullptr);
}

// The nearest 16.16 value, half-way away from zero on either side: a
// negative value rounded up by half a unit and then truncated toward zero
// would come out a unit short (-1 as -0.99998, -20 as -19.99998).
ASFixed DoubleToFixed(double value) {
  const double scaled = value * 65536.0;
  // A NaN has no integer value and its cast would be undefined, so it becomes 0.
  if (std::isnan(scaled)) return 0;
  const double v = scaled < 0 ? scaled - 0.5 : scaled + 0.5;
  // Values out of range stop at the limits instead of overflowing: 32768.0 scales to 2147483648
  // and gives INT32_MAX. In range, 0.1 scales to 6553.6 and becomes 6554.
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<ASFixed>(v);  // truncation toward zero
}
void FixedMatrixToDoubles(const ASFixed in[6], double out[6]) {
  for (int i = 0; i < 6; ++i) out[i] = FixedToDouble(in[i]);
}
void DoubleMatrixToFixed(const double in[6], ASFixed out[6]) {
  for (int i = 0; i < 6; ++i) out[i] = DoubleToFixed(in[i]);
}
XAMatrix FixedMatrixToXAMatrix(const ASFixedMatrix& in) {
  // The translation parts h and v are the fifth and sixth numbers, as in a PDF matrix array.
  const ASFixed fixed[6] = {in.a, in.b, in.c, in.d, in.h, in.v};
  double values[6];
  FixedMatrixToDoubles(fixed, values);
  return XAMatrix::FromArray(values);
}
ASFixedMatrix XAMatrixToFixed(const XAMatrix& in) {
  double values[6];
  in.ToArray(values);
  ASFixed fixed[6];
  DoubleMatrixToFixed(values, fixed);
  return ASFixedMatrix{fixed[0], fixed[1], fixed[2], fixed[3], fixed[4], fixed[5]};
}
// The array runs left, bottom, right, top, the order of a normal PDF rectangle; DoubleRectToFixed
// expects the same.
void FixedRectToDoubles(const ASFixedRect& rect, double out[4]) {
  out[0] = FixedToDouble(rect.left);
  out[1] = FixedToDouble(rect.bottom);
  out[2] = FixedToDouble(rect.right);
  out[3] = FixedToDouble(rect.top);
}
void DoubleRectToFixed(const double in[4], ASFixedRect& out) {
  out.left = DoubleToFixed(in[0]);
  out.bottom = DoubleToFixed(in[1]);
  out.right = DoubleToFixed(in[2]);
  out.top = DoubleToFixed(in[3]);
}
// Converts each number to fixed point and back and measures the loss. A coordinate of 40000 is cut
// to about 32768 and fails a small tolerance. The negated comparison also refuses NaN, for which a
// plain "greater than" would be false.
bool RectFitsFixedPoint(const double rect[4], double tolerance) {
  for (int i = 0; i < 4; ++i)
    if (!(std::fabs(FixedToDouble(DoubleToFixed(rect[i])) - rect[i]) <= tolerance)) return false;
  return true;
}
// The array must hold six numbers; neither its length nor the types of its items are tested.
void ReadCosMatrix(CosObj array, double out[6]) {
  for (int i = 0; i < 6; ++i) out[i] = CosNumberValue(CosArrayGet(array, i));
}
bool CosIsNumber(CosObj value) {
  const CosType type = CosObjGetType(value);
  return type == CosInteger || type == CosFixed;
}
// Whatever is not an integer is read as a fixed number, so callers need to make sure of a number
// first, for instance with CosIsNumber.
double CosNumberValue(CosObj value) {
  if (CosObjGetType(value) == CosInteger) return CosIntegerValue(value);
  return FixedToDouble(CosFixedValue(value));
}

// Falls back to WinAnsi when there is no system encoding, so the conversions below have one to
// work with.
static GEncoding* SystemEncoding() {
  GEncoding* e = GetSystemEncoding();
  return e != nullptr ? e : WinAnsiEncoding::Instance();
}
void ToPlatformText(const GBytes& bytes, GText& out) { out.AssignBytes(bytes, SystemEncoding()); }
GText PlatformText(const GBytes& bytes) { return GText(bytes, SystemEncoding()); }
void ToPlatformBytes(const GText& text, GBytes& out) { text.ConvertTo(out, SystemEncoding()); }
GBytes PlatformBytes(const GText& text) {
  GBytes out;
  ToPlatformBytes(text, out);
  return out;
}

// Finds the id whose text equals name and answers with the text 1000 ids higher: "LineX" is met at
// 65009 and gives "Line X". A name that is not in the table comes back unchanged.
void SpotFunctionDisplayName(const char* name, GBytes& out) {
  for (uint32_t id = 65000;; ++id) {
    GBytes bytes;
    GetLocalizedText(id).ConvertTo(bytes, ASCIIEncoding::Instance());
    if (bytes.IsEmpty()) break;
    if (std::strcmp(bytes.CStr(), name) == 0) {
      GetLocalizedText(id + 1000).ConvertTo(out, ASCIIEncoding::Instance());
      return;
    }
  }
  out.AssignCString(name);
  out.SetLength(static_cast<int32_t>(std::strlen(name)));
}

ASPathName CreateHostPathName(const GFile& file) {
  GText path;
  file.GetNativePath(path);
  GBytes bytes;
  // A name that the system code page cannot hold goes to the host as a host
  // text, where the host takes one.
  if (path.ConvertTo(bytes, SystemEncoding()) != 1 && HostTakesPathTexts()) {
    GText unicode = path;
    unicode.EnsureUnicode();
    // Length counts bytes, hence the halving into 16-bit units. The copy into a string also
    // supplies the closing zero that ASTextFromUnicode relies on.
    std::u16string units(reinterpret_cast<const char16_t*>(unicode.Data()), static_cast<size_t>(unicode.Length()) / 2);
    ASText text = ASTextFromUnicode(units.c_str());
    ASPathName name = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString(kASTextPathType), text, nullptr);
    ASTextDestroy(text);
    return name;
  }
  return ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), bytes.CStr(), nullptr);
}

bool CosObjSame(CosObj a, CosObj b) { return CosObjEqual(a, b) != 0; }

bool CosObjDeepEqual(CosObj a, CosObj b) {
  DeepCompare compare;
  return compare.Equal(a, b, 0);
}

// Takes a snapshot in the host's enumeration order. Callers can change the dictionary while
// looping over the result, as CosDictRestoreEntries does.
std::vector<CosDictEntry> CosDictEntriesOf(CosObj dict) {
  std::vector<CosDictEntry> entries;
  CosObjEnum(
      dict,
      [](CosObj key, CosObj value, void* data) -> ASBool {
        static_cast<std::vector<CosDictEntry>*>(data)->push_back({CosNameValue(key), value});
        return true;
      },
      &entries);
  return entries;
}

void CosDictRestoreEntries(CosObj dict, const std::vector<CosDictEntry>& entries) {
  // All present entries go first, so keys added since the snapshot disappear as well.
  for (const CosDictEntry& e : CosDictEntriesOf(dict)) CosDictRemove(dict, e.key);
  for (const CosDictEntry& e : entries) CosDictPut(dict, e.key, e.value);
}

std::vector<CosObj> CosArrayItemsOf(CosObj array) {
  std::vector<CosObj> items;
  const ASInt32 count = CosArrayLength(array);
  items.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (ASInt32 i = 0; i < count; ++i) items.push_back(CosArrayGet(array, i));
  return items;
}

void CosArrayRestoreItems(CosObj array, const std::vector<CosObj>& items) {
  // Removing from the end leaves the lower positions valid; three items go in the order 2, 1, 0.
  for (ASInt32 i = CosArrayLength(array); i-- > 0;) CosArrayRemove(array, i);
  for (size_t i = 0; i < items.size(); ++i) CosArrayInsert(array, static_cast<ASInt32>(i), items[i]);
}

// Appends to out and sorts just the new part, so entries that were there before stay in place. The
// order follows the atoms' numbers, not the spelling of the names, with the two value fields
// deciding between equal keys.
void CollectSortedDictEntries(CosObj dict, GArray<CosDictEntry>& out) {
  const int32_t start = out.Count();
  CosObjEnum(
      dict,
      [](CosObj key, CosObj value, void* data) -> ASBool {
        static_cast<GArray<CosDictEntry>*>(data)->Append(CosDictEntry{CosNameValue(key), value});
        return true;
      },
      &out);
  std::sort(out.begin() + start, out.end(), [](const CosDictEntry& x, const CosDictEntry& y) {
    const uint16_t kx = static_cast<uint16_t>(x.key), ky = static_cast<uint16_t>(y.key);
    if (kx != ky) return kx < ky;
    if (x.value.a != y.value.a) return static_cast<int32_t>(x.value.a) < static_cast<int32_t>(y.value.a);
    return static_cast<int32_t>(x.value.b) < static_cast<int32_t>(y.value.b);
  });
}

void AppendCosArrayItems(CosObj array, std::vector<CosObj>& out) {
  // The host hands an array's items out as the enumeration's keys.
  CosObjEnum(
      array,
      [](CosObj item, CosObj, void* data) -> ASBool {
        static_cast<std::vector<CosObj>*>(data)->push_back(item);
        return true;
      },
      &out);
}

// Returns true when id is new. Numbers from 0 up to kBitLimit take one bit each in fBits, the
// others go to fOthers: id 130 is bit 2 of word 2, as 130 = 2 * 64 + 2.
bool CosObjIdSet::Insert(ASInt32 id) {
  if (id < 0 || id >= kBitLimit) return fOthers.insert(id).second;
  const size_t word = static_cast<size_t>(id) >> 6;
  const uint64_t bit = uint64_t{1} << (id & 63);
  // At least doubling the size keeps rising ids from causing a reallocation for each new word; the
  // added words start at zero, meaning not yet inserted.
  if (word >= fBits.size()) fBits.resize(std::max(word + 1, fBits.size() * 2), 0);
  if (fBits[word] & bit) return false;
  fBits[word] |= bit;
  return true;
}

// Gives the round of the copy run in progress if that run copies from doc into the scratch
// document, and 0 otherwise. With a run in progress the call creates the scratch document when
// there is none yet.
uint32_t CosReadRound(CosDoc doc) {
  CosCopyRecord* run = CosCopyRecord::Current();
  if (run == nullptr || doc == nullptr) return 0;
  return CosCopyRecord::For(doc, GetScratchCosDoc()) == run ? run->Round() : 0;
}

// Compares the stored bytes, so the same data under different filters is unequal. Objects that are
// not streams give false.
bool CosStreamsEqual(CosObj a, CosObj b) {
  if (CosObjGetType(a) != CosStream || CosObjGetType(b) != CosStream) return false;
  return StreamBytesEqual(a, b, kStreamBlockSmall);
}

// Compares the decoded data, so two streams can be equal although their filters and stored bytes
// differ.
bool CosStreamsDataEqual(CosObj a, CosObj b) {
  if (CosObjGetType(a) != CosStream || CosObjGetType(b) != CosStream) return false;
  return StreamBytesEqual(a, b, kStreamBlock, cosOpenFiltered);
}
