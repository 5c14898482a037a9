#include "plugin/PluginSelectionServer.h"

#include "panels/InspectorPalette.h"
#include "pdfmodel/cos/HostVersion.h"
#include "plugin/CommandGuards.h"
#include "plugin/HostCalls.h"
#include "plugin/PluginTool.h"
#include "plugin/ViewCalls.h"
#include "session/XABroadcaster.h"
#include "session/XADocSession.h"

namespace {
ASAtom gType = ASAtomNull;

XADocSession* SessionOf(AVDoc doc) {
  return static_cast<XADocSession*>(GetDocumentRecordOfViewKind(doc, kOrdinaryDocument));
}

ASAtom SelGetType() { return gType; }
void SelNothing(AVDoc, void*, ASBool) {}
ASBool SelRefuseChange(AVDoc, void*, void*, ASBool) { return false; }
ASBool SelRefuseKey(AVDoc, void*, ASUns16, ASInt16) { return false; }
void SelEnumerate(AVDoc, void*, ASCallback, void*) {}
void SelShow(AVDoc, void*) {}
ASBool SelCanProperties(AVDoc, void*) { return true; }
void SelProperties(AVDoc doc, void*) {
  try {
    if (SessionOf(doc)) InspectorPalette::Instance().Show();
  } catch (...) {
  }
}

// Another selection became current. With nothing selected and the host's Hand
// tool active, or while the plug-in's own tool is active, the plug-in keeps
// the document's selection; otherwise its session lets its selection go and
// no tool is current any more.
void SelLosing(AVDoc doc, void*, ASBool) {
  try {
    XADocSession* session = SessionOf(doc);
    if (!session) return;
    AVTool active = AVAppGetActiveTool();
    const ASAtom activeType = active ? AVToolGetType(active) : ASAtomNull;
    if ((AVDocGetSelectionType(doc) == ASAtomNull && activeType == ASAtomFromString("Hand")) ||
        (activeType != ASAtomNull && activeType == GetPluginToolType())) {
      AVDocSetSelection(doc, gType, nullptr, false);
      return;
    }
    session->GetSelection().Clear();
    XABroadcaster::Post(kBroadcastTool, 0);
  } catch (...) {
  }
}
}  // namespace

void RegisterSelectionServer() {
  gType = DorvaneSelectionType();
  AVDocSelectionServerRec server;
  server.size = HostIsAtLeast5() ? kAVSelectionServerSize : kAVSelectionServerSizeOld;
  server.getType = MakeHostCallback(&SelGetType);
  server.gettingSelection = MakeHostCallback(&SelNothing);
  server.addedToSelection = MakeHostCallback(&SelRefuseChange);
  server.losingSelection = MakeHostCallback(&SelLosing);
  server.removedFromSelection = MakeHostCallback(&SelRefuseChange);
  server.canPropertiesDialog = MakeHostCallback(&SelCanProperties);
  server.propertiesDialog = MakeHostCallback(&SelProperties);
  server.enumerateSelection = MakeHostCallback(&SelEnumerate);
  server.showSelection = MakeHostCallback(&SelShow);
  server.keyDown = MakeHostCallback(&SelRefuseKey);
  server.highlightSelection = MakeHostCallback(&SelNothing);
  AVDocRegisterSelectionServer(&server);
}
