// The tool and selection entries of "AcroView".
#include "platform/host/Host.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/host/HostApplication.h"
#include "platform/hostapi/AcroView.h"

namespace {
Host& H() { return *Host::Running(); }
HostApplication& App() { return H().App(); }
HostTools& Tools() { return H().App().Tools(); }
// Names the plug-in that tools and selection servers are registered for; null when none is marked
// as running.
ASExtension RunningExtension() {
  LoadedPlugin* p = H().Plugins().Running();
  return p ? p->Extension() : nullptr;
}

AVTool AppRegisterTool(AVToolRec* record) {
  // The record is passed on by reference, so null has to be refused before it is dereferenced.
  if (!record) HostExceptions::Raise(kErrBadParameter);
  return HostTools::Handle(Tools().Register(*record, RunningExtension()));
}
void AppSetActiveTool(AVTool tool, ASBool persistent) {
  // A null tool is handed to SetActive as a null pointer instead of being looked up. Any non-zero
  // persistent value counts as true.
  Tools().SetActive(tool ? &Tools().Tool(tool) : nullptr, persistent != 0);
}
AVTool AppGetActiveTool() { return HostTools::Handle(Tools().Active()); }
AVTool AppGetDefaultTool() { return HostTools::Handle(Tools().Default()); }
AVTool AppGetLastActiveTool() { return HostTools::Handle(Tools().LastActive()); }
AVTool AppGetToolByName(ASAtom name) { return HostTools::Handle(Tools().ByName(name)); }
// Needs a valid tool handle: there is no null case here, unlike in AppSetActiveTool.
ASAtom ToolGetType(AVTool tool) { return Tools().Tool(tool).type; }

ASBool DocRegisterSelectionServer(AVDocSelectionServerRec* server) {
  if (!server) HostExceptions::Raise(kErrBadParameter);
  return Tools().RegisterSelectionServer(*server, RunningExtension());
}
// Reads the field straight from the view, which starts as ASAtomNull with null data when nothing
// has been selected.
ASAtom DocGetSelectionType(AVDoc doc) { return App().Doc(doc).selectionType; }
// Goes through the application rather than writing the view's fields here, and returns its answer.
// The type and the data belong together, as the data is an untyped pointer.
ASBool DocSetSelection(AVDoc doc, ASAtom type, void* data, ASBool highlight) {
  return App().SetSelection(App().Doc(doc), type, data, highlight != 0);
}
// Returns the stored pointer itself, not a copy; read it according to DocGetSelectionType.
void* DocGetSelection(AVDoc doc) { return App().Doc(doc).selectionData; }
}  // namespace

void InstallViewToolEntries(Host& host) {
  // Each selector must be paired with the function of the matching signature, because the cast to
  // void* hides a mismatch from the compiler.
  auto set = [&](ASUns32 sel, auto fn) { host.InstallEntry(kAcroViewHFTName, sel, reinterpret_cast<void*>(fn)); };
  set(kAcroViewSel_AVAppRegisterTool, HostGuarded<&AppRegisterTool>);
  set(kAcroViewSel_AVAppSetActiveTool, HostGuarded<&AppSetActiveTool>);
  set(kAcroViewSel_AVAppGetActiveTool, HostGuarded<&AppGetActiveTool>);
  set(kAcroViewSel_AVAppGetDefaultTool, HostGuarded<&AppGetDefaultTool>);
  set(kAcroViewSel_AVAppGetLastActiveTool, HostGuarded<&AppGetLastActiveTool>);
  set(kAcroViewSel_AVAppGetToolByName, HostGuarded<&AppGetToolByName>);
  set(kAcroViewSel_AVToolGetType, HostGuarded<&ToolGetType>);
  set(kAcroViewSel_AVDocRegisterSelectionServer, HostGuarded<&DocRegisterSelectionServer>);
  set(kAcroViewSel_AVDocGetSelectionType, HostGuarded<&DocGetSelectionType>);
  set(kAcroViewSel_AVDocSetSelection, HostGuarded<&DocSetSelection>);
  set(kAcroViewSel_AVDocGetSelection, HostGuarded<&DocGetSelection>);
}
