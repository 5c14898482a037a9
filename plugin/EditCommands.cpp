#include "plugin/EditCommands.h"

#include <algorithm>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/system/GOSVersion.h"
#include "foundation/system/GPrefs.h"
#include "operations/actions/XAVChangeLayering.h"
#include "operations/actions/XAVMask.h"
#include "operations/actions/XAVSplitText.h"
#include "panels/InspectorPalette.h"
#include "panels/globalchange/GlobalChangePageBoxesPage.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XATextRun.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/CommandGuards.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/XASelection.h"
#include "session/XAUndoManager.h"
#include "pdfmodel/elements/XAPathNodeEditor.h"
#include "tools/XAVPathCommands.h"
#include "operations/actions/XAVMakePathnode.h"
#include "tools/XAVSubpathCommands.h"
#include "ui/toolkit/UIAlert.h"

namespace {
// The names of the edits (text 100000 + edit code).
const GStringTableEntry kEditNames[] = {
    {101082, "Open Path"},           {101083, "Close Path"},         {101084, "Reverse Path"},
    {101085, "Combine Subpaths"},    {101086, "Split Subpaths"},     {101087, "Change to Line Node"},
    {101088, "Change to Curve Node"}, {101089, "Smoothen Curve Node"}, {101113, "Bring to Front"},
    {101100, "Split In Characters"}, {101101, "Split In Words"},     {101117, "Make Mask"},
    {101118, "Release Mask"},        {101077, "Delete"},             {101090, "Cut"},
    {101092, "Paste"},
    // An executed Action List, and the board egg's edits, which run under
    // its code.
    {102008, "Executed Dorvane Action List"},
};

constexpr int32_t kUndoFailedTitle = 11060, kUndoFailedMessage = 11061;

// Besides the model's node kinds the selection is asked for the further
// kind 0x80.
constexpr uint32_t kFurtherKind = 0x80;

// No batch runs and the current record is an ordinary document.
bool Ordinary() { return !IsBatchRunning() && GetCurrentDocumentSession() != nullptr; }

// The session of the host's active document (not the current record).
XADocSession* ActiveSession() {
  AVDoc front = AVAppGetActiveDoc();
  PDDoc doc = front ? AVDocGetPDDoc(front) : nullptr;
  return doc ? GetDocumentSession(doc) : nullptr;
}

// The current selection when every selected object is of the kind.
XASelection* AllOf(uint32_t kind) { return XASelection::HasKind(kind); }

XAPathNodeEditor* EditorOf(XAElement* element) {
  return element && element->IsKindOf(kNodeEditKind) ? static_cast<XASubPath*>(element)->GetNodeEditor() : nullptr;
}

// Exactly one selected node-editing path, whose editor has one anchor selected.
XAPathNodeEditor* SingleAnchorEditor() {
  XASelection* selection = AllOf(kNodeEditKind);
  if (!selection || selection->Count() != 1) return nullptr;
  XAPathNodeEditor* editor = EditorOf(selection->Item(0));
  return editor && editor->GetSelectedNodeCount() == 1 ? editor : nullptr;
}

// Runs the operation as an edit on the ordinary document (the operation goes
// to the edit, or is deleted).
bool RunEdit(XAVOperation* operation, int32_t code) {
  if (!RequireCertificationPlugin() || !GetCurrentDocumentSession()) {
    delete operation;
    return false;
  }
  return RunActionAsEdit(operation, code, 2, -1, -1) == 0;
}

// Every procedure of this file is called by the host. An execute procedure
// that fails (the host refusing to read or write the page, among others)
// leaves the edit undone; an enable procedure that fails answers disabled.
template <class Body>
void Execute(Body&& body) {
  AtHost(body);
}
template <class Body>
ASBool Enabled(Body&& body) {
  return AtHost(ASBool(false), [&]() -> ASBool { return body(); });
}

// After an anchor-point command the first selected editor shows its nodes again.
void RefreshFirstEditor() {
  if (XASelection* selection = XASelection::GetCurrent())
    if (XAPathNodeEditor* editor = EditorOf(selection->Item(0))) editor->RebuildControlPointList();
}

bool UndoRedoEnabled(AVMenuItem item, bool redo) {
  if (IsBatchRunning()) return false;
  XADocSession* session = ActiveSession();
  XAUndoManager* history = session ? session->GetUndoManager() : nullptr;
  if (!history) return false;
  GText text;
  if (redo)
    history->RedoMenuText(text);
  else
    history->UndoMenuText(text);
  if (item) {
    GBytes title;
    text.ConvertTo(title, GetSystemEncoding());
    AVMenuItemSetTitle(item, title.CStr());
  }
  // The pages the history would put back hold the hidden objects out of
  // the picture: nothing is undone or redone until they are shown again.
  if (session->HasHidden()) return false;
  return redo ? history->CanRedo() : history->CanUndo();
}

void UndoRedo(bool redo) {
  if (!RequireCertificationPlugin()) return;
  XADocSession* session = ActiveSession();
  XAUndoManager* history = session ? session->GetUndoManager() : nullptr;
  if (!history || IsEditRunning() || session->HasHidden()) return;
  // The history puts back and compares the pages' own objects, never what
  // a view wrote.
  session->HoldViewChanges();
  session->BeginLock();
  bool failed = false;
  try {
    if (redo)
      history->Redo();
    else
      history->Undo();
  } catch (...) {
    // The history has let go of its entries (nothing of it fits the
    // document now); the user learns that the step was not taken.
    failed = true;
  }
  session->EndLock();
  session->ReleaseViewChanges();
  if (!failed) return;
  if (redo)
    GBeep();
  else
    ShowAlert(kUndoFailedTitle, kUndoFailedMessage, 2, kAlertOK, 0, 0, GBytes(), 0);
}

void Layer(int32_t direction) { RunEdit(new XAVChangeLayering(direction), 0); }
}  // namespace

