// The text tools: Edit Text Line (7), Edit Vertical Text Line (22) and Edit
// Paragraph (8). A click on text opens an edit on the line or paragraph
// under the pointer (a new text object holding copies of its runs, one run
// per character), a click elsewhere opens one on new text; keys then type,
// delete and move the caret, and every change is an undoable command.
#pragma once

#include "platform/hostapi/AcroView.h"

class XADocSession;

// Closes the session's text edit as one undoable step (nothing without one).
void EndTextEdit(XADocSession& session);

// Registers the handlers of tools 7, 8 and 22 and the layouts the texts
// make while they are edited; the plug-in's start calls it.
void RegisterTextTools();
void UnregisterTextTools();
