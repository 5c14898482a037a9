/*
 * Reads and writes dictionary blocks and keeps a table of named text maps. Both ReadDict overloads
 * run ReadBlock and differ in the store step they hand it; both WriteDict overloads write through
 * WriteEntry, so either kind of map has the same text form. The section table holds plain
 * pointers, so the methods here delete a map whenever its entry is replaced or removed.
 */
#include "foundation/system/GTextMapSections.h"

#include "foundation/base/GEncoding.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GTextReader.h"
#include "foundation/system/GTextWriter.h"

namespace {

// Made on use: a text takes its encoding's instance when it is built.
GText BeginDict() { return GText("#BEGINDICT"); }
GText EndDict() { return GText("#ENDDICT"); }

// A token that ends a block: "#ENDDICT" or any other token beginning with
// "#" (such as "#ENDPREFS").
bool EndsBlock(const GText& token) {
  if (token == EndDict()) return true;
  GBytes utf16;
  if (token.ConvertTo(utf16, UnicodeEncoding::Instance()) != kConverted) return false;
  // The sign "#" is the unit 0x0023, so its low byte comes first here. An empty token fails the
  // length test, which makes ReadBlock answer false when the stream ends inside a block.
  return utf16.Length() >= 2 && utf16[0] == '#' && utf16[1] == 0;
}

void AsciiKey(const GText& key, GBytes& out) { key.ConvertTo(out, ASCIIEncoding::Instance()); }

template <class Map, class Store>
bool ReadBlock(GTextReader& reader, Map& map, Store store) {
  map.Clear();
  GText token;
  if (!reader.ReadToken(token) || token != BeginDict()) return false;
  // Moves past the line end after the opening token, because the skip at the top of the loop takes
  // only blanks and tabs.
  reader.SkipSeparators(true);
  GText key;
  GText value;
  GText rest;
  for (;;) {
    reader.SkipSeparators(false);
    if (!reader.ReadDelimited(key)) {
      // When no quote stood here nothing was consumed, so the same place is read again as a token,
      // which tells a block's end from a damaged entry.
      reader.ReadToken(token);
      if (!EndsBlock(token)) return false;
      // Takes the rest of the closing line with its line end, leaving the reader at the start of
      // the next line.
      reader.ReadLine(rest);
      return true;
    }
    reader.SkipSeparators(false);
    if (!reader.ReadDelimited(value)) return false;
    reader.ReadLine(rest);
    store(map, key, value);
  }
}

void WriteEntry(GTextWriter& writer, const GText& key, const GText& value) {
  writer.WriteQuoted(key);
  writer.Write(GText(" "));
  writer.WriteQuoted(value);
  writer.WriteLineEnd();
}

}  // namespace

bool ReadDict(GTextReader& reader, GStringMap& map) {
  return ReadBlock(reader, map, [](GStringMap& m, const GText& key, const GText& value) {
    GBytes ascii;
    AsciiKey(key, ascii);
    m.Set(ascii, value);
  });
}

bool ReadDict(GTextReader& reader, GTextMap& map) {
  return ReadBlock(reader, map,
                   [](GTextMap& m, const GText& key, const GText& value) { m.Set(key, value); });
}

void WriteDict(GTextWriter& writer, const GStringMap& map) {
  writer.Write(BeginDict());
  writer.WriteLineEnd();
  GStringMap::Iterator it(map);
  while (it.Next()) WriteEntry(writer, GText(it.Key(), ASCIIEncoding::Instance()), it.Value());
  writer.Write(EndDict());
  writer.WriteLineEnd();
}

void WriteDict(GTextWriter& writer, const GTextMap& map) {
  writer.Write(BeginDict());
  writer.WriteLineEnd();
  GTextMap::Iterator it(map);
  while (it.Next()) WriteEntry(writer, it.Key(), it.Value());
  writer.Write(EndDict());
  writer.WriteLineEnd();
}

void CopyTextMap(const GTextMap& from, GTextMap& to) {
  GTextMap::Iterator it(from);
  while (it.Next()) to.Set(it.Key(), it.Value());
}

void CopyStringMap(const GStringMap& from, GStringMap& to) {
  GStringMap::Iterator it(from);
  while (it.Next()) to.Set(it.Key(), it.Value());
}

void GTextMapSections::Put(const GBytes& name, const GTextMap& map) {
  // Copied before the old map is deleted, so the argument may be the very map stored under this
  // name.
  GTextMap* copy = new GTextMap(GrowCapacity(map.Count()));
  CopyTextMap(map, *copy);
  GTextMap** present = fTable.FindValue(name);
  if (present) {
    delete *present;
    *present = copy;
  } else {
    // Until Set returns, nothing but this local pointer holds the copy, so a throw must delete it
    // here.
    try {
      fTable.Set(name, copy);
    } catch (...) {
      delete copy;
      throw;
    }
  }
}

GTextMap* GTextMapSections::Find(const GBytes& name) const {
  GTextMap* const* map = fTable.FindValue(name);
  return map ? *map : nullptr;
}

bool GTextMapSections::Remove(const GBytes& name) {
  int32_t slot = -1;
  const int32_t home = fTable.Find(name, slot);
  if (home < 0) return false;
  RemoveAt(slot, home);
  return true;
}

void GTextMapSections::RemoveAt(int32_t slot, int32_t home) {
  // The map goes first, while the slot still leads to it.
  delete fTable.SlotAt(slot).Value();
  fTable.RemoveAt(slot, home);
}

void GTextMapSections::Clear() {
  GHashTable<GBytes, GTextMap*>::Iterator it(fTable);
  while (it.Next()) delete it.Value();
  fTable.Clear();
}
