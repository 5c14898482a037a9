/*
 * Binds one profile object to a Cos dictionary and reads and edits it in place, using a counted
 * set of key names shared by the whole module. The constructor either fills the dictionary as a
 * new profile or checks an existing one, and a failed check leaves the object closed, with its
 * accessors answering empty, false or -1. The Info setters go through the Put helpers, which write
 * only on a real difference; a write then moves the date of last change and sets fModified. Revert
 * copies back a snapshot taken at opening or rebinding. InitAtoms must run before a profile is
 * bound, because the key names are empty until then.
 */
#include "profiles/JobProfile.h"

#include <cmath>
#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "profiles/ProfileStorage.h"
#include "profiles/StateProfileService.h"

namespace {

struct ProfileStatics {
  int count = 0;
  GBytes jobProfile, type, creator, version, data, info, lastChanged, idWithinDatabase, application;
  GBytes name, author, company, password, lockState;
  GArray<GBytes> standardNames;
};
// Built on first use, so it does not depend on the order in which the program's globals are
// constructed.
ProfileStatics& Statics() {
  static ProfileStatics statics;
  return statics;
}

// A key's "Neutral" text in ASCII; the fixed text when no table holds the id.
GBytes KeyText(uint32_t id, const char* fallback) {
  const GText& text = GetLocalizedText(id);
  GBytes out;
  // The fallback is used when the id has no text, when the conversion does not return 1, or when
  // it leaves nothing. An empty key name must not get through, since entries with empty names
  // would all share one atom.
  if (text.IsEmpty() || text.ConvertTo(out, ASCIIEncoding::Instance()) != 1 || out.IsEmpty()) return GBytes(fallback);
  return GBytes(out.CStr());
}

// The position in this table is the index callers use: "CGATS TR 001" is 0 and the last name is 8.
// Reordering the table would change what a given index means.
const char* const kStandardNames[] = {"CGATS TR 001",     "OF-COM-PO-P1-F60", "OF-COM-PO-P2-F60",
                                      "OF-COM-PO-P3-F60", "OF-COM-PO-P4-F60", "OF-COM-NE-P1-F60",
                                      "OF-COM-NE-P2-F60", "OF-COM-NE-P3-F60", "OF-COM-NE-P4-F60"};

// Rounds a non-negative number to the nearest 1/65536. For example, 1.005 * 65536 is 65863.68,
// adding 0.5 gives 65864.18, and truncation leaves 65864.
ASFixed FixedOf(double value) { return static_cast<ASFixed>(std::trunc(value * 65536.0 + 0.5)); }

// The stored version as a real: a fixed number, or an integer.
bool VersionNumber(CosObj entry, double& out) {
  // Fixed 131468 gives about 2.00604 and integer 2 gives 2.0. Any other type, a missing entry
  // included, leaves out untouched.
  switch (CosObjGetType(entry)) {
    case CosFixed: out = CosFixedValue(entry) / 65536.0; return true;
    case CosInteger: out = CosIntegerValue(entry); return true;
    default: return false;
  }
}

bool IsNameOf(CosObj obj, const GBytes& name) {
  // The type is tested first because a name value can be read only from a name object; a missing
  // entry is a null object and fails here.
  return CosObjGetType(obj) == CosName && KeyAtom(name) == CosNameValue(obj);
}

class JobProfileModule : public GModule {
 public:
  // Runs while globals are constructed, so it only registers the module; work that needs the key
  // names waits for Init.
  JobProfileModule() { ProfileStorageAddModule(this); }
  void Init() override {
    // The key names come first so that they are ready before the service is installed; Exit goes
    // the other way round.
    JobProfile::InitAtoms();
    SetStateProfileService(new StateProfileService);
    SetStarted(true);
  }
  void Exit() override {
    SetStateProfileService(nullptr);
    JobProfile::FreeAtoms();
    SetStarted(false);
  }
};
JobProfileModule gJobProfileModule;

}  // namespace

ASAtom KeyAtom(const GBytes& key) { return ASAtomFromString(key.IsEmpty() ? "" : key.CStr()); }

