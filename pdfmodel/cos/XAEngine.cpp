#include "pdfmodel/cos/XAEngine.h"

#include "foundation/system/GFoundation.h"

namespace {

// A function-local static, so that modules may register from static
// initialisers of any translation unit.
GModuleList& EngineModules() {
  static GModuleList list;
  return list;
}
GLibraryStartCount gEngineCount;

}  // namespace

void RegisterEngineModule(GModule* module) { EngineModules().Add(module); }

bool StartEngine() {
  return gEngineCount.Start([] {
    GFoundationStart();
    EngineModules().InitAll();
  });
}

void StopEngine() {
  gEngineCount.Stop([] {
    EngineModules().ExitAll();
    GFoundationStop();
  });
}

int EngineStartCount() { return gEngineCount.Count(); }
