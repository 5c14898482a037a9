// The report database: a Cos dictionary of a host document whose keys are
// base-62 names of record kinds, each holding an array of instances; with the
// cache of instance selections that the record accessor computes.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "pdfmodel/cos/XACosDict.h"
#include "platform/hostapi/Cos.h"

class ReportDatabase final : public XARecordDatabase {
 public:
  ReportDatabase(CosDoc doc, CosObj root) : fDoc(doc), fRoot(root) {}
  ReportDatabase(const ReportDatabase&) = delete;
  ReportDatabase& operator=(const ReportDatabase&) = delete;

  CosDoc Doc() const override { return fDoc; }
  CosObj Root() const override { return fRoot; }

  // The cached selection of a key when it was stored for the same array
  // length, else null.
  const std::vector<int32_t>* FindSelection(int32_t key, int32_t arrayLength) const override;
  // Stores the selection for the key and length, replacing an older one.
  void StoreSelection(int32_t key, int32_t arrayLength, std::vector<int32_t> selection) override;

  // The integer keys of the database in the order of its dictionary; the
  // type mark (key 2) and the single-error entry are no record keys.
  void ListKeys(std::vector<int32_t>& keys) const { ListKeysOf(fRoot, keys); }
  static void ListKeysOf(CosObj root, std::vector<int32_t>& keys);

 private:
  struct Selection {
    int32_t length;
    std::vector<int32_t> indices;
  };
  CosDoc fDoc;
  CosObj fRoot;
  std::map<int32_t, Selection> fSelections;
};
