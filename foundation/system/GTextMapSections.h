// Dictionary blocks: the text form of a flat map from keys to value texts.
//
//   #BEGINDICT
//   "key" "value"
//   #ENDDICT
//
// Keys and values are quoted and escaped (tab, line ends, double quote,
// backslash); every line ends with CR LF. Readers accept blanks and tabs
// before and between the quoted strings and ignore the rest of an entry's
// line; a block ends at "#ENDDICT" or at any other token that begins with
// "#". Blocks are the sections of the preference files and of the debug
// settings file.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GHashTable.h"
#include "foundation/base/GTextMap.h"

class GTextReader;
class GTextWriter;

// Empty the map and read one block into it. False when no block starts
// here (the map stays empty) or when an entry is damaged or the stream ends
// before the block does (the entries read so far stay). GStringMap keys are
// the ASCII bytes of the keys read (characters ASCII cannot hold become
// '@'); a key read again replaces its value.
bool ReadDict(GTextReader& reader, GStringMap& map);
bool ReadDict(GTextReader& reader, GTextMap& map);
// Write one block, the entries in the map's slot order.
void WriteDict(GTextWriter& writer, const GStringMap& map);
void WriteDict(GTextWriter& writer, const GTextMap& map);

// Section name (ASCII bytes) to a text map that the table owns.
class GTextMapSections {
 public:
  GTextMapSections() = default;
  GTextMapSections(const GTextMapSections&) = delete;
  GTextMapSections& operator=(const GTextMapSections&) = delete;
  ~GTextMapSections() { Clear(); }

  // Stores a copy of the map under the name, replacing an earlier one.
  void Put(const GBytes& name, const GTextMap& map);
  // The map of the name, or null.
  GTextMap* Find(const GBytes& name) const;
  // Removes the name with its map; false when absent.
  bool Remove(const GBytes& name);
  // Removes the entry of a slot found with the table's FindSlot.
  void RemoveAt(int32_t slot, int32_t home);
  // Destroys every map.
  void Clear();

  int32_t Count() const { return fTable.Count(); }
  const GHashTable<GBytes, GTextMap*>& Table() const { return fTable; }

 private:
  GHashTable<GBytes, GTextMap*> fTable;
};

// Copies every entry of one map into another (replacing equal keys).
void CopyTextMap(const GTextMap& from, GTextMap& to);
void CopyStringMap(const GStringMap& from, GStringMap& to);
