// The host notifications that change a document (pages inserted, moved,
// deleted or replaced, page contents, annotations, bookmarks, threads,
// thumbnails, page labels, name and number trees), posted on the event
// channels the active sessions of certified documents follow, each with the
// notification's arguments as its record.
#pragma once

#include <cstdint>

#include "platform/hostapi/HostTypes.h"

// Registers the handlers and the page-content callback; removal leaves the
// host with none of them.
void InstallChangeChannels();
void RemoveChangeChannels();

// A two-word host object (annotation, bookmark, tree) as a record carries it
// in one word.
CosObj CosObjOfRecordWord(uintptr_t word);
