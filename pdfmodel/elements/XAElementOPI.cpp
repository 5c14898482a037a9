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

constexpr ASInt32 kHostImage = 3;
constexpr ASInt32 kHostForm = 4;

ASAtom Atom(const char* name) { return ASAtomFromString(name); }
bool IsType(CosObj o, CosType t) { return CosObjGetType(o) == t; }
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
bool Contains(const GBytes& text, const char* word) {
  const int32_t n = static_cast<int32_t>(std::strlen(word));
  for (int32_t i = 0; i + n <= text.Length(); ++i) {
    if (std::memcmp(text.Data() + i, word, static_cast<size_t>(n)) == 0) return true;
  }
  return false;
}

}  // namespace

XAElement* XAElement::GetOPIElement() {
  XANode* owner = fParent != nullptr ? fParent->GetOwner() : nullptr;
  if (owner == nullptr || !owner->IsKindOf(kElementKind)) return nullptr;
  return static_cast<XAElement*>(owner)->GetOPIElement();
}

void XAElement::GetOPIDicts(CosObj& opi13, CosObj& opi20) {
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

void XAElement::GetOPIInfo(XAOPIInfo& info) {
  CosObj d, e;
  GetOPIDicts(d, e);
  info.present = 0;
  if (IsType(d, CosDict)) {
    info.present = 1;
    GText path;
    GetFileSpecPath(CosDictGet(d, Atom("F")), path);
    info.file13.Assign(path.Data(), path.Length());
    // These three are read as they stand: a missing one is the host's error.
    CosObj crop = CosDictGet(d, Atom("CropRect"));
    for (ASInt32 i = 0; i < 4; ++i) info.cropRect13[i] = CosIntegerValue(CosArrayGet(crop, i));
    CosObj position = CosDictGet(d, Atom("Position"));
    for (ASInt32 i = 0; i < 8; ++i) info.position13[i] = Number(CosArrayGet(position, i));
    CosObj size = CosDictGet(d, Atom("Size"));
    for (ASInt32 i = 0; i < 2; ++i) info.size13[i] = CosIntegerValue(CosArrayGet(size, i));
    CosObj color = CosDictGet(d, Atom("Color"));
    if (IsArrayOf(color, 5)) {
      for (ASInt32 i = 0; i < 4; ++i) info.color13[i] = Number(CosArrayGet(color, i));
      Bytes(CosArrayGet(color, 4), info.colorName13);
    }
    CosObj colorType = CosDictGet(d, Atom("ColorType"));
    info.colorType13 = 0;
    if (IsType(colorType, CosName)) {
      const ASAtom name = CosNameValue(colorType);
      if (name == Atom("Spot")) info.colorType13 = 1;
      if (name == Atom("Process")) info.colorType13 = 2;
      if (name == Atom("Separation")) info.colorType13 = 3;
    }
    CosObj comments = CosDictGet(d, Atom("Comments"));
    if (IsType(comments, CosString)) {
      Bytes(comments, info.comments13);
      if (Contains(info.comments13, "ScitexAPR")) info.scitexAPR = true;
    }
    CosObj cropFixed = CosDictGet(d, Atom("CropFixed"));
    if (IsArrayOf(cropFixed, 4)) {
      for (ASInt32 i = 0; i < 4; ++i) info.cropFixed13[i] = Number(CosArrayGet(cropFixed, i));
    }
    CosObj imageType = CosDictGet(d, Atom("ImageType"));
    if (IsArrayOf(imageType, 2)) {
      for (ASInt32 i = 0; i < 2; ++i) info.imageType13[i] = CosIntegerValue(CosArrayGet(imageType, i));
    }
    CosObj overprint = CosDictGet(d, Atom("Overprint"));
    info.overprint13 = IsType(overprint, CosBoolean) && CosBooleanValue(overprint);
    CosObj resolution = CosDictGet(d, Atom("Resolution"));
    if (IsArrayOf(resolution, 2)) {
      for (ASInt32 i = 0; i < 2; ++i) info.resolution13[i] = Number(CosArrayGet(resolution, i));
    }
    CosObj tint = CosDictGet(d, Atom("Tint"));
    if (IsType(tint, CosFixed) || IsType(tint, CosInteger)) info.tint13 = Number(tint);
    CosObj transparency = CosDictGet(d, Atom("Transparency"));
    if (IsType(transparency, CosBoolean)) info.transparency13 = CosBooleanValue(transparency) ? 1 : 0;
  }
  if (IsType(e, CosDict)) {
    info.present = info.present == 1 ? 3 : 2;
    GText path;
    GetFileSpecPath(CosDictGet(e, Atom("F")), path);
    info.file20.Assign(path.Data(), path.Length());
    CosObj size = CosDictGet(e, Atom("Size"));
    if (IsArrayOf(size, 2)) {
      for (ASInt32 i = 0; i < 2; ++i) info.size20[i] = Number(CosArrayGet(size, i));
    }
    CosObj crop = CosDictGet(e, Atom("CropRect"));
    if (IsArrayOf(crop, 4)) {
      for (ASInt32 i = 0; i < 4; ++i) info.cropRect20[i] = Number(CosArrayGet(crop, i));
    }
    CosObj dims = CosDictGet(e, Atom("IncludeImageDimensions"));
    if (IsArrayOf(dims, 2)) {
      for (ASInt32 i = 0; i < 2; ++i) info.includeImageDimensions20[i] = CosIntegerValue(CosArrayGet(dims, i));
    }
    CosObj quality = CosDictGet(e, Atom("IncludeImageQuality"));
    if (IsType(quality, CosInteger)) info.includeImageQuality20 = CosIntegerValue(quality);
    CosObj inks = CosDictGet(e, Atom("Inks"));
    info.inks20 = 0;
    if (IsType(inks, CosName)) {
      if (CosNameValue(inks) == Atom("full_color")) info.inks20 = 1;
      if (CosNameValue(inks) == Atom("registration")) info.inks20 = 2;
    } else if (IsType(inks, CosArray)) {
      info.inks20 = 3;
    }
    CosObj mainImage = CosDictGet(e, Atom("MainImage"));
    if (IsType(mainImage, CosString)) Bytes(mainImage, info.mainImage20);
    CosObj overprint = CosDictGet(e, Atom("Overprint"));
    info.overprint20 = IsType(overprint, CosBoolean) && CosBooleanValue(overprint);
  }
}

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
  for (const char* key : {"F", "DOS", "Mac", "Unix"}) {
    CosObj path = CosDictGet(fileSpec, Atom(key));
    if (IsType(path, CosString)) {
      Bytes(path, out);
      return;
    }
  }
}

void XAElement::SetFileSpecPath(CosObj owner, CosObj fileSpec, const GText& path) {
  CosDoc doc = CosObjGetDoc(fileSpec);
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

bool XAElement::IsTrapMarked() const {
  XANode* owner = fParent != nullptr ? fParent->GetOwner() : nullptr;
  if (owner == nullptr || !owner->IsKindOf(kMarkedContentKind)) return false;
  const ASAtom tag = PDEContainerGetMCTag(static_cast<PDEContainer>(static_cast<XAElement*>(owner)->GetHostElement()));
  const char* text = ASAtomGetString(tag);
  return text != nullptr && std::strstr(text, "HDAG_Trap") != nullptr;
}
