// The small tests in front of the plug-in's menu items, toolbar buttons and
// tool. Each is a free function; a refusal is an alert with fixed texts.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "platform/hostapi/AcroView.h"

class XADocumentRecord;

// The selection server's name ("Neutral") and the alert texts of the guards
// ("enUS"); part of the built-in tables registered at import.
void RegisterCommandGuardStrings();

// True when the certification plug-in's private table was found at start;
// otherwise the alert "Required plug-in missing" (icon 3, OK) and false.
bool RequireCertificationPlugin();

// The plug-in's own selection type, "KWEL:Dorvane_SelectionServer".
ASAtom DorvaneSelectionType();

// Makes the plug-in's selection type current for a document, with no data
// and no highlighting, unless it is current already.
void ClaimDocumentSelection(AVDoc doc);

// Whether a preflight check or an Action List batch is running; every enable
// procedure answers false while one runs.
bool IsBatchRunning();

// The front document is an ordinary document whose selection is empty or the
// plug-in's own, and (unless read-only documents are allowed) may be
// modified; never while a batch runs.
bool EnableForOrdinaryDocument(bool allowReadOnly);

// The standard alert with OK and Cancel, answered or remembered under the
// key of the preference section; true for OK.
bool ConfirmAlert(int32_t titleId, int32_t messageId, int32_t icon, const GBytes& section, int32_t rememberedKey);

// The editing tools need the single-page layout: true when the record's view
// shows it, or when the user agrees to switch the view to it.
bool RequireSinglePageLayout(XADocumentRecord* record);
// Sets a document view's page view back to the single-page layout in which
// the view modes are shown, when it is in another one (no question asked:
// the user chose the layout for the view modes before).
void RestorePageViewMode(AVDoc view);

// Before a tool edits the front document: false when it may not be
// modified; a preflight report or edit log is turned, after the user agrees,
// into an ordinary document (the caller's record is replaced); then the
// single-page layout is required and the selection claimed.
bool WarnEditingReport(XADocumentRecord*& record);
