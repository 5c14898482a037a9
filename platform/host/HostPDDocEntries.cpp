// "PDModel" entries of documents: open, create, close, references, saves,
// flags, version, identifier, information, security.
#include <cstring>

#include "platform/host/Host.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/host/HostDocuments.h"
#include "platform/hostapi/PDModel.h"

namespace {
Host& H() { return *Host::Running(); }
HostDocuments& Docs() { return H().Documents(); }
// Does not return, so the entries below use what they have checked without an else branch.
[[noreturn]] void Fail(ASInt32 code) { H().Exceptions().RaiseHere(code); }

PDDoc DocCreate() { return Docs().Create(); }
PDDoc DocOpen(ASPathName path, ASFileSys fs, void*, ASBool repair) {
  // The file system is checked before the path is resolved, so an unknown one raises
  // kErrBadParameter and no document is opened.
  if (!H().Files().IsFileSys(fs)) Fail(kErrBadParameter);
  return Docs().Open(H().Files().Path(path), repair != 0);
}
void DocClose(PDDoc doc) { Docs().Close(doc); }
void DocAcquire(PDDoc doc) { Docs().Acquire(doc); }
void DocRelease(PDDoc doc) { Docs().Release(doc); }
// Packs its arguments into the parameter record so that both save entries go through the same
// HostDocuments::Save. The two untyped arguments are accepted and ignored.
void DocSave(PDDoc doc, ASUns16 flags, ASPathName path, ASFileSys fs, void*, void*) {
  PDDocSaveParamsRec params;
  params.saveFlags = flags;
  params.newPath = path;
  params.fileSys = fs;
  Docs().Save(doc, params);
}
void DocSaveWithParams(PDDoc doc, PDDocSaveParams params) {
  if (!params) Fail(kErrBadParameter);
  Docs().Save(doc, *params);
}
ASFile DocGetFile(PDDoc doc) { return Docs().File(doc); }
// Handles of both kinds are built from the document's one id, which is how this entry and
// CosDocGetPDDoc translate into each other.
CosDoc DocGetCosDoc(PDDoc doc) { return HostDocuments::CosHandle(Docs().Doc(doc).id); }
PDDoc CosDocGetPDDoc(CosDoc doc) { return HostDocuments::DocHandle(Docs().DocOf(doc).id); }
ASInt32 DocGetFlags(PDDoc doc) { return Docs().Flags(doc); }
void DocSetFlags(PDDoc doc, ASInt32 flags) { Docs().SetFlags(doc, flags); }
void DocClearFlags(PDDoc doc, ASInt32 flags) { Docs().ClearFlags(doc, flags); }
void DocGetVersion(PDDoc doc, ASInt16* major, ASInt16* minor) { Docs().Version(doc, major, minor); }

// Answers the full length of the identifier string whatever the buffer holds. With a 16-byte
// string and size 4, four bytes are copied and 16 is answered; a null buffer asks for the length
// alone.
ASInt32 DocGetID(PDDoc doc, ASInt32 element, ASUns8* buffer, ASInt32 size) {
  HostDocument& d = Docs().Doc(doc);
  QPDFObjectHandle id = d.cos->Qpdf().getTrailer().getKey("/ID");
  // A missing /ID, an element outside the array and an item that is not a string all answer 0
  // instead of raising.
  if (!id.isArray() || element < 0 || element >= id.getArrayNItems() || !id.getArrayItem(element).isString()) return 0;
  std::string bytes = id.getArrayItem(element).getStringValue();
  // A negative size is raised to 0 first; cast directly to size_t it would become a huge count and
  // lift the limit on the copy.
  if (buffer) std::memcpy(buffer, bytes.data(), std::min<size_t>(bytes.size(), static_cast<size_t>(std::max(size, 0))));
  return static_cast<ASInt32>(bytes.size());
}

bool StandardInfoKey(const std::string& key) {
  // The keys DocSetInfo accepts, compared with case and without the leading slash. DocGetInfo does
  // not consult this list and reads other keys too.
  for (const char* k : {"Author", "BaseURL", "CreationDate", "Creator", "Keywords", "ModDate", "PDFVersion",
                        "Producer", "Subject", "Title", "Trapped"})
    if (key == k) return true;
  return false;
}

// The Info dictionary, made (indirect, in the trailer) when asked to.
QPDFObjectHandle InfoDict(HostDocument& d, bool make) {
  QPDF& q = d.cos->Qpdf();
  QPDFObjectHandle trailer = q.getTrailer();
  QPDFObjectHandle info = trailer.getKey("/Info");
  // Without make the result may be the null object, so callers have to test isDictionary before
  // using it.
  if (info.isDictionary() || !make) return info;
  info = d.cos->MakeIndirect(QPDFObjectHandle::newDictionary());
  trailer.replaceKey("/Info", info);
  // The new dictionary is marked here as it enters the trailer; DocSetInfo marks it again once the
  // value is in.
  d.cos->MarkChanged(info.getObjGen());
  return info;
}

void DocSetInfo(PDDoc doc, const char* key, const char* bytes, ASInt32 count) {
  HostDocument& d = Docs().Doc(doc);
  // A null pointer with count 0 is accepted and stores an empty string; a null pointer with a
  // positive count is refused.
  if (!key || !StandardInfoKey(key) || count < 0 || (count && !bytes)) Fail(kErrBadParameter);
  HostQpdfCall(kErrGeneral, [&] {
    QPDFObjectHandle info = InfoDict(d, true);
    info.replaceKey(std::string("/") + key, QPDFObjectHandle::newString(std::string(bytes ? bytes : "", static_cast<size_t>(count))));
    // A direct Info dictionary sits inside the trailer and has no object number to mark, so the
    // catalog is marked in its place.
    if (info.isIndirect())
      d.cos->MarkChanged(info.getObjGen());
    else
      d.cos->MarkChanged(d.cos->Qpdf().getRoot().getObjGen());
  });
}
// Gives the string's bytes as stored, without a terminating zero, and answers the full length even
// when fewer were copied. A missing key, or a value that is not a string, answers 0, the same as
// an empty string.
ASInt32 DocGetInfo(PDDoc doc, const char* key, char* buffer, ASInt32 size) {
  HostDocument& d = Docs().Doc(doc);
  if (!key) Fail(kErrBadParameter);
  QPDFObjectHandle info = InfoDict(d, false);
  if (!info.isDictionary()) return 0;
  QPDFObjectHandle v = info.getKey(std::string("/") + key);
  if (!v.isString()) return 0;
  std::string bytes = v.getStringValue();
  if (buffer && size > 0) std::memcpy(buffer, bytes.data(), std::min<size_t>(bytes.size(), static_cast<size_t>(size)));
  return static_cast<ASInt32>(bytes.size());
}

void* DocGetSecurityData(PDDoc doc) {
  HostDocument& d = Docs().Doc(doc);
  // Points into the host's own record of the document rather than at a copy, so it must not
  // outlive that record.
  return d.encrypted ? &d.security : nullptr;
}
ASAtom DocGetNewSecurityHandler(PDDoc doc) {
  HostDocument& d = Docs().Doc(doc);
  if (!d.encrypted) return ASAtomNull;
  QPDFObjectHandle filter = d.cos->Qpdf().getTrailer().getKey("/Encrypt").getKey("/Filter");
  // The + 1 skips the slash of the name: "/Standard" becomes "Standard". A filter that is not a
  // name is reported as "Standard" as well.
  return H().Atoms().FromString(filter.isName() ? filter.getName().c_str() + 1 : "Standard");
}
// The permission word of older hosts; all basic permissions when unencrypted.
ASUns32 DocGetPermissions(PDDoc doc) {
  HostDocument& d = Docs().Doc(doc);
  if (!d.encrypted) return 0xFFFFu;
  return d.security.permissions;
}
// Requests (object, operation) answered from the file's /P bits.
ASInt32 DocPermRequest(PDDoc doc, ASInt32 object, ASInt32 operation, void*) {
  HostDocument& d = Docs().Doc(doc);
  if (!d.encrypted) return kPDPermAllowed;
  const ASUns32 p = d.security.permissions;
  // From revision 3 on, finer permission bits exist; for older files the coarser bit that covered
  // the operation stands in. Filling in forms, for example, needs 0x100 in revision 3 but 0x20 in
  // revision 2.
  const bool r3 = d.security.revision >= 3;
  ASUns32 need = 0;
  if (object == 1 && operation == 11) need = 0x4;                                   // print
  else if (object == 1 && operation == 10) need = r3 ? 0x804 : 0x4;                 // high-resolution print
  else if (object == 1 && operation == 4) need = 0x8;                               // edit
  else if (object == 1 && operation == 5) need = 0x10;                              // copy
  else if (object == 1 && operation == 6) need = r3 ? 0x200 : 0x10;                 // accessibility
  else if (object == 6 && (operation >= 2 && operation <= 4)) need = 0x20;          // annotate
  else if ((object == 7 || object == 8) && operation == 12) need = r3 ? 0x100 : 0x20;  // fill in and sign
  else if ((object == 2 && (operation == 16 || operation == 3 || operation == 13)) || ((object == 5 || object == 4) && operation == 2))
    need = r3 ? 0x400 : 0x8;                                                        // assembly
  else
    return kPDPermAllowed;
  // Every needed bit must be set. With p holding 0x4 but not 0x800, a revision 3 file allows plain
  // printing and denies high-resolution printing, which needs 0x804. Pairs not listed above have
  // already been allowed.
  return (p & need) == need ? kPDPermAllowed : kPDPermDenied;
}
ASBool DocHasOptionalContent(PDDoc doc) {
  HostDocument& d = Docs().Doc(doc);
  QPDFObjectHandle oc = d.cos->Qpdf().getRoot().getKey("/OCProperties");
  // An /OCProperties dictionary whose group array is empty counts as having no optional content.
  return oc.isDictionary() && oc.getKey("/OCGs").isArray() && oc.getKey("/OCGs").getArrayNItems() > 0;
}
void DocSetPageMode(PDDoc doc, ASInt32 mode) {
  // Indexed by mode; modes 0 and 2 both write /UseNone. The range check below has to follow this
  // table's size.
  static const char* const kModes[] = {"/UseNone", "/UseThumbs", "/UseNone", "/UseOutlines", "/FullScreen"};
  HostDocument& d = Docs().Doc(doc);
  if (mode < 0 || mode > 4) Fail(kErrBadParameter);
  QPDFObjectHandle root = d.cos->Qpdf().getRoot();
  root.replaceKey("/PageMode", QPDFObjectHandle::newName(kModes[mode]));
  d.cos->MarkChanged(root.getObjGen());
}
ASInt32 DocGetNumPages(PDDoc doc) { return Docs().PageCount(doc); }
}  // namespace

