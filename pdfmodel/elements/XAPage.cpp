/*
 * Answers questions about one host page and reads or writes entries of its dictionary, all through
 * the page handle that each constructor acquires for the node. Geometry comes from the media box,
 * the default matrix and the rotation, while piece info and colour spaces come from the page
 * dictionary, its resources and its page-tree ancestors. Host state is read anew on each call,
 * except the trap-info answer, which the node keeps. The exception switch and the two hooks are
 * process-wide variables that their setters replace.
 */
#include "pdfmodel/elements/XAPage.h"

#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAEngine.h"

namespace {

bool gPageExceptions = false;
XAPageContentChangedProc gContentChanged = nullptr;
XAPageAreaProbe gAreaProbe = nullptr;

// The page unit's module: page exceptions are off whenever the library starts.
struct XAPageModule : GModule {
  XAPageModule() { RegisterEngineModule(this); }
  void Init() override {
    SetStarted(true);
    gPageExceptions = false;
  }
  void Exit() override { SetStarted(false); }
} gPageModule;

ASAtom Atom(const char* name) { return ASAtomFromString(name); }
bool IsDict(CosObj o) { return CosObjGetType(o) == CosDict; }

}  // namespace

void SetPageExceptionsEnabled(bool on) { gPageExceptions = on; }
bool PageExceptionsEnabled() { return gPageExceptions; }
void SetPageContentChangedProc(XAPageContentChangedProc proc) { gContentChanged = proc; }
XAPageContentChangedProc PageContentChangedProc() { return gContentChanged; }
void SetPageAreaProbe(XAPageAreaProbe probe) { gAreaProbe = probe; }
XAPageAreaProbe PageAreaProbe() { return gAreaProbe; }

XAPage::XAPage(PDDoc doc, int32_t number) : fPage(PDDocAcquirePage(doc, number)) {}

// The page is acquired afresh from the document that owns its Cos object, so
// the node's reference does not depend on the caller's handle.
namespace {
PDPage AcquireSamePage(PDPage page) {
  const int32_t number = PDPageGetNumber(page);
  PDDoc doc = CosDocGetPDDoc(CosObjGetDoc(PDPageGetCosObj(page)));
  // The page's own document serves as the fallback when the Cos document leads to no PDDoc.
  return PDDocAcquirePage(doc != nullptr ? doc : PDPageGetDoc(page), number);
}
}  // namespace

XAPage::XAPage(PDPage page) : fPage(AcquireSamePage(page)) {}

XAPage::XAPage(const XAPage& other) : XAVisitable(), XANode(other), AtomCosObjCache(), fPage(AcquireSamePage(other.fPage)) {
  fTrapInfo = other.fTrapInfo;
  fMarkerPending = other.fMarkerPending;
}

int32_t XAPage::GetPageNumber() const { return PDPageGetNumber(fPage); }

PDDoc XAPage::GetHostDocument() const { return PDPageGetDoc(fPage); }

CosObj XAPage::GetPageDict() const { return PDPageGetCosObj(fPage); }

bool XAPage::SameAs(const XANode& other) const {
  const auto* page = dynamic_cast<const XAPage*>(&other);
  // Two nodes are the same page when they hold the same host handle; page numbers are not
  // compared.
  return page != nullptr && page->fPage == fPage;
}

void XAPage::GetBBox(ASFixedRect& out) const { PDPageGetMediaBox(fPage, &out); }

bool XAPage::IsTransparent() const {
  if (HasTransparencyGroup()) return true;
  // The dictionary test comes first, so the children are asked only when the page has no group
  // entry. The cast is needed because HasTransparentChildren is not const.
  return const_cast<XAPage*>(this)->HasTransparentChildren();
}

bool XAPage::HasTransparencyGroup() const {
  const CosObj dict = GetPageDict();
  // Only the presence of the key counts; its value is not looked at.
  return IsDict(dict) && CosDictKnown(dict, Atom("Group"));
}

void XAPage::MapMatrixToPage(double m[6]) const {
  ASFixedMatrix fixed{};
  PDPageGetDefaultMatrix(fPage, &fixed);
  const XAMatrix d = FixedMatrixToXAMatrix(fixed);
  // The inverse is made from a copy, because d itself is still needed as the first factor.
  XAMatrix inverse = d;
  inverse.Invert();
  XAMatrix result = d;
  result.Concat(XAMatrix::FromArray(m));
  result.Concat(inverse);
  result.ToArray(m);
}

// Goes through doubles, so the fixed matrix is rounded once at the end and not at each product.
void XAPage::MapFixedMatrixToPage(ASFixedMatrix& m) const {
  double d[6];
  const XAMatrix in = FixedMatrixToXAMatrix(m);
  in.ToArray(d);
  MapMatrixToPage(d);
  m = XAMatrixToFixed(XAMatrix::FromArray(d));
}

int32_t XAPage::GetRotation() const { return PDPageGetRotate(fPage); }

