// The editing tools' start: each group of tools registers its handlers with
// the session's dispatch here, once from the plug-in's start, and withdraws
// them at its unload.
#pragma once

void RegisterEditingTools();
void UnregisterEditingTools();
