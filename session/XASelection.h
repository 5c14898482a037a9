// The selection of a document session: the page elements the user has
// selected on the current page, in the order they were added (not owned).
// The current selection is the one last posted: sessions post theirs when
// it changes and while they are current.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"

class XAElement;

class XASelection {
 public:
  XASelection() = default;
  XASelection(const XASelection&) = delete;
  XASelection& operator=(const XASelection&) = delete;
  // A selection that goes away is no longer the current one.
  virtual ~XASelection();

  int32_t Count() const { return fElements.Count(); }
  XAElement* Item(int32_t i) const { return static_cast<XAElement*>(fElements[i]); }
  // Replaces the selected elements by those of the array (in its order).
  void SetList(const GPtrArray& elements);
  void Clear();

  // Posts this selection as the current one, unless it is locked.
  void Notify();
  void Lock() { ++fLock; }
  void Unlock() {
    if (fLock > 0) --fLock;
  }

  // The selection last posted, or null.
  static XASelection* GetCurrentRaw();
  // The same when it is not empty, else null.
  static XASelection* GetCurrent();
  // The current selection when it is not empty and every selected element
  // answers true to IsKindOf(kind); else null.
  static XASelection* HasKind(uint32_t kind);
  // Posts a selection (null: none) as the current one.
  static void Post(XASelection* selection);

 private:
  GPtrArray fElements;
  int32_t fLock = 0;
};
