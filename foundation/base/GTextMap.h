// The text-valued instances of the hash table: text to text, byte string to
// text, and integer to text. The reader of key/value text files, which reads
// through the file streams, is ReadTextMapFile (foundation/system).
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GHashTable.h"
#include "foundation/base/GText.h"

class GTextMap : public GHashTable<GText, GText> {
 public:
  explicit GTextMap(int32_t capacityHint = 7) : GHashTable(capacityHint) {}

  // A copy of the value, or an empty text.
  GText Lookup(const GText& key) const {
    const GText* value = FindValue(key);
    return value ? *value : GText();
  }
  using GHashTable::Lookup;
};

// Byte string to text: preference files, debug settings, dictionary blocks.
using GStringMap = GHashTable<GBytes, GText>;
// 32-bit integer to text: marker names, profile keys, dictionary parsing.
using GIntTextMap = GHashTable<int32_t, GText>;
