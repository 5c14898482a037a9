/*
 * Wraps one host annotation as a node. The constructor fetches it by its index on the host page,
 * keeps its handle and Cos object, and reduces its subtype to one bit. Later reads of the
 * rectangle, flags, colour and page index go back to the host, while transparency and the link
 * kind come from the Cos dictionary. A module object holds the atoms the nodes share. Where a host
 * call run through RunInHostFrame fails, the method gives a neutral answer such as 0, -1 or false.
 */
#include "pdfmodel/elements/XAAnnotation.h"

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "color/XAColor.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/elements/XAAnnotationList.h"

namespace {

// The subtypes in the order of their bits: entry i has the bit 1 << i.
constexpr const char* kSubtypeNames[25] = {
    "Text",      "Link",      "Movie",          "Sound",     "FreeText", "Stamp",      "Line",
    "Square",    "Circle",    "StrikeOut",      "Highlight", "Underline", "Ink",       "FileAttachment",
    "Popup",     "TrapNet",   "Squiggly",       "PrinterMark", "Widget", "Polygon",    "PolyLine",
    "Caret",     "Screen",    "Watermark",      "3D"};

struct AnnotationModuleRegistration {
  AnnotationModuleRegistration() { RegisterEngineModule(&XAAnnotationModule::Instance()); }
} gAnnotationModuleRegistration;

const XAAnnotationAtoms& Atoms() { return XAAnnotationModule::Instance().Atoms(); }

// Answers 0 for an invalid annotation or a host error. The position in the table gives the bit:
// Popup is entry 14, and 1 << 14 is 0x4000, kAnnotPopup.
uint32_t SubtypeBitOf(PDAnnot annot) {
  if (!PDAnnotIsValid(annot)) return 0;
  ASAtom subtype = ASAtomNull;
  if (RunInHostFrame([&] { subtype = PDAnnotGetSubtype(annot); }) != 0) return 0;
  const XAAnnotationAtoms& atoms = Atoms();
  for (int i = 0; i < 25; ++i) {
    if (atoms.subtypes[i] == subtype) return 1u << i;
  }
  // Bit 30 lies above the table's highest bit, 1 << 24, so it cannot be taken for a listed
  // subtype.
  return kAnnotOtherSubtype;
}

bool IsDictLike(CosObj obj) {
  const CosType type = CosObjGetType(obj);
  return type == CosDict || type == CosStream;
}

// The type test comes first so that CosStreamDict is asked of streams only. A Group key is enough;
// its value is not looked at.
bool StreamHasGroup(CosObj stream) {
  return CosObjGetType(stream) == CosStream && CosDictKnown(CosStreamDict(stream), ASAtomFromString("Group"));
}

}  // namespace

XAAnnotationModule& XAAnnotationModule::Instance() {
  static XAAnnotationModule module;
  return module;
}

void XAAnnotationModule::Init() {
  fAtoms.C = ASAtomFromString("C");
  fAtoms.F = ASAtomFromString("F");
  fAtoms.M = ASAtomFromString("M");
  fAtoms.Rect = ASAtomFromString("Rect");
  fAtoms.T = ASAtomFromString("T");
  for (int i = 0; i < 25; ++i) fAtoms.subtypes[i] = ASAtomFromString(kSubtypeNames[i]);
  fAtoms.GoToR = ASAtomFromString("GoToR");
  fAtoms.Launch = ASAtomFromString("Launch");
  fAtoms.URI = ASAtomFromString("URI");
  fAtoms.Next = ASAtomFromString("Next");
  fAtoms.A = ASAtomFromString("A");
  fAtoms.S = ASAtomFromString("S");
  // Once set, this keeps Atoms() from filling the table again until Exit() clears it.
  SetStarted(true);
}

const XAAnnotationAtoms& XAAnnotationModule::Atoms() {
  // Nodes made outside the engine's life (tests of single classes) still
  // find their atoms.
  if (!IsStarted()) Init();
  return fAtoms;
}

// The index counts the host page's annotations, so the annotation must already be on the page, and
// the list must already hold its host page.
XAAnnotation::XAAnnotation(const XANode& page, XAAnnotationList* list, int32_t index) : fList(list) {
  XAAnnotationModule::Instance().Touch();
  fPageNumber = page.GetPageNumber();
  fAnnot = PDPageGetAnnot(list->GetHostPage(), index);
  fCosObj = PDAnnotGetCosObj(fAnnot);
  // Read once and kept, so the subtype can still be asked after the host annotation has become
  // invalid.
  fSubtypeBit = SubtypeBitOf(fAnnot);
}

// The copy refers to the same host annotation and list but is not entered in that list.
XAAnnotation::XAAnnotation(const XAAnnotation& other)
    : XANode(other),
      fAnnot(other.fAnnot),
      fCosObj(other.fCosObj),
      fPageNumber(other.fPageNumber),
      fSubtypeBit(other.fSubtypeBit),
      fList(other.fList) {}

bool XAAnnotation::IsValid() const { return PDAnnotIsValid(fAnnot) != 0; }

// Each of N, D and R may hold one stream or a dictionary of streams by state, so both shapes are
// searched; the first group found settles the answer.
bool XAAnnotation::IsTransparent() const {
  CosObj ap = CosDictGet(fCosObj, ASAtomFromString("AP"));
  if (!IsDictLike(ap)) return false;
  for (const char* key : {"N", "D", "R"}) {
    CosObj entry = CosDictGet(ap, ASAtomFromString(key));
    if (CosObjGetType(entry) == CosDict) {
      // An appearance state dictionary: one stream per state.
      for (const CosDictEntry& state : CosDictEntriesOf(entry)) {
        if (StreamHasGroup(state.value)) return true;
      }
    } else if (StreamHasGroup(entry)) {
      return true;
    }
  }
  return false;
}

