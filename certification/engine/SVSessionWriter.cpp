#include "certification/engine/SVSessionWriter.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "certification/engine/SVApplicationList.h"
#include "certification/engine/SVFileSource.h"
#include "certification/engine/SVHostFile.h"
#include "certification/engine/SVSessionEnv.h"
#include "certification/engine/SVStamp.h"
#include "certification/engine/SVTokenScanner.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"

namespace {
ASAtom Key(const char* name) { return ASAtomFromString(name); }

CosObj NewBytes(CosDoc doc, const GBytes& bytes) {
  return CosNewString(doc, false, reinterpret_cast<const char*>(bytes.Data()), bytes.Length());
}

CosObj NewPdfText(CosDoc doc, const GText& text) {
  GBytes out;
  EncodePdfTextString(text, out);
  return NewBytes(doc, out);
}

CosObj NewAnsi(CosDoc doc, const GText& text) {
  GBytes out;
  text.ConvertTo(out, GetSystemEncoding());
  return NewBytes(doc, out);
}

std::string ApplicationKey(int32_t index) { return "A" + std::to_string(index); }

// The session's certification dictionary in the session document's catalog.
void FillSessionDictionary(CosDoc doc, const SVSession& session) {
  const CosObj dict = CosNewDict(doc, true, 10);
  CosDictPut(CosDocGetRoot(doc), Key(kCertificationDictKey), dict);
  CosDictPut(dict, Key("Version"), CosNewInteger(doc, false, 1));
  CosDictPut(dict, Key("Comment"), NewPdfText(doc, GText()));
  CosDictPut(dict, Key("DocState"), CosNewInteger(doc, false, session.GetKind()));
  GBytes product;
  GText longName;
  FindLanguageText(GText("Neutral"), 2000000, longName);
  longName.ConvertTo(product, GetSystemEncoding());
  CosDictPut(dict, Key("SessionEnv"), CosNewName(doc, false, ASAtomFromString(product.CStr())));
  CosDictPut(dict, Key("UserID"), WriteSessionEnv(CurrentSessionEnv(), doc));
  // A batch that its application never ended: its changes are recorded, and
  // so is the fact.
  if (session.WasBatchLeftOpen()) CosDictPut(dict, Key("BatchLeftOpen"), CosNewBoolean(doc, false, true));
  const auto& changes = session.GetChangeDescriptions();
  if (changes.empty()) return;
  const CosObj applications = CosNewDict(doc, true, 10);
  const CosObj editLog = CosNewDict(doc, true, 10);
  const CosObj records = CosNewArray(doc, false, static_cast<ASInt32>(changes.size()));
  CosDictPut(editLog, Key("Version"), CosNewInteger(doc, false, 1));
  for (const SVChangeDescription& change : changes) {
    const std::string appKey = ApplicationKey(change.application);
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
    const CosObj description = CosNewArray(doc, false, 4);
    for (const XAEditText& text : change.snapshot.texts) {
      const CosObj pair = CosNewDict(doc, false, 2);
      CosDictPut(pair, Key("Desc"), NewPdfText(doc, text.text));
      GBytes code;
      text.languageCode.ConvertTo(code, ASCIIEncoding::Instance());
      CosDictPut(pair, Key("Language"), CosNewName(doc, false, ASAtomFromString(code.CStr())));
      CosArrayInsert(description, CosArrayLength(description), pair);
    }
    CosDictPut(record, Key("Description"), description);
    if (!change.snapshot.items.empty()) {
      const CosObj regions = CosNewArray(doc, false, 4);
      for (const XAEditItem& item : change.snapshot.items) {
        const CosObj region = CosNewDict(doc, false, 2);
        CosDictPut(region, Key("Page"), CosNewInteger(doc, false, item.GetPageNumber()));
        if (!item.GetRectangles().empty()) {
          const CosObj rects = CosNewArray(doc, false, 4);
          for (const ASFixedRect& r : item.GetRectangles())
            CosArrayInsert(rects, CosArrayLength(rects), FixedRectToCosArray(r, doc));
          CosDictPut(region, Key("Rects"), rects);
        }
        CosArrayInsert(regions, CosArrayLength(regions), region);
      }
      CosDictPut(record, Key("Regions"), regions);
    }
    CosArrayInsert(records, CosArrayLength(records), record);
  }
  CosDictPut(editLog, Key("Records"), records);
  CosDictPut(dict, Key("Applications"), applications);
  CosDictPut(dict, Key("EditLog"), editLog);
}

// The session document saved whole into the temporary file, then read back.
bool MakeSessionDocument(const SVSession& session, std::string& bytes) {
  const GFile file = TemporarySessionFile("ActSes", 0);
  GText path;
  file.GetNativePath(path);
  GBytes native;
  path.ConvertTo(native, GetSystemEncoding());
  PDDoc doc = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    doc = PDDocCreate();
    FillSessionDictionary(PDDocGetCosDoc(doc), session);
    ASPathName name = CreateHostPathName(file);
    PDDocSave(doc, 0x21, name, ASGetDefaultFileSys(), nullptr, nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), name);
  });
  if (doc) RunInHostFrame([&] { PDDocClose(doc); });
  if (error != 0) return false;
  std::ifstream in(native.CStr(), std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  in.close();
  std::remove(native.CStr());
  return !bytes.empty();
}
}  // namespace

