#include "panels/RepositoryColors.h"

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "foundation/system/GFolderTable.h"
#include "operations/framework/XARepositoryColor.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XASubPath.h"
#include "plugin/services/PluginFolders.h"

RepositoryColors::RepositoryColors(const GFile& file, bool readOnly) : fDocument(file, readOnly, true) {}

void RepositoryColors::ListNames(GBytesArray& names) { fDocument.ListNames(names); }

void RepositoryColors::ListNamesOfFamily(GBytesArray& names, int32_t family) {
  fDocument.ListNames(names);
  if (family < kColorFamilyDeviceGray || family > kColorFamilyPattern) {
    names.RemoveAll();
    return;
  }
  KeepFamilies(names, 1u << (family - 1));
}

void RepositoryColors::KeepFamilies(GBytesArray& names, uint32_t mask) {
  for (int32_t i = names.Count() - 1; i >= 0; --i) {
    const int32_t family = StoredFillColor(names[i]).GetFamily();
    if (family >= kColorFamilyDeviceGray && family <= kColorFamilyPattern && (mask & (1u << (family - 1))) == 0)
      names.RemoveAt(i);
  }
}

XAColor StoredFillColor(XARepositoryDocument& repository, const GBytes& name) {
  XAColor color(-1.0);
  PDEElement element = repository.FindElement(name);
  if (element == nullptr) return color;
  RunInHostFrame([&] {
    if (PDEObjectGetType(reinterpret_cast<PDEObject>(element)) != kPDEPath) return;
    const XASubPath path(reinterpret_cast<PDEPath>(element), 0, -1, 1);
    path.GetFillColor(color);
  });
  RunInHostFrame([&] { PDERelease(reinterpret_cast<PDEObject>(element)); });
  return color;
}

bool ReadStoredColor(XARepositoryDocument& repository, const GBytes& name, XAColor& out) {
  const XAColor color = StoredFillColor(repository, name);
  if (!color.IsValid()) return false;
  // The colour outlives the repository document: its space is copied into
  // the scratch document.
  XAColor detached(-1.0);
  RunInHostFrame([&] {
    CosObj copy = CopyCosObjToDoc(color.GetCosColorSpace(), GetScratchCosDoc(), false);
    if (CosObjGetType(copy) == CosNull) return;
    XAColorSpec spec = color.GetSpec();
    spec.space = PDEColorSpaceCreateFromCosObj(&copy);
    if (spec.space == nullptr) return;
    detached.InitFrom(spec);
    PDERelease(reinterpret_cast<PDEObject>(spec.space));
  });
  if (!detached.IsValid()) return false;
  out.Assign(detached);
  return true;
}

// Whether the element was made; the caller saves.
bool StoreColorElement(XARepositoryDocument& repository, const GBytes& name, const XAColor& color) {
  PDEPath host = nullptr;
  RunInHostFrame([&] {
    host = MakeColorSwatch(color);
    repository.StoreElement(name, reinterpret_cast<PDEElement>(host));
  });
  if (host != nullptr) RunInHostFrame([&] { PDERelease(reinterpret_cast<PDEObject>(host)); });
  return host != nullptr;
}

XAColor RepositoryColors::StoredFillColor(const GBytes& name) { return ::StoredFillColor(fDocument, name); }

bool RepositoryColors::GetColor(const GBytes& name, XAColor& out) { return ReadStoredColor(fDocument, name, out); }

bool RepositoryColors::StoreColor(const GBytes& name, const XAColor& color) {
  // A colour kept only in memory would be lost: nothing is stored.
  if (!fDocument.IsWritable()) {
    fDocument.ReportSaveFailure();
    return false;
  }
  // A failed write is told by the save.
  return StoreColorElement(fDocument, name, color) && fDocument.Save();
}

bool RepositoryColors::RemoveColor(const GBytes& name) {
  if (!fDocument.IsWritable()) {
    fDocument.ReportSaveFailure();
    return false;
  }
  return fDocument.RemoveElement(name);
}

// ---- the shared handle ----

namespace {
// Made on first use and closed at unload, never by the process's exit,
// when the host it needs is gone.
RepositoryColors* gShared = nullptr;

// Whether the registered repository path can hold the file: it names a
// file that exists or whose folder does.
bool CanHoldRepositoryFile(const GFile& file) {
  if (!file.IsFilePath()) return false;
  if (file.Exists()) return true;
  GFile folder;
  folder.SetFolderOf(file);
  return folder.Exists();
}
}  // namespace

RepositoryColors& OpenRepositoryColors() {
  if (gShared != nullptr && gShared->IsWritable()) return *gShared;
  ReleaseRepositoryColorHandle();
  const GFile& file = GetFolder(kColorRepositoryKind);
  const bool canHold = CanHoldRepositoryFile(file);
  gShared = new RepositoryColors(file, !canHold);
  // A file that exists but cannot be read is told by the repository
  // document as it opens it.
  if (!canHold) gShared->ReportOpenFailure();
  return *gShared;
}

RepositoryColors& SharedRepositoryColors() { return gShared != nullptr ? *gShared : OpenRepositoryColors(); }

void ReleaseRepositoryColorHandle() {
  delete gShared;
  gShared = nullptr;
}
