/*
 * Splits a CMap stream into tokens and builds a CMap object from them, without running any
 * PostScript. Begin resets the reader and loads the first block; NextToken leaves its results in
 * fText, fString and fInteger, from which Parse and the section readers pick their values. A
 * section's entry count is the integer read before its begin keyword. The object starts plain and
 * turns CID-keyed or Unicode at the first section of that kind, or on a usecmap line whose parent
 * has a kind. That line goes through the installed registry, which may run another reader for the
 * parent.
 */
#include "fonts/GFCMapReader.h"

#include <memory>

#include "foundation/base/GArray.h"
#include "foundation/base/GHashTable.h"
#include "foundation/base/GTextUtils.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GStream.h"
#include "fonts/GFCMap.h"
#include "fonts/GFCMapRegistry.h"
#include "fonts/GFFontRecordTable.h"

namespace {
constexpr int32_t kBlock = 1024;
constexpr int32_t kMaxTokenBytes = 4096;  // longer tokens are cut; no code may exceed 255 bytes
constexpr int kMaxCodeBytes = 255;
// "usecmap" chains end here (circles end sooner: the registry finds nothing
// for a CMap it is parsing).
constexpr int kMaxUseCMapDepth = 8;

// GFCMapKeywordsFree empties this table but keeps it allocated, and Begin fills it again when it
// is empty. NextToken reads it without a null check, so Begin has to run first.
GHashTable<GBytes, int32_t>* gKeywords = nullptr;
// Counts the usecmap lookups in progress across readers, since a nested parse has its own
// GFCMapReader and can't see its caller's depth.
int gUseCMapDepth = 0;

// The codes are the values of GFCMapReader::Token, because NextToken returns them unchanged as the
// token. The gaps at 10 to 12, 27 and 28 belong to tokens recognised by their form.
const struct {
  const char* word;
  int32_t code;
} kKeywords[] = {
    {"begincmap", 1}, {"endcmap", 2}, {"/Registry", 3}, {"/Ordering", 4}, {"/Supplement", 5},
    {"/CMapName", 6}, {"/CMapVersion", 7}, {"/CMapType", 8}, {"/WMode", 9},
    {"begincodespacerange", 13}, {"endcodespacerange", 14}, {"beginnotdefrange", 15},
    {"endnotdefrange", 16}, {"begincidrange", 17}, {"endcidrange", 18}, {"beginnotdefchar", 19},
    {"endnotdefchar", 20}, {"begincidchar", 21}, {"endcidchar", 22}, {"beginbfrange", 23},
    {"endbfrange", 24}, {"beginbfchar", 25}, {"endbfchar", 26}, {"usecmap", 29},
};

int HexDigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Copies first and deletes plain afterwards: if the copy throws, Parse still holds plain and its
// handler deletes it. The caller must replace its pointer with the answer.
GFCMap* Convert(GFCMap* plain, int kind) {
  GFCMap* made = kind == GFCMap::kCIDKeyed ? static_cast<GFCMap*>(new GFCIDCMap(*plain))
                                           : static_cast<GFCMap*>(new GFUnicodeCMap(*plain));
  delete plain;
  return made;
}

// Refuses an empty code, one over 255 bytes, or ends of unequal length, so <00> to <00FF> makes no
// range.
bool MakeRange(const GBytes& low, const GBytes& high, GCharCodeRange& range) {
  if (low.Length() == 0 || low.Length() > kMaxCodeBytes || low.Length() != high.Length()) return false;
  range.Set(low, high);
  return true;
}

GCharCode MakeCode(const GBytes& bytes) {
  GCharCode code;
  if (bytes.Length() <= kMaxCodeBytes) code.SetBytes(bytes.Data(), bytes.Length());
  return code;
}

// A one-byte destination is the UTF-16 unit 00 xx.
GCharCode MakeDestination(const GBytes& bytes) {
  if (bytes.Length() == 1) {
    const uint8_t two[2] = {0, bytes[0]};
    GCharCode code;
    code.SetBytes(two, 2);
    return code;
  }
  return MakeCode(bytes);
}
}  // namespace

void GFCMapKeywordsInit() {
  if (!gKeywords) gKeywords = new GHashTable<GBytes, int32_t>();
  for (const auto& k : kKeywords) gKeywords->Set(GBytes(k.word, static_cast<int32_t>(strlen(k.word))), k.code);
}

void GFCMapKeywordsFree() {
  if (gKeywords) gKeywords->Clear();
}

void GFCMapReader::Begin(GStream* stream) {
  fStream = stream;
  fBuffer.SetLength(0);
  fPos = 0;
  fEnd = false;
  if (!gKeywords || gKeywords->IsEmpty()) GFCMapKeywordsInit();
  Refill();
}

bool GFCMapReader::Refill() {
  fPos = 0;
  // A failed or empty read drops the old bytes and sets fEnd, so fEnd together with fPos at the
  // buffer's length means that no byte is left; the loops below test both.
  if (!fStream || fStream->Read(fBuffer, kBlock) <= 0) {
    fBuffer.SetLength(0);
    fEnd = true;
    return false;
  }
  return true;
}