namespace ProfileKeys {
const GBytes& JobProfile() { return Statics().jobProfile; }
const GBytes& Type() { return Statics().type; }
const GBytes& Creator() { return Statics().creator; }
const GBytes& Version() { return Statics().version; }
const GBytes& Data() { return Statics().data; }
const GBytes& Info() { return Statics().info; }
const GBytes& LastChanged() { return Statics().lastChanged; }
const GBytes& IDWithinDatabase() { return Statics().idWithinDatabase; }
const GBytes& Application() { return Statics().application; }
const GBytes& Name() { return Statics().name; }
const GBytes& Author() { return Statics().author; }
const GBytes& Company() { return Statics().company; }
const GBytes& Password() { return Statics().password; }
const GBytes& LockState() { return Statics().lockState; }
}  // namespace ProfileKeys

void JobProfile::InitAtoms() {
  ProfileStatics& s = Statics();
  // Only the first of several nested calls fills the names. Each call needs its own FreeAtoms,
  // because the count decides when they are released.
  if (s.count++ > 0) return;
  s.jobProfile = KeyText(10500, "JobProfile");
  s.type = KeyText(10501, "Type");
  s.creator = KeyText(10502, "Creator");
  s.version = KeyText(10503, "Version");
  s.data = KeyText(10504, "Data");
  s.info = KeyText(10505, "Info");
  s.lastChanged = KeyText(10511, "LastChanged");
  s.idWithinDatabase = KeyText(10517, "IDWithinDatabase");
  s.application = KeyText(5208, "Dorvane");
  s.name = KeyText(10508, "Name");
  s.author = KeyText(10509, "Author");
  s.company = KeyText(10510, "Company");
  s.password = KeyText(10512, "Password");
  s.lockState = KeyText(10514, "LockState");
  s.standardNames.RemoveAll();
  for (const char* name : kStandardNames) s.standardNames.Append(GBytes(name, static_cast<int32_t>(strlen(name))));
}

void JobProfile::FreeAtoms() {
  ProfileStatics& s = Statics();
  // An extra call at count 0 is ignored, so the count cannot go negative. After two InitAtoms
  // calls, the first FreeAtoms leaves the count at 1 and clears nothing.
  if (s.count <= 0 || --s.count > 0) return;
  for (GBytes* key : {&s.name, &s.author, &s.company, &s.password, &s.lockState}) key->SetLength(0);
  s.standardNames.RemoveAll();
}

const GArray<GBytes>& JobProfile::StandardProfileNames() { return Statics().standardNames; }

const GBytes& JobProfile::StandardProfileRegistry() {
  // The length 20 is the number of characters in the literal without its closing zero, and must
  // change with it.
  static const GBytes registry("http://www.color.org", 20);
  return registry;
}

