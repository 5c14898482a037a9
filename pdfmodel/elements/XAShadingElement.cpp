/*
 * Shows and hides a shading by editing the BBox entry of its shading dictionary, since the element
 * stays in the content. The constructor remembers the original box, Hide puts a minute one in its
 * place, and Restore brings the remembered one back or removes the entry. Two independent flags,
 * invisible and hidden, share this one mechanism, so the box is touched only when their combined
 * result changes. The rest answers geometry and colour questions from the linked node, the shading
 * dictionary and the graphics state.
 */
#include "pdfmodel/elements/XAShadingElement.h"

#include <algorithm>
#include <climits>

#include "binding/CosCalls.h"
#include "binding/PDFEditCalls.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/resources/XAPatternRef.h"

XAShadingElement::XAShadingElement(PDEElement host, int32_t pageNumber) : XAElement(host, pageNumber) {
  XAShadingModule::Instance().Touch();
  CosObj shading = GetShading();
  if (!IsCosDictLike(shading)) return;
  CosObj bbox = CosDictGet(shading, ShadingAtoms().BBox);
  if (CosObjGetType(bbox) != CosArray || CosArrayLength(bbox) < 4) return;
  fHasBBox = 1;
  // The array runs left, bottom, right, top, but the saved order is left, right, top, bottom. A
  // box of 10 20 110 220 is kept as 10, 110, 220, 20, and Restore must undo exactly this order.
  fSaved[0] = CosFixedValue(CosArrayGet(bbox, 0));
  fSaved[1] = CosFixedValue(CosArrayGet(bbox, 2));
  fSaved[2] = CosFixedValue(CosArrayGet(bbox, 3));
  fSaved[3] = CosFixedValue(CosArrayGet(bbox, 1));
}

// The saved box is copied rather than read again, because the dictionary holds the minute box
// while the other element is hidden.
XAShadingElement::XAShadingElement(const XAShadingElement& other) : XAElement(other), fHasBBox(other.fHasBBox) {
  for (int i = 0; i < 4; ++i) fSaved[i] = other.fSaved[i];
}

XAShadingElement::~XAShadingElement() {
  // Either flag means the minute box may still be in the dictionary, which outlives this object.
  // Errors are swallowed because they must not leave a destructor.
  if (IsHidden() || !IsVisible()) {
    try {
      Restore();
    } catch (...) {
    }
  }
}

CosObj XAShadingElement::GetShading() const {
  CosObj shading = CosNewNull();
  if (fHost) PDEShadingGetCosObj(fHost, &shading);
  return shading;
}

bool XAShadingElement::IsKindOf(uint32_t kind) const {
  return kind == kShadingElementKind || kind == kGraphicObjectKind || kind == kPaintedObjectKind || XAElement::IsKindOf(kind);
}

void XAShadingElement::GetBBox(ASFixedRect& out) const {
  if (const XANode* linked = GetLinkedNode()) {
    linked->GetBBox(out);
    return;
  }
  // Without a linked node the extent is unknown, so the box covers the full fixed-point range.
  out.left = out.bottom = INT32_MIN;
  out.right = out.top = INT32_MAX;
}

void XAShadingElement::DrawHighlight(AVPageView view, const ASFixedMatrix&) const {
  ASFixedRect box;
  GetBBox(box);
  DrawBoxHighlight(view, box, false);
}

void XAShadingElement::SetVisible(bool visible) {
  if (visible == IsVisible()) return;
  SetFlag(kFlagInvisible, !visible);
  // While the other flag still hides the shading, only this flag changes. After SetHidden(true),
  // SetVisible(false) and SetHidden(false) the minute box stays, and only SetVisible(true)
  // restores the saved one.
  if (IsHidden()) return;
  if (visible) {
    Restore();
  } else {
    Hide();
  }
}

void XAShadingElement::SetHidden(bool hidden) {
  if (hidden == IsHidden()) return;
  SetFlag(kFlagHidden, hidden);
  if (!IsVisible()) return;
  if (hidden) {
    Hide();
  } else {
    Restore();
  }
}