void InstallPDDocEntries(Host& host) {
  // The cast drops the function's type, so the compiler cannot check that a signature fits its
  // selector; each pair below has to be matched by hand.
  auto set = [&](ASUns32 sel, auto fn) { host.InstallEntry(kPDModelHFTName, sel, reinterpret_cast<void*>(fn)); };
  set(kPDModelSel_PDDocCreate, HostGuarded<&DocCreate>);
  set(kPDModelSel_PDDocOpen, HostGuarded<&DocOpen>);
  set(kPDModelSel_PDDocClose, HostGuarded<&DocClose>);
  set(kPDModelSel_PDDocAcquire, HostGuarded<&DocAcquire>);
  set(kPDModelSel_PDDocRelease, HostGuarded<&DocRelease>);
  set(kPDModelSel_PDDocSave, HostGuarded<&DocSave>);
  set(kPDModelSel_PDDocSaveWithParams, HostGuarded<&DocSaveWithParams>);
  set(kPDModelSel_PDDocGetFile, HostGuarded<&DocGetFile>);
  set(kPDModelSel_PDDocGetCosDoc, HostGuarded<&DocGetCosDoc>);
  set(kPDModelSel_CosDocGetPDDoc, HostGuarded<&CosDocGetPDDoc>);
  set(kPDModelSel_PDDocGetFlags, HostGuarded<&DocGetFlags>);
  set(kPDModelSel_PDDocSetFlags, HostGuarded<&DocSetFlags>);
  set(kPDModelSel_PDDocClearFlags, HostGuarded<&DocClearFlags>);
  set(kPDModelSel_PDDocGetVersion, HostGuarded<&DocGetVersion>);
  set(kPDModelSel_PDDocGetID, HostGuarded<&DocGetID>);
  set(kPDModelSel_PDDocSetInfo, HostGuarded<&DocSetInfo>);
  set(kPDModelSel_PDDocGetInfo, HostGuarded<&DocGetInfo>);
  set(kPDModelSel_PDDocGetSecurityData, HostGuarded<&DocGetSecurityData>);
  set(kPDModelSel_PDDocGetNewSecurityHandler, HostGuarded<&DocGetNewSecurityHandler>);
  set(kPDModelSel_PDDocGetPermissions, HostGuarded<&DocGetPermissions>);
  set(kPDModelSel_PDDocPermRequest, HostGuarded<&DocPermRequest>);
  set(kPDModelSel_PDDocHasOptionalContent, HostGuarded<&DocHasOptionalContent>);
  set(kPDModelSel_PDDocSetPageMode, HostGuarded<&DocSetPageMode>);
  set(kPDModelSel_PDDocGetNumPages, HostGuarded<&DocGetNumPages>);
}
