#include "report/ReportDatabase.h"

#include <utility>

namespace {
int32_t gCurrentRecordInstance = -1;
bool gReportDataMode = false;
}  // namespace

const std::vector<int32_t>* ReportDatabase::FindSelection(int32_t key, int32_t arrayLength) const {
  auto it = fSelections.find(key);
  if (it == fSelections.end() || it->second.length != arrayLength) return nullptr;
  return &it->second.indices;
}

void ReportDatabase::StoreSelection(int32_t key, int32_t arrayLength, std::vector<int32_t> selection) {
  fSelections[key] = Selection{arrayLength, std::move(selection)};
}

void SetCurrentRecordInstance(int32_t index) { gCurrentRecordInstance = index; }
int32_t GetCurrentRecordInstance() { return gCurrentRecordInstance; }
bool IsReportDataMode() { return gReportDataMode; }
void SetReportDataMode(bool on) { gReportDataMode = on; }
