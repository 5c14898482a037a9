/*
 * Converts text between the encoding's own codes and UTF-16. A Unicode CMap, when set, answers
 * alone; otherwise a code goes through the CID CMap to a CID and through the ordering CMap to
 * Unicode, and back the same way. The ordering CMap is fetched on first need and then kept.
 */
#include "fonts/GFCMapEncoding.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/base/UnicodeEncoding.h"
#include "fonts/GFCMap.h"
#include "fonts/GFCMapRegistry.h"

namespace {
template <class T>
void Hold(T*& slot, T* cmap) {
  // The new CMap gains its reference first, so setting the one already held does not delete it.
  if (cmap) cmap->AddRef();
  if (slot) slot->Release();
  slot = cmap;
}

// The ordering CMap takes CIDs as two-byte codes: CID 34 becomes 0022.
GCharCode CIDCode(int32_t cid) {
  GCharCode code;
  code.SetNumber(static_cast<uint32_t>(cid), 2);
  return code;
}

uint16_t UnitAt(const GBytes& utf16, int i) {
  uint16_t u;
  std::memcpy(&u, utf16.Data() + 2 * i, 2);
  return u;
}
}  // namespace

GFCMapEncoding::~GFCMapEncoding() {
  Hold<GFCMap>(fCIDCMap, nullptr);
  Hold<GFUnicodeCMap>(fUnicodeCMap, nullptr);
  Hold<GFUnicodeCMap>(fOrderingCMap, nullptr);
}

void GFCMapEncoding::SetCIDCMap(GFCMap* cmap) {
  Hold(fCIDCMap, cmap);
  if (cmap) cmap->fName.ConvertTo(fName, ASCIIEncoding::Instance());
}

void GFCMapEncoding::SetUnicodeCMap(GFUnicodeCMap* cmap) { Hold(fUnicodeCMap, cmap); }

// Call this before the first conversion that needs the ordering CMap: once asked for, that CMap is
// not asked for again.
void GFCMapEncoding::SetOrdering(const GBytes& registry, const GBytes& ordering, int32_t supplement) {
  fRegistry = registry;
  fOrdering = ordering;
  fSupplement = supplement;
}

GFUnicodeCMap* GFCMapEncoding::OrderingCMap() {
  if (!fOrderingCMap && !fOrderingAsked) {
    // A request that finds nothing is remembered too, so it is not repeated for each conversion.
    fOrderingAsked = true;
    Hold(fOrderingCMap, GFCIDOrderingEncodings(fRegistry, fOrdering, fSupplement));
  }
  return fOrderingCMap;
}

int GFCMapEncoding::ConvertToUnicode(const GBytes& own, GEncoding*, GBytes& out) {
  out.SetLength(0);
  if (fUnicodeCMap) return fUnicodeCMap->DecodeToUnicode(own, out) ? kConverted : kFailed;
  if (!fCIDCMap || !OrderingCMap()) return kFailed;
  std::vector<int32_t> cids;
  if (!fCIDCMap->DecodeCodes(own, cids)) return kFailed;
  GBytes result, unit;
  for (int32_t cid : cids) {
    GCharCode dest;
    if (!fOrderingCMap->LookupUnicode(CIDCode(cid), dest)) return kFailed;
    dest.ToUnicodeBytes(unit);
    result.Append(unit);
  }
  out = result;
  return kConverted;
}

int GFCMapEncoding::FromUnicode(const GBytes& utf16, GBytes& out) {
  out.SetLength(0);
  if (fUnicodeCMap) {
    if (fUnicodeCMap->EncodeUnicode(utf16, out)) return kConverted;
    out.SetLength(0);
    return kFailed;
  }
  if (!fCIDCMap || !OrderingCMap()) return kFailed;
  bool missing = false;
  for (int i = 0; i < utf16.Length() / 2; ++i) {
    std::vector<GCharCode> cids;
    fOrderingCMap->FindSourceCodes(GCharCode(UnitAt(utf16, i)), cids);
    // Several CIDs may stand for one character; sorting makes the lowest one that the CID CMap can
    // encode win.
    std::sort(cids.begin(), cids.end());
    bool done = false;
    for (const GCharCode& cid : cids) {
      GCharCode code;
      if (fCIDCMap->LookupCID(static_cast<int32_t>(cid.Value()), code)) {
        out.AppendBytes(code.Data(), code.Length());
        done = true;
        break;
      }
    }
    missing = missing || !done;
  }
  // Empty input misses nothing and counts as converted. Units without a code were skipped, so out
  // may hold only part of the text.
  if (!missing) return kConverted;
  return out.Length() > 0 ? kSubstituted : kFailed;
}

void GFCMapEncoding::CodeToCharacter(const GCharCode& code, GText& out) {
  out.Clear();
  GCharCode dest;
  if (fUnicodeCMap) {
    if (!fUnicodeCMap->LookupUnicode(code, dest)) return;
  } else {
    int32_t cid;
    if (!fCIDCMap || !OrderingCMap() || !fCIDCMap->LookupCode(code, cid)) return;
    if (!fOrderingCMap->LookupUnicode(CIDCode(cid), dest)) return;
  }
  // Only a single UTF-16 unit makes a character here; a longer destination, such as a ligature's
  // letters, leaves out empty.
  if (dest.Length() != 2) return;
  GBytes unit;
  dest.ToUnicodeBytes(unit);
  out = GText(unit, UnicodeEncoding::Instance());
}

void GFCMapEncoding::CharacterToCode(const GBytes& character, GCharCode& out) {
  out.Clear();
  GCharCode dest;
  dest.FromBytes(character);
  std::vector<GCharCode> sources;
  if (fUnicodeCMap) {
    fUnicodeCMap->FindSourceCodes(dest, sources);
    for (const GCharCode& s : sources) {
      // A code longer than four bytes is passed over and the next candidate is tried.
      if (s.Length() <= 4) {
        out = s;
        return;
      }
    }
    return;
  }
  if (dest.Length() != 2 || !fCIDCMap || !OrderingCMap()) return;
  fOrderingCMap->FindSourceCodes(dest, sources);
  for (const GCharCode& cid : sources) {
    GCharCode code;
    if (fCIDCMap->LookupCID(static_cast<int32_t>(cid.Value()), code) && code.Length() <= 4) {
      out = code;
      return;
    }
  }
}
