/*
 * Finds or adds the one shared object for a given content. Intern tries the cheap answers first: a
 * handle that is already an entry, then a source recorded in this round, then a search by hash
 * confirmed by a deep comparison. Only an object that fails all three is copied, if foreign, and
 * appended. The hash is merely a filter, so it may collide but must come out the same for equal
 * content.
 */
#include "pdfmodel/cos/GCosObjectPool.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosCopyRecord.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {

constexpr uint32_t kLow28 = 0x0FFFFFFFu;

// Nested containers count by length at most, and a dictionary as 0, so hashing never descends and
// a cyclic object graph cannot trap it.
uint32_t ScalarHash(CosObj value, CosType type) {
  switch (type) {
    case CosInteger: return static_cast<uint32_t>(CosIntegerValue(value)) & kLow28;
    case CosFixed: return static_cast<uint32_t>(CosFixedValue(value)) & kLow28;
    case CosBoolean: return CosBooleanValue(value) ? 214748364u : 89478485u;
    case CosName: return CosNameValue(value);
    case CosString: {
      ASInt32 n = 0;
      const char* s = CosStringValue(value, &n);
      const auto* b = reinterpret_cast<const uint8_t*>(s);
      // Only the length and the first two bytes count: "AB" gives 131072 + 16961 = 148033.
      if (n > 1) return (static_cast<uint32_t>(n) << 16) + (b[0] | (b[1] << 8));
      // The byte is taken as signed: 0x41 gives 65601 and 0xFF gives 65535.
      if (n == 1) return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(b[0])) + 65536);
      return 0;
    }
    case CosArray: return static_cast<uint32_t>(CosArrayLength(value)) & kLow28;
    case CosStream: return static_cast<uint32_t>(CosStreamLength(value)) & kLow28;
    default: return 0;
  }
}

// A count and two XORs do not depend on the order in which the entries are enumerated, so equal
// dictionaries hash alike.
struct DictHash {
  uint32_t count = 0, typeXor = 0, valueXor = 0;
};

}  // namespace

uint32_t GCosObjectPool::Hash(CosObj object) {
  const CosType type = CosObjGetType(object);
  // The type fills the top four bits; the branches below spread their parts over the lower 28.
  uint32_t hash = static_cast<uint32_t>(type) << 28;
  if (type == CosDict) {
    DictHash h;
    CosObjEnum(
        object,
        [](CosObj key, CosObj value, void* data) -> ASBool {
          auto* dh = static_cast<DictHash*>(data);
          const CosType t = CosObjGetType(value);
          ++dh->count;
          dh->typeXor ^= static_cast<uint32_t>(t);
          dh->valueXor ^= CosNameValue(key) + ScalarHash(value, t);
          return true;
        },
        &h);
    // Bits 0 to 4 hold the count, 5 to 8 the types and 9 to 27 the values. A dictionary of 33
    // entries has count part 1.
    hash |= (h.count % 32) | ((h.typeXor & 0xF) << 5) | ((h.valueXor & 0x7FFFF) << 9);
  } else if (type == CosArray) {
    const ASInt32 n = CosArrayLength(object);
    hash |= static_cast<uint32_t>(n % 16) << 24;
    for (ASInt32 i = 0; i < n && i < 8; ++i) {
      const CosObj e = CosArrayGet(object, i);
      // The shift makes order matter: [1 2] gives 1 ^ 4 = 5, while [2 1] gives 2 ^ 2 = 0. Elements
      // past the eighth are left to the deep comparison.
      hash ^= (ScalarHash(e, CosObjGetType(e)) << i) & 0xFFFFFFu;
    }
  } else {
    hash |= ScalarHash(object, type);
  }
  return hash;
}

void GCosObjectPool::HashObject(CosObj object, Entry& entry) {
  entry.hash = Hash(object);
  entry.object = object;
}

CosObj GCosObjectPool::Intern(const CosObj& object) {
  if (fPooled.count(object) != 0) return object;
  // With copying off, an object of another document joins the pool as it is.
  const bool foreign = fCopyForeign && CosObjGetDoc(object) != fDoc;
  // While the run keeps its copies, an object of its document met again
  // gets the entry it got before: neither it nor the entry can have changed.
  CosCopyRecord* record = foreign && CosObjIsIndirect(object) ? CosCopyRecord::For(CosObjGetDoc(object), fDoc) : nullptr;
  if (record != nullptr) {
    // A new round makes the remembered sources stale, but the pooled entries themselves stay.
    if (fRecordRound != record->Round()) {
      fEntryOfSource.clear();
      fRecordRound = record->Round();
    }
    const auto known = fEntryOfSource.find(object);
    if (known != fEntryOfSource.end()) return known->second;
  }
  Entry entry;
  HashObject(object, entry);
  for (int i = fEntries.Count() - 1; i >= 0; --i) {
    const Entry& e = fEntries[i];
    if (e.hash == entry.hash && CosObjDeepEqual(e.object, object)) {
      if (record != nullptr) fEntryOfSource[object] = e.object;
      return e.object;
    }
  }
  if (foreign) {
    ASInt32 error = 0;
    const CosObj copy = CopyCosObjToDocShared(object, fDoc, true, &error);
    // An object that cannot be copied reaches the caller as its host error;
    // nothing joins the pool.
    if (error != 0) ASRaise(error);
    // From here on the entry names the copy, which is what later searches compare with and callers
    // receive.
    HashObject(copy, entry);
  }
  fEntries.Append(entry);
  fPooled.insert(entry.object);
  if (record != nullptr) fEntryOfSource[object] = entry.object;
  return entry.object;
}

// All three go together: a handle left in fPooled would be returned as an entry that no longer
// exists. The Cos objects stay in their document.
void GCosObjectPool::RemoveAll() {
  fEntries.RemoveAll();
  fEntryOfSource.clear();
  fPooled.clear();
}