void RegisterEditCommandStrings() { RegisterBuiltinTable("enUS", kEditNames); }

ASBool UndoEnabledWithTitle(AVMenuItem item) { return Enabled([item] { return UndoRedoEnabled(item, false); }); }
ASBool RedoEnabledWithTitle(AVMenuItem item) { return Enabled([item] { return UndoRedoEnabled(item, true); }); }
void UndoLastEdit() { Execute([] { UndoRedo(false); }); }
void RedoLastEdit() { Execute([] { UndoRedo(true); }); }

// Replace: the clipboard's objects scaled into the box of the selection,
// in its place.
void MenuReplace(void*) {
  Execute([] {
    if (!RequireCertificationPlugin()) return;
    if (XADocSession* session = GetCurrentDocumentSession()) session->PasteInto();
  });
}
ASBool MenuReplaceEnabled(void*) {
  return Enabled([] {
    XADocSession* session = Ordinary() ? GetCurrentDocumentSession() : nullptr;
    return session && session->CanPasteInto();
  });
}

void MenuHideSelection(void*) {
  Execute([] {
    if (!RequireCertificationPlugin()) return;
    if (XADocSession* session = GetCurrentDocumentSession()) session->HideSelection();
  });
}
ASBool MenuHideSelectionEnabled(void*) {
  return Enabled([] {
    XADocSession* session = Ordinary() ? GetCurrentDocumentSession() : nullptr;
    return session && session->CanHideSelection();
  });
}
void MenuShowAll(void*) {
  Execute([] {
    if (!RequireCertificationPlugin()) return;
    if (XADocSession* session = GetCurrentDocumentSession()) session->ShowAll();
  });
}
ASBool MenuShowAllEnabled(void*) {
  return Enabled([] {
    XADocSession* session = Ordinary() ? GetCurrentDocumentSession() : nullptr;
    return session && session->CanShowAll();
  });
}

void MenuDuplicate(void*) {
  Execute([] {
    if (RequireCertificationPlugin()) CreateVarnishFromSelection();
  });
}
ASBool MenuDuplicateEnabled(void*) {
  return Enabled([] { return !IsBatchRunning() && CanCreateVarnish(); });
}

namespace {
bool CanSplitText() {
  XADocSession* session = Ordinary() ? GetCurrentDocumentSession() : nullptr;
  return session && session->CanSplitText();
}
// Splitting needs the certification plug-in, as every edit does.
void SplitText(void (XADocSession::*split)()) {
  XADocSession* session = GetCurrentDocumentSession();
  if (session && RequireCertificationPlugin()) (session->*split)();
}
}  // namespace

void MenuSplitInWords(void*) {
  Execute([] { SplitText(&XADocSession::SplitInWords); });
}
ASBool MenuSplitInWordsEnabled(void*) { return Enabled(&CanSplitText); }
void MenuSplitInCharacters(void*) {
  Execute([] { SplitText(&XADocSession::SplitInCharacters); });
}
ASBool MenuSplitInCharactersEnabled(void*) { return Enabled(&CanSplitText); }

// A host that refuses the change leaves the page its trim box.
void MenuSetTrimBox(void*) {
  Execute([] {
    if (RequireCertificationPlugin()) SetTrimboxFromSelection();
  });
}
ASBool MenuSetTrimBoxEnabled(void*) {
  return Enabled([] { return !IsBatchRunning() && XASelection::GetCurrent() != nullptr; });
}

void MenuSetLineAnchorPoint(void*) {
  Execute([] {
    if (RunEdit(new XAVMakePathnodeStraight, 1087)) RefreshFirstEditor();
  });
}
ASBool MenuSetLineAnchorPointEnabled(void*) {
  return Enabled([]() -> bool {
    XAPathNodeEditor* editor = Ordinary() ? SingleAnchorEditor() : nullptr;
    bool curve = false, line = false, notSmooth = false;
    if (editor) editor->GetPathCommandStates(curve, line, notSmooth);
    return curve;
  });
}
void MenuSetCurveAnchorPoint(void*) {
  Execute([] {
    if (RunEdit(new XAVMakePathnodeCurved, 1088)) RefreshFirstEditor();
  });
}
ASBool MenuSetCurveAnchorPointEnabled(void*) {
  return Enabled([]() -> bool {
    XAPathNodeEditor* editor = Ordinary() ? SingleAnchorEditor() : nullptr;
    bool curve = false, line = false, notSmooth = false;
    if (editor) editor->GetPathCommandStates(curve, line, notSmooth);
    return line;
  });
}
void MenuSmoothenAnchorPoint(void*) {
  Execute([] {
    if (RunEdit(new XAVSmoothenPathnode, 1089)) RefreshFirstEditor();
  });
}
ASBool MenuSmoothenAnchorPointEnabled(void*) {
  return Enabled([]() -> bool {
    XAPathNodeEditor* editor = Ordinary() ? SingleAnchorEditor() : nullptr;
    bool curve = false, line = false, notSmooth = false;
    if (editor) editor->GetPathCommandStates(curve, line, notSmooth);
    return notSmooth;
  });
}

