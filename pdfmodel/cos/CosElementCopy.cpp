/*
 * Copies page elements by type and keeps intermediate objects in Held, so that leaving a scope
 * releases what was not handed on. CopyHostElement opens a host frame and picks the helper for the
 * type; containers, clips and contents call back into it for their members, so a nested copy runs
 * through nested frames. The container depth and the too-deep flag at file scope are shared by the
 * whole recursion and carry a depth failure out through those frames. A separate walk tells
 * whether a content holds something that marks the page.
 */
#include "pdfmodel/cos/CosElementCopy.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PagePDEContentCalls.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/HostVersion.h"

namespace {

// Releases an editing-layer object when the scope ends, unless kept.
struct Held {
  PDEObject obj = nullptr;
  explicit Held(PDEObject o = nullptr) : obj(o) {}
  ~Held() {
    if (obj != nullptr) PDERelease(obj);
  }
  // Two holders of one object would release the same reference twice.
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  // Passes the reference to the caller; the destructor then finds null and releases nothing.
  PDEObject Keep() {
    PDEObject o = obj;
    obj = nullptr;
    return o;
  }
};

// The read has its own frame, so an element whose state cannot be read gets the default state
// instead of ending the copy around it.
PDEGraphicState ReadGState(PDEElement element) {
  PDEGraphicState state;
  if (RunInHostFrame([&] { PDEElementGetGState(element, &state, sizeof state); }) != 0)
    PDEDefaultGState(&state, sizeof state);
  return state;
}

// The host's copy, or with own clip copies and the clip flag a copy without
// the clip that gets its own copy of the clip.
PDEElement CopyWithClip(PDEElement element, ASUns32 flags, bool ownClipCopies) {
  // Unless both conditions hold, the host's copy settles the clip itself from the flags.
  if (!(ownClipCopies && (flags & kPDEElementCopyClipping) != 0)) return PDEElementCopy(element, flags);
  // Flags of 0 leave the clip off, so the copy does not share the source's clip before its own is
  // set.
  Held copy(PDEElementCopy(element, 0));
  Held clip(CopyClip(PDEElementGetClip(element)));
  if (clip.obj != nullptr) PDEElementSetClip(copy.obj, clip.obj);
  return copy.Keep();
}

// Containers nested deeper than this fail the whole copy (crafted content).
constexpr int kMaxContainerDepth = 256;
// Number of CopyContainer calls now open. CopyHostElement takes zero to mean that no container
// copy surrounds it.
int gContainerDepth = 0;
// Every nested CopyHostElement turns an error into null, which alone would look like one child
// that could not be copied. This flag tells the container loop above that the whole copy has to
// fail.
bool gTooDeep = false;

PDEElement CopyContainer(PDEContainer source, ASUns32 flags, bool copyChildren, bool ownClipCopies,
                         CosDoc* target) {
  struct Nesting {
    Nesting() { ++gContainerDepth; }
    ~Nesting() { --gContainerDepth; }
  } nesting;
  // The count was raised just before, so the outermost container is 1: 256 nested containers pass
  // and the 257th raises.
  if (gContainerDepth > kMaxContainerDepth) {
    gTooDeep = true;
    ASRaise(kErrGeneral);
  }
  // Holds a clip copied here. A clip borrowed from the source goes into the plain variable below
  // and is not released.
  Held clipCopy;
  PDEClip clip = nullptr;
  if ((flags & kPDEElementCopyClipping) != 0) {
    if (ownClipCopies) clip = clipCopy.obj = CopyClip(PDEElementGetClip(source));
    else clip = PDEElementGetClip(source);
  }
  Held container(PDEContainerCreate(PDEContainerGetMCTag(source), nullptr, true));
  {
    Held content(PDEContentCreate());
    PDEContainerSetContent(container.obj, content.obj);
  }
  // A source container without content gives a count of 0 and ends as an empty container with tag
  // and clip.
  PDEContent from = PDEContainerGetContent(source);
  PDEContent to = PDEContainerGetContent(container.obj);
  const ASInt32 n = from != nullptr ? PDEContentGetNumElems(from) : 0;
  for (ASInt32 i = 0; i < n; ++i) {
    PDEElement child = PDEContentGetElem(from, i);
    if (copyChildren) {
      Held copy(CopyHostElement(child, flags, copyChildren, ownClipCopies, target));
      // Raises again at this level, so the failure climbs container by container to the outermost
      // call, which returns null.
      if (gTooDeep) ASRaise(kErrGeneral);
      if (copy.obj != nullptr) PDEContentAddElem(to, i, copy.obj);
    } else {
      // Here the source's own child objects go into the new container, not copies of them.
      PDEContentAddElem(to, i, child);
    }
  }
  if (clip != nullptr) PDEElementSetClip(container.obj, clip);
  return container.Keep();
}

PDEElement CopyForm(PDEForm source, ASUns32 flags, bool ownClipCopies, CosDoc* target) {
  const PDEGraphicState state = ReadGState(source);
  CosObj xobject;
  PDEFormGetCosObj(source, &xobject);
  // Without a target the copy stays in the document the form comes from.
  const CosDoc doc = target != nullptr ? *target : CosObjGetDoc(xobject);
  CosObj copied = CosObjCopy(xobject, doc, 1);
  const ASAtom resourcesKey = ASAtomFromString("Resources");
  const CosObj sourceResources = CosDictGet(CosStreamDict(xobject), resourcesKey);
  CosObj resources;
  // The resources are copied on their own and put over the entry of the copied stream. The copy
  // reports failure through a code, which is raised here so that the frame in CopyHostElement ends
  // the form's copy.
  if (CosObjGetType(sourceResources) != CosNull) {
    ASInt32 error = 0;
    resources = CopyCosObjToDoc(sourceResources, doc, true, &error);
    if (error != 0) ASRaise(error);
    CosDictPut(CosStreamDict(copied), resourcesKey, resources);
  }
  ASFixedMatrix identity;
  identity.a = identity.d = fixedOne;
  // If the source has no resources, the object above was left unset and null is passed. The
  // source's matrix follows as a separate step.
  Held form(PDEFormCreateFromCosObj(&copied, CosObjGetType(resources) != CosNull ? &resources : nullptr, &identity));
  ASFixedMatrix matrix;
  PDEElementGetMatrix(source, &matrix);
  PDEElementSetMatrix(form.obj, matrix);
  if (ownClipCopies && (flags & kPDEElementCopyClipping) != 0) {
    Held clip(CopyClip(PDEElementGetClip(source)));
    if (clip.obj != nullptr) PDEElementSetClip(form.obj, clip.obj);
  }
  PDEElementSetGState(form.obj, &state, sizeof state);
  return form.Keep();
}


}  // namespace

