/*
 * Rewrites the file links of one document so that they lead to another document linked with it.
 * Carry works out one relative path, puts it as a system-encoded string into the link actions of
 * each page, then writes it with the linked document's information into the carrier's private
 * dictionary. Both steps use the same path, so that the links and the stored information agree.
 */
#include "session/MovedPageAnnots.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFilePaths.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "report/DocumentInfo.h"
#include "session/XADocumentRecord.h"

namespace {
// The document's private dictionary, made when missing.
CosObj PrivateDictionary(PDDoc doc) {
  CosObj dict;
  if (GetDocumentDict(doc, 3, dict, CosDict)) return dict;
  CosDoc cos = PDDocGetCosDoc(doc);
  // The new dictionary is an indirect object, hung in the document's root.
  dict = CosNewDict(cos, true, 4);
  CosDictPut(CosDocGetRoot(cos), ASAtomFromString("KWEL:Tarlemo"), dict);
  return dict;
}
}  // namespace

void MovedPageAnnots::Carry(XADocumentRecord* record, XADocumentRecord* other, PDDocSaveParams params) {
  PDDoc linked = record ? record->GetHostDocument() : nullptr;
  PDDoc carrier = other ? other->GetHostDocument() : nullptr;
  if (!linked || !carrier) return;
  const GFile document = FileOfDocument(linked);
  // When the carrier is being written to a new path, the relative path must hold from there, not
  // from its current file.
  const GFile target =
      params && params->newPath ? FileOfHostPath(params->fileSys, params->newPath) : FileOfDocument(carrier);
  GText relative;
  document.GetPathRelativeTo(relative, target);
  GBytes bytes;
  relative.ConvertTo(bytes, GetSystemEncoding());
  const CosDoc cos = PDDocGetCosDoc(carrier);
  const ASAtom actionKey = ASAtomFromString("A"), fileKey = ASAtomFromString("F");
  for (ASInt32 p = PDDocGetNumPages(carrier) - 1; p >= 0; --p) {
    PDPage page = PDDocAcquirePage(carrier, p);
    for (ASInt32 a = PDPageGetNumAnnots(page) - 1; a >= 0; --a) {
      CosObj annot = PDAnnotGetCosObj(PDPageGetAnnot(page, a));
      CosObj action = CosObjGetType(annot) == CosDict ? CosDictGet(annot, actionKey) : CosNewNull();
      // An annotation that is no dictionary got a null action above, so it is passed over here
      // too.
      if (CosObjGetType(action) != CosDict || !CosDictKnown(action, fileKey)) continue;
      CosDictPut(action, fileKey,
                 CosNewString(cos, false, reinterpret_cast<const char*>(bytes.Data()), bytes.Length()));
    }
    PDPageRelease(page);
  }
  DocumentInfo info(linked, false);
  info.SetRelativePath(relative);
  info.WriteFileInfo(cos, PrivateDictionary(carrier));
}
