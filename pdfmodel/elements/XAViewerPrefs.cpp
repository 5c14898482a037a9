/*
 * Reads and writes entries of the catalog's preferences dictionary, looking it up afresh on each
 * call, so no Cos object is kept between calls. Reads and removals leave a document without the
 * dictionary as it is; only SetValue creates one on demand. The direction methods sit on top of
 * the value methods and keep two keys, "Direction" and "PageDirection", in step.
 */
#include "pdfmodel/elements/XAViewerPrefs.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GBytes.h"
#include "pdfmodel/cos/DocumentInfo.h"

namespace {

constexpr const char* kViewerPreferences = "ViewerPreferences";
constexpr const char* kDirectionKey = "Direction";
constexpr const char* kPageDirectionKey = "PageDirection";
constexpr const char* kL2R = "L2R";
constexpr const char* kR2L = "R2L";

CosObj Catalog(PDDoc doc) { return CosDocGetRoot(PDDocGetCosDoc(doc)); }

// The key's atom from its PDF text bytes.
ASAtom KeyAtom(const GText& key) {
  GBytes bytes;
  EncodePdfTextString(key, bytes);
  return ASAtomFromString(bytes.CStr());
}

}  // namespace

bool XAViewerPrefs::GetDict(CosObj& out) const {
  out = CosNewNull();
  const CosObj catalog = Catalog(fDoc);
  if (CosObjGetType(catalog) != CosDict) return false;
  const CosObj prefs = CosDictGet(catalog, ASAtomFromString(kViewerPreferences));
  if (CosObjGetType(prefs) != CosDict) return false;
  out = prefs;
  return true;
}

bool XAViewerPrefs::CreateDict(CosObj& out) {
  out = CosNewNull();
  const CosObj catalog = Catalog(fDoc);
  if (CosObjGetType(catalog) != CosDict) return false;
  // Direct, with room for three entries to begin with.
  out = CosNewDict(PDDocGetCosDoc(fDoc), 0, 3);
  CosDictPut(catalog, ASAtomFromString(kViewerPreferences), out);
  return true;
}

// On failure the caller's text is left as it was.
bool XAViewerPrefs::GetValue(const GText& key, GText& out) const {
  CosObj prefs;
  if (!GetDict(prefs)) return false;
  const CosObj value = CosDictGet(prefs, KeyAtom(key));
  const CosType type = CosObjGetType(value);
  if (type != CosString && type != CosName) return false;
  CosObjToText(value, out);
  return true;
}

void XAViewerPrefs::SetValue(const GText& key, const GText& value, bool asString) {
  GBytes bytes;
  EncodePdfTextString(value, bytes);
  CosObj prefs;
  // CreateDict runs only when no usable dictionary was found, so existing entries survive.
  if (!GetDict(prefs) && !CreateDict(prefs)) return;
  const ASAtom atom = KeyAtom(key);
  const CosDoc cosDoc = PDDocGetCosDoc(fDoc);
  // A text whose bytes hold a zero (UTF-16) cannot be a name without being
  // cut; it is written as a string.
  const bool fitsName = !bytes.IsEmpty() && bytes.FindByte(0, 0) < 0;
  CosObj entry;
  // An empty value also lands here, since it does not count as fitting a name.
  if (asString || !fitsName) {
    const char* data = reinterpret_cast<const char*>(bytes.Data());
    // The length goes along with the bytes, so a UTF-16 value keeps its zero bytes.
    entry = CosNewString(cosDoc, 0, data != nullptr ? data : "", bytes.Length());
  } else {
    entry = CosNewName(cosDoc, 0, ASAtomFromString(bytes.CStr()));
  }
  CosDictRemove(prefs, atom);
  CosDictPut(prefs, atom, entry);
}

void XAViewerPrefs::RemoveValue(const GText& key) {
  CosObj prefs;
  if (GetDict(prefs)) CosDictRemove(prefs, KeyAtom(key));
}

bool XAViewerPrefs::GetDirection(int& out) const {
  out = kDirectionL2R;
  GText text;
  // The second key is read only if the first gives no text. A "Direction" of "Other" therefore
  // ends in false even when "PageDirection" holds "R2L", and the result stays left to right.
  if (!GetValue(GText(kDirectionKey), text) && !GetValue(GText(kPageDirectionKey), text)) return false;
  if (text == GText(kL2R)) {
    out = kDirectionL2R;
    return true;
  }
  if (text == GText(kR2L)) {
    out = kDirectionR2L;
    return true;
  }
  return false;
}

void XAViewerPrefs::SetDirection(int direction) {
  if (direction != kDirectionL2R && direction != kDirectionR2L) return;
  SetValue(GText(kDirectionKey), GText(direction == kDirectionL2R ? kL2R : kR2L), false);
  // A leftover "PageDirection" would answer GetDirection again as soon as "Direction" was gone.
  RemoveValue(GText(kPageDirectionKey));
}

// Both keys must go, because GetDirection falls back from the first to the second.
void XAViewerPrefs::RemoveDirection() {
  RemoveValue(GText(kDirectionKey));
  RemoveValue(GText(kPageDirectionKey));
}