namespace {
// Open (which 0) or close (1): a single node-editing path asks its editor,
// a single sub-path its own data.
bool OpenCloseEnabled(int which) {
  if (!Ordinary()) return false;
  if (XASelection* editors = AllOf(kNodeEditKind)) {
    if (editors->Count() != 1) return false;
    XAPathNodeEditor* editor = EditorOf(editors->Item(0));
    bool canOpen = false, canClose = false, several = false;
    if (editor) editor->GetSubpathStates(canOpen, canClose, several);
    return which == 0 ? canOpen : canClose;
  }
  XASelection* paths = AllOf(kSubPathKind);
  if (!paths || paths->Count() != 1) return false;
  const XASubPath* path = static_cast<const XASubPath*>(paths->Item(0));
  return which == 0 ? path->IsClosed() : path->IsOpen();
}
}  // namespace

void MenuOpenPath(void*) {
  Execute([] {
    if (RunEdit(new XAVOpenPath, 1082)) RefreshFirstEditor();
  });
}
ASBool MenuOpenPathEnabled(void*) { return Enabled([] { return OpenCloseEnabled(0); }); }
void MenuClosePath(void*) {
  Execute([] {
    if (RunEdit(new XAVClosePath, 1083)) RefreshFirstEditor();
  });
}
ASBool MenuClosePathEnabled(void*) { return Enabled([] { return OpenCloseEnabled(1); }); }

void MenuReversePath(void*) {
  Execute([] {
    if (!RunEdit(new XAVReversePath, 1084)) return;
    if (XASelection* selection = XASelection::GetCurrent())
      for (int32_t i = 0; i < selection->Count(); ++i)
        if (XAPathNodeEditor* editor = EditorOf(selection->Item(i))) editor->ResetNodeLists();
  });
}
ASBool MenuReversePathEnabled(void*) {
  return Enabled([]() -> bool {
    if (!Ordinary()) return false;
    if (XASelection* editors = AllOf(kNodeEditKind)) {
      ASInt32 selectedNodes = 0;
      for (int32_t i = 0; i < editors->Count(); ++i)
        if (XAPathNodeEditor* editor = EditorOf(editors->Item(i))) selectedNodes += editor->GetSelectedNodeCount();
      return selectedNodes == 0;
    }
    return AllOf(kSubPathKind) != nullptr;
  });
}

void MenuMakeCompoundPath(void*) {
  Execute([] { RunEdit(new XAVCombineSubpaths, 0); });
}
ASBool MenuMakeCompoundPathEnabled(void*) {
  return Enabled([] {
    XASelection* paths = Ordinary() ? AllOf(kSubPathKind) : nullptr;
    return paths && paths->Count() > 1;
  });
}
void MenuReleaseCompoundPath(void*) {
  Execute([] { RunEdit(new XAVSplitInSubpaths, 0); });
}
ASBool MenuReleaseCompoundPathEnabled(void*) {
  return Enabled([] { return Ordinary() && AllOf(kSubPathKind) != nullptr; });
}

void MenuMakeMask(void*) {
  Execute([] { RunEdit(new XAVMakeMask, 0); });
}
ASBool MenuMakeMaskEnabled(void*) {
  return Enabled([] {
    XASelection* objects = Ordinary() ? AllOf(kGraphicObjectKind) : nullptr;
    if (!objects) return false;
    const XAElement* last = objects->Item(objects->Count() - 1);
    return last->IsKindOf(kSubPathKind) || last->IsKindOf(kTextRunKind);
  });
}
void MenuReleaseMask(void*) {
  Execute([] { RunEdit(new XAVReleaseMask, 0); });
}
ASBool MenuReleaseMaskEnabled(void*) {
  return Enabled([] { return Ordinary() && AllOf(kGraphicObjectKind) != nullptr; });
}

void MenuBringForward(void*) {
  Execute([] { Layer(XAVChangeLayering::kForward); });
}
void MenuSendBackward(void*) {
  Execute([] { Layer(XAVChangeLayering::kBackward); });
}
void MenuBringToFront(void*) {
  Execute([] { Layer(XAVChangeLayering::kToFront); });
}
void MenuSendToBack(void*) {
  Execute([] { Layer(XAVChangeLayering::kToBack); });
}
ASBool MenuArrangeEnabled(void*) {
  return Enabled([] { return Ordinary() && AllOf(kGraphicObjectKind) != nullptr && AllOf(kFurtherKind) == nullptr; });
}
