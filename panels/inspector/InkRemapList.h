// The inks of an image and the ink that replaces each, behind the
// Inspector's remap-spot-colours page. The mapping stays flat and free of
// cycles: every ink maps directly to its final replacement, a change that
// would close a loop is refused, and a change to one ink carries over to
// the inks mapped onto it. A target of no ink means the source is kept.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "color/XAInk.h"
#include "foundation/base/GArray.h"

class InkRemapList {
 public:
  InkRemapList() = default;
  InkRemapList(const InkRemapList&) = delete;
  InkRemapList& operator=(const InkRemapList&) = delete;
  virtual ~InkRemapList() = default;

  virtual void Append(const XAInk& source, const XAInk& target);
  // The source, kept.
  virtual void AppendSource(const XAInk& source);
  // Copies entry i; true when its target is an ink (not kept).
  virtual bool Get(int32_t index, XAInk& source, XAInk& target) const;
  virtual int32_t Count() const { return fEntries.Count(); }
  // Every entry goes (last first); the storage stays for the next ones.
  virtual void Clear() { fEntries.RemoveAll(); }
  // Maps entry i onto the ink (its own ink keeps it); false, with the entry
  // as it was, when the change would close a loop.
  virtual bool SetTarget(int32_t index, const XAInk& ink);
  virtual void Keep(int32_t index);
  virtual void KeepAll();

 private:
  struct Entry {
    XAInk source;
    XAInk target;
  };
  static XAInk NoInk();
  static bool IsKept(const Entry& entry) { return entry.target.GetType() == kInkNone; }
  // The first entry whose source is named as the ink, or -1.
  int32_t IndexOfSource(const XAInk& ink) const;
  GArray<Entry> fEntries;
};