int GFCMapReader::NextByte() {
  if (fPos >= fBuffer.Length() && (fEnd || !Refill())) return -1;
  return fBuffer[fPos++];
}

int GFCMapReader::NextToken() {
  fText.SetLength(0);
  bool inString = false, inHex = false;
  for (;;) {
    const int c = NextByte();
    if (c < 0) break;
    // With no text gathered yet this gives kNothing in mid-stream, so callers must not take
    // kNothing alone for the end of the input.
    if (c == 0) break;  // a zero byte inside the data ends the token
    if (c == 9 || c == 10 || c == 13 || c == 32) {
      if (fText.Length() == 0) continue;
      break;
    }
    if (c == '[') return kOpenArray;
    if (c == ']') return kCloseArray;
    // Bytes past the limit are still consumed, so an overlong token ends at its own delimiter and
    // its tail isn't read as further tokens.
    if (fText.Length() < kMaxTokenBytes) fText.AppendByte(static_cast<uint8_t>(c));
    if (fText.Length() == 1 && c == '(') inString = true;
    else if (fText.Length() == 1 && c == '<') inHex = true;
    else if ((inString && c == ')') || (inHex && c == '>')) break;
  }
  const int32_t n = fText.Length();
  if (n == 0) return kNothing;
  if (const int32_t* code = gKeywords->FindValue(fText)) return *code;
  const uint8_t* t = fText.Data();
  if (t[0] == '(') {
    int32_t end = 1;
    while (end < n && t[end] != ')') ++end;
    fString.Assign(t + 1, end - 1);
    return kWord;
  }
  if (t[0] >= '0' && t[0] <= '9') {
    int64_t v = 0;
    for (int32_t i = 0; i < n && t[i] >= '0' && t[i] <= '9'; ++i) {
      v = v * 10 + (t[i] - '0');
      if (v > INT32_MAX) v = INT32_MAX;
    }
    fInteger = static_cast<int32_t>(v);
    return kInteger;
  }
  if (t[0] == '<') {
    fString.SetLength(0);
    int high = -1;
    for (int32_t i = 1; i < n; ++i) {
      const int d = HexDigit(t[i]);
      if (d < 0) break;
      if (high < 0) {
        high = d;
      } else {
        fString.AppendByte(static_cast<uint8_t>(high * 16 + d));
        high = -1;
      }
    }
    // A digit without a partner counts as the high half, the missing one being 0: <123> gives the
    // bytes 12 30.
    if (high >= 0) fString.AppendByte(static_cast<uint8_t>(high * 16));
    return kHexString;
  }
  fString = fText;
  return kWord;
}

void GFCMapReader::ReadCodeSpace(GFCMap* cmap, int64_t count) {
  // The end test matters because count comes from the file: a count of two thousand million over a
  // short stream stops when the bytes run out.
  for (int64_t i = 0; i < count && !(fEnd && fPos >= fBuffer.Length()); ++i) {
    NextToken();
    const GBytes low = fString;
    NextToken();
    GCharCodeRange range;
    if (MakeRange(low, fString, range)) cmap->AddCodeSpaceRange(range);
  }
}

void GFCMapReader::ReadCIDSection(GFCMap* cmap, int kind, int64_t count) {
  const bool ranges = kind == kBeginCIDRange || kind == kBeginNotdefRange;
  const bool notdef = kind == kBeginNotdefRange || kind == kBeginNotdefChar;
  GFCIDCMap* cid = static_cast<GFCIDCMap*>(cmap);
  for (int64_t i = 0; i < count && !(fEnd && fPos >= fBuffer.Length()); ++i) {
    NextToken();
    const GBytes low = fString;
    GBytes high;
    if (ranges) {
      NextToken();
      high = fString;
    }
    NextToken();
    if (notdef) continue;  // notdef mappings are read and dropped
    if (ranges) {
      GCharCodeRange range;
      if (MakeRange(low, high, range)) cid->AddCIDRange(range, fInteger);
    } else if (low.Length() > 0 && low.Length() <= kMaxCodeBytes) {
      cid->AddCIDChar(MakeCode(low), fInteger);
    }
  }
}

