/*
 * Reads, creates, edits and writes one profile kept in the catalog of a PDF document, and fills a
 * database profile from such a document or from a legacy text. Opening or creating sets up the
 * document first and then binds a JobProfile to a dictionary inside it, so the document must
 * outlive the profile object. Until a profile is bound the object counts as closed and its getters
 * give null or -1. Changes collect in the profile's own flag and in fModified, and reach the disk
 * through Save or the destructor. Import tries the PDF form first and the text form second.
 */
#include "profiles/JobProfileFile.h"

#include "profiles/DatabaseDocument.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GInUseMarkers.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "profiles/DatabaseDocument.h"
#include "profiles/JobProfileDatabase.h"
#include "profiles/LegacyProfile.h"
#include "profiles/ProfileKeyUpgrade.h"
#include "profiles/ProfileStorage.h"
#include "profiles/ProfileStorageTexts.h"

namespace {

// The catalog and entry names are empty until InitAtoms has filled them, so no profile file may be
// opened before the module's Init.
struct FileKeys {
  GBytes privateDict, profile1, profile2;
};
// A local static is built on first use, so the keys do not depend on the order in which global
// objects are constructed.
FileKeys& Keys() {
  static FileKeys keys;
  return keys;
}

// The in-use marker that profile files share.
constexpr int32_t kProfileFileMarkerId = -3;
constexpr int kPdfProfileFileType = 2;

// The constructor registers the module while global objects are being built; the key names are
// only made later, in Init.
class JobProfileFileModule : public GModule {
 public:
  JobProfileFileModule() { ProfileStorageAddModule(this); }
  void Init() override {
    JobProfileFile::InitAtoms();
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
JobProfileFileModule gJobProfileFileModule;

// Every major version other than 1 shares the second key.
const GBytes& ProfileKeyOf(int32_t major) { return major == 1 ? Keys().profile1 : Keys().profile2; }

bool IsDict(CosObj obj) { return CosObjGetType(obj) == CosDict; }

}  // namespace

void JobProfileFile::InitAtoms() {
  FileKeys& k = Keys();
  k.privateDict = NeutralKeyName(5400, "KWEL:Tarlemo");
  k.profile1 = NeutralKeyName(10500, "JobProfile");
  k.profile2 = k.profile1;
  // The current format's key is the old one with "2" appended, so the two names stay distinct and
  // follow the same base name.
  k.profile2.Append(GBytes("2"));
}

// The object stays closed when the path is empty or names no file. An existing file is opened
// unless create is set; otherwise it is deleted first, and a failed deletion also leaves the
// object closed, with the file as it was.
JobProfileFile::JobProfileFile(const GFile& file, int32_t version, bool create) : fFile(file) {
  if (!fFile.HasPath() || !fFile.IsFilePath()) return;
  if (fFile.Exists() && !create) {
    OpenFile();
    return;
  }
  if (fFile.Exists() && !fFile.Delete()) return;
  CreateFile(version);
}

// fBorrowed keeps the destructor from closing the caller's document. A document without a profile
// leaves the object closed but keeps fCosDoc, which is all that CreateProfile needs.
JobProfileFile::JobProfileFile(PDDoc doc) : fDoc(doc), fBorrowed(true) {
  if (fDoc == nullptr) return;
  fCosDoc = PDDocGetCosDoc(fDoc);
  BindProfile(CosDictGet(CosDocGetRoot(fCosDoc), KeyAtom(Keys().privateDict)), true);
}

void JobProfileFile::OpenFile() {
  fPath = CreateHostPathName(fFile);
  if (fPath == nullptr) return;
  // The open runs in a host frame because the host raises an error for a file it cannot read; fDoc
  // then stays null, and the object stays closed.
  RunInHostFrame([&] { fDoc = PDDocOpen(fPath, ASGetDefaultFileSys(), nullptr, true); });
  if (fDoc == nullptr) return;
  fCosDoc = PDDocGetCosDoc(fDoc);
  BindProfile(CosDictGet(CosDocGetRoot(fCosDoc), KeyAtom(Keys().privateDict)), false);
}

// A document opened by path takes the old-format entry first; one given by
// the caller (a report PDF) the current one.
void JobProfileFile::BindProfile(CosObj privateDict, bool preferCurrent) {
  if (!IsDict(privateDict)) return;
  const CosObj first = CosDictGet(privateDict, KeyAtom(ProfileKeyOf(preferCurrent ? 2 : 1)));
  const CosObj second = CosDictGet(privateDict, KeyAtom(ProfileKeyOf(preferCurrent ? 1 : 2)));
  int32_t kind = 0;
  CosObj dict = first;
  // Only a null entry lets the second key have its turn. An entry of another type is still bound,
  // which is why the import asks the found profile whether it is open.
  if (CosObjGetType(first) != CosNull) {
    kind = preferCurrent ? 2 : 1;
  } else if (CosObjGetType(second) != CosNull) {
    kind = preferCurrent ? 1 : 2;
    dict = second;
  }
  // Without either entry fOpen stays false, so GetCount gives -1 rather than 0.
  if (kind == 0) return;
  fProfile = new JobProfile(dict, kind, false, 0);
  // The id of a single profile is 0; a file that stores another (or none)
  // is read as holding 0, and is written only when the user changes it.
  const bool modified = fProfile->IsModified();
  fProfile->SetIdInDatabase(0);
  fProfile->SetModified(modified);
  fOpen = true;
}

void JobProfileFile::CreateFile(int32_t version) {
  if (!fFile.Create(GFileType::Find(kPdfProfileFileType))) return;
  fPath = CreateHostPathName(fFile);
  if (fPath == nullptr) return;
  fDoc = PDDocCreate();
  fCosDoc = PDDocGetCosDoc(fDoc);
  ASFixedRect box;
  box.left = box.bottom = 0;
  // Coordinates are 16.16 fixed-point numbers: 500 << 16 is 500 points, which makes a square page.
  box.right = box.top = 500 << 16;
  // The created page comes back acquired and must be released, or the document could not be closed
  // properly.
  PDPageRelease(PDDocCreatePage(fDoc, -1, box));
  const CosObj privateDict = CosNewDict(fCosDoc, true, 1);
  CosDictPut(CosDocGetRoot(fCosDoc), KeyAtom(Keys().privateDict), privateDict);
  const CosObj dict = CosNewDict(fCosDoc, true, 10);
  CosDictPut(privateDict, KeyAtom(ProfileKeyOf(version == 1 ? 1 : 2)), dict);
  // Created in the old format whatever the key: callers that need the
  // current one move it.
  fProfile = new JobProfile(dict, 1, true, 0);
  fOpen = true;
  SaveDocument();
}

// The order matters: the modified flag is read before the profile is deleted, the save needs the
// path and the open document, and only then are both let go.
JobProfileFile::~JobProfileFile() {
  bool modified = false;
  if (fOpen && fProfile != nullptr) modified = fProfile->IsModified();
  delete fProfile;
  // A removed profile is a change the file must keep.
  if ((modified || (fOpen && fModified)) && !fReadOnly) SaveDocument();
  if (fPath != nullptr) ASFileSysReleasePath(ASGetDefaultFileSys(), fPath);
  if (fDoc != nullptr && !fBorrowed) RunInHostFrame([&] { PDDocClose(fDoc); });
}

bool JobProfileFile::SaveDocument() {
  if (fDoc == nullptr || fReadOnly) return false;
  const ASInt32 error = RunInHostFrame([&] {
    // A full save with garbage collection rewrites the file without unreferenced objects, so the
    // dictionary of a removed profile does not linger in it.
    PDDocSave(fDoc, static_cast<ASUns16>(PDSaveFull | PDSaveCollectGarbage), fPath, ASGetDefaultFileSys(), nullptr,
              nullptr);
  });
  return error == 0;
}

int32_t JobProfileFile::GetCount() const {
  if (!fOpen) return -1;
  return fProfile != nullptr ? 1 : 0;
}

JobProfile* JobProfileFile::GetProfileAt(int32_t index) const {
  return fOpen && index >= 0 && index < GetCount() ? fProfile : nullptr;
}

JobProfile* JobProfileFile::GetProfileById(int32_t id) const {
  return fOpen && fProfile != nullptr && fProfile->GetIdInDatabase() == id ? fProfile : nullptr;
}

// Both keys are removed, whatever format the profile had, so that no second entry shows up at the
// next opening. Pointers to the profile handed out earlier are invalid afterwards.
void JobProfileFile::RemoveItem(int32_t index) {
  if (GetProfileAt(index) == nullptr) return;
  delete fProfile;
  fProfile = nullptr;
  const CosObj privateDict = CosDictGet(CosDocGetRoot(fCosDoc), KeyAtom(Keys().privateDict));
  if (IsDict(privateDict)) {
    CosDictRemove(privateDict, KeyAtom(Keys().profile1));
    CosDictRemove(privateDict, KeyAtom(Keys().profile2));
  }
  fModified = true;
}

int32_t JobProfileFile::IndexOf(const DatabaseItem* item) const {
  return fOpen && item != nullptr && item == fProfile ? 0 : -1;
}

int32_t JobProfileFile::GetLastSelectedIndex() const { return GetCount() >= 1 ? 0 : -1; }

int32_t JobProfileFile::GetLastSelectedId() const { return fProfile != nullptr ? fProfile->GetIdInDatabase() : -1; }

bool JobProfileFile::IsModified() const {
  if (!fOpen) return false;
  // A change seen once is kept in fModified, so the answer stays true until Save has written the
  // file.
  if (!fModified && fProfile != nullptr) fModified = fProfile->IsModified();
  return fModified;
}

bool JobProfileFile::Save() {
  if (!fOpen) return false;
  GInUseMarkers* markers = GetInUseMarkers();
  // While the marker is held elsewhere nothing is written and the change flags stay set, yet the
  // caller is told true.
  if (markers != nullptr && markers->FindMarker(true, kProfileFileMarkerId)) return true;
  if (!IsModified()) return false;
  const bool written = SaveDocument();
  if (written) {
    fModified = false;
    if (fProfile != nullptr) fProfile->SetModified(false);
  }
  return written;
}

JobProfile* JobProfileFile::CreateProfile() {
  // The count is 0 after a removal and -1 for a document that never held a profile; both may
  // receive one, provided a document is there.
  if (GetCount() > 0 || fCosDoc == nullptr) return nullptr;
  const CosObj root = CosDocGetRoot(fCosDoc);
  CosObj privateDict = CosDictGet(root, KeyAtom(Keys().privateDict));
  if (!IsDict(privateDict)) {
    privateDict = CosNewDict(fCosDoc, true, 1);
    CosDictPut(root, KeyAtom(Keys().privateDict), privateDict);
  }
  CosObj dict = CosDictGet(privateDict, KeyAtom(Keys().profile1));
  if (!IsDict(dict)) {
    dict = CosNewDict(fCosDoc, true, 10);
    CosDictPut(privateDict, KeyAtom(Keys().profile1), dict);
  }
  fProfile = new JobProfile(dict, 1, true, 0);
  fOpen = fModified = true;
  return fProfile;
}

int32_t JobProfileFile::MoveProfileToVersion(int32_t index, int32_t major, bool upgrade) {
  JobProfile* profile = GetProfileAt(index);
  if (profile == nullptr) return -1;
  if (profile->GetMajorVersion() == major) return index;
  const CosObj privateDict = CosDictGet(CosDocGetRoot(fCosDoc), KeyAtom(Keys().privateDict));
  if (IsDict(privateDict)) {
    // The old key follows from the profile's present version, so this must come before
    // ChangeMajorVersion. The same dictionary object is then filed under the new key rather than
    // copied.
    CosDictRemove(privateDict, KeyAtom(ProfileKeyOf(profile->GetMajorVersion())));
    CosDictPut(privateDict, KeyAtom(ProfileKeyOf(major)), profile->GetDict());
  }
  // The values are upgraded or dropped while the profile still carries its old version number.
  if (upgrade)
    UpgradeProfileKeys(*profile);
  else
    profile->RemoveAllValues();
  profile->ChangeMajorVersion(major);
  fModified = true;
  return 1;
}

bool JobProfileFile::ExportProfile(int32_t index, const GFile& file) {
  const JobProfile* profile = GetProfileAt(index);
  return profile != nullptr && WriteProfileFile(*profile, file);
}

bool JobProfileFile::WriteProfileFile(const JobProfile& source, const GFile& file) {
  if (!IsDict(source.GetDict())) return false;
  return WriteThroughStaging(file, [&](const GFile& staged) {
    JobProfileFile target(staged, source.GetMajorVersion(), true);
    if (target.GetProfile() == nullptr) return false;
    // A new file's profile is always of format 1. For a source of format 2 it already lies under
    // the second key but is still marked 1, and this call raises it to 2 before the copy; for
    // format 1 it does nothing.
    target.MoveProfileToVersion(0, source.GetMajorVersion(), false);
    JobProfile* copy = target.GetProfile();
    copy->CopyFrom(source);
    copy->SetIdInDatabase(0);
    // Only a locked profile travels with its password.
    if (!source.GetLockState()) copy->SetPassword(GText(), GText());
    const bool written = target.SaveDocument();
    if (written) copy->SetModified(false);
    return written;
  });
}

namespace {

// The first byte that is no blank; 0xFF at the end of the file.
int FirstByte(const GFile& file) {
  GFileStream in(file);
  GBytes byte;
  for (;;) {
    if (in.Read(byte, 1) != 1) return 0xFF;
    // The cast keeps bytes above 127 positive, so they cannot be mistaken for blanks or turn
    // negative in the result.
    const auto c = static_cast<uint8_t>(byte.CStr()[0]);
    if (c != 0 && c != 9 && c != 10 && c != 12 && c != 13 && c != 32) return c;
  }
}

bool ImportLegacyProfile(const GFile& file, JobProfile& target) {
  const int first = FirstByte(file);
  // A cheap test before the whole text is parsed: a PDF, which starts with "%", is turned away
  // here. An empty file gives 0xFF and passes, and is left to the key tests below.
  if (first != '"' && first != 0xFF) return false;
  LegacyProfileMap map;
  map.Read(file);
  // A text that names no key of either form is no profile: it would
  // otherwise import as a profile of defaults.
  if (map.IsFormA()) {
    ConvertLegacyProfileA(map, &target);
  } else if (map.HoldsFormBKey()) {
    // The first map only served to recognise the form; form B is loaded again into a map of its
    // own before the conversion.
    LegacyProfileMap filled;
    LoadLegacyProfileMap(file, filled);
    ConvertLegacyProfileB(filled, &target);
  } else {
    return false;
  }
  GText name;
  file.GetName(name);
  target.SetName(name);
  return true;
}

}  // namespace

bool ImportProfileFile(JobProfileDatabase& database, const GFile& file, JobProfile* target) {
  // A missing source would be created by the profile file: sources are only
  // ever read.
  if (target == nullptr || !file.HasPath() || !file.IsFilePath() || !file.Exists()) return false;
  {
    // The inner scope closes the PDF document before the text import below reads the same file.
    const GFile source(file);
    JobProfileFile profileFile(source, 1, false);
    profileFile.KeepFileUnchanged();
    const JobProfile* found = profileFile.GetProfile();
    if (found != nullptr) {
      if (!found->IsOpen()) return false;
      const int32_t id = target->GetIdInDatabase();
      // The target is moved to the source's format without carrying old settings over, since the
      // copy below supplies them. A target that is not in the database stops the import here.
      const int32_t index = database.MoveProfileToVersion(database.IndexOf(target), found->GetMajorVersion(), false);
      if (index < 0) return false;
      target->CopyFrom(*found);
      // The target keeps the id it has in the database, whereas the profile just read was given id
      // 0.
      target->SetIdInDatabase(id);
      return true;
    }
  }
  return ImportLegacyProfile(file, *target);
}
