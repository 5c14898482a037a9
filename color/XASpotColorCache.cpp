/*
 * Keeps one heap-made Separation colour per name in a global pointer array that the module's Init
 * creates and its Exit destroys. Get touches the module before the lookup; FindOrAdd called
 * directly does not, and answers null while the array is absent. A returned pointer stays valid
 * until Exit, because growing the array moves only pointers and not the colours.
 */
#include "color/XASpotColorCache.h"

#include <new>

#include "color/XAColor.h"
#include "foundation/base/GArray.h"
#include "pdfmodel/cos/XAEngine.h"

namespace {

// The colours, owned, in the order they were made; absent while stopped.
GPtrArray* gColors = nullptr;

struct SpotModuleRegistration {
  // Static initialisation of the object below runs this, so the module is registered without an
  // explicit call.
  SpotModuleRegistration() { RegisterEngineModule(&XASpotColorModule::Instance()); }
} gSpotModuleRegistration;

XAColor* At(int32_t i) { return static_cast<XAColor*>((*gColors)[i]); }

}  // namespace

XASpotColorModule& XASpotColorModule::Instance() {
  static XASpotColorModule module;
  return module;
}

void XASpotColorModule::Init() {
  SetStarted(true);
  gColors = new (std::nothrow) GPtrArray();
}

void XASpotColorModule::Exit() {
  SetStarted(false);
  if (gColors == nullptr) return;
  // The array holds bare pointers, so the colours are deleted one by one before the array goes.
  for (int32_t i = gColors->Count() - 1; i >= 0; --i) delete At(i);
  delete gColors;
  gColors = nullptr;
}

const XAColor* XASpotColorCache::Get(GBytes name) {
  XASpotColorModule::Instance().Touch();
  return FindOrAdd(name);
}

const XAColor* XASpotColorCache::FindOrAdd(const GBytes& name) {
  if (gColors == nullptr) return nullptr;
  int32_t index = IndexOf(name);
  if (index < 0) {
    XAColor* color = new XAColor(0.0);
    // Names hold no zero byte in a document; the C string is the name.
    color->MakeSeparation(name.IsEmpty() ? "" : name.CStr(), 0, 0, 0, 0, 1.0);
    gColors->Append(color);
    // Append puts the new colour last: the first colour made gets index 0.
    index = gColors->Count() - 1;
  }
  return At(index);
}

int32_t XASpotColorCache::IndexOf(const GBytes& name) {
  if (gColors == nullptr) return -1;
  for (int32_t i = gColors->Count() - 1; i >= 0; --i) {
    if (At(i)->GetSpotName() == name) return i;
  }
  return -1;
}

int32_t XASpotColorCache::Count() { return gColors ? gColors->Count() : 0; }
