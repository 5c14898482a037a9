// The main plug-in's buttons: view switches, external tools, the editing
// tools with their flyouts, and Undo/Redo; own toolbars on hosts of version 5
// or later, the host's toolbar before.
#pragma once

#include "platform/hostapi/AcroView.h"

void RegisterToolbarStrings();
void AddViewButtons(bool hostIsAtLeast5);
void AddExternalToolButtons(bool hostIsAtLeast5);
void AddEditingToolButtons(bool hostIsAtLeast5);
void AddUndoRedoButtons(bool hostIsAtLeast5);
// Drops the held Problems button at unload.
void ReleaseToolbarButtons();
// The View Problems button while the toolbars exist, else null.
AVToolButton GetViewProblemsButton();
// Before a preflight or Action List run: the held View Problems button is
// pressed through the host, so that the problem view goes off.
void ReleaseHostTool();
