// What settings editors and grabbing operations use of the document sessions,
// which sit above the operations: the current page and selection of the
// current ordinary document, and the clipboard repository document. The
// sessions register it when their library is linked; without it there is no
// current page and no selection.
#pragma once

#include <vector>

class XAElement;
class XAPage;
class XARepositoryDocument;

struct XAVSessionAccess {
  // The current page of the current ordinary document; null when the current
  // record is no ordinary document or has no page.
  XAPage* (*currentPage)() = nullptr;
  // The elements of the current selection in its order (none when empty).
  void (*selection)(std::vector<XAElement*>& out) = nullptr;
  // Clears the current selection and selects exactly the elements.
  void (*select)(const std::vector<XAElement*>& elements) = nullptr;
  // The clipboard repository document, made on first use.
  XARepositoryDocument* (*clipboard)() = nullptr;
};

// Null withdraws the access.
void SetSessionAccess(const XAVSessionAccess* access);

XAPage* GetSessionCurrentPage();
std::vector<XAElement*> GetSessionSelection();
void SetSessionSelection(const std::vector<XAElement*>& elements);
// Null without the sessions.
XARepositoryDocument* GetSessionClipboard();