// Each case assigns the result as its last step, after its helper has given up ownership. An error
// raised earlier leaves it null, and the helpers' holders own whatever was built so far.
PDEElement CopyHostElement(PDEElement element, ASUns32 copyFlags, bool copyChildren, bool ownClipCopies,
                           CosDoc* targetDoc) {
  PDEElement result = nullptr;
  // Just the outermost call clears the flag; a nested one doing so would hide a depth failure from
  // the containers above it.
  const bool top = gContainerDepth == 0;
  if (top) gTooDeep = false;
  const ASInt32 error = RunInHostFrame([&] {
    const ASInt32 type = PDEObjectGetType(element);
    switch (type) {
      case kPDEText:
      case kPDEPlace: result = CopyWithClip(element, copyFlags, ownClipCopies); break;
      case kPDEContainer: result = CopyContainer(element, copyFlags, copyChildren, ownClipCopies, targetDoc); break;
      case kPDEForm: result = CopyForm(element, copyFlags, ownClipCopies, targetDoc); break;
      // Clips nested in clips and contents in contents are no elements to the
      // host's copy: they are copied member by member.
      case kPDEClip: result = CopyClip(element); break;
      case kPDEContent: result = CopyContent(element, targetDoc); break;
      default: {
        // Types without a case of their own get their graphics state set explicitly after the
        // host's copy.
        const PDEGraphicState state = ReadGState(element);
        Held copy(CopyWithClip(element, copyFlags, ownClipCopies));
        PDEElementSetGState(copy.obj, &state, sizeof state);
        result = copy.Keep();
      }
    }
  });
  if (top) gTooDeep = false;
  if (error != 0) {
    if (result != nullptr) PDERelease(result);
    return nullptr;
  }
  return result;
}

PDEClip CopyClip(PDEClip clip) {
  if (clip == nullptr) return nullptr;
  Held copy(PDEClipCreate());
  // Members are taken from last to first and inserted at -1, before the first, which keeps their
  // order: from A, B, C the copy grows as C, then B C, then A B C.
  for (ASInt32 i = PDEClipGetNumElems(clip) - 1; i >= 0; --i) {
    // Members are copied without clips of their own, and one that fails is left out while the rest
    // go on.
    Held element(CopyHostElement(PDEClipGetElem(clip, i), 0, true, false, nullptr));
    if (element.obj != nullptr) PDEClipAddElem(copy.obj, -1, element.obj);
  }
  return copy.Keep();
}

// Works back to front as CopyClip does, but asks for clips, own clip copies and copied children.
// The new content is created outside a frame of its own, so an error there goes to the caller.
PDEContent CopyContent(PDEContent content, CosDoc* targetDoc) {
  Held copy(PDEContentCreate());
  for (ASInt32 i = PDEContentGetNumElems(content) - 1; i >= 0; --i) {
    Held element(CopyHostElement(PDEContentGetElem(content, i), kPDEElementCopyClipping, true, true, targetDoc));
    if (element.obj != nullptr) PDEContentAddElem(copy.obj, -1, element.obj);
  }
  return copy.Keep();
}

// Searches depth first and stops at the first mark. Containers and groups do not count themselves,
// just what their content holds; a container around nothing, or a place element, is no mark.
static bool HasMarks(PDEContent content, int depth) {
  if (content == nullptr || depth > 256) return false;  // crafted nesting ends here
  for (ASInt32 i = 0, n = PDEContentGetNumElems(content); i < n; ++i) {
    PDEElement e = PDEContentGetElem(content, i);
    switch (PDEObjectGetType(e)) {
      case kPDEText:
      case kPDEPath:
      case kPDEImage:
      case kPDEForm:
      case kPDEXObject:
      case kPDEShading:
      case kPDEUnknown: return true;
      case kPDEContent:
        if (HasMarks(e, depth + 1)) return true;
        break;
      case kPDEContainer:
        if (HasMarks(PDEContainerGetContent(e), depth + 1)) return true;
        break;
      case kPDEGroup:
        if (HasMarks(PDEGroupGetContent(e), depth + 1)) return true;
        break;
      default: break;
    }
  }
  return false;
}

bool ContentHasMarkingElements(PDEContent* content) {
  return content != nullptr && HasMarks(*content, 0);
}

PDEContent AcquirePageContent(PDPage* page) {
  // The bit is added to the page's present flags before the content is acquired, and it stays set
  // on the page afterwards.
  PDPageSetPDEContentFlags(*page, PDPageGetPDEContentFlags(*page) | 0x10);
  return PDPageAcquirePDEContent(*page, gHostBinding.extension);
}
