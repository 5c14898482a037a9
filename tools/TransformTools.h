// The transform tools: Move Selection (19), Rotate Selection (4), Shear
// Selection (5) and Scale Selection (6). A drag shows the selection's
// outlines transformed in exclusive-or mode and, released after a
// movement, becomes one undoable Change Matrix edit (with Alt held at the
// release, a transformed copy is added instead). The arrow keys nudge the
// selection (move tool) or the reference point (the other three).
#pragma once

class XADocSession;

// Registers the four tools' handlers with the session's dispatch (the move
// tool's in place of the page-box steps alone) and their edits' names;
// Unregister withdraws them.
void RegisterTransformTools();
void UnregisterTransformTools();

// The move tool's drag of the selection from the device point (x, y);
// the page-box step of the move tool runs before it.
bool MoveToolDrag(XADocSession& session, int x, int y);
