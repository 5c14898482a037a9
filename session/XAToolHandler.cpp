#include "session/XAToolHandler.h"

#include <map>

#include "session/XADocSession.h"

namespace {
std::map<int32_t, XAToolHandler*>& Handlers() {
  static std::map<int32_t, XAToolHandler*> handlers;
  return handlers;
}
XAToolInEffect gInEffect = nullptr;
}  // namespace

void RegisterToolHandler(int32_t tool, XAToolHandler* handler) {
  if (handler) Handlers()[tool] = handler;
  else Handlers().erase(tool);
}

XAToolHandler* GetToolHandler(int32_t tool) {
  auto it = Handlers().find(tool);
  return it != Handlers().end() ? it->second : nullptr;
}

void SetToolInEffect(XAToolInEffect query) { gInEffect = query; }
int32_t GetToolInEffect() { return gInEffect ? gInEffect() : 0; }

// The session's side of the tool dispatch.

bool XADocSession::ToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 clicks) {
  XAToolHandler* handler = GetToolHandler(GetToolInEffect());
  return handler && handler->MouseDown(*this, x, y, flags, clicks);
}

bool XADocSession::ToolMouseMove(ASInt32 x, ASInt32 y) {
  XAToolHandler* handler = GetToolHandler(GetToolInEffect());
  return handler && handler->MouseMove(*this, x, y);
}

bool XADocSession::ToolKeyDown(ASUns16 key, ASInt16 flags) {
  XAToolHandler* handler = GetToolHandler(GetToolInEffect());
  return handler && handler->KeyDown(*this, key, flags);
}

void XADocSession::OnToolChanged(int32_t oldTool, int32_t newTool) {
  if (XAToolHandler* old = GetToolHandler(oldTool)) old->Finish(*this);
  if (XAToolHandler* now = GetToolHandler(newTool)) now->Start(*this);
}

void XADocSession::OnToolLeft(int32_t tool) {
  if (XAToolHandler* handler = GetToolHandler(tool)) handler->Left(*this);
}

bool XADocSession::HoldsArea(int32_t tool) const {
  const XAToolHandler* handler = GetToolHandler(tool);
  return handler && handler->HoldsArea(*this);
}
