// The start and stop of the editing tools: each tool family registers its
// handlers of the sessions' tool dispatch and its texts here. The plug-in's
// start calls RegisterEditingTools once, its unload UnregisterEditingTools.
#pragma once

void RegisterEditingTools();
void UnregisterEditingTools();
