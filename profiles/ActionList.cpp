/*
 * Reads, edits and writes one Action List: a Cos dictionary with identifying entries, an info
 * dictionary and an array of actions. The constructor either resets the dictionary or checks it,
 * and only an accepted one sets fOpen, without which the editing methods do nothing. Texts, change
 * date and lock go through fInfo, actions through the cached fData; both belong to fDict and are
 * renewed when Rebind changes it. AppendToSequence turns stored actions into operations, and
 * SetFromSequence stores operations back. Elements that actions refer to by name lie in the
 * repository and are removed there before the action itself goes.
 */
#include "profiles/ActionList.h"

#include <cmath>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "foundation/base/GModule.h"
#include "foundation/base/UnicodeEncoding.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVOperation.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAParamStore.h"
#include "profiles/ActionListRepository.h"
#include "profiles/JobProfile.h"
#include "profiles/ProfileStorage.h"
#include "profiles/ProfileStorageTexts.h"

namespace {

// The names are kept as bytes and turned into host atoms with KeyAtom where they are used.
struct ActionListKeys {
  GBytes actionList, type, creator, version, data, info, idWithinDatabase, application;
  GBytes name, author, company, description, password, lockState, lastChanged;
};
// Built on the first call, so the names exist whichever static object asks first.
ActionListKeys& Keys() {
  static ActionListKeys keys;
  return keys;
}

// Integer keys of an action's dictionary. The type code picks the operation to create; the kind
// and the auxiliary code classify an action whose type is unknown.
constexpr int32_t kTypeCode = 100000;
constexpr int32_t kKind = 100001;
constexpr int32_t kAuxiliaryCode = 100002;
constexpr int32_t kVersionList = 100005;
// Stored kinds: 4 is a gatherer or a light operation's selection; 1 is a
// selection, unless a light operation (the only kind that stores an
// auxiliary code) stored its light kind 1, an action.
constexpr int32_t kGathererKind = 4, kSelectionKind = 1;

class ActionListModule : public GModule {
 public:
  // Runs during static initialisation and only registers the module; the names are made later, in
  // Init.
  ActionListModule() { ProfileStorageAddModule(this); }
  void Init() override {
    SetStarted(true);
    ActionList::InitAtoms();
  }
  void Exit() override {
    SetStarted(false);
    ActionList::FreeAtoms();
  }
};
ActionListModule gActionListModule;

bool IsNameOf(CosObj obj, const GBytes& name) {
  return CosObjGetType(obj) == CosName && CosNameValue(obj) == KeyAtom(name);
}
bool IsDictObj(CosObj obj) { return CosObjGetType(obj) == CosDict; }
bool IsArrayObj(CosObj obj) { return CosObjGetType(obj) == CosArray; }

// The stored format version as a real; false for anything but a number.
bool VersionOf(CosObj entry, double& out) {
  if (!CosIsNumber(entry)) return false;
  out = CosNumberValue(entry);
  return true;
}

// An operation's store over an action dictionary. Action Lists keep the
// integer keys as decimal names ("100000"), where other stored operations
// use base-62 names.
class ActionStore : public XAVPropertyDictionary {
 public:
  explicit ActionStore(CosObj action) : XAVPropertyDictionary(action) {
    // The base constructor has already set up its own store, so this assignment must follow it: it
    // replaces that part with one that uses the decimal names.
    static_cast<XAParamStore&>(*this) = XAParamStore(action, false, false);
  }
};

// An operation this build does not know is taken as a selection when its
// stored kind says so: leaving a selection out would run the actions after
// it on everything.
bool IsStoredSelection(ActionStore& store) {
  int32_t kind = 0, auxiliary = 0;
  store.GetInt(kKind, kind);
  // Only the presence of the auxiliary code counts, not its value: kind 1 without it is a
  // selection, kind 1 with it is an action, and kind 4 is a selection either way.
  const bool light = store.GetInt(kAuxiliaryCode, auxiliary);
  return kind == kGathererKind || (kind == kSelectionKind && !light);
}

// The names an action (or any dictionary of its form) refers to.
std::vector<std::pair<int32_t, GBytes>> NamesIn(CosObj action) {
  std::vector<std::pair<int32_t, GBytes>> names;
  if (!IsDictObj(action)) return names;
  XAParamStore store(action, false, false);
  // Tries each key of the element range, both ends included, so the names come out in rising key
  // order; keys with no string or an empty one are left out.
  for (int32_t key = kFirstElementKey; key <= kLastElementKey; ++key) {
    GBytes name;
    if (store.GetString(key, name) && !name.IsEmpty()) names.emplace_back(key, name);
  }
  return names;
}

}  // namespace

