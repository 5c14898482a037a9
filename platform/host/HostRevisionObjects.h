// Which objects a revision appended to a document's file holds: the objects
// whose value now differs from the one the file holds, and the objects made
// since the file was read that these (or the trailer) lead to. An object
// that was only touched (a view switched on and off, an edit undone) and an
// object made and then left behind by all (an undone edit's content) stay
// out, so that a save after looking, or after an edit and its Undo, leaves
// the file as it is.
#pragma once

#include "platform/host/HostDocuments.h"

#include <set>

// What narrowing the changed objects found on the way, for the revision
// written right after: the objects kept, and those with every new object
// (one the file does not hold, and not null) they lead to, however deeply.
struct HostRevisionReach {
  bool found = false;  // set when the changed objects were narrowed
  std::set<QPDFObjGen> kept;
  std::set<QPDFObjGen> withNew;
};

// Narrows the document's changed objects to those, reading the file as it
// stands at the document's path, and tells `reach` what it found. Should the
// file not be readable, the changed objects stay as they are (all of them
// are written) and `reach` finds nothing.
void HostKeepRealChanges(HostDocument& doc, HostRevisionReach* reach = nullptr);
