// Map from a byte-string key to a 32-bit value (keyword tables, operator and
// glyph names): the foundation's open-addressing table, keys hashed with
// GBytes::Hash and compared byte for byte.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GHashTable.h"

class GHashTable24 : public GHashTable<GBytes, int32_t> {
 public:
  explicit GHashTable24(int32_t capacityHint = 7) : GHashTable(capacityHint) {}
  // Grows until n entries fit below the three-quarter mark.
  void Reserve(int32_t n) {
    while (n >= Size() * 3 / 4) Grow();
  }
  // Frees the keys and empties the slots.
  void RemoveAll() { Clear(); }
};
