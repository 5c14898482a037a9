// The current tool of the plug-in's editing tools: which tool is meant and
// whether the plug-in's host tool is the host's active tool, and the
// switching of tools. The shell registers the host tool and installs what
// selecting a tool opens besides.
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
  kToolSelectSimilar = 20,
  kToolPixelSelect = 21,
  kToolEditVertLine = 22,
  kToolPageBox = 50,
};

// The current tool id while the plug-in's host tool is active, else 0.
int GetToolState();
// The tool last made current, whether the host tool is active or not.
int GetSelectedTool();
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
// The plug-in's host tool, null before it is registered; the host's
// activate and deactivate calls mark it active or not.
void SetPluginHostTool(AVTool tool);
AVTool GetPluginHostTool();
void SetPluginHostToolActive(bool active);
// Forgets the host tool and the current tool (unload).
void ResetCurrentTool();
// Run when a tool has become current, before the front document's selection
// is claimed: the shell opens the Inspector there when the user asked for it.
void SetToolSelectedHook(void (*selected)(int tool));
