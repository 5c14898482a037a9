/*
 * Reads one entry of a certified file's session list and checks it against the file's bytes. The
 * entry is a stream whose decoded data is a PDF of its own; the constructor unpacks it to a
 * temporary file, opens it, and Read and ReadEditLog copy its certification dictionary into
 * fields. What the session says of its kind is kept apart from the kind in force, which takes that
 * value only when Verify matches the stamp or AcceptThroughRecord is called. GetStamp supplies the
 * stamp for Verify, and both fall back to EntryOffsetInRevision when the entry's current place in
 * the file does not serve.
 */
#include "certification/engine/SVHistorySession.h"

#include <cstdlib>
#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "certification/engine/SVCertInfo.h"
#include "certification/engine/SVChangeText.h"
#include "certification/engine/SVSessionDocument.h"
#include "certification/engine/SVHostFile.h"
#include "certification/engine/SVFileSource.h"
#include "certification/engine/SVTokenScanner.h"
#include "foundation/base/GLocalizedText.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "profiles/JobProfile.h"

namespace {
ASAtom Key(const char* name) { return ASAtomFromString(name); }

// Anything but a dictionary, a stream included, gives the null object, so lookups can be chained
// without a test at each step; for a stream, pass its CosStreamDict.
CosObj Entry(CosObj dict, const char* key) {
  return CosObjGetType(dict) == CosDict ? CosDictGet(dict, Key(key)) : CosNewNull();
}

// Text that is not a string object comes back empty. pdfText selects the PDF text string decoding;
// otherwise the bytes are taken in the system encoding, as the application records need.
GText StringText(CosObj obj, bool pdfText) {
  GText out;
  if (CosObjGetType(obj) != CosString) return out;
  ASInt32 length = 0;
  const char* bytes = CosStringValue(obj, &length);
  if (pdfText)
    DecodePdfTextString(reinterpret_cast<const uint8_t*>(bytes), length, out);
  else
    out = GText(bytes, length, GetSystemEncoding());
  return out;
}

std::string NameText(CosObj obj) {
  return CosObjGetType(obj) == CosName ? ASAtomGetString(CosNameValue(obj)) : std::string();
}

// A name whose text is a PDF date; anything else leaves the date.
void ReadDate(CosObj obj, GDayTime& out) {
  const std::string text = NameText(obj);
  if (!text.empty()) out.FromPDFString(GBytes(text.c_str()));
}

// The Cos document whose security the certified file's strings carry.
CosDoc CosSecurityOf(PDDoc certified) {
  CosDoc doc = nullptr;
  RunInHostFrame([&] { doc = PDDocGetCosDoc(certified); });
  return doc;
}
}  // namespace

// An entry that is no stream, has no integer Version or does not open as a PDF leaves fDocument
// null and the fields unread, so callers test HasDocument first.
SVHistorySession::SVHistorySession(PDDoc certified, CosObj sessions, int32_t index)
    : fCertified(certified), fEntry(CosNewNull()), fSessions(sessions), fIndex(index) {
  RunInHostFrame([&] {
    fEntry = CosArrayGet(sessions, index);
    if (CosObjGetType(fEntry) != CosStream) return;
    if (CosObjGetType(Entry(CosStreamDict(fEntry), "Version")) != CosInteger) return;
    // The entry's decoded data is the session's own PDF file.
    const GFile file = TemporarySessionFile("HistSes");
    if (file.IsEmpty()) return;
    fDocument = std::make_unique<SVHistoryDocument>(fEntry, file);
    if (!fDocument->GetCosDoc()) {
      fDocument.reset();
      return;
    }
    Read(Entry(CosDocGetRoot(fDocument->GetCosDoc()), kCertificationDictKey));
  });
}

// A session without an entry in a file: with the null entry, GetStamp finds nothing unless
// AcceptThroughRecord has supplied a 16-byte stamp.
SVHistorySession::SVHistorySession(int32_t kind, const GText& comment)
    : fEntry(CosNewNull()), fSessions(CosNewNull()), fRecordedKind(kind), fKind(kind), fComment(comment) {}

