// The page boxes of a page node. Every box but the media box is limited to
// the media box when written, the bleed box grows to hold the trim box (and
// stays within the media box), and a box that comes out inverted is written
// as all zeros. The media box view shows one page's whole media box while
// its real crop box waits in the document's private dictionary.
#include <algorithm>
#include <cmath>
#include <string>

#include "binding/CosCalls.h"
#include "binding/GProductInfo.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAPage.h"

namespace {

ASAtom Atom(const char* name) { return ASAtomFromString(name); }
bool IsDict(CosObj o) { return CosObjGetType(o) == CosDict; }
bool IsArray(CosObj o) { return CosObjGetType(o) == CosArray; }

XARect FromFixed(const ASFixedRect& f) {
  double d[4];
  FixedRectToDoubles(f, d);
  return XARect{d[0], d[1], d[2], d[3]};
}
ASFixedRect ToFixed(const XARect& r) {
  const double d[4] = {r.left, r.bottom, r.right, r.top};
  ASFixedRect f{};
  DoubleRectToFixed(d, f);
  return f;
}
void Normalize(XARect& r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.bottom > r.top) std::swap(r.bottom, r.top);
}
bool Inside(const XARect& r, const XARect& m) {
  return r.left >= m.left && r.right <= m.right && r.bottom >= m.bottom && r.top <= m.top;
}

// A box array of four numbers, normalised; false for anything else.
bool ReadBoxArray(CosObj array, XARect& out) {
  if (!IsArray(array) || CosArrayLength(array) < 4) return false;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    const CosObj item = CosArrayGet(array, i);
    if (!CosIsNumber(item)) return false;
    v[i] = FixedToDouble(DoubleToFixed(CosNumberValue(item)));
  }
  out = XARect{v[0], v[1], v[2], v[3]};
  Normalize(out);
  return true;
}
CosObj NewBoxArray(CosDoc doc, const XARect& r) {
  const CosObj array = CosNewArray(doc, false, 4);
  const double v[4] = {r.left, r.bottom, r.right, r.top};
  for (int i = 0; i < 4; ++i) CosArrayPut(array, i, CosNewFixed(doc, false, DoubleToFixed(v[i])));
  return array;
}

ASAtom BoxKey(int32_t number) {
  switch (number) {
    case kCropBox: return Atom("CropBox");
    case kArtBox: return Atom("ArtBox");
    case kTrimBox: return Atom("TrimBox");
    case kBleedBox: return Atom("BleedBox");
    default: return ASAtomNull;
  }
}

// Each plug-in keeps its own view under its product key.
ASAtom ProductKey() {
  GBytes key;
  if (const GProductInfo* info = GProductInfo::Get()) info->GetShortNameKey(key);
  if (key.Length() == 0) return Atom("Dorvane");
  std::string text(reinterpret_cast<const char*>(key.Data()), static_cast<size_t>(key.Length()));
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return Atom(text.c_str());
}

// The view dictionary (catalog / "KWEL:Tarlemo" / product / "CC"). Reading
// never creates it; only switching a view on does.
CosObj ViewDict(CosDoc doc, bool create) {
  CosObj level = CosDocGetRoot(doc);
  const ASAtom keys[] = {Atom("KWEL:Tarlemo"), ProductKey(), Atom("CC")};
  for (ASAtom key : keys) {
    if (!IsDict(level)) return CosNewNull();
    CosObj next = CosDictGet(level, key);
    if (!IsDict(next)) {
      if (!create) return CosNewNull();
      next = CosNewDict(doc, true, 5);
      CosDictPut(level, key, next);
    }
    level = next;
  }
  return level;
}

}  // namespace

void XAPage::GetMediaBox(XARect& out) const {
  ASFixedRect box{};
  PDPageGetMediaBox(fPage, &box);
  out = FromFixed(box);
  Normalize(out);
}

void XAPage::LimitToMediaBox(XARect& r) const {
  XARect m;
  GetMediaBox(m);
  r.left = std::max(r.left, m.left);
  r.bottom = std::max(r.bottom, m.bottom);
  r.right = std::min(r.right, m.right);
  r.top = std::min(r.top, m.top);
  if (r.left > r.right || r.bottom > r.top) r.Clear();
}

void XAPage::ReadHostCropBox(XARect& out) const {
  ASFixedRect box{};
  PDPageGetCropBox(fPage, &box);
  out = FromFixed(box);
  Normalize(out);
}

bool XAPage::IsInMediaBoxView() const {
  const CosObj view = ViewDict(CosObjGetDoc(GetPageDict()), false);
  return IsDict(view) && IsArray(CosDictGet(view, Atom("Cr"))) && CosObjEqual(CosDictGet(view, Atom("P")), GetPageDict());
}

