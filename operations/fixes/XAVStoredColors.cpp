/*
 * Keeps a list of colours in the repository as the fills of paths in a named container, and reads
 * them back in the same order. StoredColorsName settles the name first; StoreColors and
 * ReadStoredColors must then be given that same name. The PDFEdit calls run inside host frames.
 */
#include "operations/fixes/XAVStoredColors.h"

#include <string>

#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "operations/framework/XARepositoryColor.h"
#include "operations/framework/XARepositoryElements.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
constexpr const char* kContainerTag = "ChangeColorRemapping";

// The element's fill colour with its space copied into the document.
XAColor FillColorOf(PDEElement element, CosDoc document) {
  XAColor stored(-1.0);
  PDEGraphicState state;
  PDEElementGetGState(element, &state, sizeof state);
  stored.InitFrom(state.fillColorSpec);
  if (!stored.IsValid()) return stored;
  return CopyColorToDoc(stored, document);
}
}  // namespace

GBytes StoredColorsName(XAVPropertyDictionary& dict, int32_t key, int32_t typeCode, XARepositoryDocument* repository) {
  GBytes name;
  // An empty stored name counts as none; the new name is written back, so the next call returns
  // the same one.
  if (dict.Has(key) && dict.GetString(key, name) && name.Length() > 0) return name;
  name = MakeRepositoryName(repository, GBytes(std::to_string(typeCode).c_str()));
  dict.SetString(key, name, true);
  return name;
}

void StoreColors(XARepositoryDocument* repository, const GBytes& name, const std::vector<const XAColor*>& colors) {
  if (repository == nullptr) return;
  PDEContainer container = nullptr;
  RunInHostFrame([&] {
    container = PDEContainerCreate(ASAtomFromString(kContainerTag), nullptr, true);
    PDEContent content = PDEContentCreate();
    for (const XAColor* color : colors) {
      // A skipped colour leaves no gap: if the second of three is invalid, the third becomes the
      // second path.
      if (color == nullptr || !color->IsValid()) continue;
      PDEPath path = MakeColorSwatch(*color);
      // The index names the element to insert after; for empty content it is -1, which means
      // before the first.
      PDEContentAddElem(content, PDEContentGetNumElems(content) - 1, reinterpret_cast<PDEElement>(path));
      // The content holds its own reference, so the creator's is given up here.
      PDERelease(reinterpret_cast<PDEObject>(path));
    }
    PDEContainerSetContent(container, content);
    PDERelease(reinterpret_cast<PDEObject>(content));
    StoreRepositoryElement(repository, name, reinterpret_cast<PDEElement>(container));
  });
  if (container != nullptr) RunInHostFrame([&] { PDERelease(reinterpret_cast<PDEObject>(container)); });
}

bool ReadStoredColors(XARepositoryDocument* repository, const GBytes& name, CosDoc document,
                      std::vector<XAColor>& out) {
  out.clear();
  if (repository == nullptr) return false;
  PDEElement element = FindRepositoryElement(repository, name);
  if (element == nullptr) return false;
  bool found = false;
  RunInHostFrame([&] {
    // The type is checked before the cast, and found stays false for another kind of element.
    if (PDEObjectGetType(reinterpret_cast<PDEObject>(element)) != kPDEContainer) return;
    found = true;
    PDEContent content = PDEContainerGetContent(reinterpret_cast<PDEContainer>(element));
    const ASInt32 count = content != nullptr ? PDEContentGetNumElems(content) : 0;
    for (ASInt32 i = 0; i < count; ++i) {
      PDEElement path = PDEContentGetElem(content, i);
      if (PDEObjectGetType(reinterpret_cast<PDEObject>(path)) != kPDEPath) continue;
      // A path with an invalid fill colour still adds an entry, so the colours after it keep their
      // positions.
      out.push_back(FillColorOf(path, document));
    }
  });
  // Released only after the loop, because the content and its paths are borrowed from this
  // element.
  RunInHostFrame([&] { PDERelease(reinterpret_cast<PDEObject>(element)); });
  return found;
}