// Must run before any list is created or read, because the constructor writes and compares these
// names.
void ActionList::InitAtoms() {
  ActionListKeys& k = Keys();
  k.actionList = NeutralKeyName(14900, "ActionList");
  k.type = NeutralKeyName(14901, "Type");
  k.creator = NeutralKeyName(14902, "Creator");
  k.version = NeutralKeyName(14903, "Version");
  k.data = NeutralKeyName(14904, "Data");
  k.info = NeutralKeyName(14905, "Info");
  k.idWithinDatabase = NeutralKeyName(10517, "IDWithinDatabase");
  k.application = NeutralKeyName(5208, "Dorvane");
  k.name = NeutralKeyName(14908, "Name");
  k.author = NeutralKeyName(14909, "Author");
  k.company = NeutralKeyName(14910, "Company");
  k.description = NeutralKeyName(14916, "Description");
  k.password = NeutralKeyName(14912, "Password");
  k.lockState = NeutralKeyName(14914, "LockState");
  k.lastChanged = NeutralKeyName(14911, "LastChanged");
}

void ActionList::FreeAtoms() {
  ActionListKeys& k = Keys();
  for (GBytes* key : {&k.name, &k.author, &k.company, &k.description, &k.password, &k.lockState, &k.lastChanged})
    key->SetLength(0);
}

const GBytes& ActionList::InfoName() { return Keys().name; }
const GBytes& ActionList::InfoAuthor() { return Keys().author; }
const GBytes& ActionList::InfoCompany() { return Keys().company; }
const GBytes& ActionList::InfoDescription() { return Keys().description; }
const GBytes& ActionList::DataKey() { return Keys().data; }
const GBytes& ActionList::IdKey() { return Keys().idWithinDatabase; }

// "Abc" gives "R_Abc". RemoveActionElements builds the same name to remove a backup along with its
// element.
GBytes ActionList::BackupName(const GBytes& name) {
  GBytes backup("R_");
  backup.Append(name);
  return backup;
}

ActionList::ActionList(CosObj dict, ActionListRepository* repository, bool create, int32_t id) {
  // Set first, so that a refused dictionary leaves null objects behind and not undefined ones.
  fDict = fSnapshot = fData = CosNewNull();
  if (!IsDictObj(dict)) return;
  const ActionListKeys& k = Keys();
  if (create) {
    fRepository = repository;
    fDict = dict;
    fDoc = CosObjGetDoc(dict);
    for (const CosDictEntry& entry : CosDictEntriesOf(fDict)) CosDictRemove(fDict, entry.key);
    CosDictPut(fDict, KeyAtom(k.type), CosNewName(fDoc, false, KeyAtom(k.actionList)));
    CosDictPut(fDict, KeyAtom(k.creator), CosNewName(fDoc, false, KeyAtom(k.application)));
    // 0x10000 is 1.0 in 16.16 fixed point.
    CosDictPut(fDict, KeyAtom(k.version), CosNewFixed(fDoc, false, 0x10000));
    CosDictPut(fDict, KeyAtom(k.info), CosNewDict(fDoc, true, 5));
    // Must come before StampNow, which writes through fInfo and does nothing while that is null.
    MakeInfoStore();
    fId = id;
    CosDictPut(fDict, KeyAtom(k.idWithinDatabase), CosNewInteger(fDoc, false, id));
    StampNow();
    // Set before GetDataArray, which creates the array only for an open list.
    fOpen = fModified = true;
    GetDataArray();
    return;
  }
  // Reading: all checks come before the first member is set, so a dictionary that fails one leaves
  // the list closed and is not changed.
  if (!IsNameOf(CosDictGet(dict, KeyAtom(k.type)), k.actionList)) return;
  if (!IsNameOf(CosDictGet(dict, KeyAtom(k.creator)), k.application)) return;
  double version = 0;
  // Version 1.5 is accepted and 2.0 is refused; there is no lower limit.
  if (!VersionOf(CosDictGet(dict, KeyAtom(k.version)), version) || version > 1.999) return;
  const CosObj info = CosDictGet(dict, KeyAtom(k.info));
  if (!IsDictObj(info)) return;
  const CosObj idEntry = CosDictGet(dict, KeyAtom(k.idWithinDatabase));
  const CosType idType = CosObjGetType(idEntry);
  // The id may be absent, which gives 0 below, but an entry of another type refuses the list.
  if (idType != CosNull && idType != CosInteger) return;
  XAParamStore infoStore(info, false, false);
  GDayTime changed;
  // The date is read only to require that it is there; its value is not kept.
  if (!infoStore.GetDateByName(k.lastChanged, changed)) return;
  fId = idType == CosInteger ? CosIntegerValue(idEntry) : 0;
  fRepository = repository;
  fDict = dict;
  fDoc = CosObjGetDoc(dict);
  MakeInfoStore();
  fOpen = true;
  GetDataArray();
}