bool XAPage::GetCropBox(XARect& out, bool clip) const {
  const CosObj view = ViewDict(CosObjGetDoc(GetPageDict()), false);
  if (!(IsInMediaBoxView() && ReadBoxArray(CosDictGet(view, Atom("Cr")), out))) ReadHostCropBox(out);
  if (clip) LimitToMediaBox(out);
  return true;
}

bool XAPage::GetBoxFromDict(ASAtom key, bool clip, XARect& out) const {
  XARect box;
  // While the view shows the media box, the page's own crop box is the one
  // kept aside (none when the page stated none).
  CosObj holder = GetPageDict();
  if (key == Atom("CropBox") && IsInMediaBoxView()) {
    holder = ViewDict(CosObjGetDoc(GetPageDict()), false);
    const CosObj none = CosDictGet(holder, Atom("Ci"));
    if (CosObjGetType(none) == CosBoolean && CosBooleanValue(none)) return false;
    key = Atom("Cr");
  }
  if (!ReadBoxArray(CosDictGet(holder, key), box)) return false;
  if (clip) LimitToMediaBox(box);
  out = box;
  return true;
}

bool XAPage::GetArtBox(XARect& out, bool clip) const {
  if (GetBoxFromDict(Atom("ArtBox"), clip, out)) return true;
  GetCropBox(out, clip);
  return false;
}
bool XAPage::GetTrimBox(XARect& out, bool clip) const {
  if (GetBoxFromDict(Atom("TrimBox"), clip, out)) return true;
  GetCropBox(out, clip);
  return false;
}
bool XAPage::GetBleedBox(XARect& out, bool clip) const {
  if (GetBoxFromDict(Atom("BleedBox"), clip, out)) return true;
  GetCropBox(out, clip);
  return false;
}

bool XAPage::GetBox(int32_t number, bool clip, XARect& out) const {
  switch (number) {
    case kMediaBox: GetMediaBox(out); return true;
    case kCropBox: return GetCropBox(out, clip);
    case kArtBox: return GetArtBox(out, clip);
    case kTrimBox: return GetTrimBox(out, clip);
    case kBleedBox: return GetBleedBox(out, clip);
    default: return false;
  }
}

bool XAPage::HasArtBox() const { return IsArray(CosDictGet(GetPageDict(), Atom("ArtBox"))); }
bool XAPage::HasTrimBox() const { return IsArray(CosDictGet(GetPageDict(), Atom("TrimBox"))); }
bool XAPage::HasBleedBox() const { return IsArray(CosDictGet(GetPageDict(), Atom("BleedBox"))); }

bool XAPage::HasBox(int32_t number) const {
  switch (number) {
    case kMediaBox:
    case kCropBox: return true;
    case kArtBox: return HasArtBox();
    case kTrimBox: return HasTrimBox();
    case kBleedBox: return HasBleedBox();
    default: return false;
  }
}

// Always a new direct array: an array shared with other pages (inherited or
// indirect) keeps its values for them.
void XAPage::SetBoxInDict(ASAtom key, const XARect& r) {
  const CosObj dict = GetPageDict();
  CosDictPut(dict, key, NewBoxArray(CosObjGetDoc(dict), r));
}

void XAPage::WriteCropBoxOntoPage(const XARect& r) {
  PDPageSetCropBox(fPage, ToFixed(r));
  SetBoxInDict(Atom("CropBox"), r);
}

void XAPage::SetMediaBox(const XARect& r) {
  PDPageSetMediaBox(fPage, ToFixed(r));
  XARect media;
  GetMediaBox(media);
  if (IsInMediaBoxView()) WriteCropBoxOntoPage(media);
  // The host answers the crop box seen through the old media box; what the
  // page (or its parents) states is what must fit the new one.
  XARect box, written;
  GetCropBox(box, false);
  XARect stated;
  if (!IsInMediaBoxView() && ReadBoxArray(GetInheritedPageAttribute(fPage, Atom("CropBox")), stated)) box = stated;
  if (!Inside(box, media)) SetCropBox(written, box);
  if (HasArtBox() && GetArtBox(box, false) && !Inside(box, media)) SetArtBox(written, box);
  if (HasTrimBox() && GetTrimBox(box, false) && !Inside(box, media)) SetTrimBox(written, box);
  if (HasBleedBox() && GetBleedBox(box, false) && !Inside(box, media)) SetBleedBox(written, box);
}

void XAPage::SetCropBox(XARect& out, const XARect& r) {
  XARect box = r, media;
  GetMediaBox(media);
  if (!Inside(box, media)) LimitToMediaBox(box);
  // The fixed values are what is stored.
  box = FromFixed(ToFixed(box));
  if (IsInMediaBoxView()) {
    const CosObj view = ViewDict(CosObjGetDoc(GetPageDict()), false);
    CosDictPut(view, Atom("Cr"), NewBoxArray(CosObjGetDoc(view), box));
    // The page has a crop box of its own once the view is off.
    CosDictRemove(view, Atom("Ci"));
  } else {
    WriteCropBoxOntoPage(box);
  }
  out = box;
}

