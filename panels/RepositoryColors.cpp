#include "panels/RepositoryColors.h"

#include "binding/HostFrame.h"
#include "pdfmodel/elements/XASubPath.h"

RepositoryColors::RepositoryColors(const GFile& file) : fFile(file), fDocument(file, false, true) {}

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
  out.Assign(color);
  return true;
}

void RepositoryColors::RemoveColor(const GBytes& name) { fDocument.RemoveElement(name); }
