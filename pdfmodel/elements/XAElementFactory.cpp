// The element factory: one node per host element, of the class of its host
// type, reusing the nodes of the current element map while mapping is on.
#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "foundation/base/GModule.h"
#include "pdfmodel/cos/ExtGStateDefaults.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAGenericElement.h"
#include "pdfmodel/elements/XAGroup.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/elements/XAMarkedContent.h"
#include "pdfmodel/elements/XAPath.h"
#include "pdfmodel/elements/XAPlace.h"
#include "pdfmodel/elements/XAShadingElement.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XAXObject.h"

namespace {

bool gMapping = false;
XAElementMap* gCurrentMap = nullptr;
ASFixedMatrix gFactoryMatrix{fixedOne, 0, 0, fixedOne, 0, 0};

// The unit's start and stop switch mapping off and forget the current map;
// the factory matrix is never reset.
struct FactoryModule : GModule {
  FactoryModule() { RegisterEngineModule(this); }
  void Init() override {
    SetStarted(true);
    gMapping = false;
    gCurrentMap = nullptr;
  }
  void Exit() override {
    SetStarted(false);
    gMapping = false;
    gCurrentMap = nullptr;
  }
} gFactoryModule;

// A form whose stream dictionary names it a PostScript form ("Subtype2"
// the name "PS").
bool IsPostScriptForm(PDEElement form) {
  CosObj cos{};
  PDEFormGetCosObj(form, &cos);
  if (CosObjGetType(cos) != CosStream) return false;
  const ASAtom subtype2 = ASAtomFromString("Subtype2");
  const ASAtom ps = ASAtomFromString("PS");
  CosObj dict = CosStreamDict(cos);
  if (!CosDictKnown(dict, subtype2)) return false;
  CosObj value = CosDictGet(dict, subtype2);
  return CosObjGetType(value) == CosName && CosNameValue(value) == ps;
}

bool IsLayerContainer(PDEContainer container) {
  const ASAtom layer = ASAtomFromString(kLayerTag);
  return PDEContainerGetMCTag(container) == layer;
}

}  // namespace

void SetElementMapping(bool on) { gMapping = on; }
bool IsElementMapping() { return gMapping; }
void SetCurrentElementMap(XAElementMap* map) { gCurrentMap = map; }
XAElementMap* GetCurrentElementMap() { return gCurrentMap; }
void SetFactoryMatrix(const ASFixedMatrix& matrix) { gFactoryMatrix = matrix; }
const ASFixedMatrix& GetFactoryMatrix() { return gFactoryMatrix; }

XANode* XAElementFactory::Create(PDEElement element) {
  const bool mapping = gMapping;
  XAElementMap* map = mapping ? gCurrentMap : nullptr;
  // While mapping, the node the map already holds for the host element gets
  // one more holder; otherwise the made node is registered.
  auto shared = [&](auto make) -> XAElement* {
    if (map != nullptr) {
      if (XAElement* known = map->FindElement(element)) {
        map->AddElementRef(known, fParent);
        return known;
      }
    }
    XAElement* made = make();
    if (map != nullptr) map->RegisterElement(made, fParent);
    return made;
  };

  XANode* node = nullptr;
  switch (PDEObjectGetType(element)) {
    case kPDEContent: {
      auto* content = new XAContent(element, gCurrentMap, fPageNumber);
      content->SetMatrix(gFactoryMatrix);
      node = content;
      break;
    }
    case kPDEText:
      node = shared([&] { return new XAText(element, fPageNumber); });
      if (!mapping) NormalizeTextGStates(element);
      break;
    case kPDEPath:
      node = shared([&] { return new XAPath(element, fPageNumber); });
      if (!mapping) NormalizeGState(element);
      break;
    case kPDEImage:
      node = new XAImage(element, fPageNumber);
      NormalizeGState(element);
      break;
    case kPDEForm:
      if (IsPostScriptForm(element)) {
        node = new XAPostScript(element, fPageNumber);
      } else {
        // Its inner content is built when a walk enters it.
        node = new XAForm(element, fPageNumber);
        NormalizeGState(element);
      }
      break;
    case kPDEPS:
      node = new XAPostScript(element, fPageNumber);
      break;
    case kPDEXObject:
      node = new XAXObject(element, fPageNumber);
      break;
    case kPDEClip:
      node = CreateClipNode(element);
      break;
    case kPDEPlace:
      node = shared([&] { return new XAPlace(element, fPageNumber); });
      break;
    case kPDEContainer:
      if (IsLayerContainer(element)) {
        node = new XALayer(element, fPageNumber);
      } else {
        node = shared([&] { return new XAMarkedContent(element, fPageNumber); });
      }
      break;
    case kPDEShading:
      node = new XAShadingElement(element, fPageNumber);
      NormalizeGState(element);
      break;
    case kPDEGroup:
      node = shared([&] { return new XAGroup(element, fPageNumber); });
      break;
    default:
      node = shared([&] { return new XAGenericElement(element, fPageNumber); });
      break;
  }

  node->SetMapped(mapping);
  if (node->IsKindOf(kElementKind)) {
    auto* e = static_cast<XAElement*>(node);
    e->SetParent(fParent);
    if (!mapping) e->SetClip(fClip);
  }
  return node;
}