JobProfile::JobProfile(CosObj dict, int32_t version, bool create, int32_t id) {
  // All handles start as null objects, so a constructor that returns early leaves nothing bound
  // and fOpen false.
  fSnapshot = CosNewNull();
  fDict = fInfo = fCreatorEntry = fVersionEntry = fSnapshot;
  if (CosObjGetType(dict) != CosDict) return;
  if (create) {
    fDict = dict;
    fDoc = CosObjGetDoc(dict);
    // Whatever the dictionary held before is dropped, so a new profile starts with just the
    // entries written below.
    EmptyDict();
    CosDictPut(fDict, KeyAtom(ProfileKeys::Type()), CosNewName(fDoc, false, KeyAtom(ProfileKeys::JobProfile())));
    CosDictPut(fDict, KeyAtom(ProfileKeys::Creator()), CosNewName(fDoc, false, KeyAtom(ProfileKeys::Application())));
    // Adding 0.005 makes the new profile minor version 5. For version 1 the stored number is
    // 65864, which GetVersion reads back as 1 and 5.
    CosDictPut(fDict, KeyAtom(ProfileKeys::Version()), CosNewFixed(fDoc, false, FixedOf(version + 0.005)));
    CosDictPut(fDict, KeyAtom(ProfileKeys::Info()), CosNewDict(fDoc, true, 7));
    CosDictPut(fDict, KeyAtom(ProfileKeys::IDWithinDatabase()), CosNewInteger(fDoc, false, id));
    fId = id;
    // Needed before the date is written, since that write goes through fInfo.
    ReadCachedEntries();
    GDayTime now;
    now.SetNow();
    GBytes date;
    now.ToPDFString(date);
    // Written directly because fOpen is still false here, and SetLastChanged would return without
    // doing anything.
    PutTextEntry(fInfo, ProfileKeys::LastChanged(), GText(date, ASCIIEncoding::Instance()));
    fOpen = fModified = true;
  } else {
    // From here each failed test returns before fDict is set, so a foreign dictionary is neither
    // bound nor changed.
    if (!IsNameOf(CosDictGet(dict, KeyAtom(ProfileKeys::Type())), ProfileKeys::JobProfile())) return;
    if (!IsNameOf(CosDictGet(dict, KeyAtom(ProfileKeys::Creator())), ProfileKeys::Application())) return;
    double number = 0;
    // Admits versions 1 and 2 with their minors: 2.006 passes, while an integer 3 is refused, as
    // is an entry that is no number.
    if (!VersionNumber(CosDictGet(dict, KeyAtom(ProfileKeys::Version())), number) || number > 2.999) return;
    const CosObj info = CosDictGet(dict, KeyAtom(ProfileKeys::Info()));
    if (CosObjGetType(info) != CosDict) return;
    const CosObj idEntry = CosDictGet(dict, KeyAtom(ProfileKeys::IDWithinDatabase()));
    const CosType idType = CosObjGetType(idEntry);
    // A missing id is accepted and becomes 0 below; an id of another type means the dictionary is
    // not a usable profile.
    if (idType != CosNull && idType != CosInteger) return;
    if (CosObjGetType(CosDictGet(info, KeyAtom(ProfileKeys::LastChanged()))) != CosString) return;
    fId = idType == CosInteger ? CosIntegerValue(idEntry) : 0;
    fDict = dict;
    fDoc = CosObjGetDoc(dict);
    ReadCachedEntries();
    fOpen = true;
    TakeSnapshot();
  }
  if (GetMajorVersion() == 2) MoveObsoletePDFXKeys();
}

JobProfile::~JobProfile() { DestroySnapshot(); }

// The cached handles point at values inside fDict. Call this after fDict is changed or its entries
// are replaced wholesale, or later reads go to the old objects.
void JobProfile::ReadCachedEntries() {
  fInfo = CosDictGet(fDict, KeyAtom(ProfileKeys::Info()));
  fCreatorEntry = CosDictGet(fDict, KeyAtom(ProfileKeys::Creator()));
  fVersionEntry = CosDictGet(fDict, KeyAtom(ProfileKeys::Version()));
}

void JobProfile::EmptyDict() {
  for (const CosDictEntry& entry : CosDictEntriesOf(fDict)) CosDictRemove(fDict, entry.key);
}

// Merges rather than replaces: equal keys are overwritten, and entries only the target has stay.
// Callers that want an exact copy empty the target first, as Revert does.
void JobProfile::CopyEntriesInto(CosObj from, CosObj to) {
  const CosDoc target = CosObjGetDoc(to);
  for (const CosDictEntry& entry : CosDictEntriesOf(from))
    CosDictPut(to, entry.key, CosObjCopy(entry.value, target, true));
}

void JobProfile::DestroySnapshot() {
  if (fHasSnapshot && CosObjGetType(fSnapshot) != CosNull) CosObjDestroy(fSnapshot);
  fSnapshot = CosNewNull();
  fHasSnapshot = false;
}

bool JobProfile::PutTextEntry(CosObj dict, const GBytes& key, const GText& text) {
  const ASAtom atom = KeyAtom(key);
  const CosObj old = CosDictGet(dict, atom);
  if (CosObjGetType(old) == CosString) {
    // The comparison is made on decoded text, so the same text stored in another encoding counts
    // as unchanged and the date of last change stays.
    GText present;
    CosObjToText(old, present);
    if (present == text) return false;
  }
  if (CosObjGetType(old) != CosNull) {
    // The entry leaves the dictionary before its value is destroyed, so the dictionary does not
    // refer to a dead object.
    CosDictRemove(dict, atom);
    CosObjDestroy(old);
  }
  GBytes bytes;
  EncodePdfTextString(text, bytes);
  CosDictPut(dict, atom, CosNewString(CosObjGetDoc(dict), false, reinterpret_cast<const char*>(bytes.Data()), bytes.Length()));
  return true;
}

