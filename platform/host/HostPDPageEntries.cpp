// "PDModel" entries of pages and annotations.
#include <cmath>
#include <cstring>

#include "platform/host/Host.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/host/HostMatrix.h"
#include "platform/host/HostDocuments.h"
#include "platform/hostapi/PDModel.h"

namespace {
// Dereferences the running host without a test, so these entries may be called only while a host
// is running.
Host& H() { return *Host::Running(); }
HostDocuments& Docs() { return H().Documents(); }
// Declared noreturn because RaiseHere does not come back. That is why PageGetAnnotIndex can end in
// a call to Fail without a return value.
[[noreturn]] void Fail(ASInt32 code) { H().Exceptions().RaiseHere(code); }

// A PDF rectangle (left, bottom, right, top, in any corner order) as a fixed
// rectangle; false when the value is not four numbers.
bool RectOf(QPDFObjectHandle a, ASFixedRect* r) {
  // The result is written only after all four values have been read, so on false the caller's
  // rectangle is left as it was. For example [612 792 0 0] gives left 0, right 612, bottom 0 and
  // top 792.
  if (!a.isArray() || a.getArrayNItems() != 4) return false;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    if (!a.getArrayItem(i).isNumber()) return false;
    v[i] = a.getArrayItem(i).getNumericValue();
  }
  r->left = HostFixed(std::min(v[0], v[2]));
  r->right = HostFixed(std::max(v[0], v[2]));
  r->bottom = HostFixed(std::min(v[1], v[3]));
  r->top = HostFixed(std::max(v[1], v[3]));
  return true;
}
// Writes the corners in PDF order (left, bottom, right, top), which differs from the left, top,
// right, bottom order in which an ASFixedRect is initialised elsewhere here.
QPDFObjectHandle ArrayOf(const ASFixedRect& r) {
  return QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{HostFixedNumber(r.left), HostFixedNumber(r.bottom), HostFixedNumber(r.right), HostFixedNumber(r.top)});
}

// Both members are references: dict is the handle that Docs() itself holds, so a replaceKey
// through it changes the page and not a copy. Keep a PageRef no longer than the call that made it.
struct PageRef {
  HostDocument& doc;
  QPDFObjectHandle& dict;
};
PageRef Page(PDPage page) {
  QPDFObjectHandle& dict = Docs().PageDict(page);
  return PageRef{Docs().Doc(Docs().PageDoc(page)), dict};
}
// To be called after the page's dictionary was edited: it first marks the page's object as changed
// in the document and then tells the hook, which therefore sees the new values.
void Changed(PDPage page, PageRef& p) {
  p.doc.cos->MarkChanged(p.dict.getObjGen());
  if (Docs().Hooks().pageChanged) Docs().Hooks().pageChanged(page);
}

PDPage DocAcquirePage(PDDoc doc, ASInt32 index) { return Docs().AcquirePage(doc, index); }
PDPage DocCreatePage(PDDoc doc, ASInt32 after, ASFixedRect box) { return Docs().CreatePage(doc, after, box); }
void DocDeletePages(PDDoc doc, ASInt32 first, ASInt32 last, void*, void*) { Docs().DeletePages(doc, first, last); }
// The flags and the two trailing pointers of the entry are accepted but have no effect here.
void DocInsertPages(PDDoc doc, ASInt32 after, PDDoc source, ASInt32 first, ASInt32 count, ASUns16, void*, void*) {
  Docs().InsertPages(doc, after, source, first, count);
}
void PageRelease(PDPage page) { Docs().ReleasePage(page); }
CosObj PageGetCosObj(PDPage page) {
  PageRef p = Page(page);
  return p.doc.cos->Handle(p.dict);
}
CosObj PageGetCosResources(PDPage page) {
  PageRef p = Page(page);
  // Handed out with the node that holds it, so that changes reach the file.
  QPDFObjectHandle node = p.dict;
  // Looks in the page first and then up the /Parent chain, so the nearest /Resources wins. The
  // limit of 64 steps ends the walk when the chain leads back into itself.
  for (int depth = 0; depth < 64 && node.isDictionary(); ++depth) {
    QPDFObjectHandle v = node.getKey("/Resources");
    if (!v.isNull()) return p.doc.cos->Handle(v, p.doc.cos->Handle(node).b);
    node = node.getKey("/Parent");
  }
  // Neither the page nor the ancestors visited have resources: the caller gets an empty object and
  // no exception is raised.
  return CosObj{};
}
PDDoc PageGetDoc(PDPage page) { return Docs().PageDoc(page); }
ASInt32 PageGetNumber(PDPage page) { return Docs().PageIndex(page); }