void XAPage::SetArtBox(XARect& out, const XARect& r) {
  XARect box = r, media;
  GetMediaBox(media);
  if (!Inside(box, media)) LimitToMediaBox(box);
  SetBoxInDict(Atom("ArtBox"), box);
  out = box;
}

void XAPage::SetTrimBox(XARect& out, const XARect& r) {
  XARect box = r, media;
  GetMediaBox(media);
  if (!Inside(box, media)) LimitToMediaBox(box);
  SetBoxInDict(Atom("TrimBox"), box);
  out = box;
}

// The bleed box holds the trim box; growing it never takes it beyond the
// media box, so a trim box outside the media box is cut there too.
void XAPage::SetBleedBox(XARect& out, const XARect& r) {
  XARect box = r, media;
  GetMediaBox(media);
  if (!Inside(box, media)) LimitToMediaBox(box);
  XARect trim;
  GetTrimBox(trim, false);
  if (!Inside(trim, box)) {
    if (box.IsEmpty()) {
      box = trim;
    } else {
      box.left = std::min(box.left, trim.left);
      box.bottom = std::min(box.bottom, trim.bottom);
      box.right = std::max(box.right, trim.right);
      box.top = std::max(box.top, trim.top);
    }
    if (!Inside(box, media)) LimitToMediaBox(box);
  }
  SetBoxInDict(Atom("BleedBox"), box);
  out = box;
}

void XAPage::SetBox(XARect& out, int32_t number, const XARect& r) {
  switch (number) {
    case kMediaBox: SetMediaBox(r); GetMediaBox(out); return;
    case kCropBox: SetCropBox(out, r); return;
    case kArtBox: SetArtBox(out, r); return;
    case kTrimBox: SetTrimBox(out, r); return;
    case kBleedBox: SetBleedBox(out, r); return;
    default: out.Clear(); return;
  }
}

void XAPage::RemoveBox(int32_t number) {
  const ASAtom key = BoxKey(number);
  if (number == kCropBox && IsInMediaBoxView()) {
    // The view goes on showing the media box; the crop box kept aside
    // becomes the one the page inherits, and none of its own comes back.
    const CosObj pageDict = GetPageDict();
    const CosObj view = ViewDict(CosObjGetDoc(pageDict), false);
    XARect crop;
    GetMediaBox(crop);
    CosObj parent = CosDictGet(pageDict, Atom("Parent"));
    for (int depth = 0; depth < 64 && IsDict(parent); ++depth, parent = CosDictGet(parent, Atom("Parent")))
      if (ReadBoxArray(CosDictGet(parent, key), crop)) break;
    CosDictPut(view, Atom("Cr"), NewBoxArray(CosObjGetDoc(view), crop));
    CosDictPut(view, Atom("Ci"), CosNewBoolean(CosObjGetDoc(view), false, true));
    return;
  }
  if (key != ASAtomNull) CosDictRemove(GetPageDict(), key);
}

bool XAPage::GetUserUnit(double& out) const {
  out = 1;
  const CosObj unit = CosDictGet(GetPageDict(), Atom("UserUnit"));
  if (!CosIsNumber(unit)) return false;
  out = CosNumberValue(unit);
  return true;
}

// Whole units are written as integers, others as fixed numbers.
void XAPage::SetUserUnit(double unit) {
  const CosObj dict = GetPageDict();
  const CosDoc doc = CosObjGetDoc(dict);
  const CosObj value = unit == std::floor(unit) && std::fabs(unit) < 2147483647.0
                           ? CosNewInteger(doc, false, static_cast<ASInt32>(unit))
                           : CosNewFixed(doc, false, DoubleToFixed(unit));
  CosDictPut(dict, Atom("UserUnit"), value);
}

bool XAPage::RemoveUserUnit() {
  double unit;
  if (!GetUserUnit(unit)) return false;
  CosDictRemove(GetPageDict(), Atom("UserUnit"));
  return true;
}

