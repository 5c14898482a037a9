#include "operations/framework/OperationLibrary.h"

#include <vector>

#include "foundation/system/GFoundation.h"
#include "foundation/system/GLibraryStart.h"
#include "operations/framework/PrototypeRegistry.h"

namespace {
GModuleList& OperationModules() {
  static GModuleList list;
  return list;
}
GLibraryStart gOperationStart;

constexpr int kGroupCount = static_cast<int>(OperationGroup::kMaskSelection) + 1;
std::vector<OperationMaker>& Makers(OperationGroup group) {
  static std::vector<OperationMaker> makers[kGroupCount];
  return makers[static_cast<int>(group)];
}

void RegisterGroup(OperationGroup group) {
  for (OperationMaker make : Makers(group)) PrototypeRegistry::Append(make());
}
}  // namespace

bool InitOperationLibrary() {
  return gOperationStart.Start([] {
    if (!GLibraryStart::StartFoundation()) return false;
    // The modules' Init already finds the registry.
    PrototypeRegistry::Create();
    try {
      GLibraryStart::InitModules(OperationModules());
    } catch (...) {
      PrototypeRegistry::Destroy();
      GFoundationStop();
      throw;
    }
    return true;
  });
}

void TermOperationLibrary() {
  gOperationStart.Stop([] {
    // The modules' Exit still sees the prototypes; the registry goes before
    // the foundation stops.
    OperationModules().ExitAll();
    PrototypeRegistry::Destroy();
    GFoundationStop();
  });
}

void RegisterOperationModule(GModule* module) { OperationModules().Add(module); }
int OperationLibraryStartCount() { return gOperationStart.Count(); }

void AddOperationMaker(OperationGroup group, OperationMaker make) {
  if (make) Makers(group).push_back(make);
}

void RegisterGathererPrototypes() { RegisterGroup(OperationGroup::kGatherers); }
void RegisterCheckPrototypes() { RegisterGroup(OperationGroup::kChecks); }
void RegisterActionPrototypes() { RegisterGroup(OperationGroup::kActionsAndFixes); }
void RegisterSelectionPrototypes() { RegisterGroup(OperationGroup::kSelections); }
void RegisterOptimizePrototypes() { RegisterGroup(OperationGroup::kOptimize); }
void RegisterJobTicketPrototypes() { RegisterGroup(OperationGroup::kJobTicket); }
void RegisterOverprintSelectionPrototypes() { RegisterGroup(OperationGroup::kOverprintSelections); }
void RegisterSubpathCommandPrototypes() { RegisterGroup(OperationGroup::kSubpathCommands); }
void RegisterMaskSelectionPrototype() { RegisterGroup(OperationGroup::kMaskSelection); }
