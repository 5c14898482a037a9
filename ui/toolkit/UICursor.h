// The pointer shape the plug-in asks for while the mouse is over its own
// objects: a cursor from the plug-in's resources, or one of the system's,
// and the resource bitmaps.
#pragma once

#include <cstdint>

// Shows the plug-in's cursor resource `id` (the tools' 3001 to 3021); a
// missing resource leaves no cursor shown, as the system does.
void SetResourceCursor(int32_t id);
// The system arrow and I-beam.
void SetArrowCursor();
void SetTextCursor();
// The plug-in's link cursor (resource 1001), over hyperlink captions.
void SetLinkCursor();
// The system's wait cursor, until EndWaitCursor puts back the cursor it
// replaced. They do not nest.
void BeginWaitCursor();
void EndWaitCursor();
// The resource id of the plug-in cursor asked for last, 0 for a system
// cursor.
int32_t GetShownCursor();
// Whether the plug-in's resources hold a bitmap of the id.
bool HasResourceBitmap(int32_t id);