ActionList::~ActionList() { DestroySnapshot(); }

// Without an info dictionary fInfo becomes null, and the methods that use it test for that.
void ActionList::MakeInfoStore() {
  const CosObj info = CosDictGet(fDict, KeyAtom(Keys().info));
  if (IsDictObj(info))
    fInfo = std::make_unique<XAParamStore>(info, false, false);
  else
    fInfo.reset();
}

bool ActionList::GetInfoText(const GBytes& key, GText& out) const {
  out.Clear();
  return fInfo != nullptr && fInfo->GetTextByName(key, out);
}

// The result is the modified flag: a refused edit returns it as it stands, an accepted one sets
// it.
bool ActionList::SetInfoText(const GBytes& key, const GText& text) {
  if (!fOpen || fInfo == nullptr || !MayEdit()) return fModified;
  fInfo->SetTextByName(key, text);
  StampNow();
  fModified = true;
  return true;
}

void ActionList::StampNow() {
  GDayTime now;
  now.SetNow();
  SetLastChanged(now);
}

// Does not set fModified; the methods that stamp a change do that themselves.
void ActionList::SetLastChanged(const GDayTime& date) {
  if (fInfo != nullptr) fInfo->SetDateByName(Keys().lastChanged, date);
}

void ActionList::GetLastChanged(GDayTime& out) const {
  if (fInfo != nullptr) fInfo->GetDateByName(Keys().lastChanged, out);
}

// A missing entry counts as unlocked.
bool ActionList::GetLockState() const {
  bool locked = false;
  return fInfo != nullptr && fInfo->GetBoolByName(Keys().lockState, locked) && locked;
}

bool ActionList::CheckPassword(const GText& typed) const {
  if (!fOpen) return false;
  GText expected;
  // For an unlocked list a stored password is ignored, and the typed text is compared with an
  // empty one.
  if (GetLockState()) GetInfoText(Keys().password, expected);
  return PasswordsMatch(typed, expected);
}

bool ActionList::SetPassword(const GText& oldPassword, const GText& newPassword) {
  if (!fOpen || fInfo == nullptr || !CheckPassword(oldPassword) || !MayEdit()) return false;
  fInfo->SetTextByName(Keys().password, newPassword);
  StampNow();
  fModified = true;
  // An empty new password unlocks the list; any other locks it.
  fInfo->SetBoolByName(Keys().lockState, !newPassword.IsEmpty());
  return true;
}

// Removes password text left in a list that is not locked; a locked list keeps its own.
void ActionList::ClearPasswordUnlessLocked() {
  if (!fOpen || fInfo == nullptr || GetLockState()) return;
  fInfo->SetTextByName(Keys().password, GText());
  StampNow();
  fModified = true;
}

// Both stay -1 when the list is closed or its version is no number. The minor part counts
// thousandths: 1.5 gives major 1 and minor 500.
void ActionList::GetVersion(int32_t& major, int32_t& minor) const {
  major = minor = -1;
  double v = 0;
  if (!fOpen || !VersionOf(CosDictGet(fDict, KeyAtom(Keys().version)), v)) return;
  major = static_cast<int32_t>(v);
  minor = static_cast<int32_t>((v - major) * 1000 + 0.001);
}

int32_t ActionList::GetMajorVersion() const {
  int32_t major = -1, minor = -1;
  GetVersion(major, minor);
  return major;
}

void ActionList::SetVersion(int32_t major, int32_t minor) {
  if (!fOpen) return;
  int32_t oldMajor = -1, oldMinor = -1;
  GetVersion(oldMajor, oldMinor);
  // An unchanged version returns here, so the change date is not stamped for nothing.
  if (oldMajor == major && oldMinor == minor) return;
  // Adding 0.5 before truncating rounds to the nearest fixed value: 1 and 500 give 1.5 * 65536 +
  // 0.5 = 98304.5, stored as 98304.
  const auto fixed = static_cast<ASFixed>(std::trunc((major + minor * 0.001) * 65536 + 0.5));
  CosDictPut(fDict, KeyAtom(Keys().version), CosNewFixed(fDoc, false, fixed));
  StampNow();
  fModified = true;
}

// A new id marks the list as modified but leaves the change date alone.
void ActionList::SetIdInDatabase(int32_t id) {
  if (!fOpen || id == fId) return;
  fId = id;
  CosDictPut(fDict, KeyAtom(Keys().idWithinDatabase), CosNewInteger(fDoc, false, id));
  fModified = true;
}

