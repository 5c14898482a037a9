// The plug-in's editing tools as one host tool: which tool is meant (the
// current tool id) and whether the plug-in's host tool is the host's active
// tool, the switching of tools and the procedures of the host tool record
// and of the tool buttons.
#pragma once

#include "platform/hostapi/AcroView.h"

#include "plugin/services/CurrentTool.h"

// Presses the View Problems button through the host, as a click would.
void PressViewProblemsButton();

// Registers the host tool, "KWEL:Dorvane_AcrobatTool", once.
void RegisterPluginTool();
ASAtom GetPluginToolType();
// Forgets the host tool at unload (the host keeps its record).
void ForgetPluginTool();

// The Inspector auto-open bit of a tool (preference 23 of "Dorvane").
int InspectorAutoOpenBit(int tool);

// Tool button procedures; the client value is the tool id.
void ToolButtonSelect(void* client);
ASBool ToolButtonEnabled(void* client);
ASBool IsCurrentToolMarked(void* client);
