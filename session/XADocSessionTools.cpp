// The session's entries into the editing tools' handlers: each forwards to
// the handler its tool registered and answers false when none did.
#include "session/XADocSession.h"
#include "session/XAToolHandler.h"

namespace {
// The handler is looked up on each call and none is cached here. A false answer has two meanings
// the caller cannot tell apart: no handler is registered, or the handler itself answered false.
bool Move(XADocSession& session, int32_t tool, ASInt32 x, ASInt32 y) {
  XAToolHandler* handler = GetToolHandler(tool);
  return handler && handler->MouseMove(session, x, y);
}
// The tools read the modifier keys themselves; only the easter egg gets the
// flags of a click.
bool Down(XADocSession& session, int32_t tool, ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  // The 0 fills the flags place of MouseDown, so a handler reached this way learns nothing about
  // modifier keys from its arguments.
  XAToolHandler* handler = GetToolHandler(tool);
  return handler && handler->MouseDown(session, x, y, 0, clickCount);
}
// This reaches a handler entry separate from MouseDown. Nothing here checks that a MouseDown came
// first; that order is up to the caller.
bool FollowUp(XADocSession& session, int32_t tool, ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  XAToolHandler* handler = GetToolHandler(tool);
  return handler && handler->MouseDownFollowUp(session, x, y, clickCount);
}
// Unlike Down, this hands the caller's flags on to the handler.
bool Key(XADocSession& session, int32_t tool, ASUns16 key, ASInt16 flags) {
  XAToolHandler* handler = GetToolHandler(tool);
  return handler && handler->KeyDown(session, key, flags);
}
// The tools that share one handler entry: the shapes (2, 3) and the text
// tools (7, 8, 22).
bool IsShapeTool(int32_t tool) { return tool == 2 || tool == 3; }
// These ids must agree with the ones the text tools' MouseDown methods pass. An id left out here
// would still get its clicks, but its moves and keys would be answered with false.
bool IsTextTool(int32_t tool) { return tool == 7 || tool == 8 || tool == 22; }
}  // namespace

// The number is the id under which the tool's handler is looked up, and it must be the same in all
// entries of one tool: select uses 1 for move, down, follow-up and key. A wrong number raises no
// error; the event just goes to another tool's handler. Ids 2, 3, 7, 8 and 22 are not in this run
// because their moves go through the two shared methods below it.
bool XADocSession::SelectToolMouseMove(ASInt32 x, ASInt32 y) { return Move(*this, 1, x, y); }
bool XADocSession::RotateToolMouseMove(ASInt32 x, ASInt32 y) { return Move(*this, 4, x, y); }
bool XADocSession::ShearToolMouseMove(ASInt32 x, ASInt32 y) { return Move(*this, 5, x, y); }
bool XADocSession::ScaleToolMouseMove(ASInt32 x, ASInt32 y) { return Move(*this, 6, x, y); }
bool XADocSession::EditPathToolMouseMove(ASInt32 x, ASInt32 y) { return Move(*this, 9, x, y); }
bool XADocSession::AddAnchorPointToolMouseMove(ASInt32 x, ASInt32 y) { return Move(*this, 10, x, y); }
bool XADocSession::RemoveAnchorPointToolMouseMove(ASInt32 x, ASInt32 y) { return Move(*this, 11, x, y); }
bool XADocSession::CreatePathToolMouseMove(ASInt32 x, ASInt32 y) { return Move(*this, 12, x, y); }
bool XADocSession::CopyPasteAttributesToolMouseMove(ASInt32 x, ASInt32 y) { return Move(*this, 13, x, y); }
bool XADocSession::EyeDropperToolMouseMove(ASInt32 x, ASInt32 y) { return Move(*this, 14, x, y); }
bool XADocSession::GuidesToolMouseMove(ASInt32 x, ASInt32 y) { return Move(*this, 15, x, y); }
bool XADocSession::MeasureToolMouseMove(ASInt32 x, ASInt32 y) { return Move(*this, 16, x, y); }
bool XADocSession::RectAreaToolMouseMove(ASInt32 x, ASInt32 y) { return Move(*this, 17, x, y); }
bool XADocSession::PolygonAreaToolMouseMove(ASInt32 x, ASInt32 y) { return Move(*this, 18, x, y); }
bool XADocSession::MoveToolMouseMove(ASInt32 x, ASInt32 y) { return Move(*this, 19, x, y); }
bool XADocSession::SelectSimilarToolMouseMove(ASInt32 x, ASInt32 y) { return Move(*this, 20, x, y); }

// The id comes from the caller, so it is checked before the lookup: 3 is forwarded, while 5 gives
// false even if a handler is registered for it.
bool XADocSession::ShapeToolMouseMove(int32_t tool, ASInt32 x, ASInt32 y) {
  return IsShapeTool(tool) && Move(*this, tool, x, y);
}

