/*
 * Forwards requests to the registered function table, which is kept by address and must outlive
 * its use. A missing table or entry gives null or an empty list, and makes selecting do nothing.
 */
#include "operations/framework/XAVSessionAccess.h"

namespace {
const XAVSessionAccess* gAccess = nullptr;
}  // namespace

void SetSessionAccess(const XAVSessionAccess* access) { gAccess = access; }

XAPage* GetSessionCurrentPage() { return gAccess && gAccess->currentPage ? gAccess->currentPage() : nullptr; }

std::vector<XAElement*> GetSessionSelection() {
  std::vector<XAElement*> out;
  if (gAccess && gAccess->selection) gAccess->selection(out);
  return out;
}

void SetSessionSelection(const std::vector<XAElement*>& elements) {
  if (gAccess && gAccess->select) gAccess->select(elements);
}

XARepositoryDocument* GetSessionClipboard() { return gAccess && gAccess->clipboard ? gAccess->clipboard() : nullptr; }
