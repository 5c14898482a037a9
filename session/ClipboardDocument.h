// The clipboard document: the hidden host document that holds what the
// plug-in's Copy put on its own clipboard. Made by the first copy, closed and
// freed at unload.
#pragma once

#include <cstdint>

#include "platform/hostapi/PDFEdit.h"
#include "platform/hostapi/PDModel.h"

class XARepositoryDocument;

// Takes the document over; an earlier one is closed and freed first.
void SetClipboardDocument(PDDoc document);
PDDoc GetClipboardDocument();
// The clipboard as a repository document, made on first use: the file
// "Dorvane_ClipBoard.pdf" of the temporary folder, emptied first so that
// nothing of an earlier run is pasted; kept in memory without that folder.
XARepositoryDocument& GetClipboardRepository();
// What the clipboard commands remember from one use to the next: the
// counter of the items and where the last copy and the last paste happened
// (sessions only compared), with the matrix the last copy's objects keep
// (the identity: they are stored in the upright space of their page). It
// ends with the clipboard document.
struct XAClipboardState {
  int32_t counter = 0;
  const void* copySession = nullptr;
  int32_t copyPage = -1;
  double copyMatrix[6] = {1, 0, 0, 1, 0, 0};
  const void* pasteSession = nullptr;
  int32_t pastePage = -1;
  int32_t pasteCount = 0;
};
XAClipboardState& GetClipboardState();
// A session that ends is no longer where the last copy or paste happened (a
// later session at the same address must not count as that place).
void ForgetClipboardSession(const void* session);
// Closes and frees the clipboard document, if there is one (its file is
// deleted), and resets the clipboard state.
void FreeClipboardDocument();

// Moves every element of a host content by the matrix, outside any edit, as
// pasted objects are placed before they are added to a page.
void ChangeContentMatrix(PDEContent content, PDDoc doc, const double matrix[6]);
