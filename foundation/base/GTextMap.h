// The text-valued instances of the hash table: text to text (with the reader
// of key/value text files), byte string to text, and integer to text.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GHashTable.h"
#include "foundation/base/GText.h"

class GTextMap : public GHashTable<GText, GText> {
 public:
  explicit GTextMap(int32_t capacityHint = 7) : GHashTable(capacityHint) {}
  // Reads a key/value text file: pairs of tokens separated by blanks, a token
  // either quoted (up to the next double quote or line end) or bare (up to
  // the next blank). A token that starts with the bytes FE FE is UTF-16 and
  // is scanned by 16-bit units; other tokens are in the system encoding. A
  // later key replaces the value of an earlier one; a last key without a
  // value is dropped. A missing or unreadable file gives an empty map.
  explicit GTextMap(const char* path);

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
