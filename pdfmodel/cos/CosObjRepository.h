// The Cos object repository: copies of Cos objects kept across documents in
// a hidden document of its own, under integer ids, in buckets of at most
// 10000 entries chained from the catalog.
#pragma once

#include <set>
#include <vector>

#include "binding/PDModelCalls.h"
#include "pdfmodel/cos/CosCopy.h"

inline constexpr int kRepositoryBucketSize = 10000;

class CosObjRepository {
 public:
  // The singleton between StartCosObjRepository and StopCosObjRepository.
  static CosObjRepository* Instance();

  // -1 when the copy failed; nothing is stored then. Raises the host's
  // error when the host cannot make the id's key (its atom table is full).
  // The id of a removed
  // object is handed out again: each id is a key of the host's atom table,
  // which never shrinks, so a long session stores under the few keys that
  // the objects kept at one time need.
  int Add(CosObj obj, bool unfiltered);
  int AddFiltered(CosObj obj, CosCopyFilter filter, void* filterData);
  CosObj Get(int id);
  bool Has(int id);
  void Remove(int id);
  PDDoc Document() const { return fDoc; }
  int BucketCount() const { return static_cast<int>(fBuckets.size()); }

  CosObjRepository();
  ~CosObjRepository();
  CosObjRepository(const CosObjRepository&) = delete;
  CosObjRepository& operator=(const CosObjRepository&) = delete;

 private:
  void CreateStorage();
  // The bucket of an id, or a null object for ids no bucket holds.
  CosObj BucketOf(int id) const;

  PDDoc fDoc = nullptr;
  CosDoc fCosDoc = nullptr;
  std::vector<CosObj> fBuckets;
  int fNextId = 0;
  std::set<int> fFreeIds;  // removed ids, the smallest handed out first
};

void StartCosObjRepository();
void StopCosObjRepository();