SVHistorySession::~SVHistorySession() {
  fNewProfile.reset();  // bound in the document closed below
  fDocument.reset();
}

bool SVHistorySession::HasDocument() const { return fDocument != nullptr; }

// Puts the recorded kind in force without hashing anything. A 16-byte old stamp also sets the
// covered length and from then on takes precedence in GetStamp; one of another size leaves length
// and validity as they were.
void SVHistorySession::AcceptThroughRecord(const std::string& fileId, const std::string& oldStamp) {
  fKind = fRecordedKind;
  fAccepted = true;
  fFileId = fileId;
  fOldStamp = oldStamp;
  if (fOldStamp.size() == 16) {
    fStampLength = GetStampLength(reinterpret_cast<const uint8_t*>(fOldStamp.data()));
    fStampValid = true;
  }
}

// Gives -1 when the shortened file has no readable list, the index lies outside it, or the element
// is not a reference to a positive object number.
int64_t SVHistorySession::EntryOffsetInRevision(const SVHostFile& file, int64_t length) const {
  // The file as it was when it ended there: its session list array, then
  // the reference at this entry's index.
  SVFileSource earlier(file.GetFile(), length);
  SVRawValue list;
  if (fIndex < 0 || !earlier.ReadObjectOf(fSessions, list) || list.kind != SVRawValue::kArray ||
      static_cast<size_t>(fIndex) >= list.items.size())
    return -1;
  const SVRawValue& entry = list.items[static_cast<size_t>(fIndex)];
  if (entry.kind != SVRawValue::kReference || entry.integer <= 0) return -1;
  return earlier.FindObjectOffset(static_cast<int32_t>(entry.integer), entry.generation);
}

// Sources in order: the stamp taken over by AcceptThroughRecord, the value in the open document,
// then the file's bytes. On false, out may already have been overwritten and must not be used.
bool SVHistorySession::GetStamp(uint8_t out[16]) const {
  if (fOldStamp.size() == 16) {
    std::memcpy(out, fOldStamp.data(), 16);
    return true;
  }
  const uint8_t zero[16] = {};
  bool found = false, placeholder = false;
  RunInHostFrame([&] {
    if (CosObjGetType(fEntry) != CosStream) return;
    const CosObj stamp = Entry(CosStreamDict(fEntry), "Stamp");
    if (CosObjGetType(stamp) != CosString) return;
    ASInt32 length = 0;
    const char* bytes = CosStringValue(stamp, &length);
    if (length != 16) return;
    std::memcpy(out, bytes, 16);
    // The Cos value was loaded before the real stamp was patched in, so sixteen zero bytes here
    // mean that the file itself must be read.
    found = true;
    placeholder = std::memcmp(out, zero, 16) == 0;
  });
  if (!found) return false;
  if (!placeholder) return true;
  // The file holds the value patched in after the save.
  ASFile file = nullptr;
  RunInHostFrame([&] { file = PDDocGetFile(fCertified); });
  if (!file) return false;
  SVFileSource source(file);
  int64_t offset = source.FindObjectOffsetOf(fEntry);
  // An entry that is not found gives a negative offset and skips the loop. With a zero stamp at
  // 9000, the file is read as if it ended at 9000; a copy found at 4000 is tried next. Each offset
  // must be smaller than the last, which is what makes the loop end.
  while (offset > source.HeaderOffset()) {
    SVStampLocator locator(source.File(), offset, CosSecurityOf(fCertified));
    if (!locator.GetStamp(out)) return false;
    if (std::memcmp(out, zero, 16) != 0) return true;
    // Still the placeholder: the copy an earlier revision stored.
    const int64_t earlier = EntryOffsetInRevision(source.File(), offset);
    if (earlier < 0 || earlier >= offset) return false;
    offset = earlier;
  }
  return false;
}

