#include "plugin/PluginSelectionServer.h"

#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/ViewCalls.h"
#include "panels/InspectorPalette.h"
#include "pdfmodel/cos/HostVersion.h"
#include "plugin/PluginTool.h"
#include "plugin/services/CommandGuards.h"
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
  AtHost([doc] {
    if (SessionOf(doc)) InspectorPalette::Instance().Show();
  });
}

// The Edit commands go to the ordinary document of the view; a command that
// fails leaves the document as the host's error left it.
template <bool (XADocSession::*can)() const>
ASBool SelCan(AVDoc doc, void*) {
  return AtHost(ASBool(false), [doc]() -> ASBool {
    XADocSession* session = SessionOf(doc);
    return session && (session->*can)();
  });
}
template <void (XADocSession::*run)()>
void SelRun(AVDoc doc, void*) {
  AtHost([doc] {
    if (XADocSession* session = SessionOf(doc)) (session->*run)();
  });
}
ASBool SelCanSelectAll(AVDoc doc, void*) {
  return AtHost(ASBool(false), [doc]() -> ASBool {
    XADocSession* session = SessionOf(doc);
    return session && session->CanSelectAll();
  });
}
ASBool SelCanPaste(AVDoc doc) { return SelCan<&XADocSession::CanPaste>(doc, nullptr); }
void SelPaste(AVDoc doc) { SelRun<&XADocSession::Paste>(doc, nullptr); }

// Another selection became current. With nothing selected and the host's
// Hand tool active the plug-in keeps the document's selection. While the
// plug-in's own tool is active it keeps it too, and the session draws its
// selection's feedback again over what the host's change wiped. Otherwise
// the session lets its selection go and no tool is current any more. The
// plug-in's type is made current only when it is not (the host also asks
// when the plug-in sets its own type again).
void SelLosing(AVDoc doc, void*, ASBool) {
  AtHost([doc] {
    XADocSession* session = SessionOf(doc);
    if (!session) return;
    AVTool active = AVAppGetActiveTool();
    const ASAtom activeType = active ? AVToolGetType(active) : ASAtomNull;
    if (AVDocGetSelectionType(doc) == ASAtomNull && activeType == ASAtomFromString("Hand")) {
      ClaimDocumentSelection(doc);
      return;
    }
    if (activeType != ASAtomNull && activeType == GetPluginToolType()) {
      ClaimDocumentSelection(doc);
      session->RedrawSelectionFeedback();
      return;
    }
    session->OnSelectionChanged(true);
    XABroadcaster::Post(kBroadcastTool, 0);
  });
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
  server.canSelectAll = MakeHostCallback(&SelCanSelectAll);
  server.selectAll = MakeHostCallback(&SelRun<&XADocSession::SelectAll>);
  server.canPropertiesDialog = MakeHostCallback(&SelCanProperties);
  server.propertiesDialog = MakeHostCallback(&SelProperties);
  server.canDelete = MakeHostCallback(&SelCan<&XADocSession::CanDelete>);
  server.doDelete = MakeHostCallback(&SelRun<&XADocSession::Delete>);
  server.canCopy = MakeHostCallback(&SelCan<&XADocSession::CanCopy>);
  server.copy = MakeHostCallback(&SelRun<&XADocSession::Copy>);
  server.enumerateSelection = MakeHostCallback(&SelEnumerate);
  server.showSelection = MakeHostCallback(&SelShow);
  server.canCut = MakeHostCallback(&SelCan<&XADocSession::CanCut>);
  server.cut = MakeHostCallback(&SelRun<&XADocSession::Cut>);
  server.canPaste = MakeHostCallback(&SelCanPaste);
  server.paste = MakeHostCallback(&SelPaste);
  server.keyDown = MakeHostCallback(&SelRefuseKey);
  server.highlightSelection = MakeHostCallback(&SelNothing);
  AVDocRegisterSelectionServer(&server);
}
