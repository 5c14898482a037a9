// The procedures of the Edit menu's commands and its Text, Path, Compound
// Path, Mask and Layer submenus, and the Undo and Redo of the front
// document. Execute procedures first pass the certification plug-in check;
// enable procedures answer false while a batch runs. The host calls them all:
// nothing they throw passes back into it (a failed enable test answers
// false).
#pragma once

#include "platform/hostapi/AcroView.h"

// Undo and Redo: the title the item gets (the undo history's text in the
// system code page) and whether there is an edit to undo or redo, for the
// host's active document when it is an ordinary document.
ASBool UndoEnabledWithTitle(AVMenuItem item);
ASBool RedoEnabledWithTitle(AVMenuItem item);
void UndoLastEdit();
void RedoLastEdit();

void MenuReplace(void*);
ASBool MenuReplaceEnabled(void*);
void MenuHideSelection(void*);
ASBool MenuHideSelectionEnabled(void*);
void MenuShowAll(void*);
ASBool MenuShowAllEnabled(void*);
void MenuDuplicate(void*);
ASBool MenuDuplicateEnabled(void*);
void MenuSetTrimBox(void*);
ASBool MenuSetTrimBoxEnabled(void*);
void MenuSplitInWords(void*);
ASBool MenuSplitInWordsEnabled(void*);
void MenuSplitInCharacters(void*);
ASBool MenuSplitInCharactersEnabled(void*);

void MenuSetLineAnchorPoint(void*);
ASBool MenuSetLineAnchorPointEnabled(void*);
void MenuSetCurveAnchorPoint(void*);
ASBool MenuSetCurveAnchorPointEnabled(void*);
void MenuSmoothenAnchorPoint(void*);
ASBool MenuSmoothenAnchorPointEnabled(void*);
void MenuOpenPath(void*);
ASBool MenuOpenPathEnabled(void*);
void MenuClosePath(void*);
ASBool MenuClosePathEnabled(void*);
void MenuReversePath(void*);
ASBool MenuReversePathEnabled(void*);
void MenuMakeCompoundPath(void*);
ASBool MenuMakeCompoundPathEnabled(void*);
void MenuReleaseCompoundPath(void*);
ASBool MenuReleaseCompoundPathEnabled(void*);
void MenuMakeMask(void*);
ASBool MenuMakeMaskEnabled(void*);
void MenuReleaseMask(void*);
ASBool MenuReleaseMaskEnabled(void*);
void MenuBringForward(void*);
void MenuSendBackward(void*);
void MenuBringToFront(void*);
void MenuSendToBack(void*);
ASBool MenuArrangeEnabled(void*);


// The names of the edits the Edit menu runs ("Undo " and the name).
void RegisterEditCommandStrings();