void GetMediaBox(PDPage page, ASFixedRect* box) {
  PageRef p = Page(page);
  ASFixedRect r;
  // A page without a usable media box is shown as US Letter.
  if (!RectOf(Docs().Inherited(p.dict, "/MediaBox"), &r)) r = ASFixedRect{0, 792 * fixedOne, 612 * fixedOne, 0};
  // The output pointer may be null; the entry then does its lookup and writes nothing.
  if (box) *box = r;
}
// Writes the box into the page's own dictionary even if the page inherited it, so other pages
// under the same parent keep theirs.
void SetMediaBox(PDPage page, ASFixedRect box) {
  PageRef p = Page(page);
  p.dict.replaceKey("/MediaBox", ArrayOf(box));
  Changed(page, p);
}
void GetCropBox(PDPage page, ASFixedRect* box) {
  PageRef p = Page(page);
  ASFixedRect media, crop;
  GetMediaBox(page, &media);
  if (!RectOf(Docs().Inherited(p.dict, "/CropBox"), &crop)) crop = media;
  // The crop box is seen through the media box.
  crop.left = std::max(crop.left, media.left);
  // Each side is pulled in to the media box. With a media box from 0 to 612 across, a crop box
  // from -10 to 700 becomes 0 to 612.
  crop.bottom = std::max(crop.bottom, media.bottom);
  crop.right = std::min(crop.right, media.right);
  crop.top = std::min(crop.top, media.top);
  // A crop box that misses the media box turns inside out when it is cut: 700 to 800 against 0 to
  // 612 gives left 700 and right 612. The media box is used in its place. A crop box with zero
  // width or height is not replaced.
  if (crop.right < crop.left || crop.top < crop.bottom) crop = media;
  if (box) *box = crop;
}
void SetCropBox(PDPage page, ASFixedRect box) {
  PageRef p = Page(page);
  p.dict.replaceKey("/CropBox", ArrayOf(box));
  Changed(page, p);
}
ASInt32 GetRotate(PDPage page) {
  PageRef p = Page(page);
  QPDFObjectHandle r = Docs().Inherited(p.dict, "/Rotate");
  // An integer is taken as it stands, a real is rounded to the nearest integer, and anything else,
  // a missing key included, counts as 0.
  long long v = r.isInteger() ? r.getIntValue() : r.isReal() ? std::llround(r.getNumericValue()) : 0;
  v = ((v % 360) + 360) % 360;
  // Rounds down to a quarter turn, so the result is 0, 90, 180 or 270: -90 has become 270 by the
  // step before, 450 gives 90, and 100 gives 100 - 10 = 90.
  return static_cast<ASInt32>(v - v % 90);
}
void SetRotate(PDPage page, ASInt32 angle) {
  // Checked before the page is touched. Unlike GetRotate, which rounds what a file holds, the
  // setter refuses an angle between quarter turns.
  if (angle % 90 != 0) Fail(kErrBadParameter);
  PageRef p = Page(page);
  // Stored in the range 0 to 270: -90 becomes (-90 + 360) % 360 = 270.
  p.dict.replaceKey("/Rotate", QPDFObjectHandle::newInteger(((angle % 360) + 360) % 360));
  Changed(page, p);
}
// The matrix from user space to the page as shown: rotated and with the
// crop box's top-left corner at the origin, y downwards.
void GetDefaultMatrix(PDPage page, ASFixedMatrix* m) {
  ASFixedRect c;
  GetCropBox(page, &c);
  ASFixedMatrix r;
  // In each case the offsets bring the corner that is shown top left to (0, 0). For 90 that is the
  // crop box's bottom left: x' = y - bottom and y' = x - left, so on a 612 by 792 page at the
  // origin the point (0, 792) goes to (792, 0), the top right of the turned page.
  switch (GetRotate(page)) {
    case 90: r = ASFixedMatrix{0, fixedOne, fixedOne, 0, -c.bottom, -c.left}; break;
    case 180: r = ASFixedMatrix{-fixedOne, 0, 0, fixedOne, c.right, -c.bottom}; break;
    case 270: r = ASFixedMatrix{0, -fixedOne, -fixedOne, 0, c.top, c.right}; break;
    default: r = ASFixedMatrix{fixedOne, 0, 0, -fixedOne, -c.left, c.top}; break;
  }
  if (m) *m = r;
}
// Runs the hook only. Unlike Changed it does not mark the page's object, so a caller that edited
// the page through other means has to see to that itself.
void PageNotifyChanged(PDPage page) {
  Page(page);
  if (Docs().Hooks().pageChanged) Docs().Hooks().pageChanged(page);
}
void PageEntry262(PDPage page, ASInt32) { Page(page); }
// The image the host draws for an image object: the image itself.
CosObj ImageDisplayEntry(CosObj image, ASUns16, void*, void*, void*) { return image; }

