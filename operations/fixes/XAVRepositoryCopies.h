// What the document fixes keep in the Cos object repository for undo: a
// copy of a removed object in which the document's pages and catalog travel
// as links, and the copy back into the document with the links turned into
// the document's own pages and catalog again, so that restored objects
// point to their pages as before.
#pragma once

#include "binding/PDModelCalls.h"

// The repository id of a copy of the value, or -1 for the null object, for
// a failed copy and without the repository.
int SaveInRepository(CosObj value, PDDoc source);
// A copy of the stored object in the document (indirect when the stored
// one is); the null object when the id is not stored.
CosObj CopyFromRepository(int id, PDDoc target);
// Removes the stored object; nothing for -1.
void RemoveFromRepository(int id);
