// The path tools: Edit Path (9) picks, selects and drags anchors and
// control points and nudges them with the arrow keys; Add Anchor Point (10)
// splits a segment at the released point; Remove Anchor Point (11) removes
// the anchors it picks; Create New Path (12) starts a path with a click and
// continues it segment by segment. Every change of a path is one undoable
// edit of a path node command.
#pragma once

// Registers the handlers of the four tools (and withdraws them).
void RegisterPathTools();
void UnregisterPathTools();