// Annotations.
QPDFObjectHandle Annots(PageRef& p, bool make) {
  QPDFObjectHandle a = p.dict.getKey("/Annots");
  // Without make the value is returned as found, null or of another type included, so callers have
  // to test isArray before they use it. With make a value that is not an array is replaced by a
  // new empty one.
  if (a.isArray() || !make) return a;
  a = QPDFObjectHandle::newArray();
  p.dict.replaceKey("/Annots", a);
  p.doc.cos->MarkChanged(p.dict.getObjGen());
  return a;
}
// An indirect array is an object of its own and is marked by itself; a direct one is stored inside
// the page's dictionary, so there the page is what changed.
void TouchAnnots(PageRef& p, QPDFObjectHandle annots) {
  p.doc.cos->MarkChanged(annots.isIndirect() ? annots.getObjGen() : p.dict.getObjGen());
}
ASInt32 PageGetNumAnnots(PDPage page) {
  PageRef p = Page(page);
  QPDFObjectHandle a = Annots(p, false);
  return a.isArray() ? a.getArrayNItems() : 0;
}
PDAnnot PageGetAnnot(PDPage page, ASInt32 index) {
  PageRef p = Page(page);
  QPDFObjectHandle a = Annots(p, false);
  if (!a.isArray() || index < 0 || index >= a.getArrayNItems()) Fail(kErrCosRange);
  // The array's handle goes along as the holder of the item, in the way PageGetCosResources passes
  // the node that holds the resources.
  return p.doc.cos->Handle(a.getArrayItem(index), p.doc.cos->Handle(a).b);
}
// The common check of the annotation entries: it raises kErrCosBadType unless the handle stands
// for a dictionary. It does not look at /Type or /Subtype, which AnnotIsValid does.
QPDFObjectHandle AnnotDict(PDAnnot annot, HostCosDoc** doc = nullptr) {
  HostCosDoc& cos = Docs().CosOf(annot);
  QPDFObjectHandle o = cos.Object(annot);
  if (!o.isDictionary()) Fail(kErrCosBadType);
  if (doc) *doc = &cos;
  return o;
}
ASInt32 PageGetAnnotIndex(PDPage page, PDAnnot annot) {
  PageRef p = Page(page);
  QPDFObjectHandle d = AnnotDict(annot);
  QPDFObjectHandle a = Annots(p, false);
  // Compares object identity, not content, so two annotations with equal entries are told apart.
  // The first match counts when one is listed twice.
  for (int i = 0; a.isArray() && i < a.getArrayNItems(); ++i)
    if (a.getArrayItem(i).isSameObjectAs(d)) return i;
  Fail(kErrCosRange);
}
void PageAddAnnot(PDPage page, ASInt32 after, PDAnnot annot) {
  PageRef p = Page(page);
  QPDFObjectHandle d = AnnotDict(annot);
  // An annotation needs an object number of its own, so that the array and later change marks can
  // refer to it.
  if (!d.isIndirect()) d = p.doc.cos->MakeIndirect(d);
  QPDFObjectHandle a = Annots(p, true);
  ASInt32 at = std::clamp(after + 1, 0, a.getArrayNItems());
  // The new annotation goes right behind index after. With three in the array, -1 puts it at 0, 0
  // puts it at 1, and 2 or 7 appends it at 3; so does a value below -1.
  if (after < -1 || after >= a.getArrayNItems()) at = a.getArrayNItems();
  if (at == a.getArrayNItems())
    a.appendItem(d);
  else
    a.insertItem(at, d);
  // The back link to the page is set here as well, so the annotation's object is marked changed
  // along with the array.
  d.replaceKey("/P", p.dict);
  p.doc.cos->MarkChanged(d.getObjGen());
  TouchAnnots(p, a);
  if (Docs().Hooks().didAddAnnot) Docs().Hooks().didAddAnnot(page, at);
}
// The position is the index the annotation will have, where PageAddAnnot takes the index it
// follows. A negative position, or one past the end, appends.
PDAnnot PageCreateAnnot(PDPage page, ASInt32 position, ASAtom subtype, ASFixedRect rect) {
  PageRef p = Page(page);
  const char* name = H().Atoms().GetString(subtype);
  if (!name) Fail(kErrBadParameter);
  QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
  d.replaceKey("/Type", HostSharedName("/Annot"));
  d.replaceKey("/Subtype", HostSharedName(std::string("/") + name));
  d.replaceKey("/Rect", ArrayOf(rect));
  d.replaceKey("/P", p.dict);
  // The dictionary is filled first and then exchanged for an indirect handle; the change mark, the
  // array entry and the returned handle all use that indirect one.
  d = p.doc.cos->MakeIndirect(d);
  p.doc.cos->MarkChanged(d.getObjGen());
  QPDFObjectHandle a = Annots(p, true);
  ASInt32 at = position < 0 || position > a.getArrayNItems() ? a.getArrayNItems() : position;
  if (at == a.getArrayNItems())
    a.appendItem(d);
  else
    a.insertItem(at, d);
  TouchAnnots(p, a);
  if (Docs().Hooks().didAddAnnot) Docs().Hooks().didAddAnnot(page, at);
  return p.doc.cos->Handle(d);
}
void PageRemoveAnnot(PDPage page, ASInt32 index) {
  PageRef p = Page(page);
  QPDFObjectHandle a = Annots(p, false);
  if (!a.isArray() || index < 0 || index >= a.getArrayNItems()) Fail(kErrCosRange);
  // Takes out only the array entry. The annotation's object, its /P included, is left as it is, so
  // handles to it are not touched here.
  a.eraseItem(index);
  TouchAnnots(p, a);
  if (Docs().Hooks().didRemoveAnnot) Docs().Hooks().didRemoveAnnot(page, index);
}