bool JobProfile::PutBoolEntry(CosObj dict, const GBytes& key, bool value) {
  const ASAtom atom = KeyAtom(key);
  const CosObj old = CosDictGet(dict, atom);
  if (CosObjGetType(old) == CosBoolean && (CosBooleanValue(old) != 0) == value) return false;
  if (CosObjGetType(old) != CosNull) {
    CosDictRemove(dict, atom);
    CosObjDestroy(old);
  }
  CosDictPut(dict, atom, CosNewBoolean(CosObjGetDoc(dict), false, value));
  return true;
}

bool JobProfile::PutBytesEntry(CosObj dict, const GBytes& key, const GBytes& bytes) {
  const ASAtom atom = KeyAtom(key);
  const CosObj old = CosDictGet(dict, atom);
  if (CosObjGetType(old) == CosString) {
    ASInt32 n = 0;
    const char* s = CosStringValue(old, &n);
    // The length is compared first and memcmp is skipped for length 0, where the pointers may not
    // be usable.
    if (n == bytes.Length() && (n == 0 || std::memcmp(s, bytes.Data(), n) == 0)) return false;
  }
  if (CosObjGetType(old) != CosNull) {
    CosDictRemove(dict, atom);
    CosObjDestroy(old);
  }
  CosDictPut(dict, atom, CosNewString(CosObjGetDoc(dict), false, reinterpret_cast<const char*>(bytes.Data()), bytes.Length()));
  return true;
}

void JobProfile::GetInfoText(const GBytes& key, GText& out) const {
  out.Clear();
  if (!fOpen) return;
  const CosObj value = CosDictGet(fInfo, KeyAtom(key));
  if (CosObjGetType(value) == CosString) CosObjToText(value, out);
}

// The result says whether the profile carries changes, not whether this call wrote. Setting an
// equal name on a profile already modified returns true, and a refusal by MayEdit also returns the
// flag as it stands.
bool JobProfile::SetInfoText(const GBytes& key, const GText& text) {
  if (!fOpen) return false;
  if (!MayEdit()) return fModified;
  const bool wrote = PutTextEntry(fInfo, key, text);
  if (wrote) StampNow();
  fModified = fModified || wrote;
  return fModified;
}

void JobProfile::StampNow() {
  GDayTime now;
  now.SetNow();
  SetLastChanged(now);
}

void JobProfile::GetName(GText& out) const { GetInfoText(ProfileKeys::Name(), out); }
bool JobProfile::SetName(const GText& text) { return SetInfoText(ProfileKeys::Name(), text); }
void JobProfile::GetAuthor(GText& out) const { GetInfoText(ProfileKeys::Author(), out); }
bool JobProfile::SetAuthor(const GText& text) { return SetInfoText(ProfileKeys::Author(), text); }
void JobProfile::GetCompany(GText& out) const { GetInfoText(ProfileKeys::Company(), out); }
bool JobProfile::SetCompany(const GText& text) { return SetInfoText(ProfileKeys::Company(), text); }
// This is the Creator text in Info. The name of the same key at the top of the dictionary belongs
// to GetCreatorApplication.
void JobProfile::GetCreator(GText& out) const { GetInfoText(ProfileKeys::Creator(), out); }
bool JobProfile::SetCreator(const GText& text) { return SetInfoText(ProfileKeys::Creator(), text); }

bool JobProfile::CheckPassword(const GText& typed) const {
  if (!fOpen) return false;
  GText expected;
  // The stored password is read only while the profile is locked; otherwise the typed text is
  // compared with an empty one.
  if (GetLockState()) GetInfoText(ProfileKeys::Password(), expected);
  return PasswordsMatch(typed, expected);
}

