// The CMap files known by name. Lookups parse the file of the first active
// record of the name afresh; one registry is installed process-wide.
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
  // A new CMap (reference count 0) or null.
  GFCMap* Find(const GFNormalizedName& name);
  void SetActiveAt(const GFile& folder, bool active);
  GFFontRecordTable& Table() { return fTable; }

 private:
  GFFontRecordTable fTable;
};

// The Unicode CMap of an Adobe character collection ("Adobe-Japan1-UCS2"...),
// or null.
GFUnicodeCMap* GFCIDOrderingEncodings(const GBytes& registry, const GBytes& ordering, int32_t supplement);
