/*
 * Presents all editing tools to the host as a single tool and forwards its clicks, cursor moves
 * and keys to the document's session, which acts by the current tool id. RegisterPluginTool must
 * run first: it makes the tool type, registers the host record and installs the hooks through
 * which sessions ask the shell about tools, colours and the navigator. The toolbar procedures
 * choose the tool id, and choosing one may open the Inspector. Most host callbacks run inside
 * AtHost, whose first argument is the answer given when the body fails.
 */
#include "plugin/PluginTool.h"

#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/system/GPrefs.h"
#include "panels/InspectorPalette.h"
#include "panels/NavigatorPanel.h"
#include "pdfmodel/cos/HostVersion.h"
#include "plugin/Menus.h"
#include "plugin/Toolbars.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/CommandGuards.h"
#include "session/XABroadcaster.h"
#include "session/XADocSession.h"
#include "session/XADocumentRecord.h"
#include "session/XAToolHandler.h"
#include "ui/toolkit/UICursor.h"
#include "ui/toolkit/UIKeyboard.h"

namespace {
constexpr int32_t kInspectorAutoOpenKey = 23;

// The null atom until RegisterPluginTool sets it. ForgetPluginTool leaves it as it is.
ASAtom gToolType = ASAtomNull;

int32_t GetCurrentToolIdForSessions() { return GetCurrentToolId(); }

// What the sessions' tool dispatch and feedback ask of the shell.
XAToolShell SessionToolShell() {
  XAToolShell shell;
  shell.isCurrentTool = [](int32_t tool) { return IsCurrentTool(tool); };
  shell.setCurrentTool = [](int32_t tool) { SetCurrentTool(tool); };
  shell.restorePageViewMode = &RestorePageViewMode;
  shell.feedbackColor = [](int32_t key, FeedbackColor& out) {
    // Guards the index into gColors: keys 1 to 15 are valid, while 0 or 16 answers false and
    // leaves the caller's colour unchanged.
    if (key < 1 || key > 15) return false;
    const GVector3& c = CachedPrefs::gColors[key];
    out = FeedbackColor{c.x, c.y, c.z};
    return true;
  };
  shell.showNavigator = [](bool show) {
    NavigatorPanel& navigator = NavigatorPanel::Instance();
    if (show)
      navigator.Show();
    else
      navigator.Close();
  };
  shell.requireFeature = &RequireCertificationPlugin;
  shell.feedbackFlag = [](int32_t key) {
    // Keys other than 16, 17 and 18 fall through to the last comparison and answer false.
    return key == 16 ? CachedPrefs::gFlag16 : key == 17 ? CachedPrefs::gFlag17 : key == 18 && CachedPrefs::gFlag18;
  };
  return shell;
}

void ToolActivate(AVTool, ASBool) { SetPluginHostToolActive(true); }
void ToolDeactivate(AVTool) {
  AtHost(0, [] {
    // Read before the host tool is marked inactive, so that every session is told the tool that
    // was selected while it was still active.
    const int left = GetSelectedTool();
    SetPluginHostToolActive(false);
    ForEachDocumentSession([left](XADocSession& session) {
      session.OnToolLeft(left);
      // The page-box tool finishes unless the host tool was left for the
      // Zoom tool that a held key lends it.
      session.FinishPageBoxTool(left);
    });
    return 0;
  });
}

ASBool ToolClick(AVTool, AVPageView pageView, ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 clicks) {
  return AtHost<ASBool>(false, [&]() -> ASBool {
    // The click may land in a window that is not the current document's, so the record comes from
    // the page view and not from GetCurrentDocumentRecord.
    XADocumentRecord* record = GetDocumentRecordOfWindow(pageView);
    if (!record) return false;
    if (record->GetKind() == kReportDocument) {
      PDAnnot annot{};
      if (AVPageViewGetAnnotAtPoint(pageView, x, y, &annot)) return false;  // the host follows the link
    }
    // False leaves the click unhandled. Past this line the record is used as an XADocSession, so
    // the cast depends on this answer.
    if (!WarnEditingReport(record)) return false;
    auto* session = static_cast<XADocSession*>(record);
    // The clicked page becomes the session's current page before the tool gets the coordinates,
    // which carry no page number of their own.
    session->SetCurrentPage(AVPageViewGetPageNum(pageView));
    session->ToolMouseDown(x, y, flags, clicks);
    return true;
  });
}

ASBool ToolAdjustCursor(AVTool, AVPageView pageView, ASInt32 x, ASInt32 y) {
  return AtHost<ASBool>(false, [&]() -> ASBool {
    XADocumentRecord* record = GetDocumentRecordOfWindow(pageView);
    // Moves over a window that is not the current document's are left to the host, so only one
    // session follows the mouse.
    if (!record || record != GetCurrentDocumentRecord()) return false;
    if (record->GetKind() == kOrdinaryDocument) {
      static_cast<XADocSession*>(record)->ToolMouseMove(x, y);
      return true;
    }
    SetArrowCursor();
    return false;
  });
}

ASBool ToolKeyDown(AVTool, ASUns16 key, ASInt16 flags) {
  return AtHost<ASBool>(false, [&]() -> ASBool {
    // A key event brings no page view, so it goes to the current document.
    XADocumentRecord* record = GetCurrentDocumentRecord();
    if (!record || !WarnEditingReport(record)) return false;
    return static_cast<XADocSession*>(record)->ToolKeyDown(key, flags);
  });
}

ASAtom ToolGetType(AVTool) { return gToolType; }
ASBool ToolIsPersistent(AVTool) { return true; }
ASBool ToolComputeEnabled(AVTool) {
  return AtHost<ASBool>(false, [] { return GetCurrentDocumentRecord() != nullptr; });
}
ASBool ToolFurtherClick(AVTool, AVPageView, ASInt32, ASInt32, ASInt16, ASInt16) { return true; }
}  // namespace