PDAnnot AnnotFromCosObj(CosObj obj) {
  // Called for its check alone: a handle that is not a dictionary raises here, and otherwise the
  // same handle is returned as the annotation.
  AnnotDict(obj);
  return obj;
}
ASBool AnnotIsValid(PDAnnot annot) {
  HostCosDoc* cos = Docs().FindCos(annot.a);
  // Answers false where AnnotDict might raise, so the document and the handle's ownership are
  // tested before the object is read.
  if (!cos || !cos->Owns(annot)) return false;
  QPDFObjectHandle o = cos->Object(annot);
  // Either a /Subtype name or a /Type of /Annot is enough, since /Type is optional in annotation
  // dictionaries.
  return o.isDictionary() && (o.getKey("/Subtype").isName() || o.getKey("/Type").isNameAndEquals("/Annot"));
}
CosObj AnnotGetCosObj(PDAnnot annot) {
  AnnotDict(annot);
  return annot;
}
ASAtom AnnotGetSubtype(PDAnnot annot) {
  QPDFObjectHandle d = AnnotDict(annot);
  QPDFObjectHandle s = d.getKey("/Subtype");
  if (!s.isName()) Fail(kErrCosBadType);
  // The name is read with its leading slash, which the atom must not have: "/Link" becomes "Link".
  return H().Atoms().FromString(s.getName().c_str() + 1);
}
ASBool AnnotEqual(PDAnnot a, PDAnnot b) { return a == b; }
void AnnotGetRect(PDAnnot annot, ASFixedRect* rect) {
  ASFixedRect r;
  if (!RectOf(AnnotDict(annot).getKey("/Rect"), &r)) Fail(kErrCosBadType);
  if (rect) *rect = r;
}
// The frame around the annotation setters: the will-change hook still sees the old value, then
// change edits the dictionary, the document is told through Touch, and the did-change hook gets
// error 0. The key is given without a slash for the hooks, while change writes it with one.
void Notified(PDAnnot annot, const char* key, const std::function<void(HostCosDoc&, QPDFObjectHandle&)>& change) {
  HostCosDoc* cos = nullptr;
  QPDFObjectHandle d = AnnotDict(annot, &cos);
  ASAtom atom = H().Atoms().FromString(key);
  auto& hooks = Docs().Hooks();
  if (hooks.annotWillChange) hooks.annotWillChange(annot, atom);
  change(*cos, d);
  cos->Touch(annot);
  if (hooks.annotDidChange) hooks.annotDidChange(annot, atom, 0);
}
void AnnotSetRect(PDAnnot annot, const ASFixedRect* rect) {
  // Tested before Notified, so that a null rectangle sends out no change notice.
  if (!rect) Fail(kErrBadParameter);
  Notified(annot, "Rect", [&](HostCosDoc&, QPDFObjectHandle& d) { d.replaceKey("/Rect", ArrayOf(*rect)); });
}
ASUns32 AnnotGetFlags(PDAnnot annot) {
  QPDFObjectHandle f = AnnotDict(annot).getKey("/F");
  return f.isInteger() ? static_cast<ASUns32>(f.getIntValue()) : 0;
}
void AnnotSetFlags(PDAnnot annot, ASUns32 flags) {
  Notified(annot, "F", [&](HostCosDoc&, QPDFObjectHandle& d) {
    // Widened before it is stored, so flags with the top bit set stay positive: 0x80000000 is
    // written as 2147483648.
    d.replaceKey("/F", QPDFObjectHandle::newInteger(static_cast<long long>(flags)));
  });
}
ASBool AnnotGetColor(PDAnnot annot, PDColorValueRec* color) {
  QPDFObjectHandle c = AnnotDict(annot).getKey("/C");
  if (!c.isArray()) return false;
  int n = c.getArrayNItems();
  // The number of components chooses the space: one gives 0, three give 1 and four give 2. An
  // empty array, or one of another length, answers false and leaves the output as it was.
  if (n != 1 && n != 3 && n != 4) return false;
  PDColorValueRec out;
  out.space = n == 1 ? 0 : n == 3 ? 1 : 2;
  for (int i = 0; i < n; ++i) out.value[i] = c.getArrayItem(i).isNumber() ? HostFixed(c.getArrayItem(i).getNumericValue()) : 0;
  if (color) *color = out;
  return true;
}
void AnnotNotifyWillChange(PDAnnot annot, ASAtom key) {
  AnnotDict(annot);
  if (Docs().Hooks().annotWillChange) Docs().Hooks().annotWillChange(annot, key);
}
// For callers that edited the annotation themselves. The document is touched whatever the error
// value says, and the value is passed on to the hook.
void AnnotNotifyDidChange(PDAnnot annot, ASAtom key, ASInt32 error) {
  HostCosDoc* cos = nullptr;
  AnnotDict(annot, &cos);
  cos->Touch(annot);
  if (Docs().Hooks().annotDidChange) Docs().Hooks().annotDidChange(annot, key, error);
}
void AnnotSetBorderWidth(PDAnnot annot, ASFixed width) {
  // Replaces the whole /Border array: the two corner radii become 0, and a dash array that was its
  // fourth item is gone.
  Notified(annot, "Border", [&](HostCosDoc&, QPDFObjectHandle& d) {
    d.replaceKey("/Border", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                HostFixedNumber(0), HostFixedNumber(0), HostFixedNumber(width)}));
  });
}
}  // namespace

