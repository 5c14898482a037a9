// The readable names of the profile keys, of the settings export's four info
// ids and of the values of the choice settings, with their numbers. Names
// are distinct; numbers repeat (choice values reuse 0 to 8, and 10000 and
// 10001 are both info ids and keys).
#pragma once

#include <cstdint>

#include "foundation/base/GHashTable.h"
#include "foundation/base/GText.h"

class ProfileKeyNameTable : public GHashTable<GText, int32_t> {
 public:
  // Inserts the pair, or replaces the number of a present name.
  void Set(const GText& name, int32_t number);
  // The number of a name (exact, case-sensitive); false when absent.
  bool Lookup(const GText& name, int32_t& number) const;
};

// Inserts every name of the table in its order.
void BuildProfileKeyNameTable(ProfileKeyNameTable& table);
