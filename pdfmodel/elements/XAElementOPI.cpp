// The graphic element's OPI data (the dictionaries that point an image or
// form to the high-resolution file replacing it at output), the paths of
// file specifications, the trap mark and the host clip.
#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/SupportCalls.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAElement.h"

namespace {

// Compared with the result of PDEObjectGetType, so these must equal the host's type values for an
// image and a form.
constexpr ASInt32 kHostImage = 3;
constexpr ASInt32 kHostForm = 4;

ASAtom Atom(const char* name) { return ASAtomFromString(name); }
bool IsType(CosObj o, CosType t) { return CosObjGetType(o) == t; }
// The type is tested before the length is asked for, and the length must match exactly: an array
// of five is not an array of four.
bool IsArrayOf(CosObj o, ASInt32 n) { return IsType(o, CosArray) && CosArrayLength(o) == n; }
double Number(CosObj o) { return FixedToDouble(CosFixedValue(o)); }
void Bytes(CosObj string, GBytes& out) {
  ASInt32 length = 0;
  const char* bytes = CosStringValue(string, &length);
  out.Assign(bytes, length);
}
void Bytes(CosObj string, GText& out) {
  ASInt32 length = 0;
  const char* bytes = CosStringValue(string, &length);
  out.AssignRange(bytes, length, nullptr);
}
// The entry when it is an array of n entries.
bool ArrayOf(CosObj dict, const char* key, ASInt32 n, CosObj& out) {
  // The entry is stored in out even when the answer is false, so callers may use it only after
  // true.
  out = CosDictGet(dict, Atom(key));
  return IsArrayOf(out, n);
}
// Reads n entries without checking the array's length, and out needs room for n values.
void Numbers(CosObj array, ASInt32 n, double* out) {
  for (ASInt32 i = 0; i < n; ++i) out[i] = Number(CosArrayGet(array, i));
}
void Integers(CosObj array, ASInt32 n, int32_t* out) {
  for (ASInt32 i = 0; i < n; ++i) out[i] = CosIntegerValue(CosArrayGet(array, i));
}
// A boolean entry; false when it is not one.
bool Flag(CosObj dict, const char* key) {
  CosObj v = CosDictGet(dict, Atom(key));
  return IsType(v, CosBoolean) && CosBooleanValue(v);
}
bool Contains(const GBytes& text, const char* word) {
  const int32_t n = static_cast<int32_t>(std::strlen(word));
  // The bytes need no closing zero, as the bound keeps each comparison inside the text. A word
  // longer than the text is never compared: 9 bytes in a text of 5 fail the test at once.
  for (int32_t i = 0; i + n <= text.Length(); ++i) {
    if (std::memcmp(text.Data() + i, word, static_cast<size_t>(n)) == 0) return true;
  }
  return false;
}

}  // namespace

// Climbs from the element to the element owning its parent container and asks that one in turn.
// This version never answers with the element itself, so the climb gives null when it reaches a
// container whose owner is not an element.
XAElement* XAElement::GetOPIElement() {
  XANode* owner = fParent != nullptr ? fParent->GetOwner() : nullptr;
  if (owner == nullptr || !owner->IsKindOf(kElementKind)) return nullptr;
  return static_cast<XAElement*>(owner)->GetOPIElement();
}

void XAElement::GetOPIDicts(CosObj& opi13, CosObj& opi20) {
  // Both results are null objects from the start, so each early return below leaves something
  // whose type callers can test.
  opi13 = CosNewNull();
  opi20 = CosNewNull();
  XAElement* carrier = GetOPIElement();
  if (carrier == nullptr) return;
  PDEElement host = carrier->GetHostElement();
  CosObj cos = CosNewNull();
  switch (PDEObjectGetType(host)) {
    case kHostImage:
      PDEImageGetCosObj(host, &cos);
      break;
    case kHostForm:
      PDEFormGetCosObj(host, &cos);
      break;
    default:
      return;
  }
  // For a stream the data is under "OPI" in its dictionary; an object that is not a stream is
  // itself taken as the candidate. Either way it must be a dictionary keyed by version.
  CosObj opi = IsType(cos, CosStream) ? CosDictGet(CosStreamDict(cos), Atom("OPI")) : cos;
  if (!IsType(opi, CosDict)) return;
  opi13 = CosDictGet(opi, Atom("1.3"));
  opi20 = CosDictGet(opi, Atom("2.0"));
}