// Clips are looked up in the current map whatever the mapping switch: one
// clip container per host clip and tree.
XAClip* XAElementFactory::CreateClipNode(PDEClip clip) {
  if (gCurrentMap != nullptr) {
    if (XAClip* known = gCurrentMap->FindClip(clip)) return known;
  }
  auto* node = new XAClip(clip, gCurrentMap, fPageNumber);
  node->SetMatrix(gFactoryMatrix);
  return node;
}

XAClip* XAElementFactory::CreateClip(PDEClip clip) {
  XANode* node = Create(clip);
  return node != nullptr && node->IsKindOf(kClipKind) ? static_cast<XAClip*>(node) : nullptr;
}

XAElement* XAElementFactory::CreateChild(PDEElement element) {
  XANode* node = Create(element);
  if (node->IsKindOf(kElementKind)) return static_cast<XAElement*>(node);
  // A content nested directly in a content has no place in a child list of
  // graphic elements; a generic element keeps the lists in step.
  delete node;
  auto* e = new XAGenericElement(element, fPageNumber);
  e->SetMapped(gMapping);
  e->SetParent(fParent);
  if (!gMapping) e->SetClip(fClip);
  return e;
}

void XAElementFactory::NormalizeGState(PDEElement element) {
  if (gCurrentMap == nullptr || gCurrentMap->GetHostDocument() == nullptr) return;
  RunInHostFrame([&] {
    PDEGraphicState state;
    PDEElementGetGState(element, &state, sizeof(state));
    ASInt32 changed = 0;
    CompleteExtGState(&state, &changed);
    if (changed == 0) return;
    PDEElementSetGState(element, &state, sizeof(state));
    // The element holds its own reference to the new ExtGState.
    if (state.extGState != nullptr) PDERelease(state.extGState);
  });
}

void XAElementFactory::NormalizeTextGStates(PDEText text) {
  if (gCurrentMap == nullptr || gCurrentMap->GetHostDocument() == nullptr) return;
  const ASInt32 runs = PDETextGetNumRuns(text);
  // Runs mostly share their state: a run read in the state the run before
  // was read in takes the same completed state, completed once.
  PDEGraphicState lastRead{}, lastCompleted{};
  bool haveLast = false;
  for (ASInt32 r = 0; r < runs; ++r) {
    RunInHostFrame([&] {
      PDEGraphicState state;
      PDETextGetGState(text, kPDETextRun, r, &state, sizeof(state));
      if (haveLast && std::memcmp(&state, &lastRead, sizeof state) == 0) {
        PDETextRunSetGState(text, r, &lastCompleted, sizeof(lastCompleted));
        return;
      }
      haveLast = false;
      const PDEGraphicState read = state;
      ASInt32 changed = 0;
      CompleteExtGState(&state, &changed);
      if (changed == 0) return;
      PDETextRunSetGState(text, r, &state, sizeof(state));
      if (state.extGState != nullptr) PDERelease(state.extGState);
      // The completed ExtGState stays held by the cache of completions and
      // by the run just set, for the runs after it.
      lastRead = read;
      lastCompleted = state;
      haveLast = true;
    });
  }
}