void GFCMapReader::ReadBfSection(GFCMap* cmap, int kind, int64_t count) {
  GFUnicodeCMap* uni = static_cast<GFUnicodeCMap*>(cmap);
  for (int64_t i = 0; i < count && !(fEnd && fPos >= fBuffer.Length()); ++i) {
    NextToken();
    const GBytes low = fString;
    if (kind == kBeginBfChar) {
      NextToken();
      const GCharCode dest = MakeDestination(fString);
      if (low.Length() > 0 && low.Length() <= kMaxCodeBytes && dest.Length() > 0) uni->AddBfChar(MakeCode(low), dest);
      continue;
    }
    NextToken();
    const GBytes high = fString;
    GCharCodeRange range;
    const bool valid = MakeRange(low, high, range);
    if (NextToken() == kOpenArray) {
      // One destination per code from the low code on; extra entries are
      // read and dropped.
      const int64_t size = valid ? range.Count() : 0;
      for (int64_t k = 0;; ++k) {
        const int t = NextToken();
        if (t == kCloseArray || (t == kNothing && fEnd && fPos >= fBuffer.Length())) break;
        if (t == kOpenArray) continue;
        const GCharCode dest = MakeDestination(fString);
        // With <10> <12> [<0041> <0042> <0043>], k runs from 0 to 2 and the codes 10, 11 and 12
        // get one entry each. The entries of an invalid range are consumed all the same, so the
        // next range starts at the right token.
        if (valid && k < size && dest.Length() > 0) uni->AddBfChar(range.CodeAt(k), dest);
      }
    } else {
      const GCharCode dest = MakeDestination(fString);
      if (valid && dest.Length() > 0) uni->AddBfRange(range, dest);
    }
  }
}

GFCMap* GFCMapReader::Parse(GStream* stream) {
  Begin(stream);
  GFCMap* result = new GFCMap;
  GBytes previous;
  try {
    for (;;) {
      const int token = NextToken();
      if (token == kEndCMap) break;
      if (token == kNothing && fEnd && fPos >= fBuffer.Length()) break;  // the input ended
      switch (token) {
        case kRegistry: NextToken(); result->fRegistry = fString; break;
        case kOrdering: NextToken(); result->fOrdering = fString; break;
        case kSupplement: NextToken(); result->fSupplement = fInteger; break;
        case kCMapVersion: NextToken(); result->fVersion = fInteger; break;
        case kCMapType: NextToken(); result->fType = fInteger; break;
        case kWMode: NextToken(); result->fWMode = fInteger; break;
        case kCMapName:
          NextToken();
          result->fName.AssignRange(fText.Length() > 1 ? fText.Data() + 1 : nullptr,
                                    fText.Length() > 1 ? fText.Length() - 1 : 0, ASCIIEncoding::Instance());
          break;
        case kBeginCodeSpace: ReadCodeSpace(result, fInteger); break;
        case kBeginCIDRange: case kBeginCIDChar: case kBeginNotdefRange: case kBeginNotdefChar:
          // Once converted, the CMap keeps its kind: a section of the other kind isn't read by a
          // section reader, and its tokens pass through this loop as ordinary ones.
          if (result->GetKind() == GFCMap::kPlain) result = Convert(result, GFCMap::kCIDKeyed);
          if (result->GetKind() == GFCMap::kCIDKeyed) ReadCIDSection(result, token, fInteger);
          break;
        case kBeginBfRange: case kBeginBfChar:
          if (result->GetKind() == GFCMap::kPlain) result = Convert(result, GFCMap::kUnicode);
          if (result->GetKind() == GFCMap::kUnicode) ReadBfSection(result, token, fInteger);
          break;
        case kUseCMap: {
          GFCMapRegistry* registry = GFCMapRegistry::Get();
          // previous holds the token before usecmap, so /H usecmap looks up H. Less than two bytes
          // means there is no name after the slash.
          if (!registry || previous.Length() < 2 || gUseCMapDepth >= kMaxUseCMapDepth) break;
          GText name(previous.Data() + 1, previous.Length() - 1, ASCIIEncoding::Instance());
          ++gUseCMapDepth;
          GFCMap* parent = nullptr;
          try {
            parent = registry->Find(GFNormalizeName(name));
          } catch (...) {
            // The depth is restored on this path too; otherwise each failed parent would lower the
            // limit left for later CMaps.
            --gUseCMapDepth;
            throw;
          }
          --gUseCMapDepth;
          if (!parent) break;
          parent->AddRef();
          if (result->GetKind() == GFCMap::kPlain && parent->GetKind() != GFCMap::kPlain) {
            // A CMap that so far only names a parent takes the parent's kind, so a later section
            // of the other kind is skipped.
            result = Convert(result, parent->GetKind());
          }
          result->SetParent(parent);
          parent->Release();
          break;
        }
        default: break;
      }
      previous = fText;
    }
  } catch (...) {
    delete result;
    throw;
  }
  return result;
}

void GFCMapReader::ReadName(GStream* stream, GText& out) {
  out.Clear();
  Begin(stream);
  for (;;) {
    const int token = NextToken();
    if (token == kEndCMap) break;
    if (token == kNothing && fEnd && fPos >= fBuffer.Length()) break;
    if (token != kCMapName) continue;
    NextToken();
    if (fText.Length() < 2) continue;
    GBytes name(fText.Data() + 1, fText.Length() - 1);
    GPtrArray none;
    // The search goes on to the next /CMapName when a name is empty or doesn't decode, so the
    // first usable one wins.
    if (DecodeTextBytes(name, out, none)) return;
  }
}