CosObj GetSessionList(const SVCertInfo& info) {
  const CosObj dict = info.GetCertificationDictionary();
  if (CosObjGetType(dict) != CosDict) return CosNewNull();
  CosObj sessions = CosDictGet(dict, Key("Sessions"));
  if (CosObjGetType(sessions) != CosArray) {
    sessions = CosNewArray(info.GetCosDoc(), true, 5);
    CosDictPut(dict, Key("Sessions"), sessions);
  }
  return sessions;
}

bool WriteSessionEntry(SVCertInfo& info, const SVSession& session) {
  std::string document;
  if (!MakeSessionDocument(session, document)) return false;
  // A session of revisions already on disk is stamped now; the active
  // session's stamp stays zero until its save has written the file.
  char stampBytes[16] = {};
  if (session.GetStampedLength() > 0) {
    ASFile file = nullptr;
    RunInHostFrame([&] { file = PDDocGetFile(info.GetDocument()); });
    SVHeaderPatch none;
    if (!file || !ComputeFileStamp(SVHostFile(file), session.GetStampedLength(), none,
                                   reinterpret_cast<uint8_t*>(stampBytes)))
      return false;
  }
  return RunInHostFrame([&] {
           const CosDoc doc = info.GetCosDoc();
           const CosObj attributes = CosNewDict(doc, false, 5);
           CosDictPut(attributes, Key("Filter"), CosNewName(doc, false, Key("FlateDecode")));
           ASStm source = ASMemStmRdOpen(document.data(), static_cast<ASUns32>(document.size()));
           const CosObj entry = CosNewStream(doc, true, source, 0, true, attributes, CosNewNull(), -1);
           ASStmClose(source);
           const CosObj dict = CosStreamDict(entry);
           CosDictPut(dict, Key("Version"), CosNewInteger(doc, false, 1));
           const CosObj stamp = CosNewString(doc, false, stampBytes, 16);
           CosStringSetHexFlag(stamp, true);
           CosDictPut(dict, Key("Stamp"), stamp);
           const CosObj sessions = GetSessionList(info);
           CosArrayInsert(sessions, CosArrayLength(sessions), entry);
         }) == 0;
}

bool StampAfterSave(SVCertInfo& info) {
  CosObj entry = CosNewNull();
  if (RunInHostFrame([&] {
        const CosObj dict = info.GetCertificationDictionary();
        const CosObj sessions = CosObjGetType(dict) == CosDict ? CosDictGet(dict, Key("Sessions")) : CosNewNull();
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
  SVStampLocator locator(source.File(), offset);
  if (locator.StampPosition() < 0) return false;
  SVHeaderPatch none;
  uint8_t stamp[16];
  if (!ComputeSessionStamp(source.File(), locator.StampPosition(), source.Length(), none, stamp)) return false;
  return RunInHostFrame([&] { locator.WriteStamp(stamp); }) == 0;
}
