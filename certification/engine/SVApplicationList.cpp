#include "certification/engine/SVApplicationList.h"

#include <vector>

#include "certification/engine/SVSessionRecord.h"

namespace {
// A freed index keeps its slot, so that it is never given again.
struct Entry {
  SVApplication application;
  bool registered = true;
};
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}
}  // namespace

int32_t SVApplicationList::Add(const GText& cryptic, const GText& longUser, const GText& shortUser,
                               const GText& version) {
  return AddRecord({cryptic, longUser, shortUser, version});
}

int32_t SVApplicationList::AddRecord(const SVApplication& application) {
  Entries().push_back({application, true});
  return static_cast<int32_t>(Entries().size() - 1);
}

bool SVApplicationList::IsValid(int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < Entries().size() && Entries()[index].registered;
}

const SVApplication* SVApplicationList::Get(int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < Entries().size() ? &Entries()[index].application : nullptr;
}

bool SVApplicationList::Remove(int32_t index) {
  if (!IsValid(index)) return false;
  Entries()[index].registered = false;
  // A batch of an application that is gone could never end.
  CloseChangeBatchesOf(index);
  return true;
}

void SVApplicationList::Clear() { Entries().clear(); }