void InstallPDPageEntries(Host& host) {
  // The cast drops the function's type, so the compiler cannot compare a signature with its
  // selector. Each function's parameters and result have to match what callers of that selector
  // expect.
  auto set = [&](ASUns32 sel, auto fn) { host.InstallEntry(kPDModelHFTName, sel, reinterpret_cast<void*>(fn)); };
  set(kPDModelSel_PDDocAcquirePage, HostGuarded<&DocAcquirePage>);
  set(kPDModelSel_PDDocCreatePage, HostGuarded<&DocCreatePage>);
  set(kPDModelSel_PDDocDeletePages, HostGuarded<&DocDeletePages>);
  set(kPDModelSel_PDDocInsertPages, HostGuarded<&DocInsertPages>);
  set(kPDModelSel_PDPageRelease, HostGuarded<&PageRelease>);
  set(kPDModelSel_PDPageGetCosObj, HostGuarded<&PageGetCosObj>);
  set(kPDModelSel_PDPageGetCosResources, HostGuarded<&PageGetCosResources>);
  set(kPDModelSel_PDPageGetDoc, HostGuarded<&PageGetDoc>);
  set(kPDModelSel_PDPageGetNumber, HostGuarded<&PageGetNumber>);
  set(kPDModelSel_PDPageGetMediaBox, HostGuarded<&GetMediaBox>);
  set(kPDModelSel_PDPageSetMediaBox, HostGuarded<&SetMediaBox>);
  set(kPDModelSel_PDPageGetCropBox, HostGuarded<&GetCropBox>);
  set(kPDModelSel_PDPageSetCropBox, HostGuarded<&SetCropBox>);
  set(kPDModelSel_PDPageGetRotate, HostGuarded<&GetRotate>);
  set(kPDModelSel_PDPageSetRotate, HostGuarded<&SetRotate>);
  set(kPDModelSel_PDPageGetDefaultMatrix, HostGuarded<&GetDefaultMatrix>);
  set(kPDModelSel_PDPageNotifyChanged, HostGuarded<&PageNotifyChanged>);
  set(kPDModelSel_PDPageEntry262, HostGuarded<&PageEntry262>);
  set(kPDModelSel_PDImageDisplayEntry, HostGuarded<&ImageDisplayEntry>);
  set(kPDModelSel_PDPageGetNumAnnots, HostGuarded<&PageGetNumAnnots>);
  set(kPDModelSel_PDPageGetAnnot, HostGuarded<&PageGetAnnot>);
  set(kPDModelSel_PDPageGetAnnotIndex, HostGuarded<&PageGetAnnotIndex>);
  set(kPDModelSel_PDPageAddAnnot, HostGuarded<&PageAddAnnot>);
  set(kPDModelSel_PDPageCreateAnnot, HostGuarded<&PageCreateAnnot>);
  set(kPDModelSel_PDPageRemoveAnnot, HostGuarded<&PageRemoveAnnot>);
  set(kPDModelSel_PDAnnotFromCosObj, HostGuarded<&AnnotFromCosObj>);
  set(kPDModelSel_PDAnnotIsValid, HostGuarded<&AnnotIsValid>);
  set(kPDModelSel_PDAnnotGetCosObj, HostGuarded<&AnnotGetCosObj>);
  set(kPDModelSel_PDAnnotGetSubtype, HostGuarded<&AnnotGetSubtype>);
  set(kPDModelSel_PDAnnotEqual, HostGuarded<&AnnotEqual>);
  set(kPDModelSel_PDAnnotGetRect, HostGuarded<&AnnotGetRect>);
  set(kPDModelSel_PDAnnotSetRect, HostGuarded<&AnnotSetRect>);
  set(kPDModelSel_PDAnnotGetFlags, HostGuarded<&AnnotGetFlags>);
  set(kPDModelSel_PDAnnotSetFlags, HostGuarded<&AnnotSetFlags>);
  set(kPDModelSel_PDAnnotGetColor, HostGuarded<&AnnotGetColor>);
  set(kPDModelSel_PDAnnotNotifyWillChange, HostGuarded<&AnnotNotifyWillChange>);
  set(kPDModelSel_PDAnnotNotifyDidChange, HostGuarded<&AnnotNotifyDidChange>);
  set(kPDModelSel_PDAnnotSetBorderWidth, HostGuarded<&AnnotSetBorderWidth>);
}
