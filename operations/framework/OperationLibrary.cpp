#include "operations/framework/OperationLibrary.h"

#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GLibraryStart.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVItemWrapper.h"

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

// The framework's own texts: the names of operations without one, the
// selection operators, the messages of the condition check and the severity
// texts of result lines.
void RegisterOperationTexts() {
  static const GStringTableEntry kTexts[] = {
      {14700, "Correct"},
      {14701, "Line %1: OR without two elements on the stack"},
      {14702, "Line %1: AND without two elements on the stack"},
      {14703, "Line %1: NOT without an element on the stack"},
      {301000, "Fixed"},
      {301001, "Caution"},
      {301002, "Error"},
      {400035, "Select All"},
      {400040, "OR"},
      {400045, "AND"},
      {400050, "NOT"},
      {410330, "Unknown Action"},
      {410331, "Unknown Check"},
      {410332, "Unknown Inform"},
  };
  static const GStringTableEntry kReportNames[] = {
      {112064, "Change Annotation Flags"},
      {112076, "Removed page"},
      {113106, "Gathered color information"},
      {113194, "Restored signatures"},
  };
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                      static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kReportNames,
                      static_cast<int32_t>(sizeof kReportNames / sizeof kReportNames[0]));
}

void RegisterGroup(OperationGroup group) {
  for (OperationMaker make : Makers(group)) PrototypeRegistry::Append(make());
}
}  // namespace

bool InitOperationLibrary() {
  return gOperationStart.Start([] {
    if (!GLibraryStart::StartFoundation()) return false;
    RegisterOperationTexts();
    XAVItemWrapper::CreateFlagStack();
    // The modules' Init already finds the registry.
    PrototypeRegistry::Create();
    try {
      GLibraryStart::InitModules(OperationModules());
    } catch (...) {
      PrototypeRegistry::Destroy();
      XAVItemWrapper::FreeFlagStack();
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
    XAVItemWrapper::FreeFlagStack();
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
