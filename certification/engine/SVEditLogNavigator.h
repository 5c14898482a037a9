// The edit log navigator: a window that lists, page by page, the changes
// logged between two snapshots of a certified document, each shown in a
// document window of its own. Selecting a change highlights it in the
// snapshot shown; Toggle flips to the other snapshot on the same page. One
// navigator serves the whole process and is reused for every comparison.
#pragma once

#include <vector>

#include "certification/engine/SVSession.h"

class XADocumentRecord;

// The navigator's texts.
void RegisterEditLogNavigatorStrings();

// Shows the navigator for the compared document's record, the records of
// the first and the second snapshot and the changes between them, on page 0
// with the first snapshot.
void OpenEditLogNavigator(XADocumentRecord* main, XADocumentRecord* first, XADocumentRecord* second,
                          const std::vector<SVChangeWithApplication>& changes);
// Closes the navigator when it is shown and not closing already: the
// highlights go and the compared document comes to the front.
void CloseEditLogNavigator();
// Whether the navigator's window is shown.
bool IsEditLogNavigatorShown();
// Closes and deletes the navigator (before the toolkit stops).
void DestroyEditLogNavigator();
