#include "operations/framework/PrototypeRegistry.h"

#include "foundation/base/GArray.h"

namespace {
GPtrArray* gPrototypes = nullptr;
}

void PrototypeRegistry::Create() {
  if (gPrototypes == nullptr) gPrototypes = new GPtrArray;
}

void PrototypeRegistry::Destroy() {
  if (gPrototypes == nullptr) return;
  for (int i = gPrototypes->Count() - 1; i >= 0; --i) delete static_cast<XAVOperation*>((*gPrototypes)[i]);
  delete gPrototypes;
  gPrototypes = nullptr;
}

bool PrototypeRegistry::Exists() { return gPrototypes != nullptr; }

void PrototypeRegistry::Append(XAVOperation* prototype) {
  if (gPrototypes == nullptr) {
    delete prototype;
    return;
  }
  gPrototypes->Append(prototype);
}

XAVOperation* CreateOperationByType(int32_t typeCode) {
  if (gPrototypes == nullptr) return nullptr;
  for (int i = 0; i < gPrototypes->Count(); ++i) {
    const auto* prototype = static_cast<const XAVOperation*>((*gPrototypes)[i]);
    if (prototype->GetTypeCode() == typeCode) return prototype->Clone();
  }
  return nullptr;
}
