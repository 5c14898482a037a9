/*
 * Turns a session into an entry of the certified document and completes the entry's stamp in the
 * saved file. WriteSessionStream fills the certification dictionary of the session's own document,
 * embeds that document as a stream and puts version and stamp beside it. StampAfterSave runs after
 * the host's save, because the digest covers the bytes as they lie on disk: it takes the last
 * entry, locates its stamp value in the file and overwrites it. The profile database travels in
 * the same certification dictionary, so it has to be stored before the session document is
 * embedded.
 */
#include "certification/engine/SVSessionWriter.h"

#include <string>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "certification/engine/SVApplicationList.h"
#include "certification/engine/SVChangeText.h"
#include "certification/engine/SVFileSource.h"
#include "certification/engine/SVHostFile.h"
#include "certification/engine/SVSessionEnv.h"
#include "certification/engine/SVStamp.h"
#include "certification/engine/SVTokenScanner.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"

namespace {
ASAtom Key(const char* name) { return ASAtomFromString(name); }

// The length is passed explicitly, so bytes that contain zeros, as UTF-16 text does, are kept
// whole.
CosObj NewBytes(CosDoc doc, const GBytes& bytes) {
  return CosNewString(doc, false, reinterpret_cast<const char*>(bytes.Data()), bytes.Length());
}

CosObj NewPdfText(CosDoc doc, const GText& text) {
  GBytes out;
  EncodePdfTextString(text, out);
  return NewBytes(doc, out);
}

// The bytes are in the system encoding of the writing machine, not in the PDF text encoding of
// NewPdfText.
CosObj NewAnsi(CosDoc doc, const GText& text) {
  GBytes out;
  text.ConvertTo(out, GetSystemEncoding());
  return NewBytes(doc, out);
}

// Index 3 gives "A3". The same key names the entry in "Applications" and the "AppID" of the
// records that refer to it, so both must come from here.
std::string ApplicationKey(int32_t index) { return "A" + std::to_string(index); }

// The date is stored as a name object, not as a string; whoever reads it must expect that type.
CosObj NewPdfDate(CosDoc doc, const GDayTime& time) {
  GBytes text;
  time.ToPDFString(text);
  return CosNewName(doc, false, ASAtomFromString(text.CStr()));
}

// Text i goes under key i, so the order of the texts must match kJobInfoKeys and there may not be
// more texts than keys.
CosObj WriteInfoTexts(CosDoc doc, const SVInfoTexts& texts) {
  const CosObj dict = CosNewDict(doc, true, 11);
  for (size_t i = 0; i < texts.size(); ++i) CosDictPut(dict, Key(kJobInfoKeys[i]), NewPdfText(doc, texts[i]));
  return dict;
}

// Anything but a dictionary yields a null object, so calls can be nested along a path without
// testing each level.
CosObj DictEntry(CosObj dict, const char* key) {
  return CosObjGetType(dict) == CosDict ? CosDictGet(dict, Key(key)) : CosNewNull();
}

void RemoveEntry(CosObj dict, const char* key) {
  if (CosDictKnown(dict, Key(key))) CosDictRemove(dict, Key(key));
}

// "Applications" and "EditLog" of the change list; nothing when it is empty.
void WriteEditLog(CosDoc doc, const SVSession& session, CosObj dict) {
  const auto& changes = session.GetChangeDescriptions();
  // The old lists go first; otherwise a session without changes would keep those of an earlier
  // write.
  RemoveEntry(dict, "Applications");
  RemoveEntry(dict, "EditLog");
  if (changes.empty()) return;
  const CosObj applications = CosNewDict(doc, true, 10);
  const CosObj editLog = CosNewDict(doc, true, 10);
  const CosObj records = CosNewArray(doc, false, static_cast<ASInt32>(changes.size()));
  CosDictPut(editLog, Key("Version"), CosNewInteger(doc, false, 1));
  for (const SVChangeDescriptionEntry& change : changes) {
    const std::string appKey = ApplicationKey(change.application);
    // An application is described once, at the first change that names it: changes of applications
    // 2, 2 and 5 give the entries A2 and A5 but three records. One that the list does not know
    // gets no entry, while its records still carry the key.
    if (const SVApplication* app = SVApplicationList::Get(change.application);
        app && !CosDictKnown(applications, Key(appKey.c_str()))) {
      const CosObj entry = CosNewDict(doc, true, 4);
      CosDictPut(entry, Key("Cryptic"), NewAnsi(doc, app->cryptic));
      CosDictPut(entry, Key("LongUser"), NewAnsi(doc, app->longUser));
      CosDictPut(entry, Key("ShortUser"), NewAnsi(doc, app->shortUser));
      CosDictPut(entry, Key("Version"), NewAnsi(doc, app->version));
      CosDictPut(applications, Key(appKey.c_str()), entry);
    }
    const CosObj record = CosNewDict(doc, true, 4);
    CosDictPut(record, Key("Version"), CosNewInteger(doc, false, 1));
    CosDictPut(record, Key("AppID"), CosNewName(doc, false, Key(appKey.c_str())));
    WriteChangeDescription(doc, change.snapshot, record);
    // Inserting at the current length appends, so the records keep the order of the changes.
    CosArrayInsert(records, CosArrayLength(records), record);
  }
  CosDictPut(editLog, Key("Records"), records);
  // Both lists are entered only when complete; if the host raises in the loop, the dictionary has
  // neither of them instead of half a log.
  CosDictPut(dict, Key("Applications"), applications);
  CosDictPut(dict, Key("EditLog"), editLog);
}
}  // namespace

