/*
 * Registers a selection type and a tool whose callbacks refuse or ignore what the host asks of
 * them, and makes them current on request. Registration stores the type atoms and the tool handle
 * in file-level variables; the type callbacks answer from the atoms, and the two activating
 * functions do nothing until registration has filled in what they need.
 */
#include "certification/shell/SVOwnSelection.h"

#include "binding/HostCalls.h"
#include "binding/ViewCalls.h"
#include "pdfmodel/cos/HostVersion.h"

namespace {
// ASAtomNull means that the selection type is not registered yet; SelectOwnSelectionType tests for
// it.
ASAtom gSelectionType = ASAtomNull;
ASAtom gToolType = ASAtomNull;
AVTool gTool = nullptr;

ASAtom SelGetType() { return gSelectionType; }
// One stub serves several slots of the same signature: gaining, losing and highlighting a
// selection.
void SelNote(AVDoc, void*, ASBool) {}
ASBool SelRefuseChange(AVDoc, void*, void*, ASBool) { return false; }
ASBool SelCannot(AVDoc, void*) { return false; }
void SelDoNothing(AVDoc, void*) {}
void SelEnumerate(AVDoc, void*, ASCallback, void*) {}
ASBool SelCannotPaste(AVDoc) { return false; }
void SelPasteNothing(AVDoc) {}
ASBool SelRefuseKey(AVDoc, void*, ASUns16, ASInt16) { return false; }

void ToolActivate(AVTool, ASBool) {}
void ToolDeactivate(AVTool) {}
ASBool ToolClick(AVTool, AVPageView, ASInt32, ASInt32, ASInt16, ASInt16) { return false; }
ASBool ToolCursor(AVTool, AVPageView, ASInt32, ASInt32) { return false; }
ASBool ToolKey(AVTool, ASUns16, ASInt16) { return false; }
ASAtom ToolGetType(AVTool) { return gToolType; }
// Answers both persistence and availability: the tool is persistent and enabled at all times.
ASBool ToolYes(AVTool) { return true; }
}  // namespace

void RegisterOwnSelectionType() {
  // Set before the server is registered, because SelGetType returns this variable when the host
  // asks for the type.
  gSelectionType = ASAtomFromString(kOwnSelectionTypeName);
  AVDocSelectionServerRec server;
  // The size tells the host how much of the record it may read, so hosts before 4.05 are given the
  // older size.
  server.size = HostIsAtLeast405() ? kAVSelectionServerSize : kAVSelectionServerSizeOld;
  server.getType = MakeHostCallback(&SelGetType);
  server.gettingSelection = MakeHostCallback(&SelNote);
  server.addedToSelection = MakeHostCallback(&SelRefuseChange);
  server.losingSelection = MakeHostCallback(&SelNote);
  server.removedFromSelection = MakeHostCallback(&SelRefuseChange);
  // From here on, a query that answers false is paired with an action that does nothing, so
  // calling the action without asking first has no effect either.
  server.canSelectAll = MakeHostCallback(&SelCannot);
  server.selectAll = MakeHostCallback(&SelDoNothing);
  server.canPropertiesDialog = MakeHostCallback(&SelCannot);
  server.propertiesDialog = MakeHostCallback(&SelDoNothing);
  server.canDelete = MakeHostCallback(&SelCannot);
  server.doDelete = MakeHostCallback(&SelDoNothing);
  server.canCopy = MakeHostCallback(&SelCannot);
  server.copy = MakeHostCallback(&SelDoNothing);
  server.enumerateSelection = MakeHostCallback(&SelEnumerate);
  server.showSelection = MakeHostCallback(&SelDoNothing);
  server.canCut = MakeHostCallback(&SelCannot);
  server.cut = MakeHostCallback(&SelDoNothing);
  server.canPaste = MakeHostCallback(&SelCannotPaste);
  server.paste = MakeHostCallback(&SelPasteNothing);
  server.keyDown = MakeHostCallback(&SelRefuseKey);
  server.highlightSelection = MakeHostCallback(&SelNote);
  AVDocRegisterSelectionServer(&server);
}

void RegisterOwnTool() {
  gToolType = ASAtomFromString(kOwnToolName);
  AVToolRec tool;
  tool.activate = MakeHostCallback(&ToolActivate);
  tool.deactivate = MakeHostCallback(&ToolDeactivate);
  tool.doClick = MakeHostCallback(&ToolClick);
  tool.adjustCursor = MakeHostCallback(&ToolCursor);
  tool.doKeyDown = MakeHostCallback(&ToolKey);
  tool.getType = MakeHostCallback(&ToolGetType);
  tool.isPersistent = MakeHostCallback(&ToolYes);
  tool.computeEnabled = MakeHostCallback(&ToolYes);
  tool.doClickFurther = MakeHostCallback(&ToolClick);
  // The handle is kept because ActivateOwnTool needs it; while it is null, activation is skipped.
  gTool = AVAppRegisterTool(&tool);
}

void SelectOwnSelectionType(AVDoc view) {
  if (!view || gSelectionType == ASAtomNull) return;
  // A view that already has this type is left alone, which avoids setting the selection again.
  if (AVDocGetSelectionType(view) != gSelectionType) AVDocSetSelection(view, gSelectionType, nullptr, false);
}

void ActivateOwnTool() {
  if (gTool) AVAppSetActiveTool(gTool, true);
}
