// The keys of a host name tree as a set of texts: collected through the
// host's enumeration, and removed from the tree again.
#pragma once

#include <cstdint>

#include "binding/PDModelCalls.h"
#include "foundation/base/GHashTable.h"
#include "foundation/base/GText.h"

// A set of texts; the value of every entry is 0.
using XANameSet = GHashTable<GText, uint8_t>;

// Adds the text once.
inline void AddToNameSet(XANameSet& set, const GText& text) {
  if (!set.Contains(text)) set.Set(text, 0);
}

// Empties the set, then adds the text of every key of the tree.
void CollectNameTreeKeys(PDNameTree tree, XANameSet& set);
// The host's enumeration procedure: adds the key's text to the set given as
// client data and always goes on.
ASBool CollectNameTreeKeyProc(CosObj key, CosObj value, void* set);
// Removes from the tree the entry of every text of the set; the set stays.
void RemoveNameTreeKeys(PDNameTree tree, const XANameSet& set);
