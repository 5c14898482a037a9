// Byte string to byte string, on the foundation's open-addressing table:
// font substitution tables (font name to the name of its substitute).
// Removing an entry (Remove) empties its slot, frees both strings and lowers
// its home slot's count.
#pragma once

#include "foundation/base/GBytes.h"
#include "foundation/base/GHashTable.h"

using GBufferHashMap = GHashTable<GBytes, GBytes>;
