/*
 * Keeps pending changes to named colour spaces over those of a page content, and writes them into
 * a resource dictionary on request. Get prefers a cached entry to the content's own default, and a
 * null entry records a removal that MergeColorSpaceCache carries out.
 */
#include "pdfmodel/elements/AtomCosObjCache.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "pdfmodel/cos/CosStreamUtilities.h"
#include "pdfmodel/elements/XAContent.h"

CosObj GetDefaultColorSpace(PDEContent content, ASAtom name) {
  if (content == nullptr) return CosNewNull();
  PDEColorSpace space = PDEContentGetDefaultColorSpace(content, name);
  if (space == nullptr) return CosNewNull();
  CosObj out = CosNewNull();
  PDEColorSpaceGetCosObj(space, &out);
  return out;
}

// A cached null is returned as it stands and hides the content's own space. Values read from the
// content are not cached.
CosObj AtomCosObjCache::Get(ASAtom name) const {
  if (const CosObj* cached = fEntries.FindValue(name)) return *cached;
  XAContent* content = GetContent();
  return GetDefaultColorSpace(content != nullptr ? content->GetHostContent() : nullptr, name);
}

void AtomCosObjCache::Put(ASAtom name, CosObj value) { fEntries.Set(name, value); }

// Stores null instead of erasing the entry, since without an entry Get would fall back to the
// content.
void AtomCosObjCache::MarkRemoved(ASAtom name) { fEntries.Set(name, CosNewNull()); }

void MergeColorSpaceCache(CosDoc doc, CosObj resources, const AtomCosObjCache& cache, bool replace) {
  const ASAtom key = ASAtomFromString("ColorSpace");
  CosObj spaces = CosDictGet(resources, key);
  GHashTable<ASAtom, CosObj>::Iterator it(cache.Entries());
  while (it.Next()) {
    const ASAtom name = it.Key();
    const CosObj value = it.Value();
    // Removals apply whatever replace says.
    if (CosObjGetType(value) == CosNull) {
      if (CosObjGetType(spaces) == CosDict) CosDictRemove(spaces, name);
      continue;
    }
    // The dictionary is made for a space to put into it: resources without
    // colour spaces get no empty one.
    if (CosObjGetType(spaces) != CosDict) {
      spaces = CosNewDict(doc, true, 5);
      CosDictPut(resources, key, spaces);
    }
    // Without replace, a space already in the resources wins over the cached one.
    if (!replace && CosDictKnown(spaces, name)) continue;
    SetCosCopyTarget(doc);
    CosDictPut(spaces, name, CloneCosObj(value, false));
  }
}
