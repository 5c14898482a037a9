// The text tools: Edit Text Line (7), Edit Vertical Text Line (22) and Edit
// Paragraph (8). A click on text opens an edit on the line or paragraph
// under the pointer (a new text object holding copies of its runs, one run
// per character), a click elsewhere opens one on new text; keys then type,
// delete and move the caret, and every change is an undoable command.
#pragma once

#include "foundation/base/GArray.h"
#include "platform/hostapi/AcroView.h"

class XADocSession;

// Closes the session's text edit as one undoable step (nothing without one).
void EndTextEdit(XADocSession& session);

// Whether the text of the elements (text runs; other elements do not count)
// may be edited: each distinct font once, by its editability. A font
// embedded whole or installed passes. A subset font that is not installed
// passes when the product's preference 38 waives the question, when the
// user allowed it earlier in the session, or, with warn, when the user now
// says he has the vendor's permission; a font neither embedded nor
// installed passes only when preference 39 waives it. With warn, a refusal
// of the licence or of a missing font is told. The first font that fails
// ends the check.
bool CheckFontsEditable(XADocSession& session, const GPtrArray& elements, bool warn);

// Registers the handlers of tools 7, 8 and 22 and the layouts the texts
// make while they are edited; the plug-in's start calls it.
void RegisterTextTools();
void UnregisterTextTools();
