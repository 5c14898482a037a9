// The small tests in front of the plug-in's menu items, toolbar buttons and
// tool. Each is a free function; a refusal is an alert with fixed texts.
#pragma once

#include "platform/hostapi/AcroView.h"

// The alert texts of the guards, added to the enUS table.
void RegisterCommandGuardStrings();

// True when the certification plug-in's private table was found at start;
// otherwise alerts that the plug-in is missing and answers false.
bool RequireCertificationPlugin();

// The plug-in's own selection type, "KWEL:Dorvane_SelectionServer".
ASAtom DorvaneSelectionType();

// Makes the plug-in's selection type current for a document, with no data
// and no highlighting, unless it is current already.
void ClaimDocumentSelection(AVDoc doc);
