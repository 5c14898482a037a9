// The host notifications that change a document (pages inserted, moved,
// deleted or replaced, page contents, annotations, bookmarks, threads,
// thumbnails, page labels, name and number trees), posted on the event
// channels the active sessions of certified documents follow, each with the
// notification's arguments as its record.
#pragma once

#include <cstdint>

#include "platform/hostapi/HostTypes.h"
#include "platform/hostapi/PDModel.h"

struct NotificationHandler;

// The handler of a selector among these notifications, or null; the
// plug-in's notification table registers each in its place.
const NotificationHandler* FindChangeChannelHandler(ASInt32 selector);
// The page-content callback: posts {page} when the host's content of a page
// changed.
void PostPageContentChanged(PDPage page, void* clientData);
// Forgets the annotation values saved by changes under way (when the
// handlers are removed).
void ForgetSavedAnnotationValues();

// A two-word host object (annotation, bookmark, tree) as a record carries it
// in one word.
CosObj CosObjOfRecordWord(uintptr_t word);
