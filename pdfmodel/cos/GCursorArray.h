// A pointer array with a current position, which stays valid only while it
// names an element.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"

class GCursorArray : public GPtrArray {
 public:
  GCursorArray() = default;

  // -1 when the stored position no longer names an element.
  int32_t GetCursor() const { return fCursor >= 0 && fCursor < Count() ? fCursor : -1; }
  // A position outside the array is stored as -1.
  void SetCursor(int32_t index) { fCursor = index >= 0 && index < Count() ? index : -1; }

 private:
  int32_t fCursor = -1;
};