bool JobProfile::SetPassword(const GText& oldPassword, const GText& newPassword) {
  if (!CheckPassword(oldPassword) || !MayEdit()) return false;
  if (PutTextEntry(fInfo, ProfileKeys::Password(), newPassword)) {
    StampNow();
    fModified = true;
  }
  // The lock follows the new password: an empty one unlocks the profile, any other locks it. Both
  // entries are written separately, so each sets the date and the flag only when it really
  // changed.
  if (PutBoolEntry(fInfo, ProfileKeys::LockState(), !newPassword.IsEmpty())) {
    StampNow();
    fModified = true;
  }
  return true;
}

bool JobProfile::GetLockState() const {
  if (!fOpen) return false;
  const CosObj lock = CosDictGet(fInfo, KeyAtom(ProfileKeys::LockState()));
  // A missing entry, or one that is not a boolean, counts as unlocked.
  return CosObjGetType(lock) == CosBoolean && CosBooleanValue(lock);
}

int32_t JobProfile::GetIdInDatabase() const { return fOpen ? fId : -1; }

void JobProfile::SetIdInDatabase(int32_t id) {
  if (!fOpen) return;
  const CosObj stored = CosDictGet(fDict, KeyAtom(ProfileKeys::IDWithinDatabase()));
  // The stored entry is compared as well as fId because the two can differ. After CopyFrom into a
  // profile with id 0 the dictionary may hold the source's 7; asking for 0 must still write.
  if (id == fId && CosObjGetType(stored) == CosInteger && CosIntegerValue(stored) == id) return;
  fId = id;
  CosDictPut(fDict, KeyAtom(ProfileKeys::IDWithinDatabase()), CosNewInteger(fDoc, false, id));
  fModified = true;
}

void JobProfile::GetLastChanged(GDayTime& out) const {
  GText text;
  GetInfoText(ProfileKeys::LastChanged(), text);
  GBytes ascii;
  text.ConvertTo(ascii, ASCIIEncoding::Instance());
  out.FromPDFString(ascii);
}

void JobProfile::SetLastChanged(const GDayTime& date) {
  if (!fOpen) return;
  GBytes bytes;
  date.ToPDFString(bytes);
  const bool wrote = PutTextEntry(fInfo, ProfileKeys::LastChanged(), GText(bytes, ASCIIEncoding::Instance()));
  fModified = fModified || wrote;
}

// Splits the number into major and thousandths. The small additions keep a value that was rounded
// down from losing a whole minor step. For 2.6, SetVersion stores 131468; that is 2.006042, plus
// 0.00004 gives 2.006082, so major is 2 and 6.08 truncates to minor 6. Both results are -1 when
// the profile is closed or the version cannot be read.
void JobProfile::GetVersion(int32_t& major, int32_t& minor) const {
  major = minor = -1;
  double number = 0;
  if (!fOpen || !VersionNumber(fVersionEntry, number)) return;
  // The stored fixed number is read back with the same rounding that wrote it.
  const double x = (CosObjGetType(fVersionEntry) == CosFixed ? CosFixedValue(fVersionEntry) / 65536.0 : number) + 0.00004;
  major = static_cast<int32_t>(std::trunc(x + 0.001));
  minor = static_cast<int32_t>(std::trunc((x - major) * 1000 + 0.001));
}

int32_t JobProfile::GetMajorVersion() const {
  int32_t major = -1, minor = -1;
  GetVersion(major, minor);
  return major;
}

void JobProfile::SetVersion(int32_t major, int32_t minor) {
  if (!fOpen) return;
  int32_t m = 0, n = 0;
  GetVersion(m, n);
  if (m == major && n == minor) return;
  const ASAtom key = KeyAtom(ProfileKeys::Version());
  const CosObj old = CosDictGet(fDict, key);
  if (CosObjGetType(old) != CosNull) {
    CosDictRemove(fDict, key);
    CosObjDestroy(old);
  }
  CosDictPut(fDict, key, CosNewFixed(fDoc, false, FixedOf(major + minor * 0.001 + 0.00004)));
  // The cached handle still names the destroyed entry, so it is fetched again before anyone asks
  // for the version.
  fVersionEntry = CosDictGet(fDict, key);
  StampNow();
  fModified = true;
}

