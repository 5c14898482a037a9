// The shape tools: Create New Rectangle (2) and Create New Ellipse (3).
#pragma once

// Registers the two tools' handlers with the session's dispatch and their
// edits' names; Unregister withdraws them.
void RegisterShapeTools();
void UnregisterShapeTools();
