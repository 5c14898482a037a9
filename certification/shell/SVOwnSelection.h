// Two inert host objects of the certification plug-in: a selection type and
// a tool that handle nothing. The workflow's preflight makes them current
// to take the host's current selection and tool out of its way.
#pragma once

#include "platform/hostapi/AcroView.h"

inline constexpr const char kOwnSelectionTypeName[] = "KWEL:SealifySelection";
inline constexpr const char kOwnToolName[] = "KWEL:SealifySelectionTool";

// Registered once by each install of the menus.
void RegisterOwnSelectionType();
void RegisterOwnTool();
// Sets the view's selection to the plug-in's type, with no data and no
// highlighting, unless that type is current already.
void SelectOwnSelectionType(AVDoc view);
// Makes the plug-in's tool the host's active tool, persistent.
void ActivateOwnTool();
