#include "operations/framework/PrototypeRegistry.h"

#include "foundation/base/GArray.h"
#include "pdfmodel/cos/XACosDict.h"

namespace {
GPtrArray* gPrototypes = nullptr;

const XAVOperation* FindPrototype(int32_t typeCode) {
  if (gPrototypes == nullptr) return nullptr;
  for (int i = 0; i < gPrototypes->Count(); ++i) {
    const auto* prototype = static_cast<const XAVOperation*>((*gPrototypes)[i]);
    if (prototype->GetTypeCode() == typeCode) return prototype;
  }
  return nullptr;
}

// Report records carry the class version of the operation that wrote them.
bool ClassVersionOf(int32_t typeCode, int32_t& version) {
  const XAVOperation* prototype = FindPrototype(typeCode);
  if (prototype) version = prototype->GetClassVersion();
  return prototype != nullptr;
}
}  // namespace

void PrototypeRegistry::Create() {
  if (gPrototypes == nullptr) gPrototypes = new GPtrArray;
  SetOperationVersionLookup(&ClassVersionOf);
}

void PrototypeRegistry::Destroy() {
  SetOperationVersionLookup(nullptr);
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
  const XAVOperation* prototype = FindPrototype(typeCode);
  return prototype ? prototype->Clone() : nullptr;
}