bool XAElement::HasOPI() {
  CosObj a, b;
  GetOPIDicts(a, b);
  return IsType(a, CosDict) || IsType(b, CosDict);
}

// Most optional fields are written only when their entry has the expected type and length, so the
// caller must pass an info that already holds its defaults. present, the two overprint flags,
// colorType13 and inks20 are exceptions, set whenever their part is read. scitexAPR is only ever
// switched on here.
void XAElement::GetOPIInfo(XAOPIInfo& info) {
  CosObj d, e;
  GetOPIDicts(d, e);
  info.present = 0;
  CosObj v;
  if (IsType(d, CosDict)) {
    info.present = 1;
    GText path;
    GetFileSpecPath(CosDictGet(d, Atom("F")), path);
    info.file13.Assign(path.Data(), path.Length());
    // These three are read as they stand: a missing one is the host's error.
    Integers(CosDictGet(d, Atom("CropRect")), 4, info.cropRect13);
    Numbers(CosDictGet(d, Atom("Position")), 8, info.position13);
    Integers(CosDictGet(d, Atom("Size")), 2, info.size13);
    // Four numbers followed by a string, the colour's name, make up the five entries.
    if (ArrayOf(d, "Color", 5, v)) {
      Numbers(v, 4, info.color13);
      Bytes(CosArrayGet(v, 4), info.colorName13);
    }
    v = CosDictGet(d, Atom("ColorType"));
    info.colorType13 = 0;
    if (IsType(v, CosName)) {
      const ASAtom name = CosNameValue(v);
      if (name == Atom("Spot")) info.colorType13 = 1;
      if (name == Atom("Process")) info.colorType13 = 2;
      if (name == Atom("Separation")) info.colorType13 = 3;
    }
    v = CosDictGet(d, Atom("Comments"));
    if (IsType(v, CosString)) {
      Bytes(v, info.comments13);
      if (Contains(info.comments13, "ScitexAPR")) info.scitexAPR = true;
    }
    if (ArrayOf(d, "CropFixed", 4, v)) Numbers(v, 4, info.cropFixed13);
    if (ArrayOf(d, "ImageType", 2, v)) Integers(v, 2, info.imageType13);
    info.overprint13 = Flag(d, "Overprint");
    if (ArrayOf(d, "Resolution", 2, v)) Numbers(v, 2, info.resolution13);
    v = CosDictGet(d, Atom("Tint"));
    // A tint may be stored as an integer, such as 1, as well as a fixed number, such as 0.5.
    if (IsType(v, CosFixed) || IsType(v, CosInteger)) info.tint13 = Number(v);
    v = CosDictGet(d, Atom("Transparency"));
    // Stored as 1 or 0 only when the entry is there, so a default outside these two still shows
    // that it was missing; overprint makes no such distinction.
    if (IsType(v, CosBoolean)) info.transparency13 = CosBooleanValue(v) ? 1 : 0;
  }
  if (IsType(e, CosDict)) {
    // 1 means only version 1.3 was found, 2 only version 2.0 and 3 both: a 1 left by the block
    // above becomes 3, a 0 becomes 2.
    info.present = info.present == 1 ? 3 : 2;
    GText path;
    GetFileSpecPath(CosDictGet(e, Atom("F")), path);
    info.file20.Assign(path.Data(), path.Length());
    if (ArrayOf(e, "Size", 2, v)) Numbers(v, 2, info.size20);
    if (ArrayOf(e, "CropRect", 4, v)) Numbers(v, 4, info.cropRect20);
    if (ArrayOf(e, "IncludeImageDimensions", 2, v)) Integers(v, 2, info.includeImageDimensions20);
    v = CosDictGet(e, Atom("IncludeImageQuality"));
    if (IsType(v, CosInteger)) info.includeImageQuality20 = CosIntegerValue(v);
    v = CosDictGet(e, Atom("Inks"));
    info.inks20 = 0;
    if (IsType(v, CosName)) {
      if (CosNameValue(v) == Atom("full_color")) info.inks20 = 1;
      if (CosNameValue(v) == Atom("registration")) info.inks20 = 2;
    } else if (IsType(v, CosArray)) {
      // An array of inks is only noted as such; its contents are not read.
      info.inks20 = 3;
    }
    v = CosDictGet(e, Atom("MainImage"));
    if (IsType(v, CosString)) Bytes(v, info.mainImage20);
    info.overprint20 = Flag(e, "Overprint");
  }
}