void XAShadingElement::Hide() {
  CosObj shading = GetShading();
  if (!IsCosDictLike(shading)) return;
  CosDoc doc = CosObjGetDoc(shading);
  CosObj box = CosNewArray(doc, false, 4);
  // These are raw fixed-point values, so the box is 1/65536 of a unit wide and high and clips away
  // practically all of the shading.
  const ASFixed tiny[4] = {-11, -11, -10, -10};
  for (ASInt32 i = 0; i < 4; ++i) CosArrayPut(box, i, CosNewFixed(doc, false, tiny[i]));
  CosDictPut(shading, ShadingAtoms().BBox, box);
}

void XAShadingElement::Restore() {
  CosObj shading = GetShading();
  if (!IsCosDictLike(shading)) return;
  const ASAtom key = ShadingAtoms().BBox;
  if (!fHasBBox) {
    // There was no box to begin with, so the entry that Hide added goes away entirely.
    CosDictRemove(shading, key);
    return;
  }
  CosObj box = CosDictGet(shading, key);
  CosDoc doc = CosObjGetDoc(shading);
  if (CosObjGetType(box) != CosArray) {
    // Someone removed the tiny box: put a whole one back.
    box = CosNewArray(doc, false, 4);
    CosDictPut(shading, key, box);
  }
  const ASFixed values[4] = {fSaved[0], fSaved[3], fSaved[1], fSaved[2]};  // left bottom right top
  for (ASInt32 i = 0; i < 4; ++i) CosArrayPut(box, i, CosNewFixed(doc, false, values[i]));
}

PDEElement XAShadingElement::MakeHostCopy() const {
  ASFixedRect box;
  GetBBox(box);
  auto extent = [](ASFixed lo, ASFixed hi) {
    // The difference is taken in 64 bits because the unbounded box would overflow: INT32_MAX minus
    // INT32_MIN is 4294967295, cut here to 2147483647.
    return static_cast<ASFixed>(std::min<int64_t>(int64_t{hi} - lo, INT32_MAX));
  };
  PDEPath path = CreateRectanglePath(box.left, box.bottom, extent(box.left, box.right), extent(box.bottom, box.top), true);
  if (path == nullptr) return nullptr;
  if (fHost) PDEElementSetClip(path, PDEElementGetClip(fHost));
  PDEPathSetPaintOp(path, 2);
  XASubPath(path, 0).SetFillColor(XAColor(0.0), false);
  return path;
}

void XAShadingElement::GetFillColor(XAColor& out) const {
  CosObj shading = GetShading();
  // Without a shading dictionary the caller's colour is left as it was.
  if (!IsCosDictLike(shading)) return;
  CosObj space = CosDictGet(shading, ShadingAtoms().ColorSpace);
  XAColorSpec spec;
  spec.space = PDEColorSpaceCreateFromCosObj(&space);
  XAColor color(-1.0);
  color.InitFrom(spec);
  // The colour space was created only to initialise the colour, so its reference ends here.
  PDERelease(spec.space);
  out.Assign(color);
}

void XAShadingElement::GetStrokeColor(XAColor& out) const { out.Reset(nullptr); }

bool XAShadingElement::GetColorAt(XAColor& out, int32_t& flag, const ASFixedPoint& point) const {
  // The flag is set before any early return, so it is 1 even when no colour is found.
  flag = 1;
  if (!fHost) return false;
  ASFixedMatrix matrix;
  PDEElementGetMatrix(fHost, &matrix);
  PDEGraphicState gs;
  PDEElementGetGState(fHost, &gs, sizeof gs);
  // Stays a null object when the graphics state has no extended state.
  CosObj extGState = CosNewNull();
  if (gs.extGState) PDEExtGStateGetCosObj(gs.extGState, &extGState);
  XAShadingRef ref(GetShading(), extGState);
  ref.SetMatrix(matrix);
  return ref.Apply(point, out);
}

bool XAShadingElement::IntersectsRect(const ASFixedRect& rect) const {
  ASFixedRect box;
  GetBBox(box);
  // Shared edges count as touching: a box ending at 10 meets a rectangle starting at 10. The
  // unbounded box of an unlinked shading meets every well-ordered rectangle.
  return box.left <= rect.right && box.right >= rect.left && box.bottom <= rect.top && box.top >= rect.bottom;
}
