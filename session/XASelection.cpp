#include "session/XASelection.h"

#include "pdfmodel/elements/XAElement.h"
#include "session/XABroadcaster.h"

namespace {

XASelection* gCurrent = nullptr;

}  // namespace

XASelection::~XASelection() {
  if (gCurrent == this) gCurrent = nullptr;
}

void XASelection::SetList(const GPtrArray& elements) {
  fElements.Assign(elements);
  Notify();
}

void XASelection::Clear() {
  fElements.RemoveAll();
  Notify();
}

void XASelection::Notify() {
  if (fLock == 0) Post(this);
}

XASelection* XASelection::GetCurrentRaw() { return gCurrent; }

XASelection* XASelection::GetCurrent() {
  return gCurrent && gCurrent->Count() > 0 ? gCurrent : nullptr;
}

XASelection* XASelection::HasKind(uint32_t kind) {
  XASelection* selection = GetCurrent();
  if (!selection) return nullptr;
  for (int32_t i = 0; i < selection->Count(); ++i) {
    const XAElement* element = selection->Item(i);
    if (!element || !element->IsKindOf(kind)) return nullptr;
  }
  return selection;
}

void XASelection::Post(XASelection* selection) {
  gCurrent = selection;
  XABroadcaster::Post(kBroadcastSelection, reinterpret_cast<intptr_t>(selection));
}