// Each group of tools shares one bit of the preference. Tools from 1 to 22 without a case of their
// own share bit 1; the pixel selection and ids outside that range give 0, which no mask can match.
int InspectorAutoOpenBit(int tool) {
  switch (tool) {
    case kToolRectangle: case kToolEllipse: case kToolNodeCreate: return 2;
    case kToolCopyAndPaste: return 4;
    case kToolEyeDropper: return 8;
    case kToolGuides: return 16;
    case kToolMeasure: return 32;
    case kToolSelectSimilar: return 64;
    case kToolPixelSelect: return 0;
    default: return tool >= 1 && tool <= 22 ? 1 : 0;
  }
}

namespace {
// Selecting one of the editing tools opens the Inspector when the user asked
// for it with that tool (preference 23 of the product's section).
void OpenInspectorForTool(int tool) {
  // Checked first so that the preference is read only when the Inspector could still open.
  if (tool < 1 || tool > 22 || InspectorPalette::Instance().IsShown()) return;
  GBytes section;
  ProductShortName(section);
  const long mask = GPrefs::Get(section, kInspectorAutoOpenKey).ToInteger();
  // With the default mask 124, which is 4 + 8 + 16 + 32 + 64, the measuring tool (32) opens the
  // Inspector, while the rectangle tool (2) and the tools of bit 1 do not.
  if (mask & InspectorAutoOpenBit(tool)) InspectorPalette::Instance().Show();
}
}  // namespace

void PressViewProblemsButton() {
  if (AVToolButton button = GetViewProblemsButton()) AVToolButtonExecute(button);
}

void RegisterPluginTool() {
  // A host tool that already exists ends the call, so the record is not registered twice.
  if (GetPluginHostTool()) return;
  GBytes name;
  // The atom must exist before the record is registered, because ToolGetType answers with it.
  gToolType = ASAtomFromString(GetMenuText(name, 5202).CStr());
  AVToolRec record;
  record.size = 56;
  record.activate = MakeHostCallback(&ToolActivate);
  record.deactivate = MakeHostCallback(&ToolDeactivate);
  record.doClick = MakeHostCallback(&ToolClick);
  record.adjustCursor = MakeHostCallback(&ToolAdjustCursor);
  record.doKeyDown = MakeHostCallback(&ToolKeyDown);
  record.getType = MakeHostCallback(&ToolGetType);
  record.isPersistent = MakeHostCallback(&ToolIsPersistent);
  record.computeEnabled = MakeHostCallback(&ToolComputeEnabled);
  record.doClickFurther = MakeHostCallback(&ToolFurtherClick);
  SetPluginHostTool(AVAppRegisterTool(&record));
  SetToolInEffect(&GetCurrentToolIdForSessions);
  SetToolShell(SessionToolShell());
  SetToolSelectedHook(&OpenInspectorForTool);
}

ASAtom GetPluginToolType() { return gToolType; }

void ForgetPluginTool() {
  // The hooks go before the reset, so nothing the reset sets off can reach the Inspector or the
  // shell.
  SetToolSelectedHook(nullptr);
  SetToolInEffect(nullptr);
  SetToolShell(XAToolShell{});
  ResetCurrentTool();
}

void ToolButtonSelect(void* client) {
  AtHost(0, [&] {
    // The client pointer is the tool id itself and must never be dereferenced.
    if (RequireCertificationPlugin()) SetCurrentTool(static_cast<int>(reinterpret_cast<intptr_t>(client)));
    return 0;
  });
}

ASBool ToolButtonEnabled(void* client) {
  return AtHost<ASBool>(false, [&]() -> ASBool {
    const auto tool = static_cast<int>(reinterpret_cast<intptr_t>(client));
    XADocumentRecord* record = GetCurrentDocumentRecord();
    // No tool can be chosen without a document or during a batch run, whatever its own rule below
    // says.
    if (!record || IsBatchRunning() || tool < 1 || tool > 22) return false;
    switch (tool) {
      case kToolEditLine: case kToolEditParagraph: case kToolEditVertLine:
        if (record->GetKind() != kOrdinaryDocument) return true;  // the first click asks to edit the report
        // In an ordinary document shown as wireframe, gFlag17 switches the text editing tools off
        // even when the document may be changed.
        if (static_cast<XADocSession*>(record)->IsViewWireframe() && CachedPrefs::gFlag17) return false;
        return record->CanModify();
      // Guides and measuring need no right to modify, and the eye dropper below asks only for the
      // right to copy.
      case kToolGuides: case kToolMeasure: return true;
      case kToolEyeDropper: return record->CanCopy();
      case kToolPixelSelect: return false;
      default: return record->CanModify();
    }
  });
}

ASBool IsCurrentToolMarked(void* client) {
  return IsCurrentTool(static_cast<int>(reinterpret_cast<intptr_t>(client)));
}
