#include "session/ClipboardDocument.h"

#include "plugin/PDModelCalls.h"

namespace {
PDDoc gClipboard = nullptr;
}

void SetClipboardDocument(PDDoc document) {
  if (document == gClipboard) return;
  FreeClipboardDocument();
  gClipboard = document;
}

PDDoc GetClipboardDocument() { return gClipboard; }

void FreeClipboardDocument() {
  PDDoc document = gClipboard;
  gClipboard = nullptr;  // gone even when the host refuses the close
  if (document) PDDocClose(document);
}
