#include "panels/RepositoryColors.h"

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XASubPath.h"

RepositoryColors::RepositoryColors(const GFile& file) : fDocument(file, false, true) {}

void RepositoryColors::ListNames(GBytesArray& names) { fDocument.ListNames(names); }

void RepositoryColors::ListNamesOfFamily(GBytesArray& names, int32_t family) {
  GBytesArray all;
  fDocument.ListNames(all);
  names.RemoveAll();
  for (const GBytes& name : all) {
    XAColor color(-1.0);
    if (GetColor(name, color) && color.GetFamily() == family) names.Append(name);
  }
}

bool RepositoryColors::GetColor(const GBytes& name, XAColor& out) {
  PDEElement element = fDocument.FindElement(name);
  if (element == nullptr) return false;
  XAColor color(-1.0);
  RunInHostFrame([&] {
    if (PDEObjectGetType(reinterpret_cast<PDEObject>(element)) != kPDEPath) return;
    const XASubPath path(reinterpret_cast<PDEPath>(element), 0, -1, 1);
    path.GetFillColor(color);
  });
  RunInHostFrame([&] { PDERelease(reinterpret_cast<PDEObject>(element)); });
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

void RepositoryColors::RemoveColor(const GBytes& name) { fDocument.RemoveElement(name); }
