// How the tools, the Inspector's pickers and the Action List editor reach
// the undo history of the document in front: its session, the merge flag,
// and the editor's read position, from which edits are turned back into
// operations of an Action List ("Grab Undo"). Each does nothing (answers
// false or null) without an ordinary document in front.
#pragma once

class XADocSession;
class XAVActionSequence;

// The session of the current document record when it is an ordinary
// document; null for a report, an edit log or no document.
XADocSession* GetCurrentEditSession();
// The next pushed edit does not merge into the previous one.
void ClearUndoFlag();
// The editor's read position goes to the newest edit.
void MarkUndoPosition();
// Whether the edit before the read position holds operations that can all
// be part of an Action List.
bool CanBuildActionListFromUndo();
// Steps the read position back one edit and, when all of that edit's
// operations can be part of an Action List, appends a copy of each (owned
// by the sequence) and answers true. The position stays stepped back either
// way; it does not move when no edit is left before it.
bool BuildActionListFromUndo(XAVActionSequence& out);