void XAPage::SetRotation(int32_t degrees) { PDPageSetRotate(fPage, degrees); }

// Offsets use the width and height only: the media box's origin does not
// enter.
void XAPage::GetRotationMatrix(ASFixedMatrix& out) const { GetPageRotationMatrix(fPage, out); }

// A page turned by 90 degrees shows its width as its height and the other
// way round, so the turned page starts at its width (90) or height (270).
void GetPageRotationMatrix(PDPage page, ASFixedMatrix& out) {
  ASFixedRect box{};
  PDPageGetMediaBox(page, &box);
  // These are the sizes before turning. With w = 612 and h = 792, the 90 case sends (x, y) to (y,
  // 612 - x), so corner (612, 0) lands on the origin and the result is 792 wide and 612 high.
  const ASFixed w = box.right - box.left, h = box.top - box.bottom;
  switch (PDPageGetRotate(page)) {
    case 90: out = ASFixedMatrix{0, -fixedOne, fixedOne, 0, 0, w}; break;
    case 180: out = ASFixedMatrix{-fixedOne, 0, 0, -fixedOne, w, h}; break;
    // Sends (x, y) to (h - y, x), so the top left corner (0, h) lands on the origin.
    case 270: out = ASFixedMatrix{0, fixedOne, -fixedOne, 0, h, 0}; break;
    default: out = ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0}; break;
  }
}

bool XAPage::HasTrapInfo() {
  if (fTrapInfo == 1) {
    // Set to "none" before the lookup, so only a complete match raises it to 2. Later calls skip
    // the lookup and do not notice changes to the dictionary.
    fTrapInfo = 0;
    const CosObj dict = GetPageDict();
    // The null object fails the next dictionary test, so a page without a dictionary ends as
    // "none".
    const CosObj tools = IsDict(dict) ? CosDictGet(dict, Atom("HDAG_Tools")) : CosNewNull();
    if (IsDict(tools) && IsDict(CosDictGet(tools, Atom("TrapInfo")))) fTrapInfo = 2;
  }
  return fTrapInfo == 2;
}

namespace {
ASBool AppendKeyName(CosObj key, CosObj, void* names) {
  const char* name = ASAtomGetString(CosNameValue(key));
  static_cast<GArray<GBytes>*>(names)->Append(GBytes(name, static_cast<int32_t>(std::strlen(name))));
  return true;
}
}  // namespace

CosObj XAPage::GetPieceInfo(GArray<GBytes>& names) const {
  const CosObj info = CosDictGet(GetPageDict(), Atom("PieceInfo"));
  // Without a dictionary the names stay untouched, yet the value found is still returned.
  if (IsDict(info)) CosObjEnum(info, &AppendKeyName, &names);
  return info;
}

CosObj XAPage::RemovePieceInfo() {
  const CosObj dict = GetPageDict();
  // Read before the removal so that the caller gets the old value, which SetPieceInfo can put
  // back. A value that is not a dictionary is returned but stays on the page.
  const CosObj info = CosDictGet(dict, Atom("PieceInfo"));
  if (IsDict(info)) CosDictRemove(dict, Atom("PieceInfo"));
  return info;
}

void XAPage::SetPieceInfo(CosObj info) { CosDictPut(GetPageDict(), Atom("PieceInfo"), info); }

// The walk up the page tree stops at a repeated node, so a "Parent" cycle in
// a damaged file ends.
CosObj XAPage::LookUpColorSpaceEntry(ASAtom key, int32_t mode) const {
  if (mode != 1) return CosNewNull();
  const CosObj resources = PDPageGetCosResources(fPage);
  if (IsDict(resources)) {
    const CosObj spaces = CosDictGet(resources, Atom("ColorSpace"));
    if (IsDict(spaces)) {
      const CosObj hit = CosDictGet(spaces, key);
      // A null value counts as absent, so the search goes on to the ancestors.
      if (CosObjGetType(hit) != CosNull) return hit;
    }
  }
  const CosObj pageDict = GetPageDict();
  GArray<CosObj> seen;
  // Starts at the parent: the page dictionary itself is not searched for the key.
  for (CosObj node = CosDictGet(pageDict, Atom("Parent")); IsDict(node); node = CosDictGet(node, Atom("Parent"))) {
    for (int i = 0; i < seen.Count(); ++i)
      if (CosObjEqual(*seen.At(i), node)) return CosDictGet(CosDocGetRoot(CosObjGetDoc(pageDict)), key);
    // Recorded before moving up. With parents A, B, A, both are searched once, and the second A
    // leads to the catalog's answer.
    seen.Append(node);
    const CosObj hit = CosDictGet(node, key);
    if (CosObjGetType(hit) != CosNull) return hit;
  }
  // Reached when the chain of parents ends without a hit.
  return CosDictGet(CosDocGetRoot(CosObjGetDoc(pageDict)), key);
}