// The text is left untouched when the list is closed or the entry is no name.
void ActionList::GetCreatorApplication(GText& out) const {
  if (!fOpen) return;
  const CosObj creator = CosDictGet(fDict, KeyAtom(Keys().creator));
  if (CosObjGetType(creator) == CosName) out = GText(ASAtomGetString(CosNameValue(creator)), ASCIIEncoding::Instance());
}

// The constructor reads only lists whose creator is the application name from InitAtoms, so a list
// stored with another creator is refused when it is opened again.
void ActionList::SetCreatorApplication(const GText& text) {
  if (!fOpen) return;
  GText current;
  GetCreatorApplication(current);
  if (current == text) return;
  GBytes ascii;
  text.ConvertTo(ascii, ASCIIEncoding::Instance());
  CosDictPut(fDict, KeyAtom(Keys().creator), CosNewName(fDoc, false, KeyAtom(ascii)));
  StampNow();
  fModified = true;
}

// Fetches the array once and then answers from fData. A missing entry is created and put into the
// dictionary without setting fModified; an entry of another type is returned as it is, so callers
// must check for an array.
CosObj ActionList::GetDataArray() {
  if (fDataCached || !fOpen) return fData;
  const ASAtom key = KeyAtom(Keys().data);
  fData = CosDictGet(fDict, key);
  if (CosObjGetType(fData) == CosNull) {
    fData = CosNewArray(fDoc, false, 5);
    CosDictPut(fDict, key, fData);
  }
  fDataCached = true;
  return fData;
}

int32_t ActionList::GetActionCount() const {
  if (!fOpen) return 0;
  // Although this method is const, the first call may add an empty array to the dictionary.
  const CosObj data = const_cast<ActionList*>(this)->GetDataArray();
  // A "Data" of another type holds no actions.
  return IsArrayObj(data) ? CosArrayLength(data) : 0;
}

CosObj ActionList::ActionAt(int32_t index) const {
  if (index < 0 || index >= GetActionCount()) return CosNewNull();
  // GetActionCount has just fetched fData and found it to be an array, so it can be used directly.
  return CosArrayGet(fData, index);
}

std::vector<std::pair<int32_t, GBytes>> ActionList::ElementNames(CosObj action) const { return NamesIn(action); }

// Appends an operation for each action of a known type and collects the problems as bits, going on
// after each one. Actions of unknown type are left out, so the sequence can be shorter than the
// list.
int32_t ActionList::AppendToSequence(XAVActionSequence& sequence) {
  int32_t result = 0;
  XARepositoryDocument* repository = fRepository != nullptr ? fRepository->Document() : nullptr;
  const int32_t count = GetActionCount();
  for (int32_t i = 0; i < count; ++i) {
    const CosObj action = ActionAt(i);
    // An element that is no dictionary is an action of no known type.
    if (!IsDictObj(action)) {
      result |= kActionUnknownChange;
      continue;
    }
    ActionStore store(action);
    int32_t type = 0;
    store.GetInt(kTypeCode, type);
    XAVOperation* operation = CreateOperationByType(type);
    if (operation == nullptr) {
      result |= IsStoredSelection(store) ? kActionUnknownSelection : kActionUnknownChange;
      continue;
    }
    // A negative version is unreadable. Version 0 needs no version list, while a higher one
    // without a readable list is unreadable too.
    const int32_t stored = operation->GetStoredVersion(store);
    GArray<int32_t> versions;
    if (stored < 0) {
      result |= kActionUnreadable;
    } else if (operation->ReadVersionList(store, versions) || stored == 0) {
      // The list's last entry is compared with the class: a list ending in 3 read by class version
      // 2 sets the newer bit, and the properties are still read.
      if (stored != 0 && versions.Count() > 0 && versions[versions.Count() - 1] > operation->GetClassVersion())
        result |= kActionNewerVersion;
      operation->ReadProperties(store, repository);
    } else {
      result |= kActionUnreadable;
    }
    // An unreadable operation is appended as well, without its stored properties.
    sequence.Append(operation);
  }
  // 2 means every action loaded without a problem, 0 that some bit was set; CanLoadAllActions
  // takes 1 as not yet tried.
  fLoadState = result == 0 ? 2 : 0;
  return result;
}

bool ActionList::CanLoadAllActions() {
  if (fLoadState == 1) {
    // Loads into a scratch sequence just for the result, which AppendToSequence leaves in
    // fLoadState; later calls answer from there.
    XAVActionSequence scratch(0, -1, -1, -1);
    AppendToSequence(scratch);
    scratch.Clear();
  }
  return fLoadState == 2;
}

