#include "panels/RepositoryColors.h"

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "operations/framework/XARepositoryColor.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XASubPath.h"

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

void StoreColorElement(XARepositoryDocument& repository, const GBytes& name, const XAColor& color) {
  PDEPath host = nullptr;
  RunInHostFrame([&] {
    host = MakeColorSwatch(color);
    repository.StoreElement(name, reinterpret_cast<PDEElement>(host));
  });
  if (host != nullptr) RunInHostFrame([&] { PDERelease(reinterpret_cast<PDEObject>(host)); });
}

XAColor RepositoryColors::StoredFillColor(const GBytes& name) { return ::StoredFillColor(fDocument, name); }

bool RepositoryColors::GetColor(const GBytes& name, XAColor& out) { return ReadStoredColor(fDocument, name, out); }

void RepositoryColors::StoreColor(const GBytes& name, const XAColor& color) {
  StoreColorElement(fDocument, name, color);
  fDocument.Save();
}

void RepositoryColors::RemoveColor(const GBytes& name) { fDocument.RemoveElement(name); }