bool JobProfile::IsBeforeVersion2_6() const {
  if (!fOpen) return false;
  int32_t major = 0, minor = 0;
  GetVersion(major, minor);
  return major < 2 || (major == 2 && minor <= 5);
}

void JobProfile::ChangeMajorVersion(int32_t major) {
  const int32_t current = GetMajorVersion();
  if (current == major) return;
  // Going down discards the settings first, while going up keeps them. Either way the minor
  // version becomes 0.
  if (current > major) RemoveAllValues();
  SetVersion(major, 0);
}

void JobProfile::GetCreatorApplication(GText& out) const {
  out.Clear();
  if (fOpen) CosObjToText(fCreatorEntry, out);
}

void JobProfile::SetCreatorApplication(const GText& text) {
  if (!fOpen) return;
  GText current;
  GetCreatorApplication(current);
  if (current == text) return;
  GBytes ascii;
  text.ConvertTo(ascii, ASCIIEncoding::Instance());
  const ASAtom key = KeyAtom(ProfileKeys::Creator());
  const CosObj old = CosDictGet(fDict, key);
  if (CosObjGetType(old) != CosNull) {
    CosDictRemove(fDict, key);
    CosObjDestroy(old);
  }
  // Stored as a name, not a string. The reading constructor accepts only the name in
  // ProfileKeys::Application(), so a profile given another one will not open again.
  CosDictPut(fDict, key, CosNewName(fDoc, false, KeyAtom(GBytes(ascii.CStr()))));
  fCreatorEntry = CosDictGet(fDict, key);
  StampNow();
  fModified = true;
}

void JobProfile::TakeSnapshot() {
  if (!fOpen) return;
  DestroySnapshot();
  // The snapshot lives in the scratch document, never in the profile's own:
  // a save of the database must not write a second copy of the profile (and
  // of its lock password) beside it.
  CosDoc scratch = GetScratchCosDoc();
  fSnapshot = CosNewDict(scratch != nullptr ? scratch : fDoc, true, 6);
  CopyEntriesInto(fDict, fSnapshot);
  fHasSnapshot = true;
}

void JobProfile::Revert() {
  if (!fOpen || !fHasSnapshot || !fModified) return;
  // Emptying first also removes entries added since the snapshot. The snapshot is copied, not
  // moved, so a later Revert can use it again.
  EmptyDict();
  CopyEntriesInto(fSnapshot, fDict);
  ReadCachedEntries();
  const CosObj id = CosDictGet(fDict, KeyAtom(ProfileKeys::IDWithinDatabase()));
  fId = CosObjGetType(id) == CosInteger ? CosIntegerValue(id) : 0;
  fModified = false;
}

void JobProfile::CopyFrom(const JobProfile& other) {
  // Settings are not converted between major versions here, so profiles of different majors are
  // left as they are.
  if (!fOpen || !other.fOpen || GetMajorVersion() != other.GetMajorVersion()) return;
  CopyEntriesInto(other.fDict, fDict);
  ReadCachedEntries();
  // The copied entries include the source's id, which must not appear twice in a database; the
  // caller gives a new one.
  SetIdInDatabase(0);
  fModified = true;
}

void JobProfile::DropPassword() {
  if (!fOpen || CosObjGetType(fInfo) != CosDict) return;
  const ASAtom key = KeyAtom(ProfileKeys::Password());
  const CosObj password = CosDictGet(fInfo, key);
  if (CosObjGetType(password) == CosNull) return;
  CosDictRemove(fInfo, key);
  CosObjDestroy(password);
  fModified = true;
}

void JobProfile::Rebind(CosObj dict) {
  if (CosObjGetType(dict) != CosDict) return;
  fDict = dict;
  // The document is renewed together with the dictionary because new entries are created in fDoc.
  fDoc = CosObjGetDoc(dict);
  ReadCachedEntries();
  TakeSnapshot();
}
