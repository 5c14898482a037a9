/*
 * Keeps the profiles of a one-page PDF document in two Cos arrays, one for version 1 and one for
 * version 2, each mirrored by a list of owned JobProfile objects. Callers see a single index that
 * runs through the first list and then the second. Operations that add, remove or move a profile
 * change list and array together, after checking that no other process holds the file. Because an
 * array may hold elements that are not profiles, a dictionary is looked up in it by identity
 * instead of by list position. After a save that keeps the database in use, the handles and
 * profiles are bound again to the document's objects.
 */
#include "profiles/JobProfileDatabase.h"

#include <algorithm>
#include <limits>

#include "binding/CosCalls.h"
#include "binding/GProductInfo.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GInUseMarkers.h"
#include "foundation/system/GPrefs.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "profiles/DatabaseDocument.h"
#include "profiles/JobProfileFile.h"
#include "profiles/ProfileKeyUpgrade.h"
#include "profiles/ProfileStorage.h"
#include "profiles/ProfileStorageTexts.h"

namespace {

// The first two name the arrays of version 1 and version 2 profiles; the others name the stored
// selection and the id counter.
struct DatabaseKeys {
  GBytes database1, database2, lastSelected, nextId;
};
DatabaseKeys& Keys() {
  static DatabaseKeys keys;
  return keys;
}

// Its exit only clears the mark: the key names stay made.
class JobProfileDatabaseModule : public GModule {
 public:
  JobProfileDatabaseModule() { ProfileStorageAddModule(this); }
  void Init() override {
    JobProfileDatabase::InitAtoms();
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
JobProfileDatabaseModule gJobProfileDatabaseModule;

ASAtom Atom(const GBytes& key) { return KeyAtom(key); }

void ShowNote(const GText& message) {
  GBytes system;
  GEncoding* encoding = GetSystemEncoding();
  message.ConvertTo(system, encoding ? encoding : ASCIIEncoding::Instance());
  // An empty conversion is passed as an empty literal, so the host gets a valid string in every
  // case.
  AVAlertNote(system.IsEmpty() ? "" : system.CStr());
}

}  // namespace

void JobProfileDatabase::InitAtoms() {
  DatabaseKeys& k = Keys();
  DatabaseDocument::InitAtoms();
  k.database1 = NeutralKeyName(10513, "JobProfileDatabase");
  // Assigned afresh before the "2" is appended, so calling InitAtoms again does not make the name
  // grow.
  k.database2 = k.database1;
  k.database2.Append(GBytes("2"));
  k.lastSelected = NeutralKeyName(10515, "LastSelectedProfile");
  k.nextId = NeutralKeyName(10516, "NextIDWithinDatabase");
}

void ReportDatabaseError(const char* errorCode, int32_t silenceKey) {
  // A nonzero value under the given key switches the message off; the failure itself is still
  // returned by the callers that report one.
  if (MutatorsValue(silenceKey) != 0) return;
  GText message("An unknown error occurred in %1.\n Please contact the Tarlemo support and mention the error code \"%2\"",
                ASCIIEncoding::Instance());
  GText title;
  if (const GProductInfo* info = GProductInfo::Get()) info->GetFullProductName(title);
  message.Format2(title, GText(errorCode, ASCIIEncoding::Instance()));
  ShowNote(message);
}

void JobProfileDatabaseError(const char* errorCode) { ReportDatabaseError(errorCode, 6); }

void ReportDamagedDatabase(const GText& backupName) {
  GText message("The PDF Profile database could not be read. It was kept as \"%1\" beside the new, empty database.",
                ASCIIEncoding::Instance());
  message.Format1(backupName);
  ShowNote(message);
}

void ReportDatabaseInUse(int32_t textId) { ShowNote(GetLocalizedText(static_cast<uint32_t>(textId))); }

bool DatabaseHeldElsewhere(int32_t markerId) {
  GInUseMarkers* markers = GetInUseMarkers();
  // Without a marker service the database counts as not held.
  return markers != nullptr && markers->FindMarker(true, markerId);
}

// Combines the test with the message to the user. True means the caller must stop before it
// changes anything.
bool RefuseDatabaseHeldElsewhere(int32_t markerId, int32_t inUseTextId) {
  if (!DatabaseHeldElsewhere(markerId)) return false;
  ReportDatabaseInUse(inUseTextId);
  return true;
}

ASUns16 JobProfileDatabaseSaveFlags() {
  // The default rewrites the whole file and leaves out objects nothing refers to any more, such as
  // the dictionaries of removed profiles. A nonzero value under key 4 turns both flags off.
  return MutatorsValue(4) != 0 ? 0 : static_cast<ASUns16>(PDSaveFull | PDSaveCollectGarbage);
}

bool DatabaseFileIsValid(const GFile& file) { return file.HasPath() && file.Exists(); }

// Opens an existing file, or creates a new one when there is none or recreate is set; recreate
// deletes the old file first. Without a usable path, or when a step fails early, the object stays
// closed.
JobProfileDatabase::JobProfileDatabase(const GFile& file, bool recreate) : fFile(file) {
  fArray1 = fArray2 = fApplication = CosNewNull();
  Subscribe(kDocumentNotificationChannel);
  if (!fFile.HasPath() || !fFile.IsFilePath()) return;
  if (fFile.Exists() && !recreate) {
    OpenFile();
    return;
  }
  if (fFile.Exists()) fFile.Delete();
  CreateFile();
}

// Each return before fOpen is set leaves the database closed. The file must have exactly one page,
// the application dictionary and the first array; the rest can be supplied.
void JobProfileDatabase::OpenFile() {
  if (!fDocument.Open(fFile)) return;
  fCosDoc = fDocument.Cos();
  if (fDocument.PageCount() != 1) return;
  const DatabaseKeys& k = Keys();
  fApplication = fDocument.ApplicationDict();
  if (CosObjGetType(fApplication) != CosDict) return;
  fArray1 = CosDictGet(fApplication, Atom(k.database1));
  if (CosObjGetType(fArray1) != CosArray) return;
  fArray2 = CosDictGet(fApplication, Atom(k.database2));
  if (CosObjGetType(fArray2) != CosArray) {
    // A file without the second array is accepted and gets an empty one. This alone does not mark
    // the database as modified.
    CosDictPut(fApplication, Atom(k.database2), CosNewArray(fCosDoc, true, 1));
    fArray2 = CosDictGet(fApplication, Atom(k.database2));
  }
  const CosObj next = CosDictGet(fApplication, Atom(k.nextId));
  if (CosObjGetType(next) == CosNull) {
    // A file of before the ids: number the old-format profiles in order.
    const ASInt32 n = CosArrayLength(fArray1);
    for (ASInt32 i = 0; i < n; ++i) {
      const CosObj element = CosArrayGet(fArray1, i);
      if (CosObjGetType(element) != CosDict) continue;
      // The ids go into the dictionaries before ReadProfiles runs, so the profiles pick them up as
      // they open. Elements that are not dictionaries use up no number.
      CosDictPut(element, KeyAtom(ProfileKeys::IDWithinDatabase()), CosNewInteger(fCosDoc, false, fNextId++));
    }
    WriteNextId();
    fModified = true;
    const CosObj last = CosDictGet(fApplication, Atom(k.lastSelected));
    if (CosObjGetType(last) == CosInteger) fLastSelectedId = CosIntegerValue(last);
  } else if (CosObjGetType(next) != CosInteger) {
    // With a counter of the wrong type no unused id could be given out, so the file is not opened.
    return;
  } else {
    fNextId = CosIntegerValue(next);
  }
  fOpen = true;
  ReadProfiles(fArray1, 1, fProfiles1);
  ReadProfiles(fArray2, 2, fProfiles2);
}

void JobProfileDatabase::ReadProfiles(CosObj array, int32_t version, Profiles& into) {
  const ASInt32 n = CosArrayLength(array);
  for (ASInt32 i = 0; i < n; ++i) {
    const CosObj element = CosArrayGet(array, i);
    if (CosObjGetType(element) != CosDict) continue;
    // With create false the constructor ignores the version and the id and takes both from the
    // dictionary.
    auto* profile = new JobProfile(element, version, false, 0);
    profile->SetKeeper(this);
    // A dictionary that is no profile keeps its place in the file, untouched.
    if (profile->IsOpen())
      into.push_back(profile);
    else
      delete profile;
  }
}

// Must follow each step of fNextId, or ids already given would be given again after the file is
// reopened.
void JobProfileDatabase::WriteNextId() {
  CosDictPut(fApplication, Atom(Keys().nextId), CosNewInteger(fCosDoc, false, fNextId));
}

void JobProfileDatabase::CreateFile() {
  if (!fDocument.Create(fFile)) return;
  fCosDoc = fDocument.Cos();
  const DatabaseKeys& k = Keys();
  fApplication = fDocument.ApplicationDict();
  fNextId = 0;
  WriteNextId();
  fArray1 = CosNewArray(fCosDoc, true, 1);
  CosDictPut(fApplication, Atom(k.database1), fArray1);
  fArray2 = CosNewArray(fCosDoc, true, 1);
  CosDictPut(fApplication, Atom(k.database2), fArray2);
  fOpen = fModified = true;
  if (fDocument.Save(JobProfileDatabaseSaveFlags(), false) != 0) {
    JobProfileDatabaseError("SaPrDb_1");
    // The host writes a whole file or nothing: what stands at the path is
    // still the empty file made above, which would not open as a database.
    fFile.Delete();
  }
  // Replaces the handles made before the save with those of the document as it now stands.
  RebindAfterSave();
}

// Whether a profile changed is asked just before it is deleted, as the flag goes with it. The
// dictionaries belong to the document and survive their profiles, so the save below still writes
// their edits. When another process holds the file, the user is told and nothing is written.
JobProfileDatabase::~JobProfileDatabase() {
  bool modified = fModified;
  for (Profiles* list : {&fProfiles1, &fProfiles2}) {
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      modified = modified || (*it)->IsModified();
      delete *it;
    }
    list->clear();
  }
  if (modified && fOpen && !fReadOnly) {
    if (IsHeldElsewhere())
      ReportDatabaseInUse(kProfileDatabaseInUseTextId);
    else
      SaveDocument("SaPrDb_2");
  }
}

bool JobProfileDatabase::IsHeldElsewhere() const { return DatabaseHeldElsewhere(kProfileDatabaseMarkerId); }

bool JobProfileDatabase::RefuseWhileHeldElsewhere() const {
  return RefuseDatabaseHeldElsewhere(kProfileDatabaseMarkerId, kProfileDatabaseInUseTextId);
}

bool JobProfileDatabase::SaveDocument(const char* errorCode) {
  const ASInt32 error = fDocument.Save(JobProfileDatabaseSaveFlags(), true);
  if (error != 0) JobProfileDatabaseError(errorCode);
  return error == 0;
}

// False means that nothing was written or that the result is not valid, and that includes a
// database without changes. A caller cannot take it as proof of an error.
bool JobProfileDatabase::Save() {
  if (!fOpen || fReadOnly) return false;
  if (!IsModified()) return false;
  // Another process holds the file: the changes stay marked, unsaved.
  if (RefuseWhileHeldElsewhere()) return false;
  if (!SaveDocument("SaPrDb_3")) return false;
  RebindAfterSave();
  const bool valid = DatabaseFileIsValid(fFile);
  // The mark is cleared only when a file really stands at the path, so a later Save tries again
  // otherwise.
  if (valid) fModified = false;
  return valid;
}

void JobProfileDatabase::RebindAfterSave() {
  const DatabaseKeys& k = Keys();
  fApplication = fDocument.ApplicationDict();
  fArray1 = CosDictGet(fApplication, Atom(k.database1));
  fArray2 = CosDictGet(fApplication, Atom(k.database2));
  const CosObj next = CosDictGet(fApplication, Atom(k.nextId));
  // If the entry is not an integer, the counter in memory is kept.
  if (CosObjGetType(next) == CosInteger) fNextId = CosIntegerValue(next);
  // Each profile is found again by its own dictionary, never by position:
  // skipped elements would otherwise shift it onto a neighbour's.
  for (auto [profiles, array] : {std::pair{&fProfiles1, fArray1}, std::pair{&fProfiles2, fArray2}}) {
    for (JobProfile* profile : *profiles) {
      const int32_t at = IndexOfDict(array, profile->GetDict());
      // A profile whose dictionary is not found in the array keeps its present binding.
      if (at >= 0) profile->Rebind(CosArrayGet(array, at));
    }
  }
}

int32_t JobProfileDatabase::GetCount() const {
  // A closed database gives -1, which differs from 0 for an open but empty one.
  if (!fOpen) return -1;
  return static_cast<int32_t>(fProfiles1.size() + fProfiles2.size());
}

// With three version 1 and two version 2 profiles, index 2 is the last of the first list, index 3
// is fProfiles2[0], and index 5 gives null.
JobProfile* JobProfileDatabase::GetProfile(int32_t index) const {
  if (!fOpen || index < 0) return nullptr;
  const auto n1 = static_cast<int32_t>(fProfiles1.size());
  if (index < n1) return fProfiles1[index];
  if (index < n1 + static_cast<int32_t>(fProfiles2.size())) return fProfiles2[index - n1];
  return nullptr;
}

JobProfile* JobProfileDatabase::GetProfileById(int32_t id) const {
  if (!fOpen) return nullptr;
  for (const Profiles* list : {&fProfiles1, &fProfiles2})
    for (JobProfile* profile : *list)
      if (profile->GetIdInDatabase() == id) return profile;
  return nullptr;
}

// The reverse of GetProfile. It compares addresses only, so another object with equal contents is
// not found.
int32_t JobProfileDatabase::IndexOf(const DatabaseItem* item) const {
  if (!fOpen || item == nullptr) return -1;
  auto at = std::find(fProfiles1.begin(), fProfiles1.end(), item);
  if (at != fProfiles1.end()) return static_cast<int32_t>(at - fProfiles1.begin());
  at = std::find(fProfiles2.begin(), fProfiles2.end(), item);
  if (at != fProfiles2.end()) return static_cast<int32_t>(fProfiles1.size() + (at - fProfiles2.begin()));
  return -1;
}

// Does not check the range: the index must already lie between 0 and GetCount() - 1. With three
// version 1 profiles, index 4 gives the second list and position 1.
JobProfileDatabase::Profiles& JobProfileDatabase::ListOf(int32_t index, int32_t& position) {
  const auto n1 = static_cast<int32_t>(fProfiles1.size());
  position = index < n1 ? index : index - n1;
  return index < n1 ? fProfiles1 : fProfiles2;
}

// Recognises the list by its address, so it must be given one of the two members and not a copy.
CosObj JobProfileDatabase::ArrayOf(const Profiles& profiles) const { return &profiles == &fProfiles1 ? fArray1 : fArray2; }

// At the largest 32-bit value a further step would overflow, so no more ids are given; 2147483646
// is the highest one handed out.
bool JobProfileDatabase::IdsExhausted() const { return fNextId == std::numeric_limits<int32_t>::max(); }

// New profiles are version 1 and go to the end of the first list. Their index is therefore below
// that of any version 2 profile, whose indexes all rise by one.
JobProfile* JobProfileDatabase::NewProfile() {
  if (!fOpen || IdsExhausted() || RefuseWhileHeldElsewhere()) return nullptr;
  const CosObj dict = CosNewDict(fCosDoc, true, 6);
  // Appended after every element, skipped ones included, so that the file's
  // order stays the order of the list.
  CosArrayInsert(fArray1, CosArrayLength(fArray1), dict);
  const int32_t id = fNextId++;
  WriteNextId();
  // The constructor fills the dictionary in place, so it does not matter that it is already in the
  // array.
  auto* profile = new JobProfile(dict, 1, true, id);
  profile->SetKeeper(this);
  fProfiles1.push_back(profile);
  fModified = true;
  return profile;
}

JobProfile* JobProfileDatabase::DuplicateProfile(int32_t index) {
  if (!fOpen || index < 0 || index >= GetCount() || IdsExhausted()) return nullptr;
  if (RefuseWhileHeldElsewhere()) return nullptr;
  int32_t position = 0;
  Profiles& list = ListOf(index, position);
  JobProfile* source = list[position];
  if (CosObjGetType(source->GetDict()) != CosDict) {
    // A source without a dictionary means list and document no longer agree, so the whole database
    // is closed to further changes.
    fOpen = false;
    return nullptr;
  }
  // CopyFrom does nothing between different major versions, so the copy is created with the
  // version of the source's list.
  const int32_t version = &list == &fProfiles1 ? 1 : 2;
  const CosObj dict = CosNewDict(fCosDoc, true, 6);
  auto* copy = new JobProfile(dict, version, true, 0);
  copy->SetKeeper(this);
  copy->CopyFrom(*source);
  const int32_t id = fNextId++;
  WriteNextId();
  fModified = true;
  // Follows CopyFrom, which brings the source's id along and resets it to 0; set any earlier, the
  // new id would be lost.
  copy->SetIdInDatabase(id);
  const CosObj array = ArrayOf(list);
  CosArrayInsert(array, CosArrayLength(array), dict);
  list.push_back(copy);
  return copy;
}

void JobProfileDatabase::RemoveItem(int32_t index) {
  if (!fOpen || index < 0 || index >= GetCount()) return;
  if (RefuseWhileHeldElsewhere()) return;
  int32_t position = 0;
  Profiles& list = ListOf(index, position);
  // The dictionary is taken before the profile goes: nothing reads the
  // profile after its deletion.
  const CosObj dict = list[position]->GetDict();
  const CosObj array = ArrayOf(list);
  delete list[position];
  list.erase(list.begin() + position);
  // The list position cannot serve here, because elements skipped on reading still count in the
  // array.
  const int32_t at = IndexOfDict(array, dict);
  if (at >= 0) CosArrayRemove(array, at);
  fModified = true;
}

// Moves the same object and dictionary to the other list and array, so pointers and the id stay
// valid while the index changes. With lists of three and two, moving index 1 to version 2 leaves
// two and three, and the result is 4. A profile already at the major version returns its index at
// once; a bad index or a held file returns -1.
int32_t JobProfileDatabase::MoveProfileToVersion(int32_t index, int32_t major, bool upgrade) {
  JobProfile* profile = GetProfile(index);
  if (profile == nullptr) return -1;
  if (profile->GetMajorVersion() == major) return index;
  if (RefuseWhileHeldElsewhere()) return -1;
  int32_t position = 0;
  Profiles& from = ListOf(index, position);
  Profiles& to = &from == &fProfiles1 ? fProfiles2 : fProfiles1;
  const CosObj fromArray = ArrayOf(from), toArray = ArrayOf(to);
  const CosObj dict = profile->GetDict();
  from.erase(from.begin() + position);
  const int32_t at = IndexOfDict(fromArray, dict);
  if (at >= 0) CosArrayRemove(fromArray, at);
  CosArrayInsert(toArray, CosArrayLength(toArray), dict);
  to.push_back(profile);
  // Only a move out of the first list with upgrade set converts the settings. In every other case
  // they are removed, since the keys of one version are not carried over to the other.
  if (&from == &fProfiles1 && upgrade)
    UpgradeProfileKeys(*profile);
  else
    profile->RemoveAllValues();
  // Comes after the conversion, so UpgradeProfileKeys still sees the old version number.
  profile->ChangeMajorVersion(major);
  fModified = true;
  return IndexOf(profile);
}

int32_t JobProfileDatabase::SetProfileMajorVersion(int32_t index, int32_t major) {
  return MoveProfileToVersion(index, major, true);
}

void JobProfileDatabase::SetLastSelected(int32_t index) {
  if (!fOpen) return;
  // A held file is left alone without a message; the selection is then remembered only in this
  // object.
  if (!IsHeldElsewhere()) {
    const ASAtom key = Atom(Keys().lastSelected);
    const CosObj stored = CosDictGet(fApplication, key);
    if (CosObjGetType(stored) != CosInteger || CosIntegerValue(stored) != index) {
      CosDictPut(fApplication, key, CosNewInteger(fCosDoc, false, index));
      fModified = true;
    }
  }
  const JobProfile* profile = GetProfile(index);
  // The file stores the index, but memory keeps the id, because removing or moving profiles shifts
  // indexes and not ids. An index outside the list gives -1.
  fLastSelectedId = profile ? profile->GetIdInDatabase() : -1;
}

// Turns the remembered id into the present index. If index 2 was selected and index 0 is then
// removed, the answer is 1; if the selected profile itself is gone, it is -1.
int32_t JobProfileDatabase::GetLastSelectedIndex() const {
  if (!fOpen) return -1;
  const JobProfile* profile = GetProfileById(fLastSelectedId);
  return profile ? IndexOf(profile) : -1;
}

int32_t JobProfileDatabase::GetLastSelectedId() const { return fOpen ? fLastSelectedId : -1; }

bool JobProfileDatabase::IsModified() const {
  // A profile edited directly does not set the database's own mark, so each profile is asked as
  // well.
  if (fModified) return true;
  for (const Profiles* list : {&fProfiles1, &fProfiles2})
    for (const JobProfile* profile : *list)
      if (profile->IsModified()) return true;
  return false;
}

void JobProfileDatabase::OnEvent(int32_t, const void* record) {
  // Notices that arrive during the database's own save are ignored, as are those without a record
  // or without an open document.
  if (fDocument.IsSaving() || record == nullptr || fDocument.Doc() == nullptr) return;
  const PDDoc doc = *static_cast<const PDDoc*>(record);
  // The channel carries notices for other documents too; only one about the database's own
  // document is reported.
  if (doc == fDocument.Doc()) JobProfileDatabaseError("SaPrDb_Ra");
}

bool JobProfileDatabase::ExportItem(int32_t index, const GFile& file) {
  const JobProfile* profile = GetProfile(index);
  return profile != nullptr && JobProfileFile::WriteProfileFile(*profile, file);
}

bool JobProfileDatabase::ImportProfile(const GFile& file, JobProfile*& out) {
  out = nullptr;
  // The profile is made first and filled by the import, so a failure has to take it out again. Its
  // id is not given back: if it was 7, the next new profile gets 8.
  JobProfile* target = NewProfile();
  if (target == nullptr) return false;
  if (!ImportProfileFile(*this, file, target)) {
    // The target is deleted here and must not be used afterwards; out is still null.
    RemoveItem(IndexOf(target));
    return false;
  }
  SetLastSelected(GetCount() - 1);
  Save();
  out = target;
  // Success means the import worked; the outcome of the save is not part of it, and unsaved
  // changes keep their marks.
  return true;
}

DatabaseItem* JobProfileDatabase::ImportTypedItem(const GFile& file) {
  JobProfile* profile = nullptr;
  return ImportProfile(file, profile) ? profile : nullptr;
}
