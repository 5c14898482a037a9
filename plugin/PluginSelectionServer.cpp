/*
 * Answers the host's questions about the plug-in's own selection type and passes its Edit commands
 * to the session of the document in view. RegisterSelectionServer fills one record with callbacks;
 * each command callback finds its session anew through SessionOf, so no document is remembered
 * between calls. The selection itself lives in the session, and the host is given a null data
 * pointer. Exceptions are caught inside the callbacks that do work, since they must not travel
 * through the host's frames.
 */
#include "plugin/PluginSelectionServer.h"

#include "binding/HostCalls.h"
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
  // Only a record of the ordinary kind is asked for, which is what makes the cast to XADocSession
  // valid. A null result stays null, and callers test for it.
  return static_cast<XADocSession*>(GetDocumentRecordOfViewKind(doc, kOrdinaryDocument));
}

ASAtom SelGetType() { return gType; }
void SelNothing(AVDoc, void*, ASBool) {}
// Serves both adding and removing: the host cannot change the session's selection piece by piece.
ASBool SelRefuseChange(AVDoc, void*, void*, ASBool) { return false; }
ASBool SelRefuseKey(AVDoc, void*, ASUns16, ASInt16) { return false; }
void SelEnumerate(AVDoc, void*, ASCallback, void*) {}
void SelShow(AVDoc, void*) {}
ASBool SelCanProperties(AVDoc, void*) { return true; }
// The command is offered for every document, but the Inspector opens only when the view has an
// ordinary session.
void SelProperties(AVDoc doc, void*) {
  try {
    if (SessionOf(doc)) InspectorPalette::Instance().Show();
  } catch (...) {
  }
}

// The Edit commands go to the ordinary document of the view; a host error
// leaves the document as the command found it.
template <bool (XADocSession::*can)() const>
ASBool SelCan(AVDoc doc, void*) {
  try {
    XADocSession* session = SessionOf(doc);
    return session && (session->*can)();
  } catch (...) {
    return false;
  }
}
template <void (XADocSession::*run)()>
void SelRun(AVDoc doc, void*) {
  try {
    if (XADocSession* session = SessionOf(doc)) (session->*run)();
  } catch (...) {
  }
}
ASBool SelCanSelectAll(AVDoc doc, void*) {
  try {
    XADocSession* session = SessionOf(doc);
    return session && session->CanSelectAll();
  } catch (...) {
    return false;
  }
}
// The host's paste callbacks carry no selection data, so these two adapt the signature and pass
// null for the argument the templates ignore.
ASBool SelCanPaste(AVDoc doc) { return SelCan<&XADocSession::CanPaste>(doc, nullptr); }
void SelPaste(AVDoc doc) { SelRun<&XADocSession::Paste>(doc, nullptr); }

// Another selection became current. With nothing selected and the host's Hand
// tool active, or while the plug-in's own tool is active, the plug-in keeps
// the document's selection; otherwise its session lets its selection go and
// no tool is current any more.
void SelLosing(AVDoc doc, void*, ASBool) {
  try {
    XADocSession* session = SessionOf(doc);
    if (!session) return;
    AVTool active = AVAppGetActiveTool();
    // With no active tool the type is the null atom. The second half of the test below rules that
    // out explicitly, because GetPluginToolType also answers the null atom until the tool is
    // registered and the two would match.
    const ASAtom activeType = active ? AVToolGetType(active) : ASAtomNull;
    if ((AVDocGetSelectionType(doc) == ASAtomNull && activeType == ASAtomFromString("Hand")) ||
        (activeType != ASAtomNull && activeType == GetPluginToolType())) {
      // Puts the plug-in's type back as the document's selection, with no data and without
      // highlighting; the session's own selection is not touched.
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
  // Set before the record is registered, because SelGetType hands this atom to the host and
  // SelLosing restores the selection with it.
  gType = DorvaneSelectionType();
  AVDocSelectionServerRec server;
  // The size tells the host which layout of the record it is given, so a host before version 5
  // gets the older, matching size.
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