bool XAPage::SetMediaBoxView(bool on) {
  const CosObj pageDict = GetPageDict();
  if (on) {
    const CosObj view = ViewDict(CosObjGetDoc(pageDict), true);
    if (!IsDict(view) || CosDictKnown(view, Atom("Cr"))) return false;
    XARect crop, media;
    ReadHostCropBox(crop);
    GetMediaBox(media);
    CosDictPut(view, Atom("P"), pageDict);
    CosDictPut(view, Atom("Cr"), NewBoxArray(CosObjGetDoc(view), crop));
    // A page that states no crop box of its own gets none back: the view
    // is for looking and leaves nothing in the page.
    if (CosObjGetType(CosDictGet(pageDict, Atom("CropBox"))) != CosArray)
      CosDictPut(view, Atom("Ci"), CosNewBoolean(CosObjGetDoc(view), false, true));
    WriteCropBoxOntoPage(media);
    PDPageNotifyChanged(fPage);
    return false;
  }
  // Only the page the kept crop box belongs to gets it back.
  const CosObj view = ViewDict(CosObjGetDoc(pageDict), false);
  if (!IsDict(view) || !CosObjEqual(CosDictGet(view, Atom("P")), pageDict)) return false;
  XARect crop;
  const CosObj inherited = CosDictGet(view, Atom("Ci"));
  if (CosObjGetType(inherited) == CosBoolean && CosBooleanValue(inherited) && IsArray(CosDictGet(view, Atom("Cr")))) {
    CosDictRemove(pageDict, Atom("CropBox"));
  } else if (ReadBoxArray(CosDictGet(view, Atom("Cr")), crop)) {
    WriteCropBoxOntoPage(crop);
  }
  CosDictRemove(view, Atom("Cr"));
  CosDictRemove(view, Atom("Ci"));
  return false;
}

namespace {
XARect ImageOfBox(const XARect& box, const double m[6]) {
  XAPoint corners[4] = {{box.left, box.bottom}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.top}};
  XARect out{};
  for (int i = 0; i < 4; ++i) {
    corners[i].Transform(m);
    if (i == 0) {
      out.SetToPoint(corners[0]);
    } else {
      out.left = std::min(out.left, corners[i].x);
      out.right = std::max(out.right, corners[i].x);
      out.bottom = std::min(out.bottom, corners[i].y);
      out.top = std::max(out.top, corners[i].y);
    }
  }
  return out;
}
}  // namespace

void XAPage::TransformBoxes(const double m[6], bool inPageSpace) {
  ASFixed fixed[6];
  DoubleMatrixToFixed(m, fixed);
  ASFixedMatrix fm{fixed[0], fixed[1], fixed[2], fixed[3], fixed[4], fixed[5]};
  if (inPageSpace) MapFixedMatrixToPage(fm);
  const ASFixed mapped[6] = {fm.a, fm.b, fm.c, fm.d, fm.h, fm.v};
  double matrix[6];
  FixedMatrixToDoubles(mapped, matrix);
  XARect boxes[6]{};
  for (int n = kMediaBox; n <= kBleedBox; ++n) {
    if (HasBox(n)) GetBox(n, true, boxes[n]);
    else boxes[n].Clear();
  }
  for (int n = kCropBox; n <= kBleedBox; ++n) RemoveBox(n);
  for (int n = kMediaBox; n <= kBleedBox; ++n) {
    if (boxes[n].IsEmpty()) continue;
    XARect written;
    SetBox(written, n, ImageOfBox(boxes[n], matrix));
  }
}

void BuildPlacementMatrix(double out[6], const XARect& bounds, int32_t anchor, double angle, double dx, double dy,
                          const XAPage& page, int32_t pageAnchor) {
  const int32_t rotation = page.GetRotation();
  const XAMatrix m = XAMatrix::Rotation(rotation + angle);
  XAPoint bottomLeft{bounds.left, bounds.bottom}, topRight{bounds.right, bounds.top};
  XAPoint bottomRight{bounds.right, bounds.bottom}, topLeft{bounds.left, bounds.top};
  const bool atOrigin = bounds.left == 0 && bounds.bottom == 0;
  bottomLeft.Transform(m), topRight.Transform(m), bottomRight.Transform(m), topLeft.Transform(m);
  // The start must not be the empty all-zero rectangle.
  XARect b;
  if (atOrigin) {
    b.SetToPoint(topRight);
    b.ExtendToPoint(bottomLeft);
  } else {
    b.SetToPoint(bottomLeft);
    b.ExtendToPoint(topRight);
  }
  b.ExtendToPoint(bottomRight);
  b.ExtendToPoint(topLeft);
  XARect crop;
  page.GetCropBox(crop, true);
  XAPoint q1{}, q2{};
  GetRectReferencePoint(q1, crop, pageAnchor, rotation);
  GetRectReferencePoint(q2, b, anchor, rotation);
  const double r = rotation * M_PI / 180.0;
  const double x = std::cos(r) * dx - std::sin(r) * dy, y = std::sin(r) * dx + std::cos(r) * dy;
  XAMatrix result = m;
  result.Concat(XAMatrix{1, 0, 0, 1, q1.x + x - q2.x, q1.y + y - q2.y});
  result.ToArray(out);
}
