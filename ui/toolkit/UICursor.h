// The pointer shape the plug-in asks for while the mouse is over its own
// objects: a cursor from the plug-in's resources, or the system arrow.
#pragma once

#include <cstdint>

// Shows the cursor with the resource id `id`.
void SetResourceCursor(int32_t id);
// Shows the system arrow.
void SetArrowCursor();
// The resource id of the cursor shown last, 0 for the arrow.
int32_t GetShownCursor();
