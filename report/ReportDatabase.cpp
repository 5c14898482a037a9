#include "report/ReportDatabase.h"

#include <utility>

const std::vector<int32_t>* ReportDatabase::FindSelection(int32_t key, int32_t arrayLength) const {
  auto it = fSelections.find(key);
  if (it == fSelections.end() || it->second.length != arrayLength) return nullptr;
  return &it->second.indices;
}

void ReportDatabase::StoreSelection(int32_t key, int32_t arrayLength, std::vector<int32_t> selection) {
  fSelections[key] = Selection{arrayLength, std::move(selection)};
}
