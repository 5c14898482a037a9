/*
 * Forwards spot colour requests through a table of function pointers; a missing table or a null
 * member answers false.
 */
#include "operations/framework/XAVSpotColorPickers.h"

namespace {
const XAVSpotColorPickers* gPickers = nullptr;
}  // namespace

// Keeps the pointer and not a copy, so the table must stay alive while it is installed.
void SetSpotColorPickers(const XAVSpotColorPickers* pickers) { gPickers = pickers; }

bool PickDocumentSpotColor(XAColor& color) {
  return gPickers != nullptr && gPickers->pickFromDocument != nullptr && gPickers->pickFromDocument(color);
}

bool PickRepositorySpotColor(XAColor& color) {
  return gPickers != nullptr && gPickers->pickFromRepository != nullptr && gPickers->pickFromRepository(color);
}

bool HasCurrentDocumentRecord() {
  return gPickers != nullptr && gPickers->hasCurrentDocument != nullptr && gPickers->hasCurrentDocument();
}
