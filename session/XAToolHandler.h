// The handlers of the editing tools, by tool id: the document session hands
// the pointer and key events of the plug-in's host tool to the handler of
// the tool in effect, and tells the handlers when their tool starts and
// stops being current. The editing tools register their handlers when their
// library starts.
#pragma once

#include <cstdint>

#include "platform/hostapi/HostTypes.h"

class XADocSession;

class XAToolHandler {
 public:
  virtual ~XAToolHandler() = default;
  // The tool became current on the session, or stopped being current.
  virtual void Start(XADocSession&) {}
  virtual void Finish(XADocSession&) {}
  // A click on the session's current page; true when consumed.
  virtual bool MouseDown(XADocSession&, ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 clicks) = 0;
  // The pointer moved; true when the handler set the cursor.
  virtual bool MouseMove(XADocSession&, ASInt32, ASInt32) { return false; }
  // A key; true when handled.
  virtual bool KeyDown(XADocSession&, ASUns16, ASInt16) { return false; }
  // The plug-in's host tool was left while this tool was current.
  virtual void Left(XADocSession&) {}
  // Whether the session holds an area the tool selected (the rectangular
  // area tool).
  virtual bool HoldsArea(const XADocSession&) const { return false; }
};

// Registers the handler of a tool id (replacing an earlier one; null
// removes it); the handler stays the caller's.
void RegisterToolHandler(int32_t tool, XAToolHandler* handler);
XAToolHandler* GetToolHandler(int32_t tool);

// The tool the dispatch uses now (0: none), answered by the shell that owns
// the current tool; the dispatch asks it at every event.
using XAToolInEffect = int32_t (*)();
void SetToolInEffect(XAToolInEffect query);
int32_t GetToolInEffect();