// Despite being const this can change the session document: a missing entry, or one of another
// type, is replaced by a new dictionary in the root. Use HasMolvarDictionary's way of looking
// where nothing may be created. It has no host frame of its own, so a raise passes to the caller.
CosObj SVSession::GetCertificationDictionary() const {
  const CosDoc doc = fSessionDocument ? fSessionDocument->GetCosDoc() : nullptr;
  if (!doc) return CosNewNull();
  const CosObj root = CosDocGetRoot(doc);
  CosObj dict = CosDictGet(root, Key(kCertificationDictKey));
  if (CosObjGetType(dict) != CosDict) {
    dict = CosNewDict(doc, false, 5);
    CosDictPut(root, Key(kCertificationDictKey), dict);
  }
  return dict;
}

// Can create two levels at once, the certification dictionary and "Molvar" in it. The result is
// null only when there is no session document to hold them.
CosObj SVSession::GetOrCreateMolvarDictionary() const {
  const CosObj dict = GetCertificationDictionary();
  if (CosObjGetType(dict) != CosDict) return CosNewNull();
  CosObj molvar = CosDictGet(dict, Key("Molvar"));
  if (CosObjGetType(molvar) != CosDict) {
    molvar = CosNewDict(fSessionDocument->GetCosDoc(), false, 5);
    CosDictPut(dict, Key("Molvar"), molvar);
  }
  return molvar;
}

// Looks without creating anything; a missing level comes through DictEntry as null and fails the
// type test.
bool SVSession::HasMolvarDictionary() const {
  const CosDoc doc = fSessionDocument ? fSessionDocument->GetCosDoc() : nullptr;
  if (!doc) return false;
  return CosObjGetType(DictEntry(DictEntry(CosDocGetRoot(doc), kCertificationDictKey), "Molvar")) == CosDict;
}

// The stream is entered as "ProfileDB" last, after it has its version, so a failed embedding
// leaves an earlier database in place.
bool SVSession::WriteProfileDatabase(const GFile& database, int32_t version) {
  const CosDoc doc = fSessionDocument ? fSessionDocument->GetCosDoc() : nullptr;
  if (!doc) return false;
  CosObj filter = CosNewNull();
  if (RunInHostFrame([&] { filter = CosNewName(doc, false, Key("FlateDecode")); }) != 0) return false;
  const CosObj stream = EmbedFileAsStream(database, doc, filter);
  if (CosObjGetType(stream) != CosStream) return false;
  return RunInHostFrame([&] {
           CosDictPut(CosStreamDict(stream), Key("Version"), CosNewInteger(doc, false, version));
           CosDictPut(GetCertificationDictionary(), Key("ProfileDB"), stream);
         }) == 0;
}

