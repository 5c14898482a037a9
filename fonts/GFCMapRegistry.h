// The CMap files known by name; one registry is installed process-wide.
//
// Each name is parsed once and the CMap is shared: the registry holds one
// reference on every CMap it parsed, so "usecmap" lines that name the same
// CMap again, and later lookups, cost no new parse. Holders take their own
// reference and must not change a shared CMap. Adding records or switching
// a folder forgets the parsed CMaps, since the first active record of a name
// may then be another. While a name is being parsed it finds nothing, so a
// CMap that names itself, directly or through others, gets no parent instead
// of parsing itself again: the work one CMap can cause is at most one parse
// of each registered CMap.
#pragma once

#include <cstdint>

#include "fonts/GFFontRecordTable.h"

class GFCMap;
class GFCMapFileInfo;
class GFUnicodeCMap;

class GFCMapRegistry {
 public:
  GFCMapRegistry() = default;
  virtual ~GFCMapRegistry();

  // Deletes the installed registry and installs the given one (or none).
  static void Install(GFCMapRegistry* registry);
  static GFCMapRegistry* Get();

  // Takes the record, keyed by its normalised CMap name.
  void Add(GFCMapFileInfo* record);
  // The shared CMap of the name, or null (also while it is being parsed).
  GFCMap* Find(const GFNormalizedName& name);
  void SetActiveAt(const GFile& folder, bool active);
  const GFFontRecordTable& Table() const { return fTable; }

 private:
  void ForgetParsed();

  GFFontRecordTable fTable;
  // Null for a name being parsed or whose records do not open.
  GHashTable<GText, GFCMap*> fParsed;
};

// The Unicode CMap of an Adobe character collection ("Adobe-Japan1-UCS2"...),
// shared as the registry's CMaps are, or null.
GFUnicodeCMap* GFCIDOrderingEncodings(const GBytes& registry, const GBytes& ordering, int32_t supplement);
