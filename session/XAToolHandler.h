// The handlers of the editing tools, by tool id: the document session hands
// the pointer and key events of the plug-in's host tool to the handler of
// the tool in effect, and tells the handlers when their tool starts and
// stops being current. The editing tools register their handlers when their
// library starts.
#pragma once

#include <cstdint>

#include "pdfmodel/cos/CosFeedback.h"
#include "platform/hostapi/AcroView.h"
#include "platform/hostapi/HostTypes.h"

class XADocSession;

class XAToolHandler {
 public:
  virtual ~XAToolHandler() = default;
  // The page-box tool (id 50) became current on the session, or stopped
  // being current; a path tool (9 to 12) ends its path editing in Finish
  // when another tool is chosen.
  virtual void Start(XADocSession&) {}
  virtual void Finish(XADocSession&) {}
  // A click on the session's current page; true when consumed.
  virtual bool MouseDown(XADocSession&, ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 clicks) = 0;
  // What the select, rectangular area and move tools do with a click their
  // first handler declined: select at the point, track an area, drag the
  // selection; true when consumed.
  virtual bool MouseDownFollowUp(XADocSession&, ASInt32, ASInt32, ASInt16) { return false; }
  // The pointer moved; true when the handler set the cursor.
  virtual bool MouseMove(XADocSession&, ASInt32, ASInt32) { return false; }
  // The select tool on a page without layer elements: the test of the
  // selection's handles first and, when it declines, the hover feedback
  // (by default the tool's own mouse move).
  virtual bool MouseMoveOnHandles(XADocSession&, ASInt32, ASInt32) { return false; }
  virtual bool MouseMoveHover(XADocSession& session, ASInt32 x, ASInt32 y) { return MouseMove(session, x, y); }
  // A key; true when handled.
  virtual bool KeyDown(XADocSession&, ASUns16, ASInt16) { return false; }
  // The page-box tool's drawing on the page view while it is current.
  virtual void Draw(XADocSession&, AVPageView) {}
  // The plug-in's host tool was left while this tool was current.
  virtual void Left(XADocSession&) {}
  // Ends what the tool is doing on the session (a drag, an open text or
  // path edit) before the page, the tool or the front document changes;
  // the tool stays current.
  virtual void EndInteraction(XADocSession&) {}
  // Whether the session holds an area the tool selected (the rectangular
  // area tool).
  virtual bool HoldsArea(const XADocSession&) const { return false; }
};

// Registers the handler of a tool id (replacing an earlier one; null
// removes it); the handler stays the caller's.
void RegisterToolHandler(int32_t tool, XAToolHandler* handler);
XAToolHandler* GetToolHandler(int32_t tool);

// The page-box tool of the control panels is the handler registered for
// tool id 50; the session's dispatch reaches it through these (false when
// none is registered).
constexpr int32_t kPageBoxToolId = 50;
bool PageBoxToolMouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16 clickCount);
bool PageBoxToolKeyDown(XADocSession& session, ASUns16 key, ASInt16 flags);

// The tool the dispatch uses now (0: none), answered by the shell that owns
// the current tool; the dispatch asks it at every event.
using XAToolInEffect = int32_t (*)();
void SetToolInEffect(XAToolInEffect query);
int32_t GetToolInEffect();

// What else the shell that owns the current tool answers the dispatch and
// the session's feedback. Every entry may be null: a missing one answers
// false, 0 or black, or does nothing.
struct XAToolShell {
  // The plug-in's host tool is active with this stored tool (before any
  // modifier mapping).
  bool (*isCurrentTool)(int32_t tool) = nullptr;
  // Makes a tool current (every session hears OnToolChanged).
  void (*setCurrentTool)(int32_t tool) = nullptr;
  // Sets a document view's page view back to its stored mode.
  void (*restorePageViewMode)(AVDoc view) = nullptr;
  // A feedback colour of the cached preferences by key; false when unknown.
  bool (*feedbackColor)(int32_t key, FeedbackColor& out) = nullptr;
  // A switch of the cached preferences by key.
  bool (*feedbackFlag)(int32_t key) = nullptr;
  // Shows (true) or closes the Navigator panel.
  void (*showNavigator)(bool show) = nullptr;
  // The guard in front of the first scan of a page for layer elements:
  // false (after its message) when the plug-in that layers need is
  // missing. Unlike the other entries, a missing guard lets the scan run.
  bool (*requireFeature)() = nullptr;
};
void SetToolShell(const XAToolShell& shell);
const XAToolShell& GetToolShell();
// Black when the shell does not know the key.
void GetFeedbackColor(int32_t key, FeedbackColor& out);
bool GetFeedbackFlag(int32_t key);

// The running easter egg, reached through what the eggs register when they
// start. Without them no egg runs.
struct XAEasterEggHooks {
  bool (*active)() = nullptr;
  void (*tick)() = nullptr;
  void (*mouseMove)(int32_t x, int32_t y) = nullptr;
  bool (*mouseDown)(int32_t x, int32_t y, ASInt16 flags, ASInt16 clicks) = nullptr;
  bool (*trigger)(ASUns16 key, ASInt16 flags) = nullptr;
};
void SetEasterEggHooks(const XAEasterEggHooks& hooks);
const XAEasterEggHooks& GetEasterEggHooks();