// Sessions of other kinds get null even if their dictionary still holds a stream, matching
// FillCertificationDictionary, which removes the entry for them.
CosObj SVSession::ProfileDatabaseStream() const {
  if (fKind != kSessionPreflightErrors && fKind != kSessionPreflightOK) return CosNewNull();
  const CosDoc doc = fSessionDocument ? fSessionDocument->GetCosDoc() : nullptr;
  if (!doc) return CosNewNull();
  CosObj stream = CosNewNull();
  // The frame's result can be ignored: after a raise the stream is still null and the type test
  // below rejects it.
  RunInHostFrame([&] { stream = DictEntry(DictEntry(CosDocGetRoot(doc), kCertificationDictKey), "ProfileDB"); });
  return CosObjGetType(stream) == CosStream ? stream : CosNewNull();
}

bool SVSession::ExtractProfileDatabase(const GFile& destination) const {
  return ExtractStreamToFile(ProfileDatabaseStream(), destination);
}

// The version is written only on success; on false the caller's variable keeps its value.
bool SVSession::GetProfileDatabaseVersion(int32_t& version) const {
  const CosObj stream = ProfileDatabaseStream();
  if (CosObjGetType(stream) != CosStream) return false;
  const CosObj value = CosDictGet(CosStreamDict(stream), Key("Version"));
  if (CosObjGetType(value) != CosInteger) return false;
  version = CosIntegerValue(value);
  return true;
}

// Writes into a dictionary that may already hold entries from an earlier write, so each put
// replaces the old value. The caller supplies the host frame.
void SVSession::FillCertificationDictionary(CosDoc doc, CosObj dict) const {
  // The profile database belongs to a preflight of this session only.
  if (fKind != kSessionPreflightErrors && fKind != kSessionPreflightOK) RemoveEntry(dict, "ProfileDB");
  CosDictPut(dict, Key("Version"), CosNewInteger(doc, false, 1));
  CosDictPut(dict, Key("Comment"), NewPdfText(doc, fComment));
  CosDictPut(dict, Key("DocState"), CosNewInteger(doc, false, fKind));
  // Kinds outside this range get only version, comment and state; environment, edit log, times and
  // user belong to the kinds from kSessionNotPreflighted to kSessionPreflightOK.
  if (fKind < kSessionNotPreflighted || fKind > kSessionPreflightOK) return;
  GText longName;
  GetEnvironmentName(longName);
  GBytes product;
  longName.ConvertTo(product, GetSystemEncoding());
  // CStr may be null, but ASAtomFromString needs a string, so null becomes an empty one.
  CosDictPut(dict, Key("SessionEnv"), CosNewName(doc, false, ASAtomFromString(product.CStr() ? product.CStr() : "")));
  WriteEditLog(doc, *this, dict);
  // The end time is the moment of writing, so a second write moves it while the start time stays.
  GDayTime now;
  now.SetNow();
  CosDictPut(dict, Key("StartTime"), NewPdfDate(doc, fStartTime));
  CosDictPut(dict, Key("EndTime"), NewPdfDate(doc, now));
  CosDictPut(dict, Key("UserID"), WriteSessionEnv(GetSessionEnvironment(), doc));
  if (fJobInfo) CosDictPut(dict, Key("JobInfo"), WriteInfoTexts(doc, *fJobInfo));
  // A batch that its application never ended: its changes are recorded, and
  // so is the fact.
  if (fBatchLeftOpen) CosDictPut(dict, Key("BatchLeftOpen"), CosNewBoolean(doc, false, true));
}