void ActionList::SetFromSequence(const XAVActionSequence& sequence) {
  if (!fOpen || !MayEdit()) return;
  // Must come before the array is emptied, since the element names are read from the old actions.
  // Their backups go too.
  RemoveAllActionElements(true);
  CosObj data = GetDataArray();
  if (!IsArrayObj(data)) {
    // A damaged "Data" is replaced as a whole by the new actions.
    data = fData = CosNewArray(fDoc, false, 5);
    CosDictPut(fDict, KeyAtom(Keys().data), fData);
  }
  // Runs from the end, so that a removal does not shift the entries still to come.
  for (ASInt32 i = CosArrayLength(data) - 1; i >= 0; --i) CosArrayRemove(data, i);
  XARepositoryDocument* repository = fRepository != nullptr ? fRepository->Document() : nullptr;
  for (int32_t i = 0; i < sequence.Count(); ++i) {
    const CosObj dict = CosNewDict(fDoc, false, 5);
    // The array is empty at the start, so index i is its end and the actions keep the order of the
    // sequence.
    CosArrayInsert(data, i, dict);
    ActionStore store(dict);
    sequence.At(i)->WriteProperties(store, repository);
  }
  StampNow();
  fModified = true;
}

// An index out of range leaves the store as it was.
void ActionList::GetActionStore(int32_t index, XAParamStore& store) const {
  if (index >= 0 && index < GetActionCount()) store.SetDict(ActionAt(index));
}

// Adds an empty action at the end and points the caller's store at it to be filled; when the list
// refuses, the store is not touched.
void ActionList::AppendActionStore(XAParamStore& store) {
  if (!fOpen || !IsArrayObj(GetDataArray()) || !MayEdit()) return;
  const CosObj dict = CosNewDict(fDoc, false, 5);
  CosArrayInsert(fData, CosArrayLength(fData), dict);
  store.SetDict(dict);
}

void ActionList::RemoveAction(int32_t index) {
  if (index < 0 || index >= GetActionCount() || !MayEdit()) return;
  // The elements go first, because their names are found through the action; backups under the
  // "R_" names stay.
  RemoveActionElements(index, false);
  CosArrayRemove(fData, index);
}

void ActionList::SwapActions(int32_t a, int32_t b) {
  const int32_t count = GetActionCount();
  if (a < 0 || b < 0 || a >= count || b >= count || a == b || !MayEdit()) return;
  const CosObj first = CosArrayGet(fData, a), second = CosArrayGet(fData, b);
  // Both places are set to null first, so that neither action is in the array twice at any step:
  // with 0 and 2, A B C becomes null B null and then C B A.
  CosArrayPut(fData, a, CosNewNull());
  CosArrayPut(fData, b, CosNewNull());
  CosArrayPut(fData, a, second);
  CosArrayPut(fData, b, first);
}

// Without a repository there is nothing to remove, and the action's dictionary itself is not
// changed.
void ActionList::RemoveActionElements(int32_t index, bool withBackups) {
  if (fRepository == nullptr || index < 0 || index >= GetActionCount()) return;
  for (const auto& [key, name] : ElementNames(ActionAt(index))) {
    fRepository->RemoveElement(name);
    if (withBackups) fRepository->RemoveElement(BackupName(name));
  }
}

void ActionList::RemoveAllActionElements(bool withBackups) {
  const int32_t count = GetActionCount();
  for (int32_t i = 0; i < count; ++i) RemoveActionElements(i, withBackups);
}

// Removes everything the repository lists, whether or not an action refers to it. The names are
// collected before the first removal, so removing does not disturb the listing.
void ActionList::RemoveAllRepositoryElements() {
  if (fRepository == nullptr) return;
  std::vector<GBytes> names;
  fRepository->ListNames(names);
  for (auto it = names.rbegin(); it != names.rend(); ++it) fRepository->RemoveElement(*it);
}

// Moves an open list to another dictionary, without the constructor's checks; the id and the
// modified flag stay as they are.
void ActionList::Rebind(CosObj dict) {
  if (!fOpen || !IsDictObj(dict)) return;
  fDict = dict;
  fDoc = CosObjGetDoc(dict);
  // The snapshot no longer applies to the saved file; its element backups
  // go at the next discard.
  DestroySnapshot();
  // The cached array belongs to the old dictionary. Without this reset, later edits would go
  // there; the next GetDataArray fetches the new one, and MakeInfoStore does the same for the
  // info.
  fDataCached = false;
  fData = CosNewNull();
  MakeInfoStore();
}
