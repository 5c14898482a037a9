// The plug-in's editing tools as one host tool: which tool is meant (the
// current tool id) and whether the plug-in's host tool is the host's active
// tool, the switching of tools and the procedures of the host tool record
// and of the tool buttons.
#pragma once

#include "platform/hostapi/AcroView.h"

// Tool ids shared with the tool handlers and the Inspector's panes.
enum PluginToolId : int {
  kToolSelect = 1,
  kToolRectangle = 2,
  kToolEllipse = 3,
  kToolRotate = 4,
  kToolShear = 5,
  kToolScale = 6,
  kToolEditLine = 7,
  kToolEditParagraph = 8,
  kToolNodeCreate = 12,
  kToolCopyAndPaste = 13,
  kToolEyeDropper = 14,
  kToolGuides = 15,
  kToolMeasure = 16,
  kToolRectArea = 17,
  kToolMove = 19,
  kToolPixelSelect = 20,
  kToolSelectSimilar = 21,
  kToolEditVertLine = 22,
  kToolPageBox = 50,
};

// The current tool id while the plug-in's host tool is active, else 0.
int GetToolState();
// Whether the host tool is active with this tool current.
bool IsCurrentTool(int tool);
// The tool the dispatchers use now: the page-box tool while it is engaged,
// 0 while the host tool is not active, else the current tool as a held Ctrl
// key changes it.
int GetCurrentToolId();
// Whether `kind` is the tool in effect now (Ctrl mapping without the area
// case of the rectangular-area tool).
bool IsToolKindActive(int kind);
// Makes `tool` current and the plug-in's host tool the host's active tool.
void SetCurrentTool(int tool);
// No current tool; the host's default tool becomes active again.
void DeactivatePluginTool();
// Invalidates every document's visible page view, the last document first;
// with redrawNow the host redraws them at once afterwards.
void RefreshAllPageViews(bool redrawNow);
// Presses the View Problems button through the host, as a click would.
void PressViewProblemsButton();

// Registers the host tool, "KWEL:Dorvane_AcrobatTool", once.
void RegisterPluginTool();
// The host tool of the plug-in, null before it is registered.
AVTool GetPluginHostTool();
ASAtom GetPluginToolType();
// Forgets the host tool at unload (the host keeps its record).
void ForgetPluginTool();

// The Inspector auto-open bit of a tool (preference 23 of "Dorvane").
int InspectorAutoOpenBit(int tool);

// Tool button procedures; the client value is the tool id.
void ToolButtonSelect(void* client);
ASBool ToolButtonEnabled(void* client);
ASBool IsCurrentToolMarked(void* client);
