/*
 * Keeps a host document together with the path it is saved to, and finds the application
 * dictionary through the private one by two shared key names. InitAtoms has to run before Create
 * or the dictionary getters, which read those names. Open and Create fill the path and both
 * document handles; without a document the getters answer null objects or zero pages, and Save
 * answers -1. The free functions at the end work on preferences, arrays and files and need no open
 * document.
 */
#include "profiles/DatabaseDocument.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GPrefs.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "profiles/JobProfile.h"
#include "profiles/ProfileStorageTexts.h"

namespace {
struct DocumentKeys {
  GBytes privateDict, application;
};
DocumentKeys& Keys() {
  static DocumentKeys keys;
  return keys;
}
// A missing key, a value of another type and a null parent all give a null object, so lookups can
// be chained without a test between them.
CosObj DictAt(CosObj dict, const GBytes& key) {
  if (CosObjGetType(dict) != CosDict) return CosNewNull();
  const CosObj value = CosDictGet(dict, KeyAtom(key));
  return CosObjGetType(value) == CosDict ? value : CosNewNull();
}
}  // namespace

void DatabaseDocument::InitAtoms() {
  Keys().privateDict = NeutralKeyName(5400, "KWEL:Tarlemo");
  Keys().application = NeutralKeyName(5208, "Dorvane");
}

DatabaseDocument::~DatabaseDocument() {
  if (fPath != nullptr) ASFileSysReleasePath(ASGetDefaultFileSys(), fPath);
  if (fDoc != nullptr) RunInHostFrame([&] { PDDocClose(fDoc); });
}

bool DatabaseDocument::Open(const GFile& file) {
  fPath = CreateHostPathName(file);
  if (fPath == nullptr) return false;
  // An open that fails inside the frame leaves fDoc null, which the next test catches.
  RunInHostFrame([&] { fDoc = PDDocOpen(fPath, ASGetDefaultFileSys(), nullptr, true); });
  if (fDoc == nullptr) return false;
  fCosDoc = PDDocGetCosDoc(fDoc);
  return true;
}

bool DatabaseDocument::Create(const GFile& file) {
  GFile made(file);
  if (!made.Create(GFileType::Find(1))) return false;
  fPath = CreateHostPathName(file);
  if (fPath == nullptr) return false;
  fDoc = PDDocCreate();
  fCosDoc = PDDocGetCosDoc(fDoc);
  ASFixedRect box;
  box.left = box.bottom = 0;
  // Page coordinates are 16.16 fixed point, so 500 points are stored as 500 * 65536 = 32768000.
  box.right = box.top = 500 << 16;
  PDPageRelease(PDDocCreatePage(fDoc, -1, box));
  const CosObj privateDict = CosNewDict(fCosDoc, true, 1);
  CosDictPut(CosDocGetRoot(fCosDoc), KeyAtom(Keys().privateDict), privateDict);
  CosDictPut(privateDict, KeyAtom(Keys().application), CosNewDict(fCosDoc, true, 1));
  return true;
}

CosObj DatabaseDocument::PrivateDict() const {
  CosObj dict = CosNewNull();
  if (fDoc == nullptr || !GetDocumentDict(fDoc, 3, dict, CosDict)) return CosNewNull();
  return dict;
}

CosObj DatabaseDocument::ApplicationDict() const { return DictAt(PrivateDict(), Keys().application); }

int32_t DatabaseDocument::PageCount() const { return fDoc == nullptr ? 0 : PDDocGetNumPages(fDoc); }

ASInt32 DatabaseDocument::Save(ASUns16 flags, bool pdf14) {
  if (fDoc == nullptr || fPath == nullptr) return -1;
  // The depth is lowered again after a failed save too, because the frame hands the error back as
  // a code.
  ++fSaveDepth;
  const ASInt32 error = RunInHostFrame([&] {
    if (!pdf14) {
      PDDocSave(fDoc, flags, fPath, ASGetDefaultFileSys(), nullptr, nullptr);
      return;
    }
    PDDocSaveParamsRec params;
    params.saveFlags = flags;
    params.newPath = fPath;
    params.fileSys = ASGetDefaultFileSys();
    params.major = 1;
    params.minor = 4;
    PDDocSaveWithParams(fDoc, &params);
  });
  --fSaveDepth;
  return error;
}

int32_t MutatorsValue(int32_t key) { return static_cast<int32_t>(GPrefs::Get(GBytes("Mutators"), key).ToInteger()); }

int32_t IndexOfDict(CosObj array, CosObj dict) {
  if (CosObjGetType(array) != CosArray) return -1;
  const ASInt32 n = CosArrayLength(array);
  for (ASInt32 i = 0; i < n; ++i)
    if (CosObjEqual(CosArrayGet(array, i), dict)) return i;
  return -1;
}

// For "a.pdf" the folder is ".a.pdf.export" and the staged file in it is again "a.pdf", so that
// moving it to the target's folder lands on the target's name.
bool WriteThroughStaging(const GFile& file, const std::function<bool(const GFile& staged)>& writer) {
  if (!file.HasPath() || !file.IsFilePath()) return false;
  // The new file is made in a folder of its own beside the target, then
  // moved over the target in one step.
  GFile folder;
  folder.SetFolderOf(file);
  GFile staging;
  GText fileName;
  file.GetFileName(fileName);
  GText stagingName(".");
  stagingName.Append(fileName);
  stagingName.Append(GText(".export"));
  if (!folder.CreateSubFolder(stagingName, staging)) return false;
  GFile staged;
  staged.SetFolderOf(staging);
  staged.SetFileName(fileName);
  bool written = writer(staged);
  written = written && staged.Exists() && staged.Node()->MoveToFolder(*folder.Node(), true);
  // A staged file that was not moved is deleted first, so that it is not left in the folder
  // removed next.
  if (!written && staged.Exists()) staged.Delete();
  staging.DeleteFolder(0, 0);
  return written;
}

bool StartsLikePdf(const GFile& file) {
  if (!file.HasPath() || !file.IsFilePath() || !file.Exists()) return false;
  GFileStream in(file);
  GBytes head;
  // The marker may stand anywhere in the first 4096 bytes, so leading bytes before it do not
  // matter; an empty or unreadable file answers false.
  if (in.Read(head, 4096) <= 0) return false;
  return head.Find(GBytes("%PDF-"), 0, false) >= 0;
}
