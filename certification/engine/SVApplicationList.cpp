#include "certification/engine/SVApplicationList.h"

#include <optional>
#include <vector>

#include "certification/engine/SVSessionRecord.h"

namespace {
// A freed index keeps its slot, empty, so that it is never given again.
std::vector<std::optional<SVApplication>>& Entries() {
  static std::vector<std::optional<SVApplication>> entries;
  return entries;
}
}  // namespace

int32_t SVApplicationList::Add(const GText& cryptic, const GText& longUser, const GText& shortUser,
                               const GText& version) {
  return AddRecord({cryptic, longUser, shortUser, version});
}

int32_t SVApplicationList::AddRecord(const SVApplication& application) {
  Entries().emplace_back(application);
  return static_cast<int32_t>(Entries().size() - 1);
}

bool SVApplicationList::IsValid(int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < Entries().size() && Entries()[index].has_value();
}

const SVApplication* SVApplicationList::Get(int32_t index) {
  return IsValid(index) ? &*Entries()[index] : nullptr;
}

bool SVApplicationList::Remove(int32_t index) {
  if (!IsValid(index)) return false;
  Entries()[index].reset();
  // A batch of an application that is gone could never end.
  CloseChangeBatchesOf(index);
  return true;
}

void SVApplicationList::Clear() { Entries().clear(); }
