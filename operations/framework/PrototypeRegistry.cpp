/*
 * Keeps one process-wide list of prototypes and answers requests for new operations by cloning the
 * first match. Create must run before anything is appended, and Destroy ends the list's life. The
 * lookups by type, by name and for report versions share one linear search, so among duplicates
 * the earliest registered prototype wins.
 */
#include "operations/framework/PrototypeRegistry.h"

#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVLightOperation.h"
#include "pdfmodel/cos/XACosDict.h"

namespace {
XAVActionSequence* gPrototypes = nullptr;

template <class Match>
const XAVOperation* FindPrototype(Match&& match) {
  if (gPrototypes == nullptr) return nullptr;
  for (int32_t i = 0; i < gPrototypes->Count(); ++i)
    if (match(*gPrototypes->At(i))) return gPrototypes->At(i);
  return nullptr;
}

const XAVOperation* FindByType(int32_t typeCode) {
  return FindPrototype([typeCode](const XAVOperation& p) { return p.GetTypeCode() == typeCode; });
}

// Report records carry the report version of the operation that wrote them.
bool ReportVersionOf(int32_t typeCode, int32_t& version) {
  const XAVOperation* prototype = FindByType(typeCode);
  // The version is left untouched when no prototype has the code, so the caller must test the
  // result.
  if (prototype) version = prototype->GetReportVersion();
  return prototype != nullptr;
}
}  // namespace

void PrototypeRegistry::Create() {
  // A second call keeps the existing list and its prototypes.
  if (gPrototypes == nullptr) gPrototypes = new XAVActionSequence(0, -1, -1, -1);
  SetOperationVersionLookup(&ReportVersionOf);
}

void PrototypeRegistry::Destroy() {
  // The lookup is taken away first, so that no version is looked up in a list that is being freed.
  SetOperationVersionLookup(nullptr);
  if (gPrototypes == nullptr) return;
  gPrototypes->Clear();
  delete gPrototypes;
  gPrototypes = nullptr;
}

bool PrototypeRegistry::Exists() { return gPrototypes != nullptr; }
XAVActionSequence* PrototypeRegistry::Get() { return gPrototypes; }

void PrototypeRegistry::Append(XAVOperation* prototype) {
  if (gPrototypes == nullptr) {
    delete prototype;
    return;
  }
  gPrototypes->Append(prototype);
}

void PrototypeRegistry::AppendLight(XAVLightOperation* prototype) {
  if (gPrototypes == nullptr) {
    delete prototype;
    return;
  }
  gPrototypes->AppendLight(prototype);
}

XAVOperation* CreateOperationByType(int32_t typeCode) {
  const XAVOperation* prototype = FindByType(typeCode);
  return prototype ? prototype->Clone() : nullptr;
}

XAVOperation* CreateOperationByName(const GText& name) {
  const XAVOperation* prototype = FindPrototype([&name](const XAVOperation& p) {
    GText own;
    p.GetName(own);
    return own == name;
  });
  return prototype ? prototype->Clone() : nullptr;
}

void ListOperationsOfKind(int32_t category, GTextArray& out) {
  if (gPrototypes == nullptr) return;
  for (int32_t i = 0; i < gPrototypes->Count(); ++i) {
    const XAVOperation* p = gPrototypes->At(i);
    if (category != -1 && p->GetListCategory() != category) continue;
    GText name;
    p->GetName(name);
    // Names are only added; what the caller already had in the array stays.
    out.Append(name);
  }
}
