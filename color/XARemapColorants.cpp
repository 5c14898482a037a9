/*
 * Renames colourants of a DeviceN colour space by editing a copy of its array and wrapping the
 * result as a new host colour space. All the Cos work runs inside one host frame: an early return
 * there leaves the result at -1, while a host error comes back as its own code.
 */
#include "color/XARemapColorants.h"

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "pdfmodel/cos/CosCopy.h"

int32_t RemapDeviceNColorants(PDEColorSpace deviceN, PDEColorSpace& out, const IndexedColor* entries, int32_t count) {
  out = nullptr;
  int32_t result = -1;
  const int32_t error = RunInHostFrame([&] {
    CosObj original{};
    PDEColorSpaceGetCosObj(reinterpret_cast<PDEObject>(deviceN), &original);
    if (CosObjGetType(original) != CosArray || CosArrayLength(original) < 4) return;
    CosDoc doc = CosObjGetDoc(original);
    // The document's own space stays as it is: the copy is changed.
    CosObj copy = CopyCosObjToDoc(original, doc, false);
    if (CosObjGetType(copy) != CosArray) return;
    // The names get a copy of their own, put back at element 1, so that the writes in the loop
    // land in that copy.
    CosObj names = CopyCosObjToDoc(CosArrayGet(copy, 1), doc, false);
    if (CosObjGetType(names) != CosArray) return;
    CosArrayPut(copy, 1, names);
    CosObj colorants{};
    if (CosArrayLength(copy) > 4) {
      CosObj attributes = CosArrayGet(copy, 4);
      if (CosObjGetType(attributes) == CosDict) {
        colorants = CosDictGet(attributes, ColorAtoms().Colorants);
        // Anything but a dictionary is emptied, so the loop's type test skips the Separation
        // entries.
        if (CosObjGetType(colorants) != CosDict) colorants = CosObj{};
      }
    }
    for (int32_t i = 0; i < count; ++i) {
      const IndexedColor& entry = entries[i];
      // One index outside the names gives up the whole rewrite, even when earlier entries were
      // already put into the copy.
      if (entry.index < 0 || entry.index >= CosArrayLength(names)) return;
      const GBytes spot = entry.color.GetSpotName();
      const ASAtom name = ASAtomFromString(reinterpret_cast<const char*>(spot.CStr()));
      CosArrayPut(names, entry.index, CosNewName(doc, false, name));
      if (CosObjGetType(colorants) == CosDict) {
        CosObj separation = entry.color.GetCosColorSpace();
        // A Cos object of one document cannot be stored in another's dictionary, so a foreign
        // space is copied over first.
        if (CosObjGetDoc(separation) != doc) separation = CopyCosObjToDoc(separation, doc, true);
        CosDictPut(colorants, name, separation);
      }
    }
    out = PDEColorSpaceCreateFromCosObj(&copy);
    result = out != nullptr ? 0 : -1;
  });
  if (error != 0) {
    // A caller that gets an error code has no reference to release.
    if (out != nullptr) PDERelease(reinterpret_cast<PDEObject>(out));
    out = nullptr;
    return error;
  }
  return result;
}
