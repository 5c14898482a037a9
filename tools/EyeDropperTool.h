// The EyeDropper tool (14): a click picks the colour under the pointer from
// the first object there that answers one, and hands it with its overprint
// value and the object's kind to the Inspector's EyeDropper page. It changes
// nothing in the document. (While an easter egg runs the session hands the
// tool's pointer events to the egg, and its keys always go to the egg's
// trigger.)
#pragma once

// Registers the tool's handler; Unregister withdraws it.
void RegisterEyeDropperTool();
void UnregisterEyeDropperTool();
