// The colour-management settings stack: entries pushed by the cached
// preferences (the global settings) and by the edit runner (the running
// operation's settings). Each entry answers, for colour management as a whole
// and for each profile setting, a state: 0 none, 1 default (the entries below
// decide), 2 set here; and for a profile setting a name.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"

enum XAScratchState : int32_t {
  kScratchStateNone = 0,
  kScratchStateDefault = 1,
  kScratchStateSet = 2,
};

// One entry of the stack: an option-value object.
class XAScratchEntry {
 public:
  virtual ~XAScratchEntry() = default;
  virtual int32_t GetColorManagementState() const = 0;
  // The state of the Source or Target profile of a family (the colour-space
  // family codes DeviceGray 1, DeviceRGB 2, DeviceCMYK 3, Lab 6); for state 2
  // the entry's own name, for state 1 the default name, else empty.
  virtual int32_t GetSourceProfile(int32_t family, GText& name) const = 0;
  virtual int32_t GetTargetProfile(int32_t family, GText& name) const = 0;
};

class XAScratchStack {
 public:
  // Made empty on first use.
  static XAScratchStack& Instance();

  // The stack does not own its entries; the pusher pops what it pushed.
  // Pop on an empty stack does nothing.
  void Push(const XAScratchEntry* entry);
  void Pop();
  int Count() const { return fEntries.Count(); }

  // False when the system has no usable profile set; else the first entry
  // from the top that answers 2 gives true, the first that answers 0 false;
  // false when none decides.
  bool IsColorManagementOn() const;
  // The name is emptied, then the entries are asked from the top down: 2
  // gives the entry's name, 0 stops with the name empty, 1 passes down.
  void GetSourceProfile(int32_t family, GText& name) const;
  void GetTargetProfile(int32_t family, GText& name) const;

 private:
  XAScratchStack() = default;
  void FindProfile(int32_t family, bool source, GText& name) const;

  GPtrArray fEntries;  // bottom first
};