// The kind is checked before the cast. An invalid node equals nothing, not even itself, and a host
// error counts as unequal.
bool XAAnnotation::SameAs(const XANode& other) const {
  if (!IsValid() || !other.IsKindOf(kAnnotationKind)) return false;
  const auto& annot = static_cast<const XAAnnotation&>(other);
  if (!annot.IsValid()) return false;
  bool equal = false;
  if (RunInHostFrame([&] { equal = PDAnnotEqual(fAnnot, annot.fAnnot) != 0; }) != 0) return false;
  return equal;
}

// Asked of the host at each call, because insertions and removals on the page shift the index.
int32_t XAAnnotation::GetIndexOnPage() const {
  int32_t index = -1;
  if (fList == nullptr) return -1;
  if (RunInHostFrame([&] { index = PDPageGetAnnotIndex(fList->GetHostPage(), fAnnot); }) != 0) return -1;
  return index;
}

// An invalid annotation has a zero box, which counts as inside whenever r contains the origin.
bool XAAnnotation::IsInside(const ASFixedRect& r) const {
  ASFixedRect b;
  GetBBox(b);
  return !(b.left < r.left || r.right < b.right || b.bottom < r.bottom || r.top < b.top);
}

bool XAAnnotation::Overlaps(const ASFixedRect& r) const {
  ASFixedRect b;
  GetBBox(b);
  return !(r.right < b.left || b.right < r.left || r.top < b.bottom || b.top < r.bottom);
}

bool XAAnnotation::GetSubtypeName(GBytes& out) const {
  out.Assign(nullptr, 0);
  if (!IsValid()) return false;
  const char* name = nullptr;
  if (RunInHostFrame([&] { name = ASAtomGetString(PDAnnotGetSubtype(fAnnot)); }) != 0 || name == nullptr) return false;
  out.AssignCString(name);
  return true;
}

bool XAAnnotation::GetRect(ASFixedRect& out) const {
  out = ASFixedRect{};
  if (!IsValid()) return false;
  ASFixedRect r;
  if (RunInHostFrame([&] { PDAnnotGetRect(fAnnot, &r); }) != 0) return false;
  out = r;
  return true;
}

bool XAAnnotation::GetRectDoubles(double out[4]) const {
  ASFixedRect r;
  const bool ok = GetRect(r);
  FixedRectToDoubles(r, out);
  return ok;
}

// The host is notified before and after the change with the same key, so the two calls must stay
// paired around the setter.
void XAAnnotation::SetRect(const ASFixedRect& r) {
  if (!IsValid()) return;
  const ASAtom key = Atoms().Rect;
  PDAnnotNotifyWillChange(fAnnot, key);
  PDAnnotSetRect(fAnnot, &r);
  PDAnnotNotifyDidChange(fAnnot, key, 0);
}

bool XAAnnotation::GetAnnotationFlags(int32_t& out) const {
  out = 0;
  if (!IsValid()) return false;
  out = static_cast<int32_t>(PDAnnotGetFlags(fAnnot));
  return true;
}

void XAAnnotation::SetFlags(int32_t flags) {
  if (!IsValid()) return;
  const ASAtom key = Atoms().F;
  PDAnnotNotifyWillChange(fAnnot, key);
  PDAnnotSetFlags(fAnnot, static_cast<ASUns32>(flags));
  PDAnnotNotifyDidChange(fAnnot, key, 0);
}

void XAAnnotation::GetColor(XAColor& out) const {
  out = XAColor(0.0, 0.0, 0.0);
  if (!IsValid()) return;
  PDColorValueRec color;
  if (!PDAnnotGetColor(fAnnot, &color)) return;
  // Components are 16.16 fixed numbers: 32768 / 65536 gives 0.5.
  const double k = 1.0 / 65536;
  switch (color.space) {
    case 0:
      out = XAColor(color.value[0] * k);
      break;
    case 1:
      out = XAColor(color.value[0] * k, color.value[1] * k, color.value[2] * k);
      break;
    case 2:
      out = XAColor(color.value[0] * k, color.value[1] * k, color.value[2] * k, color.value[3] * k);
      break;
    default:
      break;
  }
}

// Looks only at the link's own action, not at actions chained to it. An S of URI gives 4; GoTo, or
// an action that is not a dictionary, gives 0.
int32_t XAAnnotation::GetExternalLinkKind() const {
  if (fSubtypeBit != kAnnotLink) return 0;
  const XAAnnotationAtoms& atoms = Atoms();
  CosObj action = CosDictGet(fCosObj, atoms.A);
  if (CosObjGetType(action) != CosDict) return 0;
  CosObj s = CosDictGet(action, atoms.S);
  if (CosObjGetType(s) != CosName) return 0;
  const ASAtom kind = CosNameValue(s);
  if (kind == atoms.GoToR) return kLinkGoToR;
  if (kind == atoms.Launch) return kLinkLaunch;
  if (kind == atoms.URI) return kLinkURI;
  return 0;
}

// The first path holds the index on the page, and -1 fills the other two. If the rectangle cannot
// be read, the box is four zeros.
void XAAnnotation::GetObjectRef(XAObjectRef& out) const {
  GArray<int32_t> path1, path2, path3;
  path1.Append(GetIndexOnPage());
  path2.Append(-1);
  path3.Append(-1);
  double box[4];
  GetRectDoubles(box);
  out.Build(fPageNumber, path1, path2, path3, box[0], box[1], box[2], box[3]);
}