// The length and validity are reset first, so a failure at any step leaves the stamp invalid,
// while fKind and fAccepted keep their values. The patch is filled in even when the result is
// false, and a snapshot needs the same patch that was used for the hash.
bool SVHistorySession::Verify(SVHeaderPatch& patch) {
  // A later save may have raised the header's version in place: its
  // session says which minor digit the header had while this one was saved.
  patch = HeaderPatchFromSessions(fSessions, fIndex);
  uint8_t stamp[16];
  bool valid = false;
  fStampLength = -1;
  fStampValid = false;
  RunInHostFrame([&] {
    if (!GetStamp(stamp)) return;
    const int64_t covered = GetStampLength(stamp);
    fStampLength = covered;
    const ASFile file = PDDocGetFile(fCertified);
    if (!file) return;
    SVFileSource source(file);
    // A file shorter than the stamp's length cannot be hashed; fStampLength still reports the
    // length that was asked for.
    if (source.Length() < covered) return;
    int64_t offset = source.FindObjectOffsetOf(fEntry);
    // A later save moved the entry beyond the bytes this stamp covers, or
    // the file's end no longer leads to it (a later revision cut short):
    // the file as it was when the stamp was made says where it lies.
    if (offset < 0 || offset >= covered) offset = EntryOffsetInRevision(source.File(), covered);
    uint8_t digest[16];
    if (offset >= 0) {
      SVStampLocator locator(source.File(), offset, CosSecurityOf(fCertified));
      // With 5000 bytes covered, a stamp at 3000 takes the session hash, which is told the value's
      // position and length; one at 5000 or 6200 lies outside and takes the plain hash of the
      // first 5000 bytes.
      const int64_t position = locator.StampPosition();
      if (position < 0) return;
      // A stamp among the bytes it covers was made after its own save,
      // without its own value; one beyond them covers revisions that were
      // on disk before it.
      if (position < covered ? !ComputeSessionStamp(source.File(), position, locator.ValueLength(), covered, patch,
                                                    digest)
                             : !ComputeFileStamp(source.File(), covered, patch, digest))
        return;
    } else if (!ComputeFileStamp(source.File(), covered, patch, digest)) {
      return;
    }
    // Only the first 12 of the 16 bytes are compared; the covered length was already taken from
    // the stamp above.
    valid = std::memcmp(digest, stamp, 12) == 0;
  });
  fStampValid = valid;
  if (valid) {
    fKind = fRecordedKind;
    fAccepted = false;
  }
  return valid;
}

void SVHistorySession::Read(CosObj dict) {
  if (CosObjGetType(Entry(dict, "Version")) != CosInteger) return;
  // The edit log is read whatever the kind; CollectChanges applies the kind's range later.
  ReadEditLog(dict);
  const CosObj kind = Entry(dict, "DocState");
  if (CosObjGetType(kind) == CosInteger) fRecordedKind = CosIntegerValue(kind);
  fComment = StringText(Entry(dict, "Comment"), true);
  fBatchLeftOpen = CosObjGetType(Entry(dict, "BatchLeftOpen")) == CosBoolean && CosBooleanValue(Entry(dict, "BatchLeftOpen"));
  // Environment, times, user and profile are read only for kinds in this range; for others these
  // fields stay as constructed.
  if (fRecordedKind >= kSessionNotPreflighted && fRecordedKind <= kSessionPreflightOK) {
    fEnvironmentName = GText(NameText(Entry(dict, "SessionEnv")).c_str(), GetSystemEncoding());
    ReadDate(Entry(dict, "StartTime"), fStartTime);
    ReadDate(Entry(dict, "EndTime"), fEndTime);
    fEnv = ReadSessionEnv(Entry(dict, "UserID"));
    // Presence of the key alone counts as a change, so this can be true while fNewProfile is null
    // because the profile was no dictionary or did not open.
    fProfileChanged = CosDictKnown(dict, Key("NewProfile"));
    const CosObj profile = Entry(dict, "NewProfile");
    if (CosObjGetType(profile) == CosDict) {
      fNewProfile = std::make_unique<JobProfile>(profile, 0, false, 0);
      if (!fNewProfile->IsOpen()) fNewProfile.reset();
    }
  }
  const CosObj jobInfo = Entry(dict, "JobInfo");
  if (CosObjGetType(jobInfo) == CosDict) {
    fJobInfo.emplace();
    // A key that is missing or no string gives empty text, so the optional being set says only
    // that a JobInfo dictionary exists.
    for (size_t i = 0; i < fJobInfo->size(); ++i) (*fJobInfo)[i] = StringText(Entry(jobInfo, kJobInfoKeys[i]), true);
  }
}

