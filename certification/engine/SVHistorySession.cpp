#include "certification/engine/SVHistorySession.h"


#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "certification/engine/SVCertInfo.h"
#include "certification/engine/SVHostFile.h"
#include "foundation/base/GLocalizedText.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"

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

}  // namespace

SVHistorySession::SVHistorySession(PDDoc, CosObj sessions, int32_t index) {
  RunInHostFrame([&] {
    const CosObj entry = CosArrayGet(sessions, index);
    if (CosObjGetType(entry) != CosStream) return;
    if (CosObjGetType(Entry(CosStreamDict(entry), "Version")) != CosInteger) return;
    // The entry's decoded data is the session's own PDF file.
    fFile = TemporarySessionFile("HistSes", index);
    ASFileSys fs = ASGetDefaultFileSys();
    ASPathName name = CreateHostPathName(fFile);
    ASFile out = nullptr;
    if (!name || ASFileSysOpenFile(fs, name, ASFILE_WRITE | ASFILE_CREATE, &out) != 0) {
      if (name) ASFileSysReleasePath(fs, name);
      return;
    }
    ASStm in = CosStreamOpenStm(entry, 2);
    char block[4096];
    for (ASInt32 got; (got = ASStmRead(block, 1, sizeof block, in)) > 0;) ASFileWrite(out, block, got);
    ASStmClose(in);
    ASFileClose(out);
    fDocument = PDDocOpen(name, fs, nullptr, true);
    ASFileSysReleasePath(fs, name);
    Read(Entry(CosDocGetRoot(PDDocGetCosDoc(fDocument)), kCertificationDictKey));
  });
}

SVHistorySession::~SVHistorySession() {
  if (fDocument) RunInHostFrame([&] { PDDocClose(fDocument); });
  if (!fFile.IsEmpty()) fFile.Delete();
}

void SVHistorySession::Read(CosObj dict) {
  if (CosObjGetType(Entry(dict, "Version")) != CosInteger) return;
  const CosObj kind = Entry(dict, "DocState");
  if (CosObjGetType(kind) == CosInteger) fRecordedKind = CosIntegerValue(kind);
  fComment = StringText(Entry(dict, "Comment"), true);
  fEnv = ReadSessionEnv(Entry(dict, "UserID"));
  fBatchLeftOpen = CosObjGetType(Entry(dict, "BatchLeftOpen")) == CosBoolean && CosBooleanValue(Entry(dict, "BatchLeftOpen"));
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
    const CosObj description = Entry(record, "Description");
    if (change.applicationKey.empty() || CosObjGetType(description) != CosArray) return;
    for (ASInt32 d = 0; d < CosArrayLength(description); ++d) {
      const CosObj pair = CosArrayGet(description, d);
      change.snapshot.texts.push_back({GText(NameText(Entry(pair, "Language")).c_str()), StringText(Entry(pair, "Desc"), true)});
    }
    const CosObj regions = Entry(record, "Regions");
    for (ASInt32 g = 0; CosObjGetType(regions) == CosArray && g < CosArrayLength(regions); ++g) {
      const CosObj region = CosArrayGet(regions, g);
      const CosObj page = Entry(region, "Page");
      XAEditItem item(CosObjGetType(page) == CosInteger ? CosIntegerValue(page) : 0);
      const CosObj rects = Entry(region, "Rects");
      for (ASInt32 k = 0; CosObjGetType(rects) == CosArray && k < CosArrayLength(rects); ++k) {
        ASFixedRect rect;
        CosArrayToFixedRect(CosArrayGet(rects, k), rect);
        item.AddRectangle(rect);
      }
      change.snapshot.items.push_back(item);
    }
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
