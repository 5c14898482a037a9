// The report database: a Cos dictionary of a host document whose keys are
// base-62 names of record kinds, each holding an array of instances; with the
// cache of instance selections that the record accessor computes.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/hostapi/Cos.h"

class ReportDatabase {
 public:
  ReportDatabase(CosDoc doc, CosObj root) : fDoc(doc), fRoot(root) {}
  ReportDatabase(const ReportDatabase&) = delete;
  ReportDatabase& operator=(const ReportDatabase&) = delete;

  CosDoc Doc() const { return fDoc; }
  CosObj Root() const { return fRoot; }

  // The cached selection of a key when it was stored for the same array
  // length, else null.
  const std::vector<int32_t>* FindSelection(int32_t key, int32_t arrayLength) const;
  // Stores the selection for the key and length, replacing an older one.
  void StoreSelection(int32_t key, int32_t arrayLength, std::vector<int32_t> selection);

 private:
  struct Selection {
    int32_t length;
    std::vector<int32_t> indices;
  };
  CosDoc fDoc;
  CosObj fRoot;
  std::map<int32_t, Selection> fSelections;
};

// The array index of the record instance opened last (-1 for none), which
// the report writer reads when it lists results.
void SetCurrentRecordInstance(int32_t index);
int32_t GetCurrentRecordInstance();
// The report's append-records mode: while on, opening a record for writing
// always appends a new instance.
bool IsReportDataMode();
void SetReportDataMode(bool on);
