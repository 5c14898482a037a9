// The Guides tool (15): a drag moves the guide under the pointer (on a
// crossing both guides at once) and deletes a guide dragged off the page;
// the arrow keys move the current guides by a device pixel. New guides come
// from the Inspector's Guides page.
#pragma once

// Registers the tool's handler; Unregister withdraws it.
void RegisterGuidesTool();
void UnregisterGuidesTool();