// All or nothing: the lists are built locally and moved into the fields at the end, so one
// malformed record leaves both fields untouched instead of half filled.
void SVHistorySession::ReadEditLog(CosObj dict) {
  const CosObj applications = Entry(dict, "Applications"), editLog = Entry(dict, "EditLog");
  if (CosObjGetType(applications) != CosDict || CosObjGetType(editLog) != CosDict) return;
  // Every application key the records name must be described.
  const CosObj records = Entry(editLog, "Records");
  if (CosObjGetType(records) != CosArray) return;
  std::vector<SVChangeRecord> changes;
  std::vector<SVApplicationRecord> apps;
  for (ASInt32 r = 0; r < CosArrayLength(records); ++r) {
    const CosObj record = CosArrayGet(records, r);
    SVChangeRecord change;
    change.applicationKey = NameText(Entry(record, "AppID"));
    if (change.applicationKey.empty() || CosObjGetType(Entry(record, "Description")) != CosArray) return;
    ReadChangeDescription(record, change.snapshot);
    const CosObj app = Entry(applications, change.applicationKey.c_str());
    if (CosObjGetType(app) != CosDict) return;
    bool known = false;
    // Several records may name the same application; it is stored once, under its key.
    for (const SVApplicationRecord& a : apps) known = known || a.key == change.applicationKey;
    if (!known)
      apps.push_back({change.applicationKey, StringText(Entry(app, "Cryptic"), false), StringText(Entry(app, "LongUser"), false),
                      StringText(Entry(app, "ShortUser"), false), StringText(Entry(app, "Version"), false)});
    changes.push_back(std::move(change));
  }
  fChanges = std::move(changes);
  fApplications = std::move(apps);
}

// ReadEditLog stores no change without its application, so the inner search finds a match for each
// one read there. Elements are appended; what out already holds stays.
void SVHistorySession::CollectChanges(std::vector<SVChangeWithApplication>& out) const {
  if (fRecordedKind < kSessionNotPreflighted || fRecordedKind > kSessionPreflightOK) return;
  for (const SVChangeRecord& change : fChanges) {
    SVChangeWithApplication element{change.snapshot, {}, {}, {}, {}};
    for (const SVApplicationRecord& app : fApplications)
      if (app.key == change.applicationKey) {
        element.cryptic = app.cryptic, element.longUser = app.longUser;
        element.shortUser = app.shortUser, element.version = app.version;
        break;
      }
    out.push_back(std::move(element));
  }
}

// Looked up anew at each call in the session's own document, not the certified file. The object
// belongs to fDocument and must not be used after this session is destroyed.
CosObj SVHistorySession::GetCertificationDictionary() const {
  CosObj dict = CosNewNull();
  if (fDocument) RunInHostFrame([&] { dict = Entry(CosDocGetRoot(fDocument->GetCosDoc()), kCertificationDictKey); });
  return CosObjGetType(dict) == CosDict ? dict : CosNewNull();
}

CosObj SVHistorySession::GetMolvarEntry() const { return Entry(GetCertificationDictionary(), "Molvar"); }

bool SVHistorySession::HasMolvarDictionary() const { return CosObjGetType(GetMolvarEntry()) == CosDict; }

bool SVHistorySession::ExtractProfileDatabase(const GFile& destination) const {
  return ExtractStreamToFile(Entry(GetCertificationDictionary(), "ProfileDB"), destination);
}

// version is written only on success, so a caller's preset value survives a missing database or a
// Version that is no integer.
bool SVHistorySession::GetProfileDatabaseVersion(int32_t& version) const {
  const CosObj stream = Entry(GetCertificationDictionary(), "ProfileDB");
  if (CosObjGetType(stream) != CosStream) return false;
  const CosObj value = Entry(CosStreamDict(stream), "Version");
  if (CosObjGetType(value) != CosInteger) return false;
  version = CosIntegerValue(value);
  return true;
}