// Every failure returns a null object. The dictionary must be complete before Embed, since the
// embedded copy is made from the session document as it stands then.
CosObj SVSession::WriteSessionStream(CosDoc certified, bool compress) {
  const CosDoc doc = fSessionDocument ? fSessionDocument->GetCosDoc() : nullptr;
  if (!doc) return CosNewNull();
  bool hasMolvar = false;
  if (RunInHostFrame([&] {
        const CosObj root = CosDocGetRoot(doc);
        CosObj dict = CosDictGet(root, Key(kCertificationDictKey));
        if (CosObjGetType(dict) != CosDict) dict = CosNewDict(doc, true, 3);
        FillCertificationDictionary(doc, dict);
        CosDictPut(root, Key(kCertificationDictKey), dict);
        // Remembered here because the entry built below belongs to the other document; there it
        // becomes the "Molvar" flag under "Info".
        hasMolvar = CosObjGetType(CosDictGet(dict, Key("Molvar"))) == CosDict;
      }) != 0)
    return CosNewNull();
  // A session of revisions already on disk is stamped now; the active
  // session's stamp stays zero until its save has written the file.
  char stampBytes[16] = {};
  // With a stamped length of 50000 in a file of 80000 bytes, the digest covers the first 50000 and
  // the stamp ends with that number. A failure returns before anything has been embedded.
  if (fStampedLength > 0) {
    ASFile file = nullptr;
    RunInHostFrame([&] { file = PDDocGetFile(fDocument); });
    // An inactive patch: the header's version digit is digested as it stands in the file.
    SVHeaderPatch none;
    if (!file ||
        !ComputeFileStamp(SVHostFile(file), fStampedLength, none, reinterpret_cast<uint8_t*>(stampBytes)))
      return CosNewNull();
  }
  const CosObj entry = fSessionDocument->Embed(certified, compress);
  if (CosObjGetType(entry) != CosStream) return CosNewNull();
  if (RunInHostFrame([&] {
        const CosObj dict = CosStreamDict(entry);
        CosDictPut(dict, Key("Version"), CosNewInteger(certified, false, 1));
        const CosObj stamp = CosNewString(certified, false, stampBytes, 16);
        // In hexadecimal form 16 bytes always take 32 digits and two brackets, 34 characters,
        // which can be overwritten in place. The locator accepts no other string form.
        CosStringSetHexFlag(stamp, true);
        CosDictPut(dict, Key("Stamp"), stamp);
        if (hasMolvar) {
          const CosObj info = CosNewDict(certified, false, 5);
          CosDictPut(info, Key("Molvar"), CosNewBoolean(certified, false, true));
          CosDictPut(dict, Key("Info"), info);
        }
      }) != 0)
    return CosNewNull();
  return entry;
}

// Needs the file as the host has just written it; any later change to its bytes would no longer
// match the stamp.
bool StampAfterSave(SVCertInfo& info) {
  CosObj entry = CosNewNull();
  if (RunInHostFrame([&] {
        const CosObj dict = info.GetCertificationDictionary();
        const CosObj sessions = CosObjGetType(dict) == CosDict ? CosDictGet(dict, Key("Sessions")) : CosNewNull();
        // New sessions are at the end of the array, so the last entry is the one this save wrote.
        if (CosObjGetType(sessions) == CosArray && CosArrayLength(sessions) > 0)
          entry = CosArrayGet(sessions, CosArrayLength(sessions) - 1);
      }) != 0 ||
      CosObjGetType(entry) != CosStream)
    return false;
  ASFile file = nullptr;
  RunInHostFrame([&] { file = PDDocGetFile(info.GetDocument()); });
  if (!file) return false;
  SVFileSource source(file);
  const int64_t offset = source.FindObjectOffsetOf(entry);
  if (offset < 0) return false;
  SVStampLocator locator(source.File(), offset, info.GetCosDoc());
  if (locator.StampPosition() < 0) return false;
  SVHeaderPatch none;
  uint8_t stamp[16];
  // For a file of 10000 bytes with a 34-byte value at 9000, the digest covers bytes 0 to 8999 and
  // 9034 to 9999, and the stamp states 10000.
  if (!ComputeSessionStamp(source.File(), locator.StampPosition(), locator.ValueLength(), source.Length(), none,
                           stamp))
    return false;
  bool written = false;
  // Two ways to fail: the host raises, or WriteStamp refuses without raising and leaves the flag
  // false.
  return RunInHostFrame([&] { written = locator.WriteStamp(stamp); }) == 0 && written;
}
