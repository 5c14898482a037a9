// One shared Cos object per distinct content: a caller hands an object in
// and gets back the pooled object equal to it. With copy-foreign on, objects
// of other documents are first copied into the pool's document (sharing
// what earlier copies of the run made, see CosCopyRecord.h).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "foundation/base/GArray.h"
#include "pdfmodel/cos/CosObjKey.h"
#include "platform/hostapi/Cos.h"

class GCosObjectPool {
 public:
  struct Entry {
    uint32_t hash;
    CosObj object;
  };

  GCosObjectPool(CosDoc doc, bool copyForeign) : fDoc(doc), fCopyForeign(copyForeign) {}
  GCosObjectPool(const GCosObjectPool&) = delete;
  GCosObjectPool& operator=(const GCosObjectPool&) = delete;

  // Host errors of the hash, the comparison and the copy reach the caller;
  // an entry joins only once its object is final.
  CosObj Intern(const CosObj& object);
  static void HashObject(CosObj object, Entry& entry);
  static uint32_t Hash(CosObj object);
  void RemoveAll();
  // Ends every walk over the entries that is under way (their iterators
  // count as finished); the entries stay.
  void ResetIterators() { fEntries.FinishWalks(); }
  bool CopiesForeign() const { return fCopyForeign; }
  int Count() const { return fEntries.Count(); }
  int Capacity() const { return fEntries.Capacity(); }
  CosDoc Doc() const { return fDoc; }

 private:
  struct Entries : GArray<Entry> {
    void FinishWalks() { FinishIterators(); }
  };
  CosDoc fDoc;
  bool fCopyForeign;
  Entries fEntries;
  // The entry each source object got while the run's copy record lasts
  // (its round); forgotten with the record.
  std::unordered_map<CosObj, CosObj, CosObjHash> fEntryOfSource;
  uint32_t fRecordRound = 0;
  // The entries' objects: one handed in again (a state a fix gives element
  // after element) is its own entry, without hashing its content anew.
  std::unordered_set<CosObj, CosObjHash> fPooled;
};
