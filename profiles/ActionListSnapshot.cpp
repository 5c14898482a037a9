// The edit snapshot of an Action List and the copy of a whole list, both
// with the content elements its actions keep in the repository.
#include <set>
#include <string>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAParamStore.h"
#include "profiles/ActionList.h"
#include "profiles/ActionListRepository.h"
#include "profiles/JobProfile.h"

void ActionList::DestroySnapshot() {
  if (fHasSnapshot && CosObjGetType(fSnapshot) != CosNull) CosObjDestroy(fSnapshot);
  fSnapshot = CosNewNull();
  fHasSnapshot = false;
}

void ActionList::TakeSnapshot() {
  if (!fOpen) return;
  DestroySnapshot();
  // The copy lives in the scratch document, never in the database's own: a
  // save of the database must not write it into the file.
  CosDoc scratch = GetScratchCosDoc();
  fSnapshot = CosObjCopy(GetDataArray(), scratch != nullptr ? scratch : fDoc, true);
  if (fRepository != nullptr) {
    const int32_t count = GetActionCount();
    for (int32_t i = 0; i < count; ++i)
      for (const auto& [key, name] : ElementNames(ActionAt(i))) {
        const GBytes backup = BackupName(name);
        fRepository->RemoveElement(backup);
        fRepository->CopyElement(*fRepository, name, backup);
      }
  }
  fHasSnapshot = true;
}

void ActionList::Revert() {
  if (!fOpen || !fHasSnapshot || !fModified) return;
  const ASAtom dataKey = KeyAtom(DataKey());
  CosDictRemove(fDict, dataKey);
  // The snapshot stays, so that a later revert can run again.
  CosDictPut(fDict, dataKey, CosObjCopy(fSnapshot, fDoc, true));
  const CosObj id = CosDictGet(fDict, KeyAtom(IdKey()));
  if (CosObjGetType(id) == CosInteger) fId = CosIntegerValue(id);
  fDataCached = false;
  GetDataArray();
  if (fRepository != nullptr) {
    const int32_t count = GetActionCount();
    for (int32_t i = 0; i < count; ++i)
      for (const auto& [key, name] : ElementNames(ActionAt(i))) fRepository->CopyElement(*fRepository, BackupName(name), name);
  }
  fModified = false;
}

void ActionList::RemoveOwnBackups() {
  if (fRepository == nullptr) return;
  // Only this list's backups go: another list of the database may be in
  // the middle of its own edit.
  std::set<std::string> names;
  auto collect = [&](CosObj array) {
    if (CosObjGetType(array) != CosArray) return;
    const ASInt32 n = CosArrayLength(array);
    for (ASInt32 i = 0; i < n; ++i)
      for (const auto& entry : ElementNames(CosArrayGet(array, i))) names.insert(entry.second.CStr());
  };
  collect(GetDataArray());
  if (fHasSnapshot) collect(fSnapshot);
  for (const std::string& name : names) {
    const GBytes backup = BackupName(GBytes(name.c_str()));
    if (fRepository->HasElement(backup)) fRepository->RemoveElement(backup);
  }
}

bool ActionList::DiscardSnapshot() {
  if (!fOpen) return false;
  const bool had = fHasSnapshot;
  const ASInt32 error = RunInHostFrame([&] {
    RemoveOwnBackups();
    DestroySnapshot();
  });
  return had && error == 0;
}

void ActionList::CopyFrom(const ActionList& other) {
  if (!fOpen || !other.fOpen || &other == this) return;
  for (const CosDictEntry& entry : CosDictEntriesOf(other.fDict))
    CosDictPut(fDict, entry.key, CosObjCopy(entry.value, fDoc, true));
  MakeInfoStore();
  fDataCached = false;
  GetDataArray();
  // The copy has no id until its database gives it one; the other list's
  // stored id is never kept, so that no two lists of a file read back with
  // the same id.
  fId = 0;
  CosDictPut(fDict, KeyAtom(IdKey()), CosNewInteger(fDoc, false, 0));
  if (fRepository != nullptr) {
    const int32_t count = GetActionCount();
    for (int32_t i = 0; i < count; ++i) {
      const CosObj action = ActionAt(i);
      const CosObj source = other.ActionAt(i);
      XAParamStore sourceStore(source, false, false);
      XAParamStore store(action, false, false);
      for (const auto& [key, original] : ElementNames(action)) {
        GBytes sourceName;
        const bool fromOther = CosObjGetType(source) == CosDict && sourceStore.GetString(key, sourceName) &&
                               other.fRepository != nullptr && other.fRepository->HasElement(sourceName);
        GBytes name = original;
        if (fRepository->HasElement(name)) {
          name = fRepository->MakeNameUnique(name);
          store.SetString(key, name, true);
        }
        if (fromOther) fRepository->CopyElement(*other.fRepository, sourceName, name);
      }
    }
  }
  fModified = true;
}
