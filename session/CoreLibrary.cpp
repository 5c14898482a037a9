#include "session/CoreLibrary.h"

#include "foundation/system/GLibraryStart.h"
#include "session/XABroadcaster.h"

namespace {
// The program-wide broadcaster: its idle lists and clock are reset at the
// library's start, and the broadcaster with its lists goes at the stop.
class BroadcasterModule : public GModule {
 public:
  void Init() override {
    XABroadcasterBase::ResetClock();
    XABroadcaster::ClearInstance();
    SetStarted(true);
  }
  void Exit() override {
    XABroadcaster::DestroyInstance();
    XABroadcasterBase::ReleaseLists();
    SetStarted(false);
  }
};
BroadcasterModule gBroadcasterModule;

// A function-local static: modules register from static initialisers. The
// broadcaster comes first, as every other module may post or listen.
GModuleList& CoreModules() {
  static GModuleList list;
  static const bool broadcasterAdded = (list.Add(&gBroadcasterModule), true);
  (void)broadcasterAdded;
  return list;
}
GLibraryStart gCoreStart;
}  // namespace

bool CoreLibrary::Start() { return gCoreStart.Start(CoreModules()); }
void CoreLibrary::Stop() { gCoreStart.Stop(CoreModules()); }
void CoreLibrary::RegisterModule(GModule* module) { CoreModules().Add(module); }
int CoreLibrary::StartCount() { return gCoreStart.Count(); }