// Writes back the two file paths alone, each only if the dictionary of its version exists. Changes
// to other fields of info are ignored, and no dictionary is created.
void XAElement::SetOPIInfo(const XAOPIInfo& info) {
  CosObj d, e;
  GetOPIDicts(d, e);
  if (IsType(d, CosDict)) SetFileSpecPath(d, CosDictGet(d, Atom("F")), GText(info.file13, nullptr));
  if (IsType(e, CosDict)) SetFileSpecPath(e, CosDictGet(e, Atom("F")), GText(info.file20, nullptr));
}

void XAElement::GetFileSpecPath(CosObj fileSpec, GText& out) const {
  if (IsType(fileSpec, CosString)) {
    Bytes(fileSpec, out);
    return;
  }
  if (!IsType(fileSpec, CosDict)) return;
  // The first key holding a string wins. SetFileSpecPath tries the keys in the same order, so it
  // replaces the very entry that is read here. If none matches, out stays as it was.
  for (const char* key : {"F", "DOS", "Mac", "Unix"}) {
    CosObj path = CosDictGet(fileSpec, Atom(key));
    if (IsType(path, CosString)) {
      Bytes(path, out);
      return;
    }
  }
}

// A plain string is replaced in the owner under "F", so owner must be the dictionary that holds
// fileSpec there. A dictionary is changed in place, in its first string entry; one without such an
// entry is left alone.
void XAElement::SetFileSpecPath(CosObj owner, CosObj fileSpec, const GText& path) {
  CosDoc doc = CosObjGetDoc(fileSpec);
  // The string is made in the document of the file specification, as a direct object, since it is
  // put into a dictionary of that document.
  CosObj string = CosNewString(doc, false, reinterpret_cast<const char*>(path.Data()), path.Length());
  if (IsType(fileSpec, CosString)) {
    CosDictPut(owner, Atom("F"), string);
    return;
  }
  if (!IsType(fileSpec, CosDict)) return;
  for (const char* key : {"F", "DOS", "Mac", "Unix"}) {
    if (IsType(CosDictGet(fileSpec, Atom(key)), CosString)) {
      CosDictPut(fileSpec, Atom(key), string);
      return;
    }
  }
}

// Looks only at the marked content directly around the element and does not climb further, unlike
// GetOPIElement. The tag needs only to contain the text, so a tag with a suffix counts as well.
bool XAElement::IsTrapMarked() const {
  XANode* owner = fParent != nullptr ? fParent->GetOwner() : nullptr;
  if (owner == nullptr || !owner->IsKindOf(kMarkedContentKind)) return false;
  const ASAtom tag = PDEContainerGetMCTag(static_cast<PDEContainer>(static_cast<XAElement*>(owner)->GetHostElement()));
  const char* text = ASAtomGetString(tag);
  return text != nullptr && std::strstr(text, "HDAG_Trap") != nullptr;
}