// The same check for the text tools: 22 passes, 9 does not.
bool XADocSession::TextToolMouseMove(int32_t tool, ASInt32 x, ASInt32 y) {
  return IsTextTool(tool) && Move(*this, tool, x, y);
}

// The click count is handed on unchanged in all the mouse-down methods; telling a double click
// from a single one is left to the handler.
bool XADocSession::SelectToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 1, x, y, clickCount);
}
// The shapes share one move method but have a mouse-down method each, with a fixed id. A further
// shape needs both its own method here and its id in IsShapeTool.
bool XADocSession::RectangleToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 2, x, y, clickCount);
}
bool XADocSession::EllipseToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 3, x, y, clickCount);
}
bool XADocSession::RotateToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 4, x, y, clickCount);
}
bool XADocSession::ShearToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 5, x, y, clickCount);
}
bool XADocSession::ScaleToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 6, x, y, clickCount);
}
// The text tools follow the same pattern: fixed ids for clicks, and an id from the caller for
// moves and keys.
bool XADocSession::EditTextLineToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 7, x, y, clickCount);
}
bool XADocSession::EditParagraphToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 8, x, y, clickCount);
}
bool XADocSession::EditPathToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 9, x, y, clickCount);
}
bool XADocSession::AddAnchorPointToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 10, x, y, clickCount);
}
bool XADocSession::RemoveAnchorPointToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 11, x, y, clickCount);
}
bool XADocSession::CreatePathToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 12, x, y, clickCount);
}
bool XADocSession::CopyPasteAttributesToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 13, x, y, clickCount);
}
bool XADocSession::EyeDropperToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 14, x, y, clickCount);
}
bool XADocSession::GuidesToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 15, x, y, clickCount);
}
bool XADocSession::MeasureToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 16, x, y, clickCount);
}
bool XADocSession::RectAreaToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 17, x, y, clickCount);
}
bool XADocSession::PolygonAreaToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 18, x, y, clickCount);
}
bool XADocSession::MoveToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 19, x, y, clickCount);
}
bool XADocSession::SelectSimilarToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 20, x, y, clickCount);
}
// Id 22 stands apart from 7 and 8 in number only; IsTextTool groups it with them for moves and
// keys.
bool XADocSession::EditVerticalTextLineToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(*this, 22, x, y, clickCount);
}

// A caller uses this in addition to SelectToolMouseDown, not instead of it: the two reach
// different entries of the same handler.
bool XADocSession::SelectToolMouseDownSelect(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return FollowUp(*this, 1, x, y, clickCount);
}
// Track here and Drag below are different names for the same follow-up entry as the select tool's,
// told apart only by the ids 17 and 19.
bool XADocSession::RectAreaToolTrack(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return FollowUp(*this, 17, x, y, clickCount);
}
bool XADocSession::MoveToolDrag(ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return FollowUp(*this, 19, x, y, clickCount);
}

// Only some tools take keys through these methods. The shapes, for one, have a move and a
// mouse-down entry but no key entry here.
bool XADocSession::SelectToolKeyDown(ASUns16 key, ASInt16 flags) { return Key(*this, 1, key, flags); }
bool XADocSession::RotateToolKeyDown(ASUns16 key, ASInt16 flags) { return Key(*this, 4, key, flags); }
bool XADocSession::ShearToolKeyDown(ASUns16 key, ASInt16 flags) { return Key(*this, 5, key, flags); }
bool XADocSession::ScaleToolKeyDown(ASUns16 key, ASInt16 flags) { return Key(*this, 6, key, flags); }
bool XADocSession::EditPathToolKeyDown(ASUns16 key, ASInt16 flags) { return Key(*this, 9, key, flags); }
bool XADocSession::GuidesToolKeyDown(ASUns16 key, ASInt16 flags) { return Key(*this, 15, key, flags); }
bool XADocSession::MeasureToolKeyDown(ASUns16 key, ASInt16 flags) { return Key(*this, 16, key, flags); }
bool XADocSession::MoveToolKeyDown(ASUns16 key, ASInt16 flags) { return Key(*this, 19, key, flags); }

// An id that is not a text tool's gives false without a lookup, so a key is never passed to
// another kind of tool by this route.
bool XADocSession::TextToolKeyDown(int32_t tool, ASUns16 key, ASInt16 flags) {
  return IsTextTool(tool) && Key(*this, tool, key, flags);
}

// The page box tool is reached through free functions, so the session is an argument. Its id is a
// named constant shared with the key function below, which keeps the two on one handler.
bool PageBoxToolMouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16 clickCount) {
  return Down(session, kPageBoxToolId, x, y, clickCount);
}

// As with the other key entries, the flags reach the handler, while the mouse-down function above
// passes none on.
bool PageBoxToolKeyDown(XADocSession& session, ASUns16 key, ASInt16 flags) {
  return Key(session, kPageBoxToolId, key, flags);
}
