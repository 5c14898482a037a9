#include "certification/engine/SVHistorySession.h"


#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "certification/engine/SVCertInfo.h"
#include "certification/engine/SVChangeText.h"
#include "certification/engine/SVSessionDocument.h"
#include "certification/engine/SVHostFile.h"
#include "foundation/base/GLocalizedText.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "profiles/JobProfile.h"

namespace {
ASAtom Key(const char* name) { return ASAtomFromString(name); }

CosObj Entry(CosObj dict, const char* key) {
  return CosObjGetType(dict) == CosDict ? CosDictGet(dict, Key(key)) : CosNewNull();
}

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

}  // namespace

SVHistorySession::SVHistorySession(PDDoc, CosObj sessions, int32_t index) {
  RunInHostFrame([&] {
    const CosObj entry = CosArrayGet(sessions, index);
    if (CosObjGetType(entry) != CosStream) return;
    if (CosObjGetType(Entry(CosStreamDict(entry), "Version")) != CosInteger) return;
    // The entry's decoded data is the session's own PDF file.
    fFile = TemporarySessionFile("HistSes");
    if (fFile.IsEmpty()) return;
    if (!ExtractStreamToFile(entry, fFile)) return;
    ASFileSys fs = ASGetDefaultFileSys();
    ASPathName name = CreateHostPathName(fFile);
    fDocument = PDDocOpen(name, fs, nullptr, true);
    ASFileSysReleasePath(fs, name);
    Read(Entry(CosDocGetRoot(PDDocGetCosDoc(fDocument)), kCertificationDictKey));
  });
}

SVHistorySession::~SVHistorySession() {
  fNewProfile.reset();  // bound in the document closed below
  if (fDocument) RunInHostFrame([&] { PDDocClose(fDocument); });
  if (!fFile.IsEmpty()) fFile.Delete();
}

void SVHistorySession::Read(CosObj dict) {
  if (CosObjGetType(Entry(dict, "Version")) != CosInteger) return;
  ReadEditLog(dict);
  const CosObj kind = Entry(dict, "DocState");
  if (CosObjGetType(kind) == CosInteger) fRecordedKind = CosIntegerValue(kind);
  fComment = StringText(Entry(dict, "Comment"), true);
  fBatchLeftOpen = CosObjGetType(Entry(dict, "BatchLeftOpen")) == CosBoolean && CosBooleanValue(Entry(dict, "BatchLeftOpen"));
  if (fRecordedKind >= kSessionNotPreflighted && fRecordedKind <= kSessionPreflightOK) {
    fEnvironmentName = GText(NameText(Entry(dict, "SessionEnv")).c_str(), GetSystemEncoding());
    ReadDate(Entry(dict, "StartTime"), fStartTime);
    ReadDate(Entry(dict, "EndTime"), fEndTime);
    fEnv = ReadSessionEnv(Entry(dict, "UserID"));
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
    for (size_t i = 0; i < fJobInfo->size(); ++i) (*fJobInfo)[i] = StringText(Entry(jobInfo, kJobInfoKeys[i]), true);
  }
}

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
    for (const SVApplicationRecord& a : apps) known = known || a.key == change.applicationKey;
    if (!known)
      apps.push_back({change.applicationKey, StringText(Entry(app, "Cryptic"), false), StringText(Entry(app, "LongUser"), false),
                      StringText(Entry(app, "ShortUser"), false), StringText(Entry(app, "Version"), false)});
    changes.push_back(std::move(change));
  }
  fChanges = std::move(changes);
  fApplications = std::move(apps);
}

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

CosObj SVHistorySession::GetCertificationDictionary() const {
  CosObj dict = CosNewNull();
  if (fDocument) RunInHostFrame([&] { dict = Entry(CosDocGetRoot(PDDocGetCosDoc(fDocument)), kCertificationDictKey); });
  return CosObjGetType(dict) == CosDict ? dict : CosNewNull();
}

CosObj SVHistorySession::GetMolvarEntry() const { return Entry(GetCertificationDictionary(), "Molvar"); }

bool SVHistorySession::HasMolvarDictionary() const { return CosObjGetType(GetMolvarEntry()) == CosDict; }

bool SVHistorySession::ExtractProfileDatabase(const GFile& destination) const {
  return ExtractStreamToFile(Entry(GetCertificationDictionary(), "ProfileDB"), destination);
}

bool SVHistorySession::GetProfileDatabaseVersion(int32_t& version) const {
  const CosObj stream = Entry(GetCertificationDictionary(), "ProfileDB");
  if (CosObjGetType(stream) != CosStream) return false;
  const CosObj value = Entry(CosStreamDict(stream), "Version");
  if (CosObjGetType(value) != CosInteger) return false;
  version = CosIntegerValue(value);
  return true;
}
