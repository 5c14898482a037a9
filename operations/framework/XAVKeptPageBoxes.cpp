/*
 * Records the five box entries found in a page's own dictionary and later writes them back, with a
 * null object standing for an entry that was absent and is to be removed again.
 */
#include "operations/framework/XAVKeptPageBoxes.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
const char* const kBoxKeys[5] = {"MediaBox", "CropBox", "ArtBox", "TrimBox", "BleedBox"};
}  // namespace

void XAVKeptPageBoxes::Keep(XAPage& page) {
  const CosObj dict = page.GetPageDict();
  for (int i = 0; i < 5; ++i) {
    const CosObj value = CosDictGet(dict, ASAtomFromString(kBoxKeys[i]));
    if (CosObjGetType(value) == CosNull)
      fBoxes[i] = CosNewNull();
    else
      fBoxes[i] = CosObjIsIndirect(value) ? value : CosObjCopy(value, CosObjGetDoc(dict), false);
  }
  fKept = true;
}

void XAVKeptPageBoxes::PutBack(XAPage& page) const {
  for (const char* key : kBoxKeys) PutBack(page, ASAtomFromString(key));
}

void XAVKeptPageBoxes::PutBack(XAPage& page, ASAtom key) const {
  // Before Keep the slots hold no page's values, so nothing may be written or removed.
  if (!fKept) return;
  const CosObj dict = page.GetPageDict();
  for (int i = 0; i < 5; ++i) {
    // A key outside the five matches no slot and leaves the dictionary alone.
    if (ASAtomFromString(kBoxKeys[i]) != key) continue;
    if (CosObjGetType(fBoxes[i]) != CosNull)
      CosDictPut(dict, key, fBoxes[i]);
    else if (CosDictKnown(dict, key))
      CosDictRemove(dict, key);
  }
}
