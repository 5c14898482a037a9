/*
 * Keeps action lists in a PDF document's private dictionary and holds an ActionList object for
 * each list dictionary it could bind. Opening reads or makes the document, numbers lists from
 * before the ids and fills fLists, which owns the objects. Edits change the Cos objects in place
 * and mark the database as modified; Save or the destructor then writes the document. After a save
 * the Cos objects are fetched again, so older ones must not be kept across it. Positions in fLists
 * can differ from positions in the Cos array, so the two are matched by dictionary.
 */
#include "profiles/ActionListDatabase.h"

#include <algorithm>
#include <limits>

#include "binding/CosCalls.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GModule.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "profiles/JobProfile.h"
#include "profiles/JobProfileDatabase.h"
#include "profiles/ProfileStorage.h"
#include "profiles/ProfileStorageTexts.h"

namespace {

struct DatabaseKeys {
  GBytes array, nextId, lastSelected, idWithinDatabase;
};
DatabaseKeys& Keys() {
  static DatabaseKeys keys;
  return keys;
}

// Constructing the global object below registers the module with the profile storage. The key
// names exist only after Init has run, so no database may be opened earlier.
class ActionListDatabaseModule : public GModule {
 public:
  ActionListDatabaseModule() { ProfileStorageAddModule(this); }
  void Init() override {
    ActionListDatabase::InitAtoms();
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ActionListDatabaseModule gActionListDatabaseModule;

ASAtom Atom(const GBytes& key) { return KeyAtom(key); }

}  // namespace

void ActionListDatabase::InitAtoms() {
  DatabaseDocument::InitAtoms();
  DatabaseKeys& k = Keys();
  k.array = NeutralKeyName(14913, "ActionListDatabase");
  k.nextId = NeutralKeyName(10516, "NextIDWithinDatabase");
  k.lastSelected = NeutralKeyName(14915, "LastSelectedActionList");
  k.idWithinDatabase = NeutralKeyName(10517, "IDWithinDatabase");
}

void ActionListDatabaseError(const char* errorCode) { ReportDatabaseError(errorCode, 7); }

ASUns16 ActionListDatabaseSaveFlags() {
  return MutatorsValue(5) != 0 ? 0 : static_cast<ASUns16>(PDSaveFull | PDSaveCollectGarbage);
}

// The subscription comes first, so OnEvent can arrive while there is no document yet. A path that
// is no file path leaves the database closed and the disk untouched.
ActionListDatabase::ActionListDatabase(const GFile& file, bool recreate) : fFile(file) {
  fArray = fApplication = CosNewNull();
  Subscribe(kDocumentNotificationChannel);
  if (!fFile.HasPath() || !fFile.IsFilePath()) return;
  if (fFile.Exists() && !recreate) {
    OpenFile();
    return;
  }
  if (fFile.Exists()) fFile.Delete();
  CreateFile();
}

// Each early return leaves fOpen false, which makes the accessors answer -1 or null and keeps Save
// and the destructor from writing.
void ActionListDatabase::OpenFile() {
  if (!fDocument.Open(fFile)) return;
  fCosDoc = fDocument.Cos();
  fRepository.reset(MakeActionListRepository(fDocument.Doc()));
  const DatabaseKeys& k = Keys();
  fApplication = fDocument.ApplicationDict();
  if (CosObjGetType(fApplication) != CosDict) return;
  fArray = CosDictGet(fApplication, Atom(k.array));
  if (CosObjGetType(fArray) != CosArray) return;
  const CosObj next = CosDictGet(fApplication, Atom(k.nextId));
  if (CosObjGetType(next) == CosNull) {
    // A file of before the ids: number the lists in order.
    const ASInt32 n = CosArrayLength(fArray);
    // Only dictionaries use up a number: a dictionary, some other element and a dictionary get 0,
    // none and 1, and the next id stored is 2.
    for (ASInt32 i = 0; i < n; ++i) {
      const CosObj element = CosArrayGet(fArray, i);
      if (CosObjGetType(element) != CosDict) continue;
      CosDictPut(element, Atom(k.idWithinDatabase), CosNewInteger(fCosDoc, false, fNextId++));
    }
    WriteNextId();
    fModified = true;
    // SetLastSelected stores a position, not an id. Right after this numbering the two agree as
    // long as every dictionary opens as a list, so the position can serve as the id.
    const CosObj last = CosDictGet(fApplication, Atom(k.lastSelected));
    if (CosObjGetType(last) == CosInteger) fLastSelectedId = CosIntegerValue(last);
  } else if (CosObjGetType(next) != CosInteger) {
    return;
  } else {
    fNextId = CosIntegerValue(next);
  }
  fOpen = true;
  // Every list keeps its own dictionary: an element that is no list keeps
  // its place in the file, untouched, and the lists after it stay readable.
  const ASInt32 n = CosArrayLength(fArray);
  for (ASInt32 i = 0; i < n; ++i) {
    const CosObj element = CosArrayGet(fArray, i);
    if (CosObjGetType(element) != CosDict) continue;
    auto* list = new ActionList(element, fRepository.get(), false, 0);
    list->SetKeeper(this);
    if (list->IsOpen())
      fLists.push_back(list);
    else
      delete list;
  }
}

void ActionListDatabase::WriteNextId() {
  CosDictPut(fApplication, Atom(Keys().nextId), CosNewInteger(fCosDoc, false, fNextId));
}

// The stored counter is one ahead of the id handed out: with fNextId 7 this returns 7 and writes
// 8. An id is not given back when its list is removed.
int32_t ActionListDatabase::TakeNextId() {
  const int32_t id = fNextId++;
  WriteNextId();
  fModified = true;
  return id;
}

// NewActionList and DuplicateActionList stop at this value, because counting up from the largest
// int32_t would overflow.
bool ActionListDatabase::IdsExhausted() const { return fNextId == std::numeric_limits<int32_t>::max(); }

void ActionListDatabase::CreateFile() {
  if (!fDocument.Create(fFile)) return;
  fCosDoc = fDocument.Cos();
  fApplication = fDocument.ApplicationDict();
  fNextId = 0;
  WriteNextId();
  fArray = CosNewArray(fCosDoc, true, 7);
  CosDictPut(fApplication, Atom(Keys().array), fArray);
  // The flag is not cleared after the first save below, so a later Save or the destructor writes
  // the document again.
  fOpen = fModified = true;
  fRepository.reset(MakeActionListRepository(fDocument.Doc()));
  if (fDocument.Save(ActionListDatabaseSaveFlags(), false) != 0) {
    ActionListDatabaseError("SaAcDb_1");
    // What stands at the path is still the empty file made above, which
    // would not open as a database.
    fFile.Delete();
  }
  RebindAfterSave();
}

ActionListDatabase::~ActionListDatabase() {
  // IsModified asks the lists, which are deleted in the loop, so their answers are gathered here
  // first. With fLists empty, the rebinding after the save touches only the database's own
  // objects.
  bool modified = fModified;
  for (auto it = fLists.rbegin(); it != fLists.rend(); ++it) {
    (*it)->DiscardSnapshot();
    modified = modified || (*it)->IsModified();
    delete *it;
  }
  fLists.clear();
  // When another process holds the marker, the user is told and the changes are dropped with this
  // object.
  if (modified && fOpen && !fReadOnly) {
    if (IsHeldElsewhere())
      ReportDatabaseInUse(kActionListDatabaseInUseTextId);
    else if (SaveDocument("SaAcDb_2"))
      RebindAfterSave();
  }
  fRepository.reset();
}

bool ActionListDatabase::IsHeldElsewhere() const {
  return !fOwnFile && DatabaseHeldElsewhere(kActionListDatabaseMarkerId);
}

// Unlike IsHeldElsewhere, this also tells the user, so it belongs in front of edits and not in
// plain queries.
bool ActionListDatabase::RefuseWhileHeldElsewhere() const {
  return !fOwnFile && RefuseDatabaseHeldElsewhere(kActionListDatabaseMarkerId, kActionListDatabaseInUseTextId);
}

bool ActionListDatabase::SaveDocument(const char* errorCode) {
  const ASInt32 error = fDocument.Save(ActionListDatabaseSaveFlags(), false);
  if (error != 0) ActionListDatabaseError(errorCode);
  return error == 0;
}

// The objects are bound again before the written file is checked, since the save has already
// happened by then. If the check fails, fModified stays set and a later call can try again.
bool ActionListDatabase::Save() {
  if (!fOpen || fReadOnly) return false;
  if (!IsModified()) return false;
  // Another process holds the file: the changes stay marked, unsaved.
  if (RefuseWhileHeldElsewhere()) return false;
  if (!SaveDocument("SaAcDb_3")) return false;
  RebindAfterSave();
  const bool valid = DatabaseFileIsValid(fFile);
  if (valid) fModified = false;
  return valid;
}

void ActionListDatabase::RebindAfterSave() {
  fApplication = fDocument.ApplicationDict();
  if (CosObjGetType(fApplication) != CosDict) return;
  fArray = CosDictGet(fApplication, Atom(Keys().array));
  const CosObj next = CosDictGet(fApplication, Atom(Keys().nextId));
  if (CosObjGetType(next) == CosInteger) fNextId = CosIntegerValue(next);
  // Each list is found again by its own dictionary, never by position.
  for (ActionList* list : fLists) {
    // A list whose dictionary is not found keeps its earlier binding.
    const int32_t at = IndexOfDict(fArray, list->GetDict());
    if (at >= 0) list->Rebind(CosArrayGet(fArray, at));
  }
}

// A closed database answers -1 and an open one without lists answers 0, so callers can tell them
// apart.
int32_t ActionListDatabase::GetCount() const { return fOpen ? static_cast<int32_t>(fLists.size()) : -1; }

ActionList* ActionListDatabase::GetActionList(int32_t index) const {
  if (!fOpen || index < 0 || index >= GetCount()) return nullptr;
  return fLists[index];
}

ActionList* ActionListDatabase::GetActionListById(int32_t id) const {
  if (!fOpen) return nullptr;
  for (ActionList* list : fLists)
    if (list->GetIdInDatabase() == id) return list;
  return nullptr;
}

// Only addresses are compared and the item is not read, so an item of another database simply
// answers -1.
int32_t ActionListDatabase::IndexOf(const DatabaseItem* item) const {
  if (!fOpen || item == nullptr) return -1;
  const auto at = std::find(fLists.begin(), fLists.end(), item);
  return at == fLists.end() ? -1 : static_cast<int32_t>(at - fLists.begin());
}

ActionList* ActionListDatabase::NewActionList() {
  if (!fOpen || fReadOnly || IdsExhausted() || RefuseWhileHeldElsewhere()) return nullptr;
  const CosObj dict = CosNewDict(fCosDoc, true, 6);
  // Appended after every element, skipped ones included, so that the
  // file's order stays the order of the lists.
  CosArrayInsert(fArray, CosArrayLength(fArray), dict);
  auto* list = new ActionList(dict, fRepository.get(), true, TakeNextId());
  list->SetKeeper(this);
  fLists.push_back(list);
  return list;
}

// The copy starts with id 0 and CopyFrom resets the id again, so the real one is taken only
// afterwards. The dictionary enters the array last, once it is filled.
ActionList* ActionListDatabase::DuplicateActionList(int32_t index) {
  if (!fOpen || fReadOnly || index < 0 || index >= GetCount() || IdsExhausted()) return nullptr;
  if (RefuseWhileHeldElsewhere()) return nullptr;
  ActionList* source = fLists[index];
  if (CosObjGetType(source->GetDict()) != CosDict) {
    // Closing the database here also keeps Save and the destructor from writing a document whose
    // list has lost its dictionary.
    fOpen = false;
    return nullptr;
  }
  const CosObj dict = CosNewDict(fCosDoc, true, 6);
  auto* copy = new ActionList(dict, fRepository.get(), true, 0);
  copy->SetKeeper(this);
  copy->CopyFrom(*source);
  // A password that no longer locks the source does not travel.
  if (!source->GetLockState()) copy->ClearPasswordUnlessLocked();
  copy->SetIdInDatabase(TakeNextId());
  CosArrayInsert(fArray, CosArrayLength(fArray), dict);
  fLists.push_back(copy);
  return copy;
}

// The action elements go first, while the list can still name them. The array position is then
// looked up by dictionary: with a list, a foreign element and a list in the array, index 1 here is
// position 2 there.
void ActionListDatabase::RemoveItem(int32_t index) {
  if (!fOpen || fReadOnly || index < 0 || index >= GetCount()) return;
  if (RefuseWhileHeldElsewhere()) return;
  ActionList* list = fLists[index];
  // Everything needed of the list is taken before it goes.
  const CosObj dict = list->GetDict();
  list->RemoveAllActionElements(false);
  list->DiscardSnapshot();
  delete list;
  fLists.erase(fLists.begin() + index);
  const int32_t at = IndexOfDict(fArray, dict);
  if (at >= 0) CosArrayRemove(fArray, at);
  fModified = true;
}

// The file gets the position and memory gets the id. With ids 4, 5 and 6, selecting index 2 keeps
// id 6, so after index 0 is removed GetLastSelectedIndex answers 1. An unchanged position is not
// written, which keeps the database unmodified.
void ActionListDatabase::SetLastSelected(int32_t index) {
  if (!fOpen) return;
  if (!IsHeldElsewhere() && !fReadOnly) {
    const ASAtom key = Atom(Keys().lastSelected);
    const CosObj stored = CosDictGet(fApplication, key);
    if (CosObjGetType(stored) != CosInteger || CosIntegerValue(stored) != index) {
      CosDictPut(fApplication, key, CosNewInteger(fCosDoc, false, index));
      fModified = true;
    }
  }
  const ActionList* list = GetActionList(index);
  fLastSelectedId = list ? list->GetIdInDatabase() : -1;
}

int32_t ActionListDatabase::GetLastSelectedIndex() const {
  if (!fOpen) return -1;
  return IndexOf(GetActionListById(fLastSelectedId));
}

int32_t ActionListDatabase::GetLastSelectedId() const { return fOpen ? fLastSelectedId : -1; }

bool ActionListDatabase::IsModified() const {
  if (!fOpen) return false;
  if (fModified) return true;
  return std::any_of(fLists.begin(), fLists.end(), [](const ActionList* list) { return list->IsModified(); });
}

// The record points to the document that changed. Changes during this database's own save are
// ignored; others to its document are reported.
void ActionListDatabase::OnEvent(int32_t, const void* record) {
  if (fDocument.IsSaving() || record == nullptr || fDocument.Doc() == nullptr) return;
  const PDDoc doc = *static_cast<const PDDoc*>(record);
  if (doc == fDocument.Doc()) ActionListDatabaseError("SaPrDb_Ra");
}

bool ActionListDatabase::ImportActionListFile(const GFile& file, ActionList* target) {
  // A source is only read: a missing one is never made, and a file that is
  // no PDF (a blank one, a text) is refused before the host reads it.
  if (target == nullptr || !fOpen || !StartsLikePdf(file)) return false;
  ActionListDatabase source(file, false);
  // Opening a file from before the ids marks it modified, and without this call the source's
  // destructor would write it back.
  source.KeepFileUnchanged();
  const ActionList* first = source.GetActionList(0);
  if (first == nullptr) return false;
  target->CopyFrom(*first);
  if (!first->GetLockState()) target->ClearPasswordUnlessLocked();
  // CopyFrom has reset the id, so the target needs a new one. Through ImportActionList with next
  // id 5, the new list first takes 5, ends up with 6 and leaves 7 as the next.
  target->SetIdInDatabase(TakeNextId());
  return true;
}

bool ActionListDatabase::ImportActionList(const GFile& file, ActionList*& out) {
  out = nullptr;
  ActionList* target = NewActionList();
  if (target == nullptr) return false;
  if (!ImportActionListFile(file, target)) {
    RemoveItem(IndexOf(target));
    return false;
  }
  out = target;
  return true;
}

DatabaseItem* ActionListDatabase::ImportTypedItem(const GFile& file) {
  ActionList* list = nullptr;
  return ImportActionList(file, list) ? list : nullptr;
}

bool ActionListDatabase::ExportItem(int32_t index, const GFile& file) {
  const ActionList* source = GetActionList(index);
  if (source == nullptr) return false;
  return WriteThroughStaging(file, [&](const GFile& staged) {
    ActionListDatabase target(staged, true);
    // Without this, a marker held by another process would make NewActionList and Save refuse the
    // export. The copy needs no id set afterwards: the fresh database starts at 0, and CopyFrom
    // leaves 0 too.
    target.KeepFileOwn();
    ActionList* copy = target.NewActionList();
    if (copy == nullptr) return false;
    copy->CopyFrom(*source);
    // Only a locked list travels with its password.
    if (!source->GetLockState()) copy->ClearPasswordUnlessLocked();
    return target.Save();
  });
}
