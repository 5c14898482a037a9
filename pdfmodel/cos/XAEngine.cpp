#include "pdfmodel/cos/XAEngine.h"

#include "foundation/system/GLibraryStart.h"

namespace {

// A function-local static, so that modules may register from static
// initialisers of any translation unit.
GModuleList& EngineModules() {
  static GModuleList list;
  return list;
}
GLibraryStart gEngineStart;

}  // namespace

void RegisterEngineModule(GModule* module) { EngineModules().Add(module); }

bool StartEngine() { return gEngineStart.Start(EngineModules()); }
void StopEngine() { gEngineStart.Stop(EngineModules()); }
int EngineStartCount() { return gEngineStart.Count(); }
